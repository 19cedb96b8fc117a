# The title's rig: a banner and eight letter bones (drawing units of title.svg).
# The origin lies 191 units below the letters so that, placed at (512, 449) in the
# main menu, the word stands at about y = 640 of the window.
import math
ORIGIN = (350, 312)
LETTERS = 8
BONES = [("root", None, (350, 312)), ("banner", "root", (350, 200))]
SLOTS = [("banner", "banner", "banner")]
for i in range(LETTERS):
    # each letter turns about the middle of its baseline
    BONES.append(("letter%d" % (i + 1), "banner", ("letter%d" % (i + 1), 0.5, 0.87)))
    SLOTS.append(("letter%d" % (i + 1), "letter%d" % (i + 1), "letter%d" % (i + 1)))


def entry(sk, name, duration=1.9):
    """The banner swings in, then the letters drop onto it one after another,
    squash as they land and fade in as they fall."""
    a = sk.anim(name)
    a.scale("banner", (0, 0.2, 0.2), (0.3, 1.08, 1.08, "out"), (0.45, 0.97, 0.97), (0.6, 1, 1))
    a.color("banner", (0, "ffffff00"), (0.25, "ffffffff"))
    for i in range(LETTERS):
        b = "letter%d" % (i + 1)
        land = 0.55 + 0.12 * i
        a.translate(b, (0, 0, 320), (land - 0.3, 0, 320), (land, 0, 0, "in"), (land + 0.1, 0, 12, "out"), (land + 0.2, 0, 0))
        a.scale(b, (0, 1, 1), (land, 1, 1), (land + 0.06, 1.2, 0.8), (land + 0.2, 1, 1))
        a.color(b, (0, "ffffff00"), (land - 0.3, "ffffff00"), (land - 0.1, "ffffffff"))
    a.translate("root", (0, 0, 0), (duration, 0, 0))
    return a


def idle(sk, name, period=2.4):
    """The letters bob in a slow wave along the word."""
    a = sk.anim(name, curve="linear")
    steps = 12
    for i in range(LETTERS):
        keys = []
        for s in range(steps + 1):
            t = period * s / steps
            keys.append((t, 0, round(7 * math.sin(2 * math.pi * t / period - i * 0.7), 2)))
        a.translate("letter%d" % (i + 1), *keys)
    a.cycle("banner", "rotate", [0, 1, 0, -1], period)
    return a


def tap(sk, name, duration=1.6):
    """Each letter jumps and spins a little, left to right; the banner wobbles."""
    a = sk.anim(name)
    for i in range(LETTERS):
        b = "letter%d" % (i + 1)
        t0 = 0.08 * i
        a.translate(b, (0, 0, 0), (t0, 0, 0), (t0 + 0.2, 0, 46, "out"), (t0 + 0.42, 0, 0, "in"), (duration, 0, 0))
        a.rotate(b, (0, 0), (t0, 0), (t0 + 0.2, 12 if i % 2 else -12), (t0 + 0.42, 0), (duration, 0))
        a.scale(b, (0, 1, 1), (t0 + 0.42, 1, 1), (t0 + 0.5, 1.15, 0.85), (t0 + 0.62, 1, 1))
    a.rotate("banner", (0, 0), (0.3, 3), (0.6, -3), (0.9, 2), (1.2, -1), (duration, 0))
    return a
