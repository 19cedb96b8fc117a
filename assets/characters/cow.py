# The cow's rig (drawing units of cow.svg, y down).
ORIGIN = (185, 280)          # on the ground under the middle of the body
BONES = [
    ("root", None, (185, 280)),
    ("body", "root", (185, 190)),
    ("tail", "body", (82, 110)),
    ("head", "body", (276, 104)),
    ("ear_l", "head", (270, 64)),
    ("ear_r", "head", (338, 64)),
    ("muzzle", "head", (304, 106)),
    ("leg_back_far", "root", (120, 182)),
    ("leg_front_far", "root", (256, 182)),
    ("leg_back_near", "root", (105, 182)),
    ("leg_front_near", "root", (237, 182)),
]
SLOTS = [
    ("tail", "tail", "tail"),
    ("leg_back_far", "leg_back_far", "leg_back_far"),
    ("leg_front_far", "leg_front_far", "leg_front_far"),
    ("body", "body", "body"),
    ("udder", "body", "udder"),
    ("leg_back_near", "leg_back_near", "leg_back_near"),
    ("leg_front_near", "leg_front_near", "leg_front_near"),
    ("ear_l", "ear_l", "ear_l"),
    ("ear_r", "ear_r", "ear_r"),
    ("horns", "head", "horns"),
    ("head", "head", "head"),
    ("eyes", "head", "eyes_open", ["eyes_closed"]),
    ("muzzle", "muzzle", "muzzle"),
    ("hay", "muzzle", "hay"),
]


def idle(sk, name="Idle", period=2.4):
    a = sk.anim(name)
    a.cycle("body", "scale", [(1, 1), (1.015, 1.025)], period)
    a.cycle("head", "rotate", [0, 3, 0, -2], period)
    a.cycle("tail", "rotate", [0, -14, 0, 8], period)
    a.cycle("ear_l", "rotate", [0, 6], period / 2, cycles=2)
    a.cycle("ear_r", "rotate", [0, -6], period / 2, cycles=2)
    return a


def blink(sk, name="Idle_EB", period=2.4):
    a = idle(sk, name, period)
    a.attach("eyes", (0, "eyes_open"), (0.9, "eyes_closed"), (1.05, "eyes_open"), (1.5, "eyes_closed"), (1.65, "eyes_open"))
    a.rotate("head", (0, 0), (0.6, 8), (1.6, 8), (period, 0))
    return a


def walk(sk, name, period=1.2, cycles=1):
    """A walk cycle on the spot (the scene moves the node)."""
    a = sk.anim(name, curve="soft")
    sw = 18
    a.cycle("leg_back_near", "rotate", [sw, -sw], period, cycles)
    a.cycle("leg_front_far", "rotate", [sw, -sw], period, cycles)
    a.cycle("leg_back_far", "rotate", [-sw, sw], period, cycles)
    a.cycle("leg_front_near", "rotate", [-sw, sw], period, cycles)
    a.cycle("body", "translate", [(0, 0), (0, 4)], period / 2, cycles * 2)
    a.cycle("head", "rotate", [0, -5], period / 2, cycles * 2)
    a.cycle("tail", "rotate", [0, -12, 0, 12], period, cycles)
    return a


def chew(sk, name, period=1.6, head_down=-10):
    """Munching: the head a little lowered, the muzzle working, ears easy."""
    a = sk.anim(name)
    a.cycle("head", "rotate", [head_down, head_down - 3], period / 2, 2)
    a.cycle("muzzle", "translate", [(0, 0), (2, -5), (0, 0), (-2, -4)], period / 2, 2)
    a.cycle("muzzle", "rotate", [0, -6, 0, 5], period / 2, 2)
    a.cycle("tail", "rotate", [0, -16, 0, 10], period)
    a.cycle("body", "scale", [(1, 1), (1.012, 1.02)], period)
    return a


def ignore(sk, name, duration=2.2):
    """Stops eating, lifts the head and shakes it, flicks the ears and tail."""
    a = sk.anim(name)
    a.rotate("head", (0, -10), (0.35, 14), (0.55, 6), (0.75, 16), (0.95, 6), (1.15, 14), (1.6, 12), (duration, -10))
    a.translate("muzzle", (0, 0, 0), (0.3, 0, 0), (1.6, 0, 0), (duration, 0, 0))
    a.rotate("ear_l", (0, 0), (0.4, 25), (0.6, -10), (0.8, 25), (1.0, 0))
    a.rotate("ear_r", (0, 0), (0.4, -25), (0.6, 10), (0.8, -25), (1.0, 0))
    a.rotate("tail", (0, 0), (0.3, -30), (0.6, 20), (0.9, -30), (1.2, 15), (duration, 0))
    a.attach("eyes", (0, "eyes_open"), (1.3, "eyes_closed"), (1.5, "eyes_open"))
    a.attach("hay", (0, "hay"), (0.3, None), (1.7, "hay"))
    return a
