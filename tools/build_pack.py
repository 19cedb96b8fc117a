#!/usr/bin/env python3
"""Builds the game's default asset pack from assets/ into one flat folder.

    python3 tools/build_pack.py --out build/pack [--jobs 2] [--force] [--only NAME ...]

Every file the manifest (assets/manifest.py) declares is made from its source:
pictures from assets/pictures/<name>.svg (rsvg-convert, at the manifest's size),
skeletons from assets/skeletons/<name>.py (JSON, atlas and page), particle plists from
assets/particles/<name>.plist, sounds from assets/sounds/<name>.sound or .tune (sox,
lame), the font from the system's Comfortaa. Then the contact sheet and the previews.

The build is incremental: each output remembers the key (a hash of its sources, the
tool code and the tool versions) it was made from, in .farm_pack_state.json; only
outputs whose key changed are made again. A lock file keeps two builds (from two build
folders sharing one pack) from running at once."""
import argparse
import concurrent.futures
import fcntl
import json
import os
import shutil
import sys
import tempfile
import threading
import time
import traceback

sys.dont_write_bytecode = True      # keep the source tree free of generated files
sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))

import particles  # noqa: E402
import sheets  # noqa: E402
import skeletons  # noqa: E402
import sounds  # noqa: E402
from packlib import (ASSETS_DIR, BuildError, digest, load_manifest, read_bytes,  # noqa: E402
                     read_text, render_svg, tool_source, tool_version, write_atomic)

STATE_FILE = ".farm_pack_state.json"
CACHE_DIR = ".cache"          # inside the pack: pictures that are only embedded
PREVIEW_DIR = "preview"
FONT_SOURCE = "/usr/share/fonts/truetype/comfortaa/Comfortaa-Bold.ttf"


class Task:
    def __init__(self, label, outputs, key, run):
        self.label, self.outputs, self.key, self.run = label, outputs, key, run


class Builder:
    def __init__(self, out, jobs, force, quiet):
        self.out, self.jobs, self.force, self.quiet = out, jobs, force, quiet
        self.state_lock = threading.Lock()
        self.print_lock = threading.Lock()
        path = os.path.join(out, STATE_FILE)
        try:
            self.state = json.loads(read_text(path))
        except (OSError, ValueError):
            self.state = {}
        self.previous = dict(self.state)
        self.produced = set()
        self.failures = []
        self.rebuilt = 0
        self.checked = 0

    def path(self, name):
        return os.path.join(self.out, name)

    def save_state(self):
        with self.state_lock:
            write_atomic(self.path(STATE_FILE), json.dumps(self.state, indent=0, sort_keys=True))

    def stale(self, task):
        if self.force:
            return True
        return any(self.state.get(o) != task.key or not os.path.exists(self.path(o)) for o in task.outputs)

    def run_all(self, tasks, phase):
        for t in tasks:
            for o in t.outputs:
                if o in self.produced:
                    raise BuildError("two recipes make %s" % o)
                self.produced.add(o)
        self.checked += len(tasks)
        todo = [t for t in tasks if self.stale(t)]
        if not todo:
            return
        count = [0]

        def one(task):
            start = time.time()
            try:
                task.run()
            except Exception as e:   # one bad asset must not stop the others
                with self.state_lock:
                    for o in task.outputs:
                        self.state.pop(o, None)
                msg = str(e) if isinstance(e, BuildError) else traceback.format_exc()
                self.failures.append("%s: %s" % (task.label, msg))
                with self.print_lock:
                    print("farm assets: FAILED %s: %s" % (task.label, msg), flush=True)
                return
            with self.state_lock:
                for o in task.outputs:
                    self.state[o] = task.key
            self.save_state()
            with self.print_lock:
                count[0] += 1
                self.rebuilt += 1
                if not self.quiet:
                    print("[assets %s %d/%d] %s (%.1fs)" % (phase, count[0], len(todo), task.label,
                                                          time.time() - start), flush=True)

        with concurrent.futures.ThreadPoolExecutor(max_workers=max(1, self.jobs)) as pool:
            list(pool.map(one, todo))

    def remove_stale_outputs(self):
        """Files that an earlier build made and no recipe makes any more. Files we never
        made (a studio's own artwork dropped into the folder) are left alone."""
        for name in sorted(set(self.previous) - self.produced):
            p = self.path(name)
            if os.path.exists(p):
                os.unlink(p)
                print("farm assets: removed %s (no longer made)" % name, flush=True)
            self.state.pop(name, None)


