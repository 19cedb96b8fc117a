# The pig's rig (drawing units of pig.svg, y down).
ORIGIN = (145, 220)
BONES = [
    ("root", None, (145, 220)),
    ("body", "root", (145, 190)),
    ("tail", "body", (44, 114)),
    ("head", "body", (226, 140)),
    ("ear_l", "head", (210, 70)),
    ("ear_r", "head", (260, 68)),
    ("snout", "head", (262, 118)),
    ("leg_back_far", "root", (105, 180)),
    ("leg_front_far", "root", (207, 180)),
    ("leg_back_near", "root", (86, 180)),
    ("leg_front_near", "root", (188, 180)),
]
SLOTS = [
    ("tail", "tail", "tail"),
    ("leg_back_far", "leg_back_far", "leg_back_far"),
    ("leg_front_far", "leg_front_far", "leg_front_far"),
    ("body", "body", "body"),
    ("mud", "body", "mud"),
    ("leg_back_near", "leg_back_near", "leg_back_near"),
    ("leg_front_near", "leg_front_near", "leg_front_near"),
    ("ear_l", "ear_l", "ear_l"),
    ("ear_r", "ear_r", "ear_r"),
    ("head", "head", "head"),
    ("eyes", "head", "eyes_open", ["eyes_closed"]),
    ("mouth", "head", "mouth"),
    ("snout", "snout", "snout"),
]


def idle(sk, name="Idle", period=2.0):
    a = sk.anim(name)
    a.cycle("body", "scale", [(1, 1), (1.03, 1.04)], period)
    a.cycle("head", "rotate", [0, 3, 0, -3], period)
    a.cycle("ear_l", "rotate", [0, 8], period)
    a.cycle("ear_r", "rotate", [0, -8], period)
    a.cycle("tail", "rotate", [0, 25, 0, -15], period / 2, cycles=2)
    return a


def blink(sk, name="Idle_EB", period=2.0):
    a = idle(sk, name, period)
    a.attach("eyes", (0, "eyes_open"), (0.7, "eyes_closed"), (0.85, "eyes_open"))
    a.cycle("snout", "scale", [(1, 1), (1.08, 0.94)], 0.2, cycles=2, start=1.2)
    return a


def happy_hop(sk, name, duration=1.6, hops=2):
    """Bounces happily in the mud: squash, hop, ears flapping, tail spinning."""
    a = sk.anim(name)
    each = duration / hops
    tr, sc = [(0, 0, 0)], [(0, 1, 1)]
    for i in range(hops):
        t = i * each
        tr += [(t + each * 0.2, 0, -6), (t + each * 0.55, 0, 36, "out"), (t + each * 0.9, 0, 0, "in")]
        sc += [(t + each * 0.2, 1.1, 0.88), (t + each * 0.45, 0.94, 1.08), (t + each * 0.9, 1.08, 0.92)]
    tr.append((duration, 0, 0))
    sc.append((duration, 1, 1))
    a.translate("root", *tr)
    a.scale("body", *sc)
    a.cycle("ear_l", "rotate", [0, 30, 0, -10], each, hops)
    a.cycle("ear_r", "rotate", [0, -30, 0, 10], each, hops)
    a.rotate("tail", (0, 0), (duration * 0.25, 120), (duration * 0.5, 240), (duration * 0.75, 120), (duration, 0))
    a.attach("eyes", (0, "eyes_closed"), (duration - 0.2, "eyes_open"))
    a.rotate("head", (0, 0), (duration * 0.3, 8), (duration * 0.7, -6), (duration, 0))
    return a
