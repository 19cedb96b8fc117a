#!/usr/bin/env python3
"""Puts the pack into the page: the files the game reads (not the previews, the
contact sheet, the embedded-only pictures or the builder's own files, as the
package leaves them out) go into a few bundles, <page>/bundles/*.bin, the 1x files
in some and the @2x twins in others (the page fetches a handful of large files
rather than hundreds of small ones, each request costing a round trip). It writes
<page>/pack-list.json (each file's name, size and short content hash; each bundle's
name, hash, twins flag and files as [name, offset, size], the hash going into the
bundle's address so a cached copy is never stale), and draws the page's icons from
the pack's art."""
import base64
import glob
import hashlib
import json
import os
import re
import shutil
import subprocess
import sys

ICON_ART = "Level_board_Farm.svg"  # the level board's farm sign, on the meadow's green
ICON_SIZES = (192, 512)


BUNDLE_BYTES = 1200 << 10  # about this much a bundle: six come at once
LEFT_OUT_DIRS = ("preview", ".cache")
LEFT_OUT_FILES = ("contact_sheet.png",)


def is_twin(name):
    return bool(re.search(r"@2x\.[a-z]+$", name))


def read_pack(pack):
    files = []
    for root, dirs, names in os.walk(pack):
        if root == pack:
            dirs[:] = [d for d in dirs if d not in LEFT_OUT_DIRS]
        for name in sorted(names):
            if name.startswith(".") or (root == pack and name in LEFT_OUT_FILES):
                continue
            src = os.path.join(root, name)
            rel = os.path.relpath(src, pack).replace(os.sep, "/")
            with open(src, "rb") as f:
                data = f.read()
            files.append({"name": rel, "size": len(data), "hash": hashlib.sha1(data).hexdigest()[:10], "data": data})
    files.sort(key=lambda f: f["name"])
    return files


def write_bundles(files, out):
    """Fills bundles of about BUNDLE_BYTES in name order, 1x and twins apart."""
    folder = os.path.join(out, "bundles")
    os.makedirs(folder, exist_ok=True)
    bundles = []
    for twins in (False, True):
        group = [f for f in files if is_twin(f["name"]) == twins]
        current = []
        for i, f in enumerate(group):
            current.append(f)
            if sum(x["size"] for x in current) >= BUNDLE_BYTES or i + 1 == len(group):
                bundles.append((twins, current))
                current = []
    listed = []
    for i, (twins, group) in enumerate(bundles):
        data = b"".join(f["data"] for f in group)
        name = "%s-%d.bin" % ("2x" if twins else "1x", i)
        target = os.path.join(folder, name)
        if not os.path.exists(target) or open(target, "rb").read() != data:
            with open(target, "wb") as f:
                f.write(data)
        offset, members = 0, []
        for f in group:
            members.append([f["name"], offset, f["size"]])
            offset += f["size"]
        listed.append({"name": name, "size": len(data), "hash": hashlib.sha1(data).hexdigest()[:10], "twins": twins,
                       "files": members})
    keep = {b["name"] for b in listed}
    for old in glob.glob(os.path.join(folder, "*.bin")):
        if os.path.basename(old) not in keep:
            os.remove(old)
    return listed


def draw_icons(source_root, out):
    art = os.path.join(source_root, "assets", "pictures", ICON_ART)
    if not shutil.which("rsvg-convert") or not os.path.exists(art):
        print("pack_list: no rsvg-convert or no %s; the page has no icons" % ICON_ART, file=sys.stderr)
        return
    with open(art, "rb") as f:
        inner = base64.b64encode(f.read()).decode()
    svg = ('<svg xmlns="http://www.w3.org/2000/svg" xmlns:xlink="http://www.w3.org/1999/xlink" width="512" '
           'height="512" viewBox="0 0 512 512"><rect width="512" height="512" rx="96" fill="#7cb342"/>'
           '<image x="32" y="96" width="448" height="320" xlink:href="data:image/svg+xml;base64,%s"/></svg>' % inner)
    for size in ICON_SIZES:
        target = os.path.join(out, "icon-%d.png" % size)
        if os.path.exists(target) and os.path.getmtime(target) >= os.path.getmtime(art):
            continue
        subprocess.run(["rsvg-convert", "-w", str(size), "-h", str(size), "-o", target], input=svg.encode(),
                       check=True)


def main():
    if len(sys.argv) != 3:
        sys.exit("usage: pack_list.py PACK_DIR PAGE_DIR")
    pack, out = sys.argv[1], sys.argv[2]
    if not os.path.isdir(pack):
        sys.exit("pack_list: no pack at %s (build the release preset first: it builds the pack)" % pack)
    files = read_pack(pack)
    bundles = write_bundles(files, out)
    for f in files:
        del f["data"]
    listing = json.dumps({"files": files, "bundles": bundles}, indent=0, sort_keys=True)
    target = os.path.join(out, "pack-list.json")
    if not os.path.exists(target) or open(target).read() != listing:
        with open(target, "w") as f:
            f.write(listing)
    draw_icons(os.path.dirname(os.path.dirname(os.path.abspath(__file__))), out)
    print("pack_list: %d files, %.1f MB, in %d bundles" % (len(files), sum(f["size"] for f in files) / 1e6,
                                                           len(bundles)))


if __name__ == "__main__":
    main()
