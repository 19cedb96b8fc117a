# The main menu's windmill; "Tap2" loops for the whole visit.
mill = character("windmill")
sk = mill.skeleton("Windmill", scale=0.65, style="old")
mill.turn(sk, "Tap2", 4.0)
a = mill.turn(sk, "Idle", 8.0)
a.cycle("tower", "scale", [(1, 1), (1.005, 1.01)], 8.0)
SKELETON = sk
