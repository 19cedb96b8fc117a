"""Small helpers shared by the pack builders: hashing, atomic writes, running the
command-line tools, reading a PNG's size, and loading the manifest."""
import hashlib
import glob
import os
import struct
import subprocess
import tempfile

TOOLS_DIR = os.path.dirname(os.path.abspath(__file__))
SOURCE_DIR = os.path.dirname(TOOLS_DIR)
ASSETS_DIR = os.path.join(SOURCE_DIR, "assets")


class BuildError(Exception):
    pass


def digest(*parts):
    """A stable hash of strings, bytes and numbers, used as a build key."""
    h = hashlib.sha256()
    for p in parts:
        if isinstance(p, str):
            p = p.encode("utf-8")
        elif not isinstance(p, bytes):
            p = repr(p).encode("utf-8")
        h.update(len(p).to_bytes(8, "little"))
        h.update(p)
    return h.hexdigest()


def read_bytes(path):
    with open(path, "rb") as f:
        return f.read()


def read_text(path):
    with open(path, "r", encoding="utf-8") as f:
        return f.read()


def tool_source(name):
    """The text of one of our tool modules, so that editing a tool rebuilds what it makes."""
    return read_text(os.path.join(TOOLS_DIR, name))


def write_atomic(path, data):
    """Writes through a temporary file in the same folder, so a reader (or a build
    interrupted half way) never sees a half-written asset."""
    if isinstance(data, str):
        data = data.encode("utf-8")
    folder = os.path.dirname(path) or "."
    os.makedirs(folder, exist_ok=True)
    fd, tmp = tempfile.mkstemp(prefix=".tmp-", dir=folder)
    try:
        with os.fdopen(fd, "wb") as f:
            f.write(data)
        os.replace(tmp, path)
    except BaseException:
        if os.path.exists(tmp):
            os.unlink(tmp)
        raise


def run(cmd, cwd=None):
    """Runs a command-line tool; a failure raises BuildError with its error output."""
    try:
        p = subprocess.run(cmd, cwd=cwd, stdout=subprocess.PIPE, stderr=subprocess.PIPE)
    except FileNotFoundError:
        raise BuildError("tool not found: %s" % cmd[0])
    if p.returncode != 0:
        raise BuildError("%s failed (%d): %s" % (" ".join(cmd[:3]), p.returncode,
                                                 p.stderr.decode("utf-8", "replace").strip()[-800:]))
    return p.stdout


_versions = {}


def tool_version(name):
    """Version text of a command-line tool; part of the build key of what it makes."""
    if name not in _versions:
        flag = {"lame": "--version", "sox": "--version", "rsvg-convert": "--version", "ffmpeg": "-version"}[name]
        try:
            out = subprocess.run([name, flag], stdout=subprocess.PIPE, stderr=subprocess.STDOUT).stdout
            _versions[name] = out.decode("utf-8", "replace").splitlines()[0] if out else name
        except FileNotFoundError:
            _versions[name] = "missing"
    return _versions[name]


def png_size(data):
    """Width and height from a PNG's IHDR chunk, or None if it is no PNG."""
    if len(data) < 24 or data[:8] != b"\x89PNG\r\n\x1a\n" or data[12:16] != b"IHDR":
        return None
    return struct.unpack(">II", data[16:24])


def render_svg(svg_text, width, height, out_path, workdir):
    """Renders SVG text to a PNG of exactly width x height pixels with rsvg-convert."""
    fd, src = tempfile.mkstemp(suffix=".svg", dir=workdir)
    with os.fdopen(fd, "w", encoding="utf-8") as f:
        f.write(svg_text)
    fd, tmp = tempfile.mkstemp(suffix=".png", dir=os.path.dirname(out_path))
    os.close(fd)
    try:
        run(["rsvg-convert", "-u", "-w", str(width), "-h", str(height), "-f", "png", "-o", tmp, src])
        got = png_size(read_bytes(tmp))
        if got != (width, height):
            raise BuildError("%s: rendered %s, wanted %dx%d" % (os.path.basename(out_path), got, width, height))
        os.replace(tmp, out_path)
    finally:
        os.unlink(src)
        if os.path.exists(tmp):
            os.unlink(tmp)


class Entry:
    """One file of the pack as the manifest describes it."""

    def __init__(self, kind, name, **info):
        self.kind = kind
        self.name = name
        self.info = info

    def __getattr__(self, key):
        try:
            return self.info[key]
        except KeyError:
            raise AttributeError(key)

    def get(self, key, default=None):
        return self.info.get(key, default)


def load_manifest(path=None):
    """Runs assets/manifest.py and assets/manifest.d/*.py, which declare every file
    of the pack with calls of picture(), skeleton(), particle(), sound(), font() and
    written()."""
    path = path or os.path.join(ASSETS_DIR, "manifest.py")
    entries = []

    def add(kind):
        def declare(name, *args, **info):
            if kind == "picture":
                info["width"], info["height"] = args
            entries.append(Entry(kind, name, **info))
        return declare

    kinds = ("picture", "skeleton", "particle", "sound", "font", "written")
    # manifest.py holds the shared files; each activity declares its own in
    # manifest.d/<scene>.py beside it, read in name order after it.
    parts = [path] + sorted(glob.glob(os.path.join(os.path.dirname(path), "manifest.d", "*.py")))
    for part in parts:
        env = {k: add(k) for k in kinds}
        exec(compile(read_text(part), part, "exec"), env)
    seen = set()
    for e in entries:
        if e.name in seen:
            raise BuildError("manifest: %s declared twice" % e.name)
        seen.add(e.name)
    return entries
