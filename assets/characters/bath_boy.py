# The boy in his bath: the same drawing as the standing boy (boy.svg), with the
# tub, water, foam and two toys that appear only while he plays with them.
SVG = "boy.svg"
ORIGIN = (160, 340)
BONES = [
    ("root", None, (160, 340)),
    ("tub", "root", (160, 300)),
    ("boy", "root", (160, 230)),
    ("head", "boy", (160, 160)),
    ("arm_l", "boy", (128, 172)),
    ("arm_r", "boy", (192, 172)),
    ("foam", "root", (160, 206)),
    ("duck", "root", (240, 200)),
    ("ball", "root", (84, 144)),
]
SLOTS = [
    ("tub_back", "tub", "tub_back"),
    ("chest", "boy", "chest"),
    ("arm_l", "arm_l", "arm_up_l"),
    ("arm_r", "arm_r", "arm_up_r"),
    ("head", "head", "head"),
    ("eyes", "head", "eyes_open", ["eyes_closed"]),
    ("mouth", "head", "mouth_smile", ["mouth_open"]),
    ("hair", "head", "hair"),
    ("foam", "foam", "foam"),
    ("duck", "duck", None, ["duck"]),
    ("tub_front", "tub", "tub_front"),
    ("ball", "ball", None, ["ball"]),
]


def idle(sk, name="Idle", period=2.4):
    a = sk.anim(name)
    a.cycle("boy", "translate", [(0, 0), (0, -4)], period)
    a.cycle("head", "rotate", [0, 5, 0, -5], period)
    a.cycle("arm_l", "rotate", [0, 10], period / 2, cycles=2)
    a.cycle("arm_r", "rotate", [0, -10], period / 2, cycles=2)
    a.cycle("foam", "scale", [(1, 1), (1.03, 1.08)], period)
    return a


def blink(sk, name="Idle_EB", period=2.4):
    a = idle(sk, name, period)
    a.attach("eyes", (0, "eyes_open"), (0.9, "eyes_closed"), (1.05, "eyes_open"))
    return a


def toy_duck(sk, name, duration=2.2):
    """A rubber duck pops up from the foam and bobs; the boy laughs and splashes."""
    a = sk.anim(name)
    a.attach("duck", (0, "duck"), (duration, None))
    a.translate("duck", (0, 0, -50), (0.4, 0, 6, "out"), (0.7, 0, 0), (1.0, 0, 6), (1.3, 0, 0), (1.6, 0, 6),
                (duration - 0.05, 0, -50, "in"), (duration, 0, -50))
    a.rotate("duck", (0, 0), (0.5, 10), (0.9, -8), (1.3, 10), (1.7, -8), (duration, 0))
    a.rotate("arm_r", (0, 0), (0.3, -30), (0.6, 10), (0.9, -30), (1.2, 10), (1.6, 0), (duration, 0))
    a.rotate("arm_l", (0, 0), (0.3, 20), (0.6, -10), (0.9, 20), (1.2, -10), (1.6, 0), (duration, 0))
    a.rotate("head", (0, 0), (0.3, -10), (1.6, -10), (duration, 0))
    a.attach("mouth", (0, "mouth_smile"), (0.3, "mouth_open"), (1.7, "mouth_smile"))
    a.attach("eyes", (0, "eyes_open"), (0.35, "eyes_closed"), (1.3, "eyes_open"))
    a.cycle("foam", "scale", [(1, 1), (1.06, 1.15)], 0.4, cycles=4)
    return a


def toy_ball(sk, name, duration=2.0):
    """Throws a beach ball up out of the bath and catches it."""
    a = sk.anim(name)
    a.attach("ball", (0, "ball"), (duration, None))
    a.translate("ball", (0, 0, -40), (0.3, 10, 10), (0.85, 30, 110, "out"), (1.4, 10, 10, "in"), (1.8, 0, -40), (duration, 0, -40))
    a.rotate("ball", (0, 0), (0.85, 120), (1.4, 240), (duration, 240))
    a.rotate("arm_l", (0, 0), (0.3, -20), (0.5, 30), (1.2, 30), (1.45, -10), (duration, 0))
    a.rotate("head", (0, 0), (0.5, 12), (0.9, 16), (1.4, 6), (duration, 0))
    a.attach("mouth", (0, "mouth_smile"), (0.5, "mouth_open"), (1.5, "mouth_smile"))
    return a
