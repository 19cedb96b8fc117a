# The big cow's rig (drawing units of milk_cow.svg = skeleton units, y down).
# The feeding scene shows two of them at scale 0.7 behind a fence (the pail hidden),
# the milking scene one at scale 1 over its own pail.
ORIGIN = (500, 700)          # on the ground under the cow
BONES = [
    ("root", None, (500, 700)),
    ("body", "root", (400, 470)),
    ("tail", "body", (100, 318)),
    ("udder", "body", (315, 452)),
    ("teat_a", "udder", (300, 492)),
    ("teat_b", "udder", (330, 492)),
    ("head", "body", (800, 236)),
    ("ear_l", "head", (772, 132)),
    ("ear_r", "head", (888, 132)),
    ("muzzle", "head", (830, 238)),
    ("food", "muzzle", (830, 264)),
    ("leg_back_far", "root", (200, 420)),
    ("leg_front_far", "root", (650, 420)),
    ("leg_back_near", "root", (142, 420)),
    ("leg_front_near", "root", (591, 420)),
    ("milk", "root", (315, 518)),
    ("bowl", "root", (337, 547)),
]
SLOTS = [
    ("tail", "tail", "tail"),
    ("leg_back_far", "leg_back_far", "leg_back_far"),
    ("leg_front_far", "leg_front_far", "leg_front_far"),
    ("leg_back_near", "leg_back_near", "leg_back_near"),
    ("leg_front_near", "leg_front_near", "leg_front_near"),
    ("body", "body", "body"),
    ("udder", "udder", "udder"),
    ("teat_a", "teat_a", "teat_a"),
    ("teat_b", "teat_b", "teat_b"),
    ("Milk_Bowl_Back", "bowl", "bowl_back"),
    # The streams show only while a milking animation keys them.
    ("Milk", "milk", None, ["milk_stream_a", "milk_stream_b"]),
    ("Milk_Bowl_Front", "bowl", "bowl_front"),
    ("ear_l", "ear_l", "ear_l"),
    ("ear_r", "ear_r", "ear_r"),
    ("horns", "head", "horns"),
    ("head", "head", "head"),
    ("eyes", "head", "eyes_open", ["eyes_closed"]),
    ("muzzle", "muzzle", "muzzle"),
    ("mouth", "muzzle", "mouth_smile", ["mouth_open", "mouth_chew"]),
    # What the cow holds in its mouth while eating; the scenes hide all three.
    ("Food_1", "food", "hay_bite"),
    ("Food_2", "food", "carrot_bite"),
    ("Food_3", "food", "apple_bite"),
]


def idle(sk, name="Idle", period=2.4):
    a = sk.anim(name)
    a.cycle("body", "scale", [(1, 1), (1.008, 1.016)], period)
    a.cycle("head", "rotate", [0, 3, 0, -2], period)
    a.cycle("tail", "rotate", [0, -10, 0, 8], period)
    a.cycle("ear_l", "rotate", [0, -6], period / 2, cycles=2)
    a.cycle("ear_r", "rotate", [0, 6], period / 2, cycles=2)
    return a


def blink(sk, name="Idle_EB", period=2.4):
    a = idle(sk, name, period)
    a.attach("eyes", (0, "eyes_open"), (1.0, "eyes_closed"), (1.15, "eyes_open"))
    a.rotate("ear_r", (0, 0), (1.4, 0), (1.55, 18), (1.7, 0), (1.85, 14), (2.0, 0), (period, 0))
    return a


def eat(sk, name, duration=1.9, sideways=False):
    """Munching what it holds: the head a little lowered, the muzzle working, the food
    getting smaller bite by bite, eyes closed with delight."""
    a = sk.anim(name)
    a.rotate("head", (0, 0), (0.25, -5), (duration - 0.25, -5), (duration, 0))
    steps = 6
    keys = []
    for i in range(steps * 2 + 1):
        t = duration * i / (steps * 2)
        down = i % 2 == 1
        keys.append((t, (4 if down else 0) if sideways else 0, -5 if down else 0))
    a.translate("muzzle", *keys)
    if sideways:
        a.cycle("food", "rotate", [0, 8, 0, -8], duration / 3, cycles=3)
    a.scale("food", (0, 1, 1), (0.4, 1, 1), (0.55, 0.82, 0.82, "out"), (0.85, 0.82, 0.82), (1.0, 0.6, 0.6, "out"),
            (1.3, 0.6, 0.6), (1.45, 0.35, 0.35, "out"), (1.65, 0.3, 0.3), (1.8, 0.05, 0.05, "out"), (duration, 0.05, 0.05))
    a.attach("mouth", *[(duration * i / 8, "mouth_chew" if i % 2 == 0 else "mouth_smile") for i in range(8)])
    a.attach("eyes", (0, "eyes_open"), (0.5, "eyes_closed"), (1.5, "eyes_open"))
    a.cycle("tail", "rotate", [0, -14, 0, 10], duration / 2, cycles=2)
    a.cycle("ear_l", "rotate", [0, -10], duration / 4, cycles=4)
    a.cycle("ear_r", "rotate", [0, 10], duration / 4, cycles=4)
    return a


def ignore(sk, name, duration=2.0):
    """Will not have it: a moo, then a shake of the head, ears flapping."""
    a = sk.anim(name)
    a.rotate("head", (0, 0), (0.25, 6), (0.7, 6), (0.85, -10), (1.0, 10), (1.15, -10), (1.3, 10),
             (1.45, -6), (1.65, 0), (duration, 0))
    a.attach("mouth", (0, "mouth_open"), (0.75, "mouth_smile"))
    a.attach("eyes", (0, "eyes_open"), (0.8, "eyes_closed"), (1.5, "eyes_open"))
    a.rotate("ear_l", (0, 0), (0.85, -25), (1.0, 10), (1.15, -25), (1.3, 10), (1.5, 0), (duration, 0))
    a.rotate("ear_r", (0, 0), (0.85, 25), (1.0, -10), (1.15, 25), (1.3, -10), (1.5, 0), (duration, 0))
    a.rotate("tail", (0, 0), (0.3, -26), (0.6, 18), (0.9, -26), (1.2, 14), (duration, 0))
    a.scale("body", (0, 1, 1), (0.2, 1.01, 1.03), (0.7, 1.01, 1.03), (0.9, 1, 1), (duration, 1, 1))
    return a


def milk(sk, name, duration=1.7):
    """One milking: the two middle teats squeezed in turn, each giving a squirt into
    the pail (from 0.55 s to 1.5 s, while the squirting sound plays). The scenes add
    their own face and tail to it."""
    a = sk.anim(name)
    squirts = ((0.55, "teat_a", "milk_stream_a"), (0.85, "teat_b", "milk_stream_b"),
               (1.15, "teat_a", "milk_stream_a"))
    stream = [(0, None)]
    pulls = {"teat_a": [(0, 1, 1)], "teat_b": [(0, 1, 1)]}
    for t, teat, attachment in squirts:
        stream += [(t, attachment), (t + 0.25, None)]
        pulls[teat] += [(t - 0.1, 1, 1), (t, 0.85, 1.25, "out"), (t + 0.25, 1, 1)]
    a.attach("Milk", *stream)
    for teat, keys in pulls.items():
        a.scale(teat, *(keys + [(duration, 1, 1)]))
    a.scale("udder", (0, 1, 1), (0.5, 1, 1), (0.6, 1.03, 0.95), (1.4, 1.03, 0.95), (1.55, 1, 1), (duration, 1, 1))
    return a
