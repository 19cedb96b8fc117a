# The play button's rig (drawing units of play_button.svg, y down).
ORIGIN = (320, 360)
BONES = [
    ("root", None, (320, 360)),
    ("play", "root", (306.5, 104)),
    ("play_icon", "play", (306.5, 104)),
    ("sound", "root", (82.4, 180.8)),
    ("sound_icon", "sound", (82.4, 180.8)),
    ("music", "root", (525.7, 182.3)),
    ("music_icon", "music", (525.7, 182.3)),
]
# Off state below, on state above; the scene shows one state by the slots' alpha.
SLOTS = []
for _n in ("Sound", "Music"):
    _b = _n.lower()
    SLOTS += [
        (_n + "_Off", _b, _n + "_Off", [], "ffffff00"),
        (_n + "_Off2", _b + "_icon", _n + "_Off2", [], "ffffff00"),
        (_n + "_Off3", _b, _n + "_Off3", [], "ffffff00"),
        (_n + "_On", _b, _n + "_On"),
        (_n + "_On2", _b + "_icon", _n + "_On2"),
        (_n + "_On3", _b + "_icon", _n + "_On3"),
    ]
SLOTS += [("play_base", "play", "play_base"), ("play_icon", "play_icon", "play_icon")]


def idle(sk, name, period=2.4):
    """The play button breathes twice per loop, its arrow nudging forward; the
    switch icons rock gently. No slot colours are keyed: the scene owns them."""
    a = sk.anim(name)
    a.cycle("play", "scale", [(1, 1), (1.07, 1.07)], period / 2, cycles=2)
    a.cycle("play_icon", "translate", [(0, 0), (4, 0)], period / 2, cycles=2)
    a.cycle("sound_icon", "rotate", [0, 5, 0, -5], period)
    a.cycle("music_icon", "rotate", [0, -5, 0, 5], period)
    return a


def press(sk, name, duration=1.6):
    """Pushed in, pops out big, the arrow spins once, and it settles."""
    a = sk.anim(name)
    a.scale("play", (0, 1, 1), (0.12, 0.8, 0.8), (0.32, 1.2, 1.2, "out"), (0.5, 0.94, 0.94), (0.68, 1.06, 1.06),
            (0.85, 1, 1), (1.3, 1, 1), (duration, 1.08, 1.08))
    a.rotate("play_icon", (0, 0), (0.3, 0), (0.55, -90), (0.8, -180), (1.05, -270), (1.3, -360, "linear"), (duration, -360))
    return a
