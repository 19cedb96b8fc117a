# The muddy pig of Pig_View, big in its pen: the level board's pig drawn at 1.7,
# with the wash laid over it from assets/characters/pig_wash.py: five mud patches
# (Mud_N), five dirt smudges (Dirt_N) and 116 soap bubbles (Bubble_N), each slot
# standing where the scene lays its probe. The face stays above the foam.
import os

wash = {"__name__": "pig_wash_table"}
_path = os.path.join(CHAR_DIR, "pig_wash.py")
with open(_path) as _f:
    exec(compile(_f.read(), _path, "exec"), wash)

pig = character("pig")
FACE = ("eyes", "mouth", "snout")
sk = pig.skeleton("Pig", scale=wash["SCALE"], style="new", skip=("mud",) + FACE)
sk.place(wash["FEET"][0] - wash["NODE"][0], wash["FEET"][1] - wash["NODE"][1])

S = wash["SCALE"]
HEAD_LEFT = wash["to_drawing"]((wash["HEAD"][0][0] - 40, 0))[0]
HEAD_BOTTOM = wash["to_drawing"]((0, wash["HEAD"][0][1] - 70))[1]


def _box(p, size):
    x, y = wash["to_drawing"](p)
    w, h = size[0] / S, size[1] / S
    return x, y, w, h


def _part(pid, p, size, body):
    x, y, w, h = _box(p, size)
    return ('<g id="%s" data-box="%.3f %.3f %.3f %.3f"><g transform="translate(%.3f %.3f) scale(%.5f %.5f)">%s</g></g>'
            % (pid, x - w / 2, y - h / 2, w, h, x - w / 2, y - h / 2, w / 100.0, h / 100.0, body))


# Each piece drawn in a 100 x 100 box, stretched onto its part.
BUBBLE = ('<circle cx="50" cy="52" r="44" fill="url(#wash-foam)" stroke="#9cc7de" stroke-width="5"/>'
          '<circle cx="30" cy="60" r="16" fill="#ffffff" stroke="#bfe3f5" stroke-width="3"/>'
          '<ellipse cx="36" cy="30" rx="14" ry="8" fill="#ffffff" opacity="0.85"/>')
MUD = ('<path d="M12 52 C6 30 28 14 46 22 C60 6 88 14 88 36 C100 48 94 74 76 76 C70 92 40 94 32 80 '
       'C12 84 2 66 12 52 Z" fill="url(#wash-mud)" stroke="#7a4c2c" stroke-width="4"/>'
       '<ellipse cx="40" cy="36" rx="12" ry="6" fill="#c9976a" opacity="0.6"/>'
       '<circle cx="92" cy="86" r="6" fill="#8a5a36"/><circle cx="8" cy="20" r="5" fill="#8a5a36"/>')
DIRT = ('<path d="M18 50 C14 32 34 24 48 32 C62 20 84 28 82 46 C92 60 78 78 62 72 C50 86 26 80 26 68 '
        'C12 66 10 56 18 50 Z" fill="#a6744a" opacity="0.75"/>'
        '<circle cx="86" cy="80" r="5" fill="#a6744a" opacity="0.75"/><circle cx="14" cy="84" r="4" fill="#a6744a" opacity="0.75"/>')

parts = []
for i, p in enumerate(wash["MUD"], 1):
    parts.append(_part("mud_%d" % i, p, wash["MUD_SIZE"], MUD))
for i, p in enumerate(wash["DIRT"], 1):
    parts.append(_part("dirt_%d" % i, p, wash["DIRT_SIZE"], DIRT))
for i, p in enumerate(wash["BUBBLES"], 1):
    parts.append(_part("bubble_%d" % i, p, (wash["BUBBLE_SIZE"],) * 2, BUBBLE))
svg = ('<svg xmlns="http://www.w3.org/2000/svg" viewBox="0 0 310 230"><defs>'
       '<radialGradient id="wash-foam" cx="0.4" cy="0.35" r="0.7"><stop offset="0" stop-color="#ffffff"/>'
       '<stop offset="1" stop-color="#d9f1fc"/></radialGradient>'
       '<linearGradient id="wash-mud" x1="0" y1="0" x2="0" y2="1"><stop offset="0" stop-color="#a6744a"/>'
       '<stop offset="1" stop-color="#7a4c2c"/></linearGradient></defs>%s</svg>' % "".join(parts))
