#!/usr/bin/env python3
"""Puts the pack into the page: copies every file of the pack folder into
<page>/pack (only those that changed), writes <page>/pack-list.json (each file's
name, size and a short content hash, which the page puts into the file's address so
a cached copy is never stale), and draws the page's icons from the pack's art."""
import base64
import hashlib
import json
import os
import shutil
import subprocess
import sys

ICON_ART = "Level_board_Farm.svg"  # the level board's farm sign, on the meadow's green
ICON_SIZES = (192, 512)


def copy_pack(pack, out):
    files = []
    for root, _, names in os.walk(pack):
        for name in sorted(names):
            src = os.path.join(root, name)
            rel = os.path.relpath(src, pack).replace(os.sep, "/")
            dst = os.path.join(out, "pack", rel)
            st = os.stat(src)
            if not os.path.exists(dst) or os.path.getsize(dst) != st.st_size or os.path.getmtime(dst) < st.st_mtime:
                os.makedirs(os.path.dirname(dst), exist_ok=True)
                shutil.copy2(src, dst)
            with open(src, "rb") as f:
                digest = hashlib.sha1(f.read()).hexdigest()[:10]
            files.append({"name": rel, "size": st.st_size, "hash": digest})
    files.sort(key=lambda f: f["name"])
    return files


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
    files = copy_pack(pack, out)
    listing = json.dumps({"files": files}, indent=0, sort_keys=True)
    target = os.path.join(out, "pack-list.json")
    if not os.path.exists(target) or open(target).read() != listing:
        with open(target, "w") as f:
            f.write(listing)
    draw_icons(os.path.dirname(os.path.dirname(os.path.abspath(__file__))), out)
    print("pack_list: %d files, %.1f MB" % (len(files), sum(f["size"] for f in files) / 1e6))


if __name__ == "__main__":
    main()
