# The standing boy's rig (drawing units of boy.svg, y down). The mud slots are
# the dirt that the washing scenes fade away.
ORIGIN = (160, 340)
BONES = [
    ("root", None, (160, 340)),
    ("hips", "root", (160, 222)),
    ("body", "hips", (160, 220)),
    ("head", "body", (160, 160)),
    ("arm_l", "body", (126, 170)),
    ("arm_r", "body", (194, 170)),
    ("leg_l", "hips", (140, 222)),
    ("leg_r", "hips", (180, 222)),
]
SLOTS = [
    ("leg_l", "leg_l", "leg_l"),
    ("leg_r", "leg_r", "leg_r"),
    ("mud_legs", "hips", "mud_legs"),
    ("body", "body", "body"),
    ("mud_body", "body", "mud_body"),
    ("arm_l", "arm_l", "arm_l"),
    ("arm_r", "arm_r", "arm_r"),
    ("mud_arm", "arm_r", "mud_arm"),
    ("head", "head", "head"),
    ("mud_face", "head", "mud_face"),
    ("eyes", "head", "eyes_open", ["eyes_closed"]),
    ("mouth", "head", "mouth_smile", ["mouth_open"]),
    ("hair", "head", "hair"),
]


def idle(sk, name="Idle", period=2.2):
    a = sk.anim(name)
    a.cycle("body", "scale", [(1, 1), (1.02, 1.03)], period)
    a.cycle("head", "rotate", [0, 4, 0, -4], period)
    a.cycle("arm_l", "rotate", [0, -5], period)
    a.cycle("arm_r", "rotate", [0, 5], period)
    return a


def blink(sk, name="Idle_EB", period=2.2):
    a = idle(sk, name, period)
    a.attach("eyes", (0, "eyes_open"), (0.8, "eyes_closed"), (0.95, "eyes_open"))
    a.rotate("head", (0, 0), (0.5, 8), (1.4, 8), (period, 0))
    return a


def splash_jump(sk, name, duration=1.6, height=60):
    """Crouches, jumps with both arms up, lands with a stamp."""
    a = sk.anim(name)
    a.translate("root", (0, 0, 0), (0.3, 0, -8), (0.65, 0, height, "out"), (1.0, 0, 0, "in"), (1.12, 0, -6), (duration, 0, 0))
    a.rotate("arm_l", (0, 0), (0.3, 20), (0.6, -140), (1.0, -60), (1.3, -20), (duration, 0))
    a.rotate("arm_r", (0, 0), (0.3, -20), (0.6, 140), (1.0, 60), (1.3, 20), (duration, 0))
    a.rotate("leg_l", (0, 0), (0.6, -14), (0.95, 0))
    a.rotate("leg_r", (0, 0), (0.6, 14), (0.95, 0))
    a.scale("body", (0, 1, 1), (0.3, 1.06, 0.92), (0.5, 0.97, 1.05), (1.0, 1, 1), (1.12, 1.06, 0.94), (duration, 1, 1))
    a.attach("mouth", (0, "mouth_smile"), (0.3, "mouth_open"), (1.35, "mouth_smile"))
    a.attach("eyes", (0, "eyes_open"), (0.3, "eyes_closed"), (1.35, "eyes_open"))
    return a
