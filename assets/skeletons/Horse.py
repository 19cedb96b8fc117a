# The dirty horse of Horse_Clining, groomed in front of the child: the horse of the
# level board (horse.svg and its rig) at scale 1.7, with the grooming overlay drawn
# here: eight leaves stuck on the coat, mud patches the brush scrubs off, a dull dust
# the shower rinses, 124 soap bubbles the sponge brings out, and tangles in the mane
# and the tail for the comb. The leaves and bubbles stand where horse_groom.py says,
# the same list the scene's probes are read back from.
import os
import xml.etree.ElementTree as ET

groom = {}
_path = os.path.join(CHAR_DIR, "horse_groom.py")
exec(compile(open(_path, encoding="utf-8").read(), _path, "exec"), groom)

horse = character("horse")
sk = horse.skeleton("Horse", scale=groom["SCALE"], style="new")

SVG = "http://www.w3.org/2000/svg"
XLINK = "http://www.w3.org/1999/xlink"

DEFS = """
<defs>
  <linearGradient id="hg-leafcol" x1="0" y1="0" x2="1" y2="1">
    <stop offset="0" stop-color="#ffd23f"/><stop offset="0.55" stop-color="#e07b0c"/><stop offset="1" stop-color="#9a6332"/>
  </linearGradient>
  <radialGradient id="hg-foam" cx="0.35" cy="0.3" r="0.8">
    <stop offset="0" stop-color="#ffffff"/><stop offset="0.7" stop-color="#e3f6fd"/><stop offset="1" stop-color="#a9e2fa"/>
  </radialGradient>
  <g id="hg-leaf">
    <path d="M-19 2 C-12 -12 6 -16 19 -4 C10 10 -8 14 -19 2 Z" fill="url(#hg-leafcol)" stroke="#3b2a20" stroke-width="2.2" stroke-linejoin="round"/>
    <path d="M-19 2 C-6 0 6 -2 19 -4 M-6 1 L-1 -8 M4 -1 L9 -9 M-4 1 L1 8" fill="none" stroke="#8a5a36" stroke-width="1.4" stroke-linecap="round"/>
    <path d="M-22 4 L-17 2" stroke="#8a5a36" stroke-width="2" stroke-linecap="round"/>
  </g>
  <g id="hg-bubble">
    <circle cx="-4" cy="2" r="8" fill="url(#hg-foam)" stroke="#5bc0eb" stroke-width="1.2"/>
    <circle cx="6" cy="-3" r="6.5" fill="url(#hg-foam)" stroke="#5bc0eb" stroke-width="1.2"/>
    <circle cx="5" cy="7" r="4.5" fill="url(#hg-foam)" stroke="#5bc0eb" stroke-width="1.2"/>
    <circle cx="-6" cy="-1" r="2.2" fill="#ffffff"/><circle cx="4" cy="-5" r="1.8" fill="#ffffff"/>
  </g>
  <g id="hg-mud">
    <path d="M-14 -4 C-12 -12 -2 -13 4 -9 C12 -11 17 -3 13 3 C16 9 6 14 -1 10 C-8 14 -17 8 -14 -4 Z" fill="#8a5a36" opacity="0.92"/>
    <circle cx="-18" cy="6" r="3" fill="#7a4c2c"/><circle cx="17" cy="-8" r="2.4" fill="#7a4c2c"/>
    <path d="M-6 -6 C-2 -8 3 -8 6 -6" stroke="#a6744a" stroke-width="2" fill="none" stroke-linecap="round"/>
  </g>
  <!-- The dust lies on the coat only inside the outlines: on the body, but not over the
       near legs and the neck drawn in front of it (their outlines would show through
       the thin grey); on the neck inside its outline. The mane and head are drawn over
       it. -->
  <mask id="hg-bodydust" maskUnits="userSpaceOnUse" x="90" y="90" width="250" height="150">
    <path d="M110 150 C110 118 140 108 180 110 L270 112 C300 114 316 134 314 160 L312 190 C310 214 290 222 266 222 L150 222 C120 222 104 206 106 182 Z" fill="#ffffff" stroke="#000000" stroke-width="5"/>
    <g fill="#000000" stroke="#000000" stroke-width="6" stroke-linejoin="round">
      <path d="M134 196 H164 L162 280 C162 290 164 300 162 336 H138 C136 300 138 290 136 280 Z"/>
      <path d="M258 196 H288 L286 280 C286 290 288 300 286 336 H262 C260 300 262 290 260 280 Z"/>
      <path d="M266 160 C266 112 292 72 316 50 L354 72 C336 100 320 134 316 176 Z"/>
    </g>
  </mask>
  <mask id="hg-neckdust" maskUnits="userSpaceOnUse" x="250" y="30" width="120" height="160">
    <path d="M266 160 C266 112 292 72 316 50 L354 72 C336 100 320 134 316 176 Z" fill="#ffffff" stroke="#000000" stroke-width="5" stroke-linejoin="round"/>
  </mask>
</defs>
"""


