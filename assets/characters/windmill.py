# The windmill's rig (drawing units of windmill.svg, y down).
ORIGIN = (160, 400)
BONES = [
    ("root", None, (160, 400)),
    ("tower", "root", (160, 400)),
    ("sails", "tower", (160, 180)),
]
SLOTS = [
    ("tower", "tower", "tower"),
    ("sails", "sails", "sails"),
    ("hub", "sails", "hub"),
]


def turn(sk, name, seconds_per_turn):
    """Sails turning clockwise, one full turn, keyed in quarter turns so the
    runtime's shortest-way rotation keeps the direction."""
    a = sk.anim(name, curve="linear")
    a.rotate("sails", *[(seconds_per_turn * i / 4.0, -90 * i) for i in range(5)])
    return a