suds = Drawing(os.path.join(CHAR_DIR, "pig_wash.py"), text=svg)
sk.use_drawing(suds)


def _bone(p):
    x, y = wash["to_drawing"](p)
    return "head" if x >= HEAD_LEFT and y <= HEAD_BOTTOM else "body"


# The pig starts muddy: the bubbles are there but transparent until soaped.
for kind, points, colour in (("Mud", wash["MUD"], "ffffffff"), ("Dirt", wash["DIRT"], "ffffffff"),
                             ("Bubble", wash["BUBBLES"], "ffffff00")):
    for i, p in enumerate(points, 1):
        sk.slot("%s_%d" % (kind, i), _bone(p), "%s_%d" % (kind.lower(), i), color=colour, drawing=suds)
# The face over the foam, as the rig draws it.
rig = {s[0]: s for s in pig.SLOTS}
for name in FACE:
    entry = rig[name]
    sk.slot(name, entry[1], entry[2], entry[3] if len(entry) > 3 else (), drawing=pig.drawing)

pig.idle(sk, "Idle")
pig.blink(sk, "Idle_EB")
pig.happy_hop(sk, "Tap")

# A slow look round, eyes blinking twice.
a = pig.idle(sk, "Idel", period=3.0)
a.attach("eyes", (0, "eyes_open"), (0.9, "eyes_closed"), (1.05, "eyes_open"), (2.1, "eyes_closed"), (2.25, "eyes_open"))

# Brushed: wriggles with pleasure, eyes shut, ears flapping, tail spinning.
a = sk.anim("Dryer_Apply")
a.cycle("body", "rotate", [0, 3, 0, -3], 0.6, cycles=2)
a.cycle("body", "scale", [(1, 1), (1.04, 0.97)], 0.3, cycles=4)
a.cycle("head", "rotate", [0, 6, 0, -4], 0.6, cycles=2)
a.cycle("ear_l", "rotate", [0, 18], 0.3, cycles=4)
a.cycle("ear_r", "rotate", [0, -18], 0.3, cycles=4)
a.rotate("tail", (0, 0), (0.3, 120), (0.6, 240), (0.9, 120), (1.2, 0))
a.attach("eyes", (0, "eyes_closed"))

# Soaped: sways slowly, eyes shut, snout twitching.
a = sk.anim("Soap_Apply")
a.cycle("body", "rotate", [0, 2, 0, -2], 1.6)
a.cycle("head", "rotate", [0, 5, 0, -5], 1.6)
a.cycle("snout", "scale", [(1, 1), (1.1, 0.92)], 0.4, cycles=4)
a.cycle("tail", "rotate", [0, 30, 0, -20], 0.8, cycles=2)
a.attach("eyes", (0, "eyes_closed"))

# The shower taken up: looks up, ears pricked, shaking its head in expectation.
a = sk.anim("Soap_Water_Apply")
a.cycle("head", "rotate", [0, 10, 0, 4], 0.8, cycles=2)
a.cycle("ear_l", "rotate", [0, 25], 0.4, cycles=4)
a.cycle("ear_r", "rotate", [0, -25], 0.4, cycles=4)
a.cycle("body", "scale", [(1, 1), (1.02, 1.03)], 0.8, cycles=2)
a.attach("eyes", (0, "eyes_open"), (1.2, "eyes_closed"), (1.35, "eyes_open"))

# Under the shower: a happy shake from snout to tail.
a = sk.anim("Shower_Apply")
a.cycle("body", "rotate", [0, 4, 0, -4], 0.4, cycles=3)
a.cycle("head", "rotate", [0, -8, 0, 8], 0.4, cycles=3)
a.cycle("ear_l", "rotate", [0, 30, 0, -10], 0.4, cycles=3)
a.cycle("ear_r", "rotate", [0, -30, 0, 10], 0.4, cycles=3)
a.cycle("tail", "rotate", [0, 60, 0, -40], 0.4, cycles=3)
a.attach("eyes", (0, "eyes_closed"))
SKELETON = sk
