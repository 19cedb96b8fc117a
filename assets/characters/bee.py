# The bee's rig (drawing units of bee.svg, y down).
ORIGIN = (62, 62)             # the middle of the bee: where it flies
BONES = [
    ("root", None, (62, 62)),
    ("body", "root", (54, 68)),
    ("head", "body", (96, 64)),
    ("wing_back", "body", (50, 46)),
    ("wing_front", "body", (62, 46)),
]
SLOTS = [
    ("wing_back", "wing_back", "wing_back"),
    ("body", "body", "body"),
    ("head", "head", "head"),
    ("eyes", "head", "eyes_open", ["eyes_dizzy"]),
    ("mouth", "head", "mouth"),
    ("wing_front", "wing_front", "wing_front"),
]


def fly(sk, name, period=0.5):
    """Buzzing along: wings beating fast, the bee bobbing up and down."""
    a = sk.anim(name)
    a.cycle("wing_back", "rotate", [0, 35], period / 5, cycles=5)
    a.cycle("wing_front", "rotate", [0, -35], period / 5, cycles=5)
    a.cycle("root", "translate", [(0, 0), (0, 6), (0, 0), (0, -6)], period)
    a.cycle("head", "rotate", [0, 4, 0, -4], period)
    return a


def dizzy(sk, name, duration=1.2):
    """Swatted: reels about with crossed eyes, then shakes it off."""
    a = sk.anim(name)
    a.rotate("root", (0, 0), (duration * 0.25, 25), (duration * 0.5, -20), (duration * 0.75, 12), (duration, 0))
    a.cycle("wing_back", "rotate", [0, 30], duration / 8, cycles=8)
    a.cycle("wing_front", "rotate", [0, -30], duration / 8, cycles=8)
    a.attach("eyes", (0, "eyes_dizzy"), (duration * 0.8, "eyes_open"))
    a.scale("head", (0, 1, 1), (duration * 0.8, 1.1, 0.9), (duration, 1, 1))
    return a