# ---------------------------------------------------------------- the recipes

def source_of(entry, folder, ext):
    stem = entry.get("source") or os.path.splitext(entry.name)[0]
    for e in (ext if isinstance(ext, tuple) else (ext,)):
        p = os.path.join(ASSETS_DIR, folder, stem + e)
        if os.path.exists(p):
            return p
    raise BuildError("%s: no source %s/%s%s" % (entry.name, folder, stem, "|".join(ext) if isinstance(ext, tuple) else ext))


def picture_output(entry):
    return os.path.join(CACHE_DIR, entry.name) if entry.get("embed_only") else entry.name


def twin_name(name):
    """The @2x twin of a file: the same picture at twice its design size, which the
    game draws when the window has more than 1.25 pixels a design unit."""
    stem, ext = os.path.splitext(name)
    return stem + "@2x" + ext


def picture_task(b, entry, workdir):
    src = source_of(entry, "pictures", ".svg")
    svg = read_text(src)
    w, h = entry.width, entry.height
    key = digest("picture-2", svg, w, h, tool_source("packlib.py"), tool_version("rsvg-convert"))
    out = picture_output(entry)
    twin = twin_name(out)

    def run():
        os.makedirs(os.path.dirname(b.path(out)), exist_ok=True)
        render_svg(svg, w, h, b.path(out), workdir)
        render_svg(svg, 2 * w, 2 * h, b.path(twin), workdir)
    return Task(entry.name, [out, twin], key, run)


def skeleton_task(b, entry, workdir):
    src = source_of(entry, "skeletons", ".py")
    sk, js, atlas, page_svg, (pw, ph) = skeletons.build(src)
    names = {a.name for a in sk.anims}
    slots = {s.name for s in sk.slots}
    missing = [a for a in entry.get("animations", []) if a not in names]
    missing += ["slot " + s for s in entry.get("slots", []) if s not in slots]
    if missing:
        raise BuildError("%s lacks what the game asks for: %s" % (entry.name, ", ".join(missing)))
    key = digest("skeleton-2", js, atlas, page_svg, tool_source("skeletons.py"), tool_source("packlib.py"),
                 tool_version("rsvg-convert"))
    outs = [entry.name + ".json", entry.name + ".atlas", sk.page_name(), twin_name(sk.page_name())]

    def run():
        render_svg(page_svg, pw, ph, b.path(sk.page_name()), workdir)
        # The atlas names the page in its design pixels; the twin has two a pixel.
        render_svg(page_svg, 2 * pw, 2 * ph, b.path(twin_name(sk.page_name())), workdir)
        write_atomic(b.path(entry.name + ".atlas"), atlas)
        write_atomic(b.path(entry.name + ".json"), js)
    return Task(entry.name + ".json", outs, key, run)


def sound_task(b, entry):
    src = source_of(entry, "sounds", (".sound", ".tune"))
    text = read_text(src)
    is_tune = src.endswith(".tune")
    key = digest("sound-2", text, is_tune, tool_source("sounds.py"), tool_source("loudness.py"), tool_version("sox"),
                 tool_version("lame"), tool_version("ffmpeg"))

    def run():
        fd, tmp = tempfile.mkstemp(suffix=".mp3", dir=b.out)
        os.close(fd)
        try:
            if is_tune:
                sounds.render_tune(text, tmp)
            else:
                sounds.render_effect(text, tmp)
            os.replace(tmp, b.path(entry.name))
        finally:
            if os.path.exists(tmp):
                os.unlink(tmp)
    return Task(entry.name, [entry.name], key, run)


def font_task(b, entry):
    src = entry.get("source_file", FONT_SOURCE)
    if not os.path.exists(src):
        raise BuildError("%s: %s is missing (Debian package fonts-comfortaa)" % (entry.name, src))
    data = read_bytes(src)
    key = digest("font-1", data)
    return Task(entry.name, [entry.name], key, lambda: write_atomic(b.path(entry.name), data))


