#!/usr/bin/env python3
"""Widens a full-window picture drawn 1024 units wide to the wide layout's width.

    widen_svg.py FILE.svg [--width 1366] [--side both|left] [--keep-out ID,...]

The wide layout squeezes every scene layer to 0.75 across, so a 16:9 window shows
1366 design units: a picture drawn 1024 wide leaves a strip at each side. This
rewrites the SVG so its canvas grows by the same amount at the sides (the original
art keeps its coordinates, centred as before) and fills each new strip with a
mirror image of the art's outermost strip, so hills, grass and sky run on without a
seam. Elements that must not be mirrored (a barn cut by the edge would come back
as a second half barn) are named by id with --keep-out: the strips mirror a copy
of the art without them.
With --side left only the left edge grows (a gate half, whose right edge is the
middle of the gate)."""
import argparse
import re
import sys
import xml.etree.ElementTree as ET

SVG_NS = "http://www.w3.org/2000/svg"
EDGE = 4   # units cut off each old edge: more than half the art's widest outline


def without(body, ids):
    """The body's elements with the named ones (and their children) left out."""
    ET.register_namespace("", SVG_NS)
    ET.register_namespace("xlink", "http://www.w3.org/1999/xlink")
    root = ET.fromstring('<g xmlns="%s" xmlns:xlink="http://www.w3.org/1999/xlink">%s</g>' % (SVG_NS, body))
    missing = set(ids)

    def prune(node):
        for child in list(node):
            if child.get("id") in ids:
                missing.discard(child.get("id"))
                node.remove(child)
            else:
                prune(child)
    prune(root)
    if missing:
        raise SystemExit("--keep-out: no element with id %s" % ", ".join(sorted(missing)))
    # defs stay in the drawn art only; the copy refers to them by id.
    for d in root.findall("{%s}defs" % SVG_NS):
        root.remove(d)
    return "".join(ET.tostring(c, encoding="unicode") for c in root)


def widen(text, width, side, keep_out=()):
    m = re.search(r"<svg\b[^>]*>", text)
    if not m:
        raise SystemExit("no <svg> element")
    head = m.group(0)
    vb = re.search(r'viewBox="([-\d.]+) ([-\d.]+) ([-\d.]+) ([-\d.]+)"', head)
    if not vb:
        raise SystemExit("the <svg> element has no viewBox")
    x0, y0, w, h = (float(v) for v in vb.groups())
    extra = width - w
    if extra <= 0:
        raise SystemExit("already %g wide" % w)
    left = extra / 2 if side == "both" else extra
    right = extra / 2 if side == "both" else 0
    end = text.rindex("</svg>")
    body = text[m.end():end]
    # <defs> stay where they are: the mirrored copies refer to the art by id.
    new_head = re.sub(r'width="[-\d.]+"', 'width="%g"' % width, head, count=1)
    new_head = new_head.replace(vb.group(0), 'viewBox="%g %g %g %g"' % (x0 - left, y0, width, h))
    def fmt(v):
        return "%g" % v
    if 'xmlns:xlink' not in new_head:
        new_head = new_head.replace("<svg ", '<svg xmlns:xlink="http://www.w3.org/1999/xlink" ', 1)

    # Outlines drawn along the old edges would come back doubled at each seam: the
    # art is cut EDGE units inside every edge that grows, and mirrored about that cut.
    cut_l = x0 + EDGE if left else x0
    cut_r = x0 + w - EDGE if right else x0 + w
    strips = []
    if left:
        strips.append(
            '  <!-- widened: the left strip mirrors the art\'s first %s units -->\n'
            '  <clipPath id="widen-left"><rect x="%s" y="%s" width="%s" height="%s"/></clipPath>\n'
            '  <g transform="translate(%s 0) scale(-1 1)"><use xlink:href="#widen-art" clip-path="url(#widen-left)"/></g>\n'
            % (fmt(left + EDGE), fmt(cut_l), fmt(y0), fmt(left + EDGE), fmt(h), fmt(2 * cut_l)))
    if right:
        strips.append(
            '  <!-- widened: the right strip mirrors the art\'s last %s units -->\n'
            '  <clipPath id="widen-right"><rect x="%s" y="%s" width="%s" height="%s"/></clipPath>\n'
            '  <g transform="translate(%s 0) scale(-1 1)"><use xlink:href="#widen-art" clip-path="url(#widen-right)"/></g>\n'
            % (fmt(right + EDGE), fmt(cut_r - right - EDGE), fmt(y0), fmt(right + EDGE), fmt(h), fmt(2 * cut_r)))
    # The art stays cut at its old edges, as it always was, so shapes that ran past
    # them (and their outlines) do not spill over the strips.
    canvas = ('  <clipPath id="widen-canvas"><rect x="%s" y="%s" width="%s" height="%s"/></clipPath>\n'
              % (fmt(cut_l), fmt(y0), fmt(cut_r - cut_l), fmt(h)))
    art = '  <g id="widen-art" clip-path="url(#widen-canvas)">' + body + '  </g>\n'
    if keep_out:
        mirrored = '  <defs><g id="widen-art">%s</g></defs>\n' % without(body, set(keep_out))
        art = '  <g clip-path="url(#widen-canvas)">' + body + '  </g>\n' + mirrored
    return text[:m.start()] + new_head + "\n" + canvas + art + "".join(strips) + text[end:]


def main():
    ap = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    ap.add_argument("svg")
    ap.add_argument("--width", type=float, default=1366)
    ap.add_argument("--side", choices=("both", "left"), default="both")
    ap.add_argument("--keep-out", default="", help="ids of elements the mirrored strips leave out")
    a = ap.parse_args()
    with open(a.svg, encoding="utf-8") as f:
        text = f.read()
    out = widen(text, a.width, a.side, [i for i in a.keep_out.split(",") if i])
    with open(a.svg, "w", encoding="utf-8") as f:
        f.write(out)
    return 0


if __name__ == "__main__":
    sys.exit(main())
