#!/usr/bin/env python3
"""Checks the asset pack: every name the game uses is in the pack and is a valid
file of its kind.

    python3 tests/assets/check_pack.py --pack build/pack [--source .]

The names come from assets/manifest.py (with the sizes, animations and slots it
asks for) and, when the game's code exists, from the string literals in
Classes/*.cpp that end in .png, .plist, .json, .atlas, .mp3 or .ttf. Pictures are
decoded (signature, chunk CRCs, IHDR, the inflated IDAT stream and its filter
bytes); skeletons are parsed with their atlas, whose regions must cover every
attachment; plists are parsed and their texture found; MP3s are walked frame by
frame for their length and measured with ffmpeg (EBU R128: integrated loudness
and true peak, tools/loudness.py) against their loudness target; the font's table
directory is read. Every picture, atlas page and particle plist has its @2x twin
(name@2x.png, name@2x.plist), valid and of exactly twice the size. Apart from ffmpeg
and sox, only the standard library is used."""
import argparse
import base64
import concurrent.futures
import glob
import gzip
import json
import os
import plistlib
import re
import shutil
import struct
import subprocess
import sys
import zlib

KINDS = (".png", ".plist", ".json", ".atlas", ".mp3", ".ttf")


def read(path, mode="rb"):
    with open(path, mode) as f:
        return f.read()


class Problems(list):
    def add(self, name, text):
        self.append("%s: %s" % (name, text))


# ------------------------------------------------------------------ PNG

def _channels(colour_type):
    return {0: 1, 2: 3, 3: 1, 4: 2, 6: 4}.get(colour_type)


def _adam7_sizes(w, h):
    passes = ((0, 0, 8, 8), (4, 0, 8, 8), (0, 4, 4, 8), (2, 0, 4, 4), (0, 2, 2, 4), (1, 0, 2, 2), (0, 1, 1, 2))
    for x0, y0, dx, dy in passes:
        pw = (w - x0 + dx - 1) // dx if w > x0 else 0
        ph = (h - y0 + dy - 1) // dy if h > y0 else 0
        if pw and ph:
            yield pw, ph