def particle_task(b, entry, pictures):
    src = source_of(entry, "particles", ".plist")
    data = read_bytes(src)
    embed = particles.embedded_picture(data)
    png = png2 = None
    if embed:
        if embed not in pictures:
            raise BuildError("%s embeds %s, which the manifest does not declare" % (entry.name, embed))
        png = read_bytes(b.path(picture_output(pictures[embed])))
        png2 = read_bytes(b.path(twin_name(picture_output(pictures[embed]))))
    key = digest("particle-2", data, png or b"", png2 or b"", tool_source("particles.py"))
    # The twin: the same effect carrying its picture at twice the size (an effect
    # that names a picture file gets that picture's twin from the file's own).
    out = particles.build(data, entry.name, png)
    out2 = particles.build(data, twin_name(entry.name), png2)

    def run():
        write_atomic(b.path(entry.name), out)
        write_atomic(b.path(twin_name(entry.name)), out2)
    return Task(entry.name, [entry.name, twin_name(entry.name)], key, run)


def sheet_tasks(b, manifest, workdir):
    """The contact sheet of every picture and skeleton, and the previews."""
    tasks = []
    inputs = []
    for e in manifest:
        if e.kind == "picture":
            inputs.append(picture_output(e))
        elif e.kind == "skeleton":
            inputs += [e.name + ".json", e.name + ".atlas", e.name + ".png"]
    if not all(os.path.exists(b.path(n)) for n in inputs):
        return tasks   # something upstream failed; it has been reported
    stamp = digest(*[n + digest(read_bytes(b.path(n))) for n in inputs])
    key = digest("sheet-1", stamp, tool_source("sheets.py"), tool_source("skelpose.py"),
                 tool_version("rsvg-convert"))
    tasks.append(Task("contact_sheet.png", ["contact_sheet.png"], key,
                      lambda: sheets.contact_sheet(b.out, manifest, picture_output, "contact_sheet.png", workdir)))
    for e in manifest:
        if e.kind != "skeleton":
            continue
        name = os.path.join(PREVIEW_DIR, e.name + "_animations.png")
        parts = [e.name + ".json", e.name + ".atlas", e.name + ".png"]
        k = digest("strip-1", *[digest(read_bytes(b.path(n))) for n in parts],
                   tool_source("sheets.py"), tool_source("skelpose.py"))
        tasks.append(Task(name, [name], k, lambda e=e, name=name: sheets.animation_strip(b.out, e.name, name, workdir)))
    sky = "mssky.png"
    for e in manifest:
        if e.kind != "particle" or not os.path.exists(b.path(e.name)) or not os.path.exists(b.path(sky)):
            continue
        name = os.path.join(PREVIEW_DIR, os.path.splitext(e.name)[0] + "_particles.png")
        k = digest("particles-1", read_bytes(b.path(e.name)), read_bytes(b.path(sky)), tool_source("sheets.py"))
        tasks.append(Task(name, [name], k, lambda e=e, name=name: sheets.particle_strip(b.out, e.name, name, workdir, sky)))
    scenes_src = os.path.join(ASSETS_DIR, "previews.py")
    if os.path.exists(scenes_src):
        text = read_text(scenes_src)
        for scene in sheets.load_scenes(scenes_src):
            name = os.path.join(PREVIEW_DIR, scene.name + ".png")
            k = digest("scene-1", text, stamp, tool_source("sheets.py"), tool_source("skelpose.py"))
            tasks.append(Task(name, [name], k, lambda s=scene, name=name: sheets.render_scene(b.out, s, name, workdir)))
    return tasks


def doc_table(manifest):
    """The asset tables of docs/ASSETS.md, one per group of the manifest."""
    head = ["| File | Size | What it shows | Where it is used | Why this size |", "|---|---|---|---|---|"]
    out, group = [], None
    for e in manifest:
        if e.kind == "written":
            continue
        if e.get("group") != group:
            group = e.get("group")
            out += ["", "### " + group, ""] + head
        if e.kind == "picture":
            size = "%d × %d" % (e.width, e.height)
        else:
            size = e.get("size", "")
        name = e.name + ".json" if e.kind == "skeleton" else e.name
        shows = e.get("shows", "")
        if e.kind == "skeleton":
            shows += "; animations %s" % ", ".join(e.get("animations", []) + e.get("extra_animations", []))
            if e.get("slots"):
                shows += "; slots the game drives: %s" % ", ".join(e.slots)
        cells = [name, size, shows, e.get("used", ""), e.get("why", "")]
        out.append("| " + " | ".join(c.replace("|", "\\|") for c in cells) + " |")
    return "\n".join(out).lstrip("\n") + "\n"


