# Where the wash happens on the pig of Pig_View, in the scene's design units (the
# pig node stands at NODE, scale 1): the 116 soap bubbles, the five mud patches and
# the five dirt patches. This table places the "Pig" skeleton's Bubble_N, Mud_N and
# Dirt_N slots (assets/skeletons/Pig.py); the scene lays each probe at its slot's
# centre in the setup pose, so slots and probes cannot drift apart.
import math

NODE = (510.0, 180.0)      # the pig node in the scene
SCALE = 1.7                # drawing units of pig.svg to design units
FEET = (561.0, 252.0)      # where the drawing's ORIGIN (between the trotters) lands
ORIGIN = (145.0, 220.0)    # pig.py's ORIGIN

BUBBLE_SIZE = 40           # pigsoapbubble.png and each bubble attachment, design units
MUD_SIZE = (76, 64)        # pigmud%d.png and the Mud_N attachments
DIRT_SIZE = (60, 50)       # pigdirt%d.png and the Dirt_N attachments

MUD = [(632.3, 433.58), (549.94, 355.71), (478.56, 438.58), (382.21, 411.12), (448.61, 500.97)]
DIRT = [(615.83, 392.65), (407.67, 435.08), (481.55, 369.19), (544.95, 435.58), (507.51, 470.02)]

# Bubbles with a place of their own: the first two, the last one, and the four
# that bound the foam (leftmost, rightmost, lowest).
FIRST = [(366.74, 485.0), (395.19, 508.46)]
LAST = (815.0, 569.36)
BOUNDS = [(340.78, 410.0), (819.99, 500.0), (460.0, 239.4), (660.0, 239.4)]
COUNT = 116

# The foam covers the body and the head: two ellipses (centre, radii) in design units.
BODY = ((555.9, 406.7), (168.0, 112.0))
HEAD = ((717.4, 454.3), (96.0, 94.0))


def to_drawing(p):
    """A design point as a point of pig.svg (y down)."""
    return (ORIGIN[0] + (p[0] - FEET[0]) / SCALE, ORIGIN[1] - (p[1] - FEET[1]) / SCALE)


def _inside(p, shrink):
    for (cx, cy), (rx, ry) in (BODY, HEAD):
        if ((p[0] - cx) / (rx * shrink)) ** 2 + ((p[1] - cy) / (ry * shrink)) ** 2 <= 1:
            return True
    return False


def _grid(spacing):
    fixed = FIRST + [LAST] + BOUNDS
    pts = []
    row = 0
    y = 250.0
    while y < 560:
        x = 350.0 + (spacing / 2 if row % 2 else 0)
        while x < 815:
            p = (round(x, 2), round(y, 2))
            if _inside(p, 0.93) and all(math.hypot(p[0] - f[0], p[1] - f[1]) > spacing * 0.7 for f in fixed):
                pts.append(p)
            x += spacing
        y += spacing * 0.866
        row += 1
    return pts


def _bubbles():
    # The widest spacing that gives exactly the bubbles still needed.
    need = COUNT - len(FIRST) - 1 - len(BOUNDS)
    best = None
    s = 60.0
    while s > 20:
        pts = _grid(s)
        if len(pts) >= need:
            best = pts
            break
        s -= 0.05
    if best is None:
        raise SystemExit("pig_wash: no spacing gives %d bubbles" % need)
    # Drop the surplus farthest from the middle of the body, then order by rows,
    # from the top down and left to right, between the fixed first and last ones.
    best.sort(key=lambda p: -math.hypot((p[0] - BODY[0][0]) / BODY[1][0], (p[1] - BODY[0][1]) / BODY[1][1]))
    best = best[len(best) - need:]
    middle = sorted(best + BOUNDS, key=lambda p: (-round(p[1]), p[0]))
    return FIRST + middle + [LAST]


BUBBLES = _bubbles()
assert len(BUBBLES) == COUNT
