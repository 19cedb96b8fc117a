#!/usr/bin/env python3
"""Writes the application icon (farmyard.svg) from the pack's art: the cow's head
from assets/characters/cow.svg on a patch of sky and meadow.

    make_icon.py SOURCE_DIR OUT.svg
"""
import re
import sys

PARTS = ("ear_l", "ear_r", "horns", "head", "eyes_open", "muzzle")


def main():
    source, out = sys.argv[1:]
    cow = open(source + "/assets/characters/cow.svg").read()
    defs = re.search(r"<defs>.*?</defs>", cow, re.S).group(0)
    style = re.search(r"<style>.*?</style>", cow, re.S).group(0)
    groups = []
    for part in PARTS:
        m = re.search(r'<g id="%s"[^>]*>.*?\n  </g>' % part, cow, re.S)
        if not m:
            sys.exit("make_icon.py: no group %s in cow.svg" % part)
        groups.append(m.group(0))
    with open(out, "w") as f:
        f.write('<svg xmlns="http://www.w3.org/2000/svg" width="256" height="256" viewBox="0 0 256 256">\n')
        f.write("  <!-- Farmyard: the cow of the game, made by packaging/make_icon.py from assets/characters/cow.svg -->\n")
        f.write("  " + defs.replace("<defs>", "<defs>\n    <linearGradient id=\"sky\" x1=\"0\" y1=\"0\" x2=\"0\" y2=\"1\">"
                                    "<stop offset=\"0\" stop-color=\"#8fd3ff\"/><stop offset=\"1\" stop-color=\"#d8f1ff\"/>"
                                    "</linearGradient>\n    <clipPath id=\"tile\"><rect x=\"8\" y=\"8\" width=\"240\" "
                                    "height=\"240\" rx=\"52\"/></clipPath>") + "\n")
        f.write("  " + style + "\n")
        f.write('  <g clip-path="url(#tile)">\n')
        f.write('    <rect x="8" y="8" width="240" height="240" fill="url(#sky)"/>\n')
        f.write('    <path d="M0 176 C60 150 130 150 256 170 L256 256 L0 256 Z" fill="#7cb342"/>\n')
        f.write('    <path d="M0 206 C90 186 170 190 256 204 L256 256 L0 256 Z" fill="#689f38"/>\n')
        f.write("  </g>\n")
        f.write('  <rect x="10" y="10" width="236" height="236" rx="50" fill="none" stroke="#3b2a20" stroke-width="4"/>\n')
        f.write('  <g transform="translate(128 134) scale(1.32) translate(-304 -84)">\n')
        for g in groups:
            f.write("  " + g.replace("\n", "\n  ") + "\n")
        f.write("  </g>\n</svg>\n")


if __name__ == "__main__":
    main()