def use(ref, at, turn=0, scale=1.0):
    return '<use xlink:href="#%s" transform="translate(%.2f %.2f) rotate(%g) scale(%g)"/>' % (ref, at[0], at[1], turn, scale)


groups = []
# Mud patches over the coat (drawing units of horse.svg).
MUD = [(150, 140, 1.3, 10), (205, 175, 1.5, -15), (262, 140, 1.2, 30), (128, 190, 1.0, 60), (284, 196, 1.1, -40),
       (178, 118, 0.9, 0), (236, 206, 1.0, 20), (150, 250, 0.8, 80), (272, 262, 0.8, -70), (296, 110, 0.9, 15)]
groups.append('<g id="scrub_dirt" data-box="100 100 220 180">%s</g>'
              % "".join(use("hg-mud", (x, y), t, s) for x, y, s, t in MUD))
# A dull dust over body and neck: the coat looks grey until rinsed.
body_dust = ['<rect x="100" y="104" width="220" height="124" fill="#87939a" opacity="0.35"/>']
neck_dust = ['<rect x="258" y="40" width="106" height="148" fill="#87939a" opacity="0.35"/>']
for i in range(40):
    x = 118 + (i * 37) % 190
    y = 122 + (i * 23) % 92
    body_dust.append('<circle cx="%d" cy="%d" r="%.1f" fill="#aeb8be" opacity="0.8"/>' % (x, y, 1.6 + (i % 3) * 0.7))
for i in range(9):
    x = 282 + (i * 13) % 52
    y = 80 + (i * 29) % 86
    neck_dust.append('<circle cx="%d" cy="%d" r="%.1f" fill="#aeb8be" opacity="0.8"/>' % (x, y, 1.6 + (i % 3) * 0.7))
groups.append('<g id="sponge_dirt" data-box="104 50 250 174"><g mask="url(#hg-bodydust)">%s</g>'
              '<g mask="url(#hg-neckdust)">%s</g></g>' % ("".join(body_dust), "".join(neck_dust)))
# Tangles in the mane: knots of dark hair, bits of straw and mud.
groups.append('<g id="hair_face" data-box="254 28 74 134">'
              '<path d="M306 42 C296 60 284 84 272 140 C280 130 286 118 290 108 C292 120 294 126 296 130 C298 110 302 96 308 84 Z" '
              'fill="#55321c" opacity="0.85" stroke="#3b2a20" stroke-width="2"/>'
              '<path d="M296 60 L312 70 M282 100 L300 92 M288 124 L276 132 M300 80 L292 96" stroke="#f2c94c" stroke-width="3" stroke-linecap="round"/>'
              '<circle cx="298" cy="74" r="5" fill="#8a5a36"/><circle cx="284" cy="112" r="6" fill="#7a4c2c"/>'
              '<path d="M290 54 C296 50 300 56 294 60 C288 62 300 66 296 70" fill="none" stroke="#3b2a20" stroke-width="2"/>'
              '</g>')
# Tangles in the tail.
groups.append('<g id="hair_tail" data-box="64 126 60 136">'
              '<path d="M112 140 C88 146 74 188 80 240 C88 228 94 210 98 192 C102 210 102 226 108 236 C114 206 118 170 112 140 Z" '
              'fill="#55321c" opacity="0.85" stroke="#3b2a20" stroke-width="2"/>'
              '<path d="M90 170 L104 162 M84 204 L98 210 M102 224 L110 214 M96 150 L108 156" stroke="#f2c94c" stroke-width="3" stroke-linecap="round"/>'
              '<circle cx="94" cy="188" r="6" fill="#8a5a36"/><circle cx="106" cy="200" r="4.5" fill="#7a4c2c"/>'
              '</g>')
LEAF = (46, 34)
for i, (p, turn) in enumerate(zip(groom["LEAVES"], groom["LEAF_TURN"]), 1):
    x, y = groom["to_drawing"](p)
    groups.append('<g id="leaf_%d" data-box="%.2f %.2f %d %d">%s</g>'
                  % (i, x - LEAF[0] / 2, y - LEAF[1] / 2, LEAF[0], LEAF[1], use("hg-leaf", (x, y), turn)))
BUBBLE = 26
for j, p in enumerate(groom["BUBBLES"], 1):
    x, y = groom["to_drawing"](p)
    groups.append('<g id="bubble_%d" data-box="%.2f %.2f %d %d">%s</g>'
                  % (j, x - BUBBLE / 2, y - BUBBLE / 2, BUBBLE, BUBBLE, use("hg-bubble", (x, y))))

