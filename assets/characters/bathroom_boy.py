# The boy in the bathroom (bathroom_boy.svg, drawn in the scene's units: x + 10,
# 760 - y), the bath_boy rig grown to the bathroom: the tub with its water in three
# colours, flowers and toys floating on it, the standing boy with six soap bubbles,
# and a second set of the same boy ("...2") sitting happily in his bath. Slot names
# are the ones the bath scene shows and hides.
SVG = "bathroom_boy.svg"
ORIGIN = (300, 650)
BONES = [
    ("root", None, (300, 650)),
    ("tub", "root", (300, 420)),
    ("water", "tub", (300, 428)),
    ("boy", "root", (275, 430)),
    ("head", "boy", (275, 312)),
    ("arm_l", "boy", (212, 316)),
    ("arm_r", "boy", (338, 316)),
    ("arm2_l", "boy", (212, 316)),
    ("arm2_r", "boy", (338, 316)),
    ("duck", "water", (420, 420)),
    ("ball", "water", (140, 418)),
]
_WATER = ["", "_2", "_3"]
SLOTS = ([("Tub_Back", "tub", "tub_back")]
         + [("Water_Back" + k, "water", "water_back" + k, [], "ffffff00") for k in _WATER]
         + [("Leg_Left", "boy", "leg_l"), ("Leg_Right", "boy", "leg_r"),
            ("Leg_Left2", "boy", "leg_l2"), ("Leg_Right2", "boy", "leg_r2"),
            ("Body", "boy", "body"), ("Body2", "boy", "body2"),
            ("Hand_Left", "arm_l", "hand_l"), ("Hand_Right", "arm_r", "hand_r"),
            ("Hand_Left2", "arm2_l", "hand_l2"), ("Hand_Right2", "arm2_r", "hand_r2")]
         + [(slot + n, "head", part + n) for n in ("", "2") for slot, part in (
             ("Ear_Left", "ear_l"), ("Ear_Right", "ear_r"), ("Face", "face"),
             ("Eyewhite_Left", "eyewhite_l"), ("Eyewhite_Right", "eyewhite_r"),
             ("Eyeball_Left", "eyeball_l"), ("Eyeball_Right", "eyeball_r"))]
         + [("Eyeclose_Left", "head", None, ["lid_l"]), ("Eyeclose_Right", "head", None, ["lid_r"]),
            ("Eyeclose_Left2", "head", "happy_l"), ("Eyeclose_Right2", "head", "happy_r"),
            ("Eyebrow_Left", "head", "brow_l"), ("Eyebrow_Right", "head", "brow_r"),
            ("Eyebrow_Left2", "head", "brow_l2"), ("Eyebrow_Right2", "head", "brow_r2"),
            ("Nose", "head", "nose"), ("Nose2", "head", "nose2"),
            ("Mouth", "head", "mouth_smile", ["mouth_open"]), ("Mouth2", "head", "mouth_laugh"),
            ("Hair", "head", "hair"), ("Hair2", "head", "hair2")]
         + [("Bubble_%d" % i, "head" if i >= 4 else "boy", "bubble_%d" % i) for i in range(1, 7)]
         + [("Water_Front" + k, "water", "water_front" + k, [], "ffffff00") for k in _WATER]
         + [("bathduck", "duck", "duck"), ("bathball", "ball", "ball")]
         + [("Flower_%d" % i, "water", "flower_%d" % i) for i in range(1, 19)]
         + [("Tub_Front", "tub", "tub_front")])


def idle(sk, name="Idle", period=2.4):
    a = sk.anim(name)
    a.cycle("boy", "translate", [(0, 0), (0, -4)], period)
    a.cycle("head", "rotate", [0, 4, 0, -4], period)
    a.cycle("arm_l", "rotate", [0, -4], period)
    a.cycle("arm_r", "rotate", [0, 4], period)
    a.cycle("arm2_l", "rotate", [0, 10], period / 2, cycles=2)
    a.cycle("arm2_r", "rotate", [0, -10], period / 2, cycles=2)
    a.cycle("water", "scale", [(1, 1), (1.01, 1.06)], period)
    return a


