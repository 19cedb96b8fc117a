# The horse in its stable on the level board.
horse = character("horse")
sk = horse.skeleton("LS_Horse", scale=0.38, style="old")
sk.place(0, 31)         # stands on the stable's straw, above the Horse signboard
horse.idle(sk, "Idle")
horse.pain(sk, "Pain")
horse.neigh(sk, "Tap")
horse.blink(sk, "Idle_EB")
SKELETON = sk
