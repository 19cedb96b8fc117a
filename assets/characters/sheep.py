# The sheep's rig (drawing units of sheep.svg, y down).
ORIGIN = (128, 212)
BONES = [
    ("root", None, (128, 212)),
    ("body", "root", (128, 150)),
    ("tail", "body", (44, 104)),
    ("head", "body", (204, 116)),
    ("ear_l", "head", (198, 84)),
    ("ear_r", "head", (244, 84)),
    ("leg_back_far", "root", (91, 150)),
    ("leg_front_far", "root", (181, 150)),
    ("leg_back_near", "root", (76, 150)),
    ("leg_front_near", "root", (166, 150)),
]
SLOTS = [
    ("leg_back_far", "leg_back_far", "leg_back_far"),
    ("leg_front_far", "leg_front_far", "leg_front_far"),
    ("tail", "tail", "tail"),
    ("body", "body", "body"),
    ("leg_back_near", "leg_back_near", "leg_back_near"),
    ("leg_front_near", "leg_front_near", "leg_front_near"),
    ("ear_l", "ear_l", "ear_l"),
    ("ear_r", "ear_r", "ear_r"),
    ("head", "head", "head"),
    ("eyes", "head", "eyes_open", ["eyes_closed"]),
    ("mouth", "head", "mouth_smile", ["mouth_open"]),
]


def idle(sk, name="Idle", period=2.4):
    a = sk.anim(name)
    a.cycle("body", "scale", [(1, 1), (1.025, 1.035)], period)
    a.cycle("head", "rotate", [0, -4, 0, 2], period)
    a.cycle("ear_l", "rotate", [0, -10], period)
    a.cycle("ear_r", "rotate", [0, 10], period)
    a.cycle("tail", "rotate", [0, 15, 0, -15], period / 2, cycles=2)
    return a


def blink(sk, name="Idle_EB", period=2.4):
    a = idle(sk, name, period)
    a.attach("eyes", (0, "eyes_open"), (1.0, "eyes_closed"), (1.15, "eyes_open"))
    return a


def hop(sk, name, duration=1.2, height=34):
    a = sk.anim(name)
    a.translate("root", (0, 0, 0), (0.2, 0, -3), (0.55, 0, height, "out"), (0.9, 0, 0, "in"), (duration, 0, 0))
    a.scale("body", (0, 1, 1), (0.2, 1.08, 0.9), (0.4, 0.96, 1.06), (0.9, 1, 1), (0.98, 1.06, 0.93), (duration, 1, 1))
    for leg, s in (("leg_back_far", -1), ("leg_back_near", -1), ("leg_front_far", 1), ("leg_front_near", 1)):
        a.rotate(leg, (0, 0), (0.3, 18 * s), (0.8, 0), (duration, 0))
    a.rotate("ear_l", (0, 0), (0.4, -25), (0.9, 0))
    a.rotate("ear_r", (0, 0), (0.4, 25), (0.9, 0))
    return a


def baa(sk, name, duration=1.6):
    """Lifts its head and bleats, shaking its ears."""
    a = sk.anim(name)
    a.rotate("head", (0, 0), (0.3, 14), (0.5, 10), (0.7, 16), (0.9, 10), (1.1, 14), (duration, 0))
    a.attach("mouth", (0, "mouth_smile"), (0.3, "mouth_open"), (1.2, "mouth_smile"))
    a.cycle("ear_l", "rotate", [0, -25, 0, 10], 0.4, cycles=3, start=0.2)
    a.cycle("ear_r", "rotate", [0, 25, 0, -10], 0.4, cycles=3, start=0.2)
    a.cycle("body", "scale", [(1, 1), (1.04, 0.97)], 0.3, cycles=3, start=0.3)
    a.attach("eyes", (0, "eyes_open"), (0.3, "eyes_closed"), (1.2, "eyes_open"))
    return a