def blink(sk, name="Idle_EB", period=2.4):
    a = idle(sk, name, period)
    a.attach("Eyeclose_Left", (0, None), (0.9, "lid_l"), (1.05, None))
    a.attach("Eyeclose_Right", (0, None), (0.9, "lid_r"), (1.05, None))
    return a


def laugh(a, start, end):
    a.attach("Mouth", (0, "mouth_smile"), (start, "mouth_open"), (end, "mouth_smile"))
    a.attach("Eyeclose_Left", (0, None), (start, "lid_l"), (end, None))
    a.attach("Eyeclose_Right", (0, None), (start, "lid_r"), (end, None))


def toy_duck(sk, name, duration=1.6):
    """The duck bobs and turns on the water; the boy laughs and claps his hands."""
    a = sk.anim(name)
    a.translate("duck", (0, 0, 0), (0.2, 0, 14, "out"), (0.45, 0, 0), (0.7, 0, 10), (0.95, 0, 0), (1.2, 0, 6), (duration, 0, 0))
    a.rotate("duck", (0, 0), (0.3, 14), (0.65, -12), (1.0, 10), (1.35, -6), (duration, 0))
    a.rotate("arm_l", (0, 0), (0.25, -25), (0.5, -5), (0.75, -25), (1.0, -5), (duration, 0))
    a.rotate("arm_r", (0, 0), (0.25, 25), (0.5, 5), (0.75, 25), (1.0, 5), (duration, 0))
    a.rotate("arm2_l", (0, 0), (0.25, 18), (0.5, -6), (0.75, 18), (1.0, -6), (duration, 0))
    a.rotate("arm2_r", (0, 0), (0.25, -18), (0.5, 6), (0.75, -18), (1.0, 6), (duration, 0))
    a.rotate("head", (0, 0), (0.3, -8), (1.2, -8), (duration, 0))
    laugh(a, 0.25, 1.3)
    return a


def toy_ball(sk, name, duration=1.6):
    """The ball jumps out of the water and splashes back; the boy's eyes follow it."""
    a = sk.anim(name)
    a.translate("ball", (0, 0, 0), (0.15, 0, -6), (0.6, 20, 130, "out"), (1.05, 0, -8, "in"), (1.3, 0, 6), (duration, 0, 0))
    a.rotate("ball", (0, 0), (0.6, 160), (1.05, 320), (duration, 360))
    a.rotate("head", (0, 0), (0.5, 10), (0.8, 12), (1.2, 4), (duration, 0))
    a.rotate("arm_l", (0, 0), (0.4, -30), (1.1, -30), (duration, 0))
    a.rotate("arm2_l", (0, 0), (0.4, 20), (1.1, 20), (duration, 0))
    laugh(a, 0.9, 1.5)
    return a


def soap(sk, name, period=1.0):
    """Ticklish under the sponge: wriggles, giggles with his eyes shut."""
    a = sk.anim(name)
    a.cycle("boy", "rotate", [0, 3, 0, -3], period)
    a.cycle("boy", "scale", [(1, 1), (1.03, 0.98)], period / 2, cycles=2)
    a.cycle("head", "rotate", [0, -6, 0, 6], period)
    a.cycle("arm_l", "rotate", [0, -14], period / 2, cycles=2)
    a.cycle("arm_r", "rotate", [0, 14], period / 2, cycles=2)
    a.attach("Mouth", (0, "mouth_open"), (period, "mouth_open"))
    a.attach("Eyeclose_Left", (0, "lid_l"), (period, "lid_l"))
    a.attach("Eyeclose_Right", (0, "lid_r"), (period, "lid_r"))
    return a


def shower(sk, name, period=1.2):
    """Under the shower: face up with the eyes shut, rubbing the water over his arms."""
    a = sk.anim(name)
    a.cycle("head", "rotate", [5, 9, 5, 1], period)
    a.cycle("boy", "translate", [(0, 0), (0, 3)], period / 2, cycles=2)
    a.cycle("arm_l", "rotate", [-10, -40], period / 2, cycles=2)
    a.cycle("arm_r", "rotate", [10, 40], period / 2, cycles=2)
    a.attach("Mouth", (0, "mouth_open"), (period, "mouth_open"))
    a.attach("Eyeclose_Left", (0, "lid_l"), (period, "lid_l"))
    a.attach("Eyeclose_Right", (0, "lid_r"), (period, "lid_r"))
    return a