TEXT = ('<svg xmlns="%s" xmlns:xlink="%s" width="410" height="360" viewBox="0 0 410 360">%s%s</svg>'
        % (SVG, XLINK, DEFS, "".join(groups)))


class OverlayDrawing(Drawing):
    """A drawing made here rather than read from a file."""

    def __init__(self, name, text):
        self.path = name
        root = ET.fromstring(text)
        self.defs = [el for el in root if el.tag.split("}")[-1] in ("defs", "style")]
        self.parts, self.order = {}, []
        for el in root.iter():
            box = el.get("data-box")
            if box is not None:
                self.parts[el.get("id")] = (el, tuple(float(v) for v in box.split()))
                self.order.append(el.get("id"))


overlay = OverlayDrawing(os.path.join(CHAR_DIR, "horse_groom.svg (made by Horse.py)"), TEXT)
sk.use_drawing(overlay)
sk.slot("Sponge_Dirt", "body", "sponge_dirt", drawing=overlay)
# The dust is drawn right after the neck: over the body, the near legs' tops and the
# neck (its masks leave those outlines clear), under the ears, head and mane.
sk.slots.insert([s.name for s in sk.slots].index("neck") + 1, sk.slots.pop())
sk.slot("Scrub_Dirt", "body", "scrub_dirt", drawing=overlay)
sk.slot("Hair_Face", "neck", "hair_face", drawing=overlay)
sk.slot("Hair_Tail", "tail", "hair_tail", drawing=overlay)
for i, p in enumerate(groom["LEAVES"], 1):
    sk.slot("Leaf_%d" % i, groom["bone_at"](groom["to_drawing"](p)), "leaf_%d" % i, drawing=overlay)
for j, p in enumerate(groom["BUBBLES"], 1):
    sk.slot("Bubble_%d" % j, groom["bone_at"](groom["to_drawing"](p)), "bubble_%d" % j, drawing=overlay)

# ---- animations
horse.idle(sk, "Idle")
horse.blink(sk, "Idle_EB")
horse.neigh(sk, "Tap")

# Dance: prances on the spot, front hooves in turn, head tossing, tail flying.
D = 2.4
a = sk.anim("Dance")
a.rotate("leg_front_near", (0, 0), (0.3, -35), (0.6, 0), (1.2, 0), (1.5, -35), (1.8, 0), (D, 0))
a.rotate("leg_front_far", (0, 0), (0.6, 0), (0.9, -35), (1.2, 0), (1.8, 0), (2.1, -35), (D, 0))
a.cycle("body", "translate", [(0, 0), (0, 8)], D / 4, cycles=4)
a.cycle("neck", "rotate", [0, 10, 0, -4], D / 2, cycles=2)
a.cycle("head", "rotate", [0, 8], D / 4, cycles=4)
a.cycle("tail", "rotate", [0, -28, 0, 14], D / 2, cycles=2)
a.attach("eye", (0, "eye_open"), (0.5, "eye_closed"), (1.9, "eye_open"))

# Dryer_Apply (the brush): leans into the brush, eyes half shut, tail swishing slowly.
a = sk.anim("Dryer_Apply")
a.cycle("body", "translate", [(0, 0), (-3, -2)], 1.2)
a.cycle("neck", "rotate", [0, -6], 1.2)
a.cycle("tail", "rotate", [0, 14, 0, -10], 1.2)
a.attach("eye", (0, "eye_closed"), (1.2, "eye_closed"))

# Soap_Apply (the sponge): ticklish, the ear twitching and a little wriggle.
a = sk.anim("Soap_Apply")
a.cycle("ear", "rotate", [0, -20], 0.4, cycles=3)
a.cycle("body", "rotate", [0, 1.5, 0, -1.5], 1.2)
a.cycle("head", "rotate", [0, 6], 0.6, cycles=2)
a.attach("eye", (0, "eye_open"), (0.5, "eye_closed"), (0.8, "eye_open"))

# Soap_Water_Apply (the shower taken up): shivers at the first cold drops.
a = sk.anim("Soap_Water_Apply")
a.cycle("body", "translate", [(0, 0), (2, 0), (0, 0), (-2, 0)], 0.2, cycles=4)
a.cycle("head", "rotate", [0, -8], 0.8)
a.attach("eye", (0, "eye_hurt"), (0.8, "eye_hurt"))

# Shower_Apply (the spray on the coat): enjoys it, head up, tail high.
a = sk.anim("Shower_Apply")
a.cycle("neck", "rotate", [0, 8], 1.4)
a.cycle("head", "rotate", [0, 10], 1.4)
a.cycle("tail", "rotate", [0, -22, 0, -8], 1.4)
a.attach("eye", (0, "eye_closed"), (1.4, "eye_closed"))
SKELETON = sk
