# The horse's rig (drawing units of horse.svg, y down).
ORIGIN = (215, 350)
BONES = [
    ("root", None, (215, 350)),
    ("body", "root", (215, 210)),
    ("tail", "body", (112, 140)),
    ("neck", "body", (290, 160)),
    ("head", "neck", (326, 58)),
    ("ear", "head", (322, 44)),
    ("leg_back_far", "root", (168, 204)),
    ("leg_front_far", "root", (292, 204)),
    ("leg_back_near", "root", (149, 204)),
    ("leg_front_near", "root", (273, 204)),
]
SLOTS = [
    ("tail", "tail", "tail"),
    ("leg_back_far", "leg_back_far", "leg_back_far"),
    ("leg_front_far", "leg_front_far", "leg_front_far"),
    ("body", "body", "body"),
    ("leg_back_near", "leg_back_near", "leg_back_near"),
    ("leg_front_near", "leg_front_near", "leg_front_near"),
    ("neck", "neck", "neck"),
    ("ear", "ear", "ear"),
    ("head", "head", "head"),
    ("eye", "head", "eye_open", ["eye_closed", "eye_hurt"]),
    ("mane", "neck", "mane"),
]


def idle(sk, name="Idle", period=2.4):
    a = sk.anim(name)
    a.cycle("body", "scale", [(1, 1), (1.012, 1.025)], period)
    a.cycle("neck", "rotate", [0, -3], period)
    a.cycle("head", "rotate", [0, 3], period)
    a.cycle("tail", "rotate", [0, 10, 0, -6], period)
    a.rotate("ear", (0, 0), (period * 0.6, 0), (period * 0.68, -18), (period * 0.78, 0), (period, 0))
    return a


def blink(sk, name="Idle_EB", period=2.4):
    a = idle(sk, name, period)
    a.attach("eye", (0, "eye_open"), (0.8, "eye_closed"), (0.95, "eye_open"))
    return a


def pain(sk, name, duration=2.2):
    """Lifts the sore front hoof, hangs its head, ears back, a little shiver."""
    a = sk.anim(name)
    a.rotate("leg_front_near", (0, 0), (0.35, -32), (1.7, -32), (duration, 0))
    a.translate("leg_front_near", (0, 0, 0), (0.35, 6, 30), (1.7, 6, 30), (duration, 0, 0))
    a.rotate("neck", (0, 0), (0.4, -16), (1.7, -16), (duration, 0))
    a.rotate("head", (0, 0), (0.4, -10), (1.7, -10), (duration, 0))
    a.rotate("ear", (0, 0), (0.3, 35), (1.8, 35), (duration, 0))
    a.translate("body", (0, 0, 0), (0.5, 1.5, 0), (0.6, -1.5, 0), (0.7, 1.5, 0), (0.8, -1.5, 0), (0.9, 1.5, 0),
                (1.0, 0, 0), (duration, 0, 0))
    a.attach("eye", (0, "eye_open"), (0.3, "eye_hurt"), (1.8, "eye_open"))
    a.rotate("tail", (0, 0), (0.4, 20), (1.8, 20), (duration, 0))
    return a


def neigh(sk, name, duration=2.0):
    """Throws its head up and neighs, front hooves lifting, tail flying."""
    a = sk.anim(name)
    a.rotate("body", (0, 0), (0.4, 9), (1.3, 9), (1.7, 0, "out"), (duration, 0))
    a.rotate("neck", (0, 0), (0.4, 14), (0.7, 18), (1.0, 12), (1.3, 16), (1.7, 0), (duration, 0))
    a.rotate("head", (0, 0), (0.4, 10), (1.3, 10), (1.7, 0), (duration, 0))
    a.rotate("leg_front_near", (0, 0), (0.4, -40), (1.3, -40), (1.7, 0), (duration, 0))
    a.rotate("leg_front_far", (0, 0), (0.4, -28), (1.3, -28), (1.7, 0), (duration, 0))
    a.rotate("leg_back_near", (0, 0), (0.4, -9), (1.3, -9), (1.7, 0), (duration, 0))
    a.rotate("leg_back_far", (0, 0), (0.4, -9), (1.3, -9), (1.7, 0), (duration, 0))
    a.rotate("tail", (0, 0), (0.4, -25), (0.8, -5), (1.2, -25), (1.7, 0), (duration, 0))
    a.attach("eye", (0, "eye_open"), (0.4, "eye_closed"), (1.3, "eye_open"))
    return a
