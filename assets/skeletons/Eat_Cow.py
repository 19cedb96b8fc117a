# The big cow of the feeding (two of them, scale 0.7) and the milking (scale 1):
# idles, eats what it asked for, refuses what it did not, and is milked eight times,
# each milking with a face and tail of its own.
cow = character("milk_cow")
sk = cow.skeleton("Eat_Cow", scale=1.0, style="new")
cow.idle(sk, "Idle")
cow.blink(sk, "Idle_EB")
cow.eat(sk, "Eat2", sideways=True)      # food 1, hay: chewed sideways, straws waving
cow.eat(sk, "Eat")                      # food 2 or 3
cow.ignore(sk, "Ignore")

D = 1.7
# 1: looks round at the child and blinks
a = cow.milk(sk, "Milk_Apply_1", D)
a.rotate("head", (0, 0), (0.4, 8), (1.3, 8), (D, 0))
a.attach("eyes", (0, "eyes_open"), (0.9, "eyes_closed"), (1.05, "eyes_open"))
a.cycle("tail", "rotate", [0, -12, 0, 10], D)
# 2: tilts the head the other way with a smile
a = cow.milk(sk, "Milk_Apply_2", D)
a.rotate("head", (0, 0), (0.4, -7), (1.3, -7), (D, 0))
a.cycle("ear_l", "rotate", [0, -12], D / 4, cycles=4)
# 3: ears flap, eyes shut with pleasure
a = cow.milk(sk, "Milk_Apply_3", D)
a.attach("eyes", (0, "eyes_open"), (0.5, "eyes_closed"), (1.4, "eyes_open"))
a.cycle("ear_l", "rotate", [0, -18], D / 6, cycles=6)
a.cycle("ear_r", "rotate", [0, 18], D / 6, cycles=6)
# 4: a gentle moo, head up
a = cow.milk(sk, "Milk_Apply_4", D)
a.rotate("head", (0, 0), (0.35, 6), (1.2, 6), (D, 0))
a.attach("mouth", (0, "mouth_smile"), (0.45, "mouth_open"), (1.2, "mouth_smile"))
# 5: a big swish of the tail and a nod
a = cow.milk(sk, "Milk_Apply_5", D)
a.rotate("tail", (0, 0), (0.3, -20), (0.6, 16), (0.9, -20), (1.2, 16), (D, 0))
a.rotate("head", (0, 0), (0.6, -5), (0.9, 2), (1.2, -5), (D, 0))
# 6: chews contentedly
a = cow.milk(sk, "Milk_Apply_6", D)
a.attach("mouth", *[(D * i / 8, "mouth_chew" if i % 2 == 0 else "mouth_smile") for i in range(8)])
a.cycle("muzzle", "translate", [(0, 0), (0, -4)], D / 4, cycles=4)
# 7: blinks twice, ears wiggling
a = cow.milk(sk, "Milk_Apply_7", D)
a.attach("eyes", (0, "eyes_open"), (0.5, "eyes_closed"), (0.62, "eyes_open"), (0.8, "eyes_closed"), (0.92, "eyes_open"))
a.cycle("ear_l", "rotate", [0, 14, 0, -14], D / 2, cycles=2)
a.cycle("ear_r", "rotate", [0, -14, 0, 14], D / 2, cycles=2)
# 8: the last one: head up, eyes shut, a happy moo, tail up
a = cow.milk(sk, "Milk_Apply_8", D)
a.rotate("head", (0, 0), (0.4, 9), (1.35, 9), (D, 0))
a.attach("eyes", (0, "eyes_open"), (0.45, "eyes_closed"), (1.4, "eyes_open"))
a.attach("mouth", (0, "mouth_smile"), (0.6, "mouth_open"), (1.35, "mouth_smile"))
a.rotate("tail", (0, 0), (0.4, -20), (0.8, -12), (1.3, -20), (D, 0))
SKELETON = sk