DOC = os.path.join(os.path.dirname(ASSETS_DIR), "docs", "ASSETS.md")
DOC_BEGIN = "<!-- asset tables: made from assets/manifest.py by tools/build_pack.py --update-doc -->"
DOC_END = "<!-- end of the asset tables -->"


def update_doc(manifest):
    text = read_text(DOC)
    if DOC_BEGIN not in text or DOC_END not in text:
        print("farm assets: %s lacks the asset table markers" % DOC)
        return 1
    head, rest = text.split(DOC_BEGIN, 1)
    _, tail = rest.split(DOC_END, 1)
    write_atomic(DOC, head + DOC_BEGIN + "\n\n" + doc_table(manifest) + "\n" + DOC_END + tail)
    return 0


def main(argv=None):
    ap = argparse.ArgumentParser(description=__doc__.split("\n\n")[0])
    ap.add_argument("--out", help="the pack folder")
    ap.add_argument("--jobs", type=int, default=2, help="tools run at once (default 2)")
    ap.add_argument("--force", action="store_true", help="rebuild everything")
    ap.add_argument("--only", nargs="*", help="build only these names (and nothing after them)")
    ap.add_argument("--quiet", action="store_true", help="print only the summary line")
    ap.add_argument("--doc-table", action="store_true", help="print the asset tables of docs/ASSETS.md")
    ap.add_argument("--update-doc", action="store_true", help="rewrite the asset tables in docs/ASSETS.md")
    args = ap.parse_args(argv)

    manifest = load_manifest()
    if args.doc_table:
        sys.stdout.write(doc_table(manifest))
        return 0
    if args.update_doc:
        return update_doc(manifest)
    if not args.out:
        ap.error("--out is required")
    out = os.path.abspath(args.out)
    os.makedirs(out, exist_ok=True)
    lock = open(os.path.join(out, ".farm_pack.lock"), "w")
    fcntl.flock(lock, fcntl.LOCK_EX)
    workdir = tempfile.mkdtemp(prefix="farm-pack-")
    b = Builder(out, args.jobs, args.force, args.quiet)
    started = time.time()
    try:
        only = set(args.only or [])
        unknown = only - {e.name for e in manifest}
        if unknown:
            raise BuildError("--only: not in the manifest: %s" % ", ".join(sorted(unknown)))
        chosen = [e for e in manifest if not only or e.name in only]
        pictures = {e.name: e for e in manifest if e.kind == "picture"}
        first = []
        for e in chosen:
            try:
                if e.kind == "picture":
                    first.append(picture_task(b, e, workdir))
                elif e.kind == "skeleton":
                    first.append(skeleton_task(b, e, workdir))
                elif e.kind == "sound":
                    first.append(sound_task(b, e))
                elif e.kind == "font":
                    first.append(font_task(b, e))
            except Exception as err:   # a broken description fails its own asset only
                msg = str(err) if isinstance(err, BuildError) else "%s: %s" % (e.name, traceback.format_exc())
                b.failures.append(msg)
                print("farm assets: FAILED %s" % msg, flush=True)
        # Embedded particle textures must exist before their plists.
        for e in manifest:
            if e.kind == "particle" and e in chosen:
                emb = particles.embedded_picture(read_bytes(source_of(e, "particles", ".plist")))
                if emb and emb in pictures and pictures[emb] not in chosen:
                    first.append(picture_task(b, pictures[emb], workdir))
        b.run_all(first, "1")
        second = []
        for e in chosen:
            if e.kind == "particle":
                try:
                    second.append(particle_task(b, e, pictures))
                except BuildError as err:
                    b.failures.append(str(err))
                    print("farm assets: FAILED %s" % err, flush=True)
        b.run_all(second, "2")
        if not only:
            b.run_all(sheet_tasks(b, manifest, workdir), "3")
        if not only and not b.failures:
            b.remove_stale_outputs()
        b.save_state()
    except BuildError as err:
        b.failures.append(str(err))
        print("farm assets: FAILED %s" % err, flush=True)
    finally:
        shutil.rmtree(workdir, ignore_errors=True)
        fcntl.flock(lock, fcntl.LOCK_UN)
        lock.close()
    status = "%d failed, " % len(b.failures) if b.failures else ""
    print("farm assets: %s%d of %d rebuilt in %.1fs, pack %s" % (status, b.rebuilt, b.checked,
                                                                time.time() - started, out), flush=True)
    return 1 if b.failures else 0


if __name__ == "__main__":
    sys.exit(main())
