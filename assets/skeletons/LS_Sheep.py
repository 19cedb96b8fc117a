# The four sheep of the level board's pen.
sheep = character("sheep")
sk = sheep.skeleton("LS_Sheep", scale=0.36, style="new")
sk.place(0, 30)         # up in the pen, so the Sheep signboard hides no sheep
sheep.idle(sk, "Idle")
sheep.hop(sk, "Tap")
sheep.baa(sk, "Tap3")
sheep.blink(sk, "Idle_EB")
SKELETON = sk