def check_png(data):
    """(width, height) of a valid PNG; raises ValueError saying what is wrong."""
    if data[:8] != b"\x89PNG\r\n\x1a\n":
        raise ValueError("no PNG signature")
    pos, first, ihdr, idat, ended = 8, True, None, [], False
    while pos < len(data):
        if pos + 8 > len(data):
            raise ValueError("truncated chunk header at byte %d" % pos)
        length, ctype = struct.unpack(">I4s", data[pos:pos + 8])
        end = pos + 12 + length
        if end > len(data):
            raise ValueError("chunk %r runs past the end of the file" % ctype)
        body = data[pos + 8:pos + 8 + length]
        crc = struct.unpack(">I", data[pos + 8 + length:end])[0]
        if zlib.crc32(ctype + body) & 0xffffffff != crc:
            raise ValueError("bad CRC in chunk %r" % ctype)
        if first and ctype != b"IHDR":
            raise ValueError("first chunk is %r, not IHDR" % ctype)
        first = False
        if ctype == b"IHDR":
            if length != 13:
                raise ValueError("IHDR has length %d" % length)
            ihdr = struct.unpack(">IIBBBBB", body)
        elif ctype == b"IDAT":
            idat.append(body)
        elif ctype == b"IEND":
            ended = True
            break
        pos = end
    if ihdr is None:
        raise ValueError("no IHDR")
    if not ended:
        raise ValueError("no IEND (truncated)")
    w, h, depth, ctype, comp, filt, interlace = ihdr
    ch = _channels(ctype)
    if w == 0 or h == 0 or ch is None or depth not in (1, 2, 4, 8, 16) or comp or filt or interlace > 1:
        raise ValueError("unsupported IHDR %r" % (ihdr,))
    if not idat:
        raise ValueError("no IDAT")
    d = zlib.decompressobj()
    try:
        raw = d.decompress(b"".join(idat))
    except zlib.error as e:
        raise ValueError("IDAT does not inflate: %s" % e)
    if not d.eof:
        raise ValueError("IDAT stream is cut short")
    bits = depth * ch
    sizes = list(_adam7_sizes(w, h)) if interlace else [(w, h)]
    want = sum(ph * (1 + (pw * bits + 7) // 8) for pw, ph in sizes)
    if len(raw) != want:
        raise ValueError("IDAT holds %d bytes, the picture needs %d" % (len(raw), want))
    pos = 0
    for pw, ph in sizes:
        stride = 1 + (pw * bits + 7) // 8
        for _ in range(ph):
            if raw[pos] > 4:
                raise ValueError("bad filter type %d" % raw[pos])
            pos += stride
    return w, h


# ------------------------------------------------------------------ MP3

_BITRATES = {  # (version bits, layer bits) -> kbps by index
    (3, 1): [0, 32, 40, 48, 56, 64, 80, 96, 112, 128, 160, 192, 224, 256, 320],
    (2, 1): [0, 8, 16, 24, 32, 40, 48, 56, 64, 80, 96, 112, 128, 144, 160],
    (0, 1): [0, 8, 16, 24, 32, 40, 48, 56, 64, 80, 96, 112, 128, 144, 160],
}
_RATES = {3: [44100, 48000, 32000], 2: [22050, 24000, 16000], 0: [11025, 12000, 8000]}


def mp3_seconds(data):
    """Length in seconds of an MPEG audio layer III stream, walking every frame
    header; raises ValueError on anything that is not such a stream."""
    pos = 0
    if data[:3] == b"ID3":
        if len(data) < 10:
            raise ValueError("truncated ID3 tag")
        size = 0
        for b in data[6:10]:
            size = (size << 7) | (b & 0x7f)
        pos = 10 + size
    end = len(data)
    if end - pos >= 128 and data[end - 128:end - 125] == b"TAG":
        end -= 128
    frames, samples = 0, 0.0
    while pos < end:
        if pos + 4 > end:
            raise ValueError("%d stray bytes after the last frame" % (end - pos))
        h = struct.unpack(">I", data[pos:pos + 4])[0]
        if (h >> 21) & 0x7ff != 0x7ff:
            raise ValueError("no frame sync at byte %d" % pos)
        version, layer = (h >> 19) & 3, (h >> 17) & 3
        br_i, sr_i, pad = (h >> 12) & 15, (h >> 10) & 3, (h >> 9) & 1
        if version == 1 or layer != 1 or br_i in (0, 15) or sr_i == 3:
            raise ValueError("bad frame header %08x at byte %d" % (h, pos))
        rate = _RATES[version][sr_i]
        per_frame = 1152 if version == 3 else 576
        length = (per_frame // 8) * _BITRATES[(version, layer)][br_i] * 1000 // rate + pad
        if pos + length > end:
            raise ValueError("last frame is cut short")
        pos += length
        frames += 1
        samples += per_frame / float(rate)
    if frames < 2:
        raise ValueError("no audio frames")
    return samples


# ------------------------------------------------------------------ skeletons and atlases

def parse_atlas(text):
    """({region: (page, x, y, w, h)}, [(page, (w, h))]) of .atlas text."""
    regions, pages = {}, []
    page, region, expect_page = None, None, True
    for n, raw in enumerate(text.splitlines(), 1):
        line = raw.strip()
        if not line:
            expect_page, region = True, None
            continue
        if ":" in line:
            key, val = (s.strip() for s in line.split(":", 1))
            if page is None:
                raise ValueError("line %d: a key before any page" % n)
            if key in ("size", "xy", "bounds", "orig", "offset", "offsets"):
                try:
                    nums = [int(float(v)) for v in val.split(",")]
                except ValueError:
                    raise ValueError("line %d: %s is not a list of numbers" % (n, key))
            if region is None:
                if key == "size":
                    pages[-1] = (page, tuple(nums))
            else:
                r = regions[region]
                if key == "xy":
                    r[1:3] = nums[:2]
                elif key == "size":
                    r[3:5] = nums[:2]
                elif key == "bounds":
                    r[1:5] = nums[:4]
            continue
        if expect_page:
            page, expect_page = line, False
            pages.append((page, None))
        else:
            region = line
            regions[region] = [page, None, None, None, None]
    out = {}
    for name, r in regions.items():
        if None in r:
            raise ValueError("region %s has no position or size" % name)
        out[name] = tuple(r)
    return out, pages


def _keys_of(tl):
    if not isinstance(tl, list):
        raise ValueError("a timeline is not a list")
    times = [k.get("time", 0) for k in tl]
    if times != sorted(times):
        raise ValueError("keys out of time order")
    return times


def check_skeleton(pack, name, doc, atlas_text, want_anims=(), want_slots=()):
    """Problems (text) of a parsed skeleton JSON against its atlas; empty if sound."""
    errs = []
    regions, pages = parse_atlas(atlas_text)
    for page, size in pages:
        p = os.path.join(pack, page)
        if not os.path.exists(p):
            errs.append("atlas page %s missing" % page)
            continue
        try:
            w, h = check_png(read(p))
        except ValueError as e:
            errs.append("atlas page %s: %s" % (page, e))
            continue
        if size and size != (w, h):
            errs.append("atlas says page %s is %s, the picture is %dx%d" % (page, size, w, h))
        for rname, (rp, x, y, rw, rh) in regions.items():
            if rp == page and (x < 0 or y < 0 or x + rw > w or y + rh > h):
                errs.append("region %s lies outside its page" % rname)
    bones = set()
    for b in doc.get("bones", []):
        if b.get("parent") is not None and b["parent"] not in bones:
            errs.append("bone %s has parent %s, not defined before it" % (b.get("name"), b["parent"]))
        bones.add(b.get("name"))
    slots = {}
    for s in doc.get("slots", []):
        if s.get("bone") not in bones:
            errs.append("slot %s is on unknown bone %s" % (s.get("name"), s.get("bone")))
        slots[s.get("name")] = s
    skins = doc.get("skins", {})
    if isinstance(skins, list):
        default = next((s.get("attachments", {}) for s in skins if s.get("name") == "default"), None)
    else:
        default = skins.get("default")
    if default is None:
        errs.append("no default skin")
        default = {}
    for sname, atts in default.items():
        if sname not in slots:
            errs.append("skin names unknown slot %s" % sname)
        for aname, att in atts.items():
            if att.get("type", "region") != "region":
                continue
            region = att.get("path") or att.get("name") or aname
            if region not in regions:
                errs.append("attachment %s/%s: region %s not in the atlas" % (sname, aname, region))
    for sname, s in slots.items():
        if s.get("attachment") and s["attachment"] not in default.get(sname, {}):
            errs.append("slot %s: setup attachment %s not in the skin" % (sname, s["attachment"]))
    anims = doc.get("animations", {})
    for aname, anim in anims.items():
        longest = 0.0
        try:
            for bname, tls in anim.get("bones", {}).items():
                if bname not in bones:
                    errs.append("animation %s keys unknown bone %s" % (aname, bname))
                for kind, keys in tls.items():
                    longest = max([longest] + _keys_of(keys))
            for sname, tls in anim.get("slots", {}).items():
                if sname not in slots:
                    errs.append("animation %s keys unknown slot %s" % (aname, sname))
                for kind, keys in tls.items():
                    longest = max([longest] + _keys_of(keys))
                    if kind == "attachment":
                        for k in keys:
                            if k.get("name") is not None and k["name"] not in default.get(sname, {}):
                                errs.append("animation %s shows %s in slot %s, which the skin lacks"
                                            % (aname, k["name"], sname))
        except (ValueError, AttributeError) as e:
            errs.append("animation %s: %s" % (aname, e))
        if longest <= 0:
            errs.append("animation %s has no length" % aname)
    for a in want_anims:
        if a not in anims:
            errs.append("no animation %s" % a)
    for s in want_slots:
        if s not in slots:
            errs.append("no slot %s" % s)
    return errs


# ------------------------------------------------------------------ plist and font

def check_plist(pack, data):
    errs = []
    d = plistlib.loads(data)
    if not isinstance(d, dict):
        return ["the root is not a dict"]
    for k in ("maxParticles", "particleLifespan", "duration", "emitterType"):
        if not isinstance(d.get(k), (int, float)) or isinstance(d.get(k), bool):
            errs.append("%s missing or not a number" % k)
    if isinstance(d.get("maxParticles"), (int, float)) and d["maxParticles"] <= 0:
        errs.append("maxParticles is not positive")
    tex = d.get("textureFileName", "")
    found = False
    if tex:
        if os.path.isabs(tex) or ".." in tex.replace("\\", "/").split("/"):
            errs.append("textureFileName %s leaves the asset folder" % tex)
        elif os.path.exists(os.path.join(pack, tex)):
            try:
                check_png(read(os.path.join(pack, tex)))
                found = True
            except ValueError as e:
                errs.append("texture %s: %s" % (tex, e))
    if not found:
        emb = d.get("textureImageData")
        if not emb:
            errs.append("texture %s is not in the pack and no textureImageData is embedded" % (tex or "(none)"))
        else:
            try:
                raw = base64.b64decode(emb)
                try:
                    png = gzip.decompress(raw)
                except OSError:
                    png = zlib.decompress(raw)
                check_png(png)
            except (ValueError, zlib.error, OSError) as e:
                errs.append("textureImageData is not a compressed PNG: %s" % e)
    return errs


def embedded_png_size(data):
    """(width, height) of the picture a plist embeds, or None."""
    emb = plistlib.loads(data).get("textureImageData")
    if not emb:
        return None
    raw = base64.b64decode(emb)
    try:
        png = gzip.decompress(raw)
    except OSError:
        png = zlib.decompress(raw)
    return check_png(png)


def twin_name(name):
    stem, ext = os.path.splitext(name)
    return stem + "@2x" + ext


def check_twin(pack, name, p):
    """The @2x twin of a picture, atlas page or particle plist: there, valid, and of
    twice the size of the 1x file (its embedded picture for a plist)."""
    twin = twin_name(name)
    path = os.path.join(pack, twin)
    if not os.path.exists(path):
        p.add(name, "its @2x twin %s is missing" % twin)
        return
    try:
        one, two = read(os.path.join(pack, name)), read(path)
        if name.lower().endswith(".png"):
            w, h = check_png(one)
            got = check_png(two)
        else:
            for e in check_plist(pack, two):
                p.add(twin, e)
            size = embedded_png_size(one)
            if size is None:
                return
            w, h = size
            got = embedded_png_size(two)
        if got != (2 * w, 2 * h):
            p.add(twin, "is %s, twice %dx%d is %dx%d" % ("%dx%d" % got if got else "without a picture", w, h,
                                                          2 * w, 2 * h))
    except (ValueError, zlib.error, OSError, plistlib.InvalidFileException) as e:
        p.add(twin, str(e))


def check_font(data):
    if len(data) < 12 or data[:4] not in (b"\x00\x01\x00\x00", b"OTTO", b"true"):
        raise ValueError("not a TrueType or OpenType font")
    n = struct.unpack(">H", data[4:6])[0]
    if n == 0 or 12 + 16 * n > len(data):
        raise ValueError("bad table directory")
    tags = set()
    for i in range(n):
        tag, _, off, length = struct.unpack(">4sIII", data[12 + 16 * i:28 + 16 * i])
        if off + length > len(data):
            raise ValueError("table %r runs past the end" % tag)
        tags.add(tag)
    for need in (b"cmap", b"head"):
        if need not in tags:
            raise ValueError("no %r table" % need)


# ------------------------------------------------------------------ the names

def load_manifest(source):
    entries = []

    def add(kind):
        def declare(name, *args, **info):
            if kind == "picture":
                info["size"] = tuple(args)
            entries.append((kind, name, info))
        return declare

    path = os.path.join(source, "assets", "manifest.py")
    parts = [path] + sorted(glob.glob(os.path.join(source, "assets", "manifest.d", "*.py")))
    for part in parts:
        env = {k: add(k) for k in ("picture", "skeleton", "particle", "sound", "font", "written")}
        exec(compile(read(part).decode("utf-8"), part, "exec"), env)
    return entries


LITERAL = re.compile(r'"((?:[^"\\\n]|\\.)*\.(?:png|plist|json|atlas|mp3|ttf))"')


def names_in_code(classes_dir):
    """Asset names written as string literals in the game's sources: {name: file}."""
    found = {}
    for path in sorted(glob.glob(os.path.join(classes_dir, "**", "*.cpp"), recursive=True)):
        text = read(path).decode("utf-8", "replace")
        text = re.sub(r"//[^\n]*", "", text)
        for m in LITERAL.finditer(text):
            name = m.group(1)
            # A bare extension (name + ".json") is half of a name built in code; the
            # manifest lists such names.
            if not os.path.basename(name).startswith("."):
                found.setdefault(name, os.path.basename(path))
    return found


def pattern_matches(pattern, files):
    """Names a printf-style literal ("mud%dof1.png") stands for among the pack's files."""
    rx = re.escape(pattern).replace(re.escape("%d"), r"\d+").replace(re.escape("%i"), r"\d+")
    rx = re.compile("^" + rx + "$")
    return [f for f in files if rx.match(f)]


# ------------------------------------------------------------------ the check

def check_file(pack, name, p, want):
    """Checks one pack file by its kind; want holds the manifest's demands."""
    path = os.path.join(pack, name)
    if not os.path.exists(path):
        where = " (named in %s; not declared in assets/manifest.py)" % want["from"] if "from" in want else ""
        p.add(name, "missing from the pack" + where)
        return
    data = read(path)
    ext = os.path.splitext(name)[1].lower()
    try:
        if ext == ".png":
            size = check_png(data)
            if want.get("size") and tuple(want["size"]) != size:
                p.add(name, "is %dx%d, the manifest wants %dx%d" % (size + tuple(want["size"])))
            if "@2x." not in name:
                check_twin(pack, name, p)
        elif ext == ".json":
            doc = json.loads(data.decode("utf-8"))
            atlas = os.path.join(pack, name[:-5] + ".atlas")
            if not os.path.exists(atlas):
                p.add(name, "no atlas %s beside it" % os.path.basename(atlas))
                return
            for e in check_skeleton(pack, name, doc, read(atlas).decode("utf-8"),
                                    want.get("animations", ()), want.get("slots", ())):
                p.add(name, e)
        elif ext == ".atlas":
            regions, pages = parse_atlas(data.decode("utf-8"))
            if not pages or not regions:
                p.add(name, "no pages or no regions")
            for page, _ in pages:
                if not os.path.exists(os.path.join(pack, page)):
                    p.add(name, "page %s missing" % page)
                else:
                    check_twin(pack, page, p)
        elif ext == ".plist":
            for e in check_plist(pack, data):
                p.add(name, e)
            if "@2x." not in name:
                check_twin(pack, name, p)
        elif ext == ".mp3":
            secs = mp3_seconds(data)
            if secs < want.get("min_seconds", 0.05):
                p.add(name, "lasts %.2f s, wants at least %.2f s" % (secs, want.get("min_seconds", 0.05)))
            if want.get("loop"):
                check_loop_ends(name, path, p)
        elif ext == ".ttf":
            check_font(data)
        else:
            p.add(name, "unknown kind of file")
    except (ValueError, UnicodeDecodeError, plistlib.InvalidFileException) as e:
        p.add(name, str(e))
    except Exception as e:   # a parser error of any other kind is a bad file too
        p.add(name, "%s: %s" % (type(e).__name__, e))


def check_loop_ends(name, path, p, window=0.03, limit=0.05):
    """A looping tune must begin and end near silence, or the loop clicks. Needs sox
    with MP3 support; skipped without it."""
    sox = shutil.which("sox")
    if not sox:
        return
    secs = mp3_seconds(read(path))

    def peak(start):
        r = subprocess.run([sox, path, "-n", "trim", "%.3f" % max(0, start), "%.3f" % window, "stat"],
                           stdout=subprocess.PIPE, stderr=subprocess.PIPE)
        m = re.search(r"Maximum amplitude:\s*([-0-9.]+)", r.stderr.decode("utf-8", "replace"))
        lo = re.search(r"Minimum amplitude:\s*([-0-9.]+)", r.stderr.decode("utf-8", "replace"))
        return max(abs(float(m.group(1))), abs(float(lo.group(1)))) if m and lo else None

    head, tail = peak(0), peak(secs - window - 0.06)
    if head is None or tail is None:
        return
    if head > limit or tail > limit:
        p.add(name, "does not start and end near silence (peaks %.3f and %.3f): the loop would click" % (head, tail))


def _loudness_module():
    # The pipeline's own measurement, so that the check and the normaliser agree.
    tools = os.path.join(os.path.dirname(os.path.dirname(os.path.dirname(os.path.abspath(__file__)))), "tools")
    if tools not in sys.path:
        sys.path.insert(0, tools)
    import loudness
    return loudness


def check_loudness(pack, names, p):
    """Every sound within its loudness target's tolerance and under the true-peak limit."""
    names = [n for n in names if os.path.exists(os.path.join(pack, n))]
    if not names:
        return
    loudness = _loudness_module()
    if not loudness.available():
        p.add(names[0], "ffmpeg is missing (Debian package ffmpeg): the sounds' loudness cannot be measured")
        return

    def one(name):
        try:
            return loudness.problems(name, *loudness.measure(os.path.join(pack, name)))
        except loudness.LoudnessError as e:
            return [str(e)]

    with concurrent.futures.ThreadPoolExecutor(4) as ex:
        for name, found in zip(names, ex.map(one, names)):
            for e in found:
                p.add(name, e.split(": ", 1)[1] if e.startswith(name + ": ") else e)


def run_checks(pack, source, names="all"):
    """Checks the names of the manifest, of the code, or of both ("all")."""
    p = Problems()
    entries = load_manifest(source)
    written = {n for k, n, _ in entries if k == "written"}
    wants = {}
    for kind, name, info in entries if names != "code" else ():
        if kind == "written" or info.get("embed_only"):
            continue
        if kind == "skeleton":
            wants[name + ".json"] = dict(info)
            wants[name + ".atlas"] = {}
        else:
            wants[name] = dict(info)
    classes = os.path.join(source, "Classes")
    if names != "manifest" and os.path.isdir(classes):
        files = os.listdir(pack) if os.path.isdir(pack) else []
        for name, where in names_in_code(classes).items():
            if name in written or os.path.basename(name) in written:
                continue
            if "%" in name:
                if not pattern_matches(name, files):
                    p.add(name, "no file in the pack matches this name pattern (named in %s)" % where)
                for f in pattern_matches(name, files):
                    wants.setdefault(f, {"from": where})
                continue
            wants.setdefault(name, {"from": where})
            if name.endswith(".json"):
                wants.setdefault(name[:-5] + ".atlas", {"from": where})
    for name in sorted(wants):
        check_file(pack, name, p, wants[name])
    check_loudness(pack, sorted(n for n in wants if n.lower().endswith(".mp3")), p)
    return p, len(wants)


def main(argv=None):
    here = os.path.dirname(os.path.abspath(__file__))
    ap = argparse.ArgumentParser(description=__doc__.split("\n\n")[0])
    ap.add_argument("--pack", required=True)
    ap.add_argument("--source", default=os.path.dirname(os.path.dirname(here)))
    ap.add_argument("--names", choices=("all", "manifest", "code"), default="all",
                    help="check the manifest's names, the names in Classes/*.cpp, or both")
    args = ap.parse_args(argv)
    problems, count = run_checks(args.pack, args.source, args.names)
    for line in problems:
        print("FAIL " + line)
    if problems:
        print("asset pack %s: %d problem(s) in %d names" % (args.pack, len(problems), count))
        return 1
    print("asset pack %s: all %d names present and valid" % (args.pack, count))
    return 0


if __name__ == "__main__":
    sys.exit(main())
