# The market truck's rig (drawing units of truck.svg, y down). The goods hang on the
# body, so they bounce with it; the wheels hang on the root and only turn.
ORIGIN = (280, 380)          # on the road, under the front of the cargo box
BONES = [
    ("root", None, (280, 380)),
    ("body", "root", (280, 300)),
    ("smoke", "body", (40, 292)),
    ("wheel_back", "root", (130, 338)),
    ("wheel_front", "root", (355, 338)),
]
# (slot, bone, setup attachment, [other attachments], colour); the goods slots are
# named as the game asks for them, in the order they stack.
SLOTS = [
    ("smoke", "smoke", "smoke", [], "ffffff00"),
    ("chassis", "body", "chassis"),
    ("Layer_1", "body", "egg_layer_1"),
    ("Layer_2", "body", "egg_layer_2"),
    ("Layer_3", "body", "egg_layer_3"),
    ("Layer_4", "body", "egg_layer_4"),
    ("Layer_5", "body", "egg_layer_5"),
    ("Layer_6", "body", "egg_layer_6"),
    ("Corn_1", "body", "corn_left"),
    ("Corn_2", "body", "corn_middle"),
    ("Corn_3", "body", "corn_right"),
    ("Bag_Left", "body", "bag_left"),
    ("Bag_Middle", "body", "bag_middle"),
    ("Bag_Right", "body", "bag_right"),
    ("Milk_Cane_Left", "body", "can_left"),
    ("Milk_Cane_Middle", "body", "can_middle"),
    ("Milk_Cane_Right", "body", "can_right"),
    ("box", "body", "box"),
    ("cab", "body", "cab"),
    ("wheel_back", "wheel_back", "wheel_back"),
    ("wheel_front", "wheel_front", "wheel_front"),
]


def drive(sk, name, turn_seconds):
    """Driving: both wheels turn clockwise once (keyed in quarter turns so that the
    shortest-way rotation keeps the direction), the body bounces twice on its
    springs, and a puff of exhaust drifts back and fades."""
    a = sk.anim(name, curve="linear")
    for wheel in ("wheel_back", "wheel_front"):
        a.rotate(wheel, *[(turn_seconds * i / 4.0, -90 * i) for i in range(5)])
    a.cycle("body", "translate", [(0, 0), (0, 2.5)], turn_seconds / 2, cycles=2, curve="ease")
    a.translate("smoke", (0, 0, 0), (turn_seconds, -34, 16))
    a.scale("smoke", (0, 0.5, 0.5), (turn_seconds, 1.4, 1.4))
    a.color("smoke", (0, "ffffffe6"), (turn_seconds * 0.3, "ffffffcc"), (turn_seconds, "ffffff00"))
    return a


def settle(sk, name, seconds):
    """Standing after a stop: the body dips forward on its springs and settles, one
    last small puff leaves the exhaust."""
    a = sk.anim(name)
    a.translate("body", (0, 0, 0), (seconds * 0.15, 0, -4), (seconds * 0.35, 0, 1.5),
                (seconds * 0.55, 0, 0), (seconds, 0, 0))
    a.rotate("body", (0, 0), (seconds * 0.15, -1.2), (seconds * 0.35, 0.5), (seconds * 0.55, 0), (seconds, 0))
    a.translate("smoke", (0, 0, 0), (seconds * 0.6, -20, 10))
    a.scale("smoke", (0, 0.4, 0.4), (seconds * 0.6, 1.0, 1.0))
    a.color("smoke", (0, "ffffffb3"), (seconds * 0.6, "ffffff00"), (seconds, "ffffff00"))
    return a
