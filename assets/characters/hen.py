# The hen's rig: bones at pivot points of hen.svg (drawing units, y down), slots in
# draw order: (slot, bone, setup attachment, [other attachments]).
ORIGIN = (125, 250)          # between the feet, on the ground
BONES = [
    ("root", None, (125, 250)),
    ("body", "root", (125, 205)),
    ("tail", "body", (84, 142)),
    ("wing", "body", (100, 142)),
    ("head", "body", (158, 112)),
    ("leg_back", "root", (112, 202)),
    ("leg_front", "root", (138, 202)),
]
SLOTS = [
    ("tail", "tail", "tail"),
    ("leg_back", "leg_back", "leg_back"),
    ("leg_front", "leg_front", "leg_front"),
    ("body", "body", "body"),
    ("comb", "head", "comb"),
    ("head", "head", "head"),
    ("wattle", "head", "wattle"),
    ("beak", "head", "beak"),
    ("eye", "head", "eye_open", ["eye_closed"]),
    ("wing", "wing", "wing"),
]


def idle(sk, name="Idle", period=2.0):
    """Breathing: the body swells and settles, the head bobs, the tail sways."""
    a = sk.anim(name)
    a.cycle("body", "scale", [(1, 1), (1.03, 0.97)], period)
    a.cycle("head", "rotate", [0, 4, 0, -2], period)
    a.cycle("tail", "rotate", [0, -5], period)
    a.cycle("wing", "rotate", [0, 3], period)
    return a


def blink(sk, name="Idle_EB", period=2.0):
    """Idle with a blink and a curious look up."""
    a = idle(sk, name, period)
    a.rotate("head", (0, 0), (0.5, 10), (1.3, 10), (period, 0))
    a.attach("eye", (0, "eye_open"), (0.7, "eye_closed"), (0.85, "eye_open"), (1.1, "eye_closed"), (1.25, "eye_open"))
    return a


def peck(sk, name, times=2, each=0.55):
    """Bends down and pecks the ground."""
    a = sk.anim(name)
    keys_b, keys_h = [(0, 0)], [(0, 0)]
    for i in range(times):
        t = i * each
        keys_b += [(t + each * 0.4, -22), (t + each * 0.7, -16)]
        keys_h += [(t + each * 0.4, -30), (t + each * 0.55, -38), (t + each * 0.7, -26)]
    end = times * each + 0.3
    keys_b.append((end, 0))
    keys_h.append((end, 0))
    a.rotate("body", *keys_b)
    a.rotate("head", *keys_h)
    a.rotate("tail", (0, 0), (0.3, 12), (end - 0.2, 12), (end, 0))
    return a


def flap(sk, name, duration=1.0, jump=0.0, flaps=3):
    """Flaps its wings (and hops if jump > 0)."""
    a = sk.anim(name)
    keys = [(0, 0)]
    step = (duration - 0.2) / (flaps * 2)
    for i in range(flaps * 2):
        keys.append((0.1 + (i + 1) * step, 55 if i % 2 == 0 else 5))
    keys.append((duration, 0))
    a.rotate("wing", *keys)
    a.rotate("head", (0, 0), (0.15, 12), (duration - 0.2, 8), (duration, 0))
    a.rotate("tail", (0, 0), (0.2, -10), (duration - 0.2, -6), (duration, 0))
    if jump:
        a.translate("root", (0, 0, 0), (0.12, 0, -4), (duration * 0.45, 0, jump, "out"), (duration * 0.85, 0, 0, "in"),
                    (duration, 0, 0))
        a.scale("body", (0, 1, 1), (0.12, 1.08, 0.9), (0.3, 0.95, 1.06), (duration * 0.85, 1, 1), (duration * 0.92, 1.08, 0.92),
                (duration, 1, 1))
        a.rotate("leg_back", (0, 0), (0.3, -20), (duration * 0.8, 0))
        a.rotate("leg_front", (0, 0), (0.3, 20), (duration * 0.8, 0))
    a.attach("eye", (0, "eye_open"), (0.1, "eye_closed"), (0.25, "eye_open"))
    return a
