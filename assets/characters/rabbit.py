# The rabbit's rig (drawing units of rabbit.svg, y down).
ORIGIN = (112, 280)
BONES = [
    ("root", None, (112, 280)),
    ("body", "root", (112, 262)),
    ("head", "body", (120, 150)),
    ("ear_back", "head", (96, 84)),
    ("ear_front", "head", (140, 84)),
    ("nose", "head", (137, 120)),
    ("paws", "body", (148, 214)),
    ("foot", "root", (96, 268)),
    ("tail", "body", (60, 240)),
]
SLOTS = [
    ("tail", "tail", "tail"),
    ("ear_back", "ear_back", "ear_back"),
    ("body", "body", "body"),
    ("foot", "foot", "foot"),
    ("head", "head", "head"),
    ("ear_front", "ear_front", "ear_front"),
    ("eyes", "head", "eyes_open", ["eyes_closed"]),
    ("nose", "nose", "nose"),
    ("paws", "paws", "paws"),
]


def idle(sk, name="Idle", period=2.2):
    a = sk.anim(name)
    a.cycle("body", "scale", [(1, 1), (1.02, 1.03)], period)
    a.cycle("ear_front", "rotate", [0, -6, 0, 3], period)
    a.cycle("ear_back", "rotate", [0, 5, 0, -3], period)
    a.cycle("nose", "scale", [(1, 1), (1.12, 0.9)], 0.22, cycles=3)
    a.cycle("head", "rotate", [0, 3], period)
    return a


def blink(sk, name="Idle_EB", period=2.2):
    a = idle(sk, name, period)
    a.attach("eyes", (0, "eyes_open"), (0.9, "eyes_closed"), (1.05, "eyes_open"))
    a.rotate("ear_front", (0, 0), (1.3, 0), (1.42, -22), (1.55, 4), (1.7, 0), (period, 0))
    return a


def hop(sk, name, duration=1.1, height=70):
    """Crouches, springs up with the ears streaming, lands and settles."""
    a = sk.anim(name)
    up, land = duration * 0.25, duration * 0.75
    a.translate("root", (0, 0, 0), (up, 0, -2), ((up + land) / 2, 0, height, "out"), (land, 0, 0, "in"), (duration, 0, 0))
    a.scale("body", (0, 1, 1), (up, 1.1, 0.86), (up + 0.1, 0.92, 1.1), (land, 1, 1), (land + 0.08, 1.1, 0.88), (duration, 1, 1))
    a.rotate("ear_front", (0, 0), (up, 10), ((up + land) / 2, -30), (land, 6), (duration, 0))
    a.rotate("ear_back", (0, 0), (up, 8), ((up + land) / 2, -24), (land, 6), (duration, 0))
    a.rotate("foot", (0, 0), (up + 0.1, -25), (land - 0.05, 0), (duration, 0))
    a.rotate("paws", (0, 0), (up + 0.1, 25), (land - 0.05, 0), (duration, 0))
    a.attach("eyes", (0, "eyes_open"), (up, "eyes_closed"), (up + 0.25, "eyes_open"))
    return a
