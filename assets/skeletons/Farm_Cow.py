# The ploughing cow of the field: the cow of the level board's farm vignette,
# larger, pulling a wooden plough on a pole. The scene walks the node along a strip
# and mirrors it for the way back; "Tap" is the walk on the spot with the plough
# bumping through the soil and clods flying, "Idle_EB" the pause with a blink.
cow = character("cow")
sk = cow.skeleton("Farm_Cow", scale=0.6, style="old", skip=("hay",))
plough = Drawing(CHAR_DIR + "/plough.svg")
sk.use_drawing(plough)
sk.bone("plough", "root", (-40, 230))
sk.slot("traces", "plough", "traces", drawing=plough)
sk.slot("plough", "plough", "plough", drawing=plough)
sk.slot("clods", "plough", None, ["clods"], drawing=plough)
# The plough hangs behind the cow: its slots are drawn first.
sk.slots = sk.slots[-3:] + sk.slots[:-3]
# Hooves 85 above the node and the share 45 left of it (right of it when mirrored),
# where the strip's filled edge keeps pace with the walk.
sk.place(108, 85)

a = cow.walk(sk, "Tap", period=1.2, cycles=1)
a.cycle("plough", "rotate", [0, 2.5, 0, -2], 0.6, cycles=2)
a.cycle("plough", "translate", [(0, 0), (0, 3)], 0.3, cycles=4)
a.attach("clods", (0, None), (0.15, "clods"), (0.45, None), (0.75, "clods"), (1.05, None))
cow.idle(sk, "Idle")
cow.blink(sk, "Idle_EB")
SKELETON = sk
