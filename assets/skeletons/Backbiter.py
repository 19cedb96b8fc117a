# The sheep of the next pen, looking over the pig's fence in Pig_View: it idles,
# blinks and now and then bleats at the muddy pig.
sheep = character("sheep")
sk = sheep.skeleton("Backbiter", scale=0.8, style="new")
# Drawn 320 units left of its node (580, 430): it stands behind the fence left of
# the pig, its head over the pig's back, where the pig does not hide it.
sk.place(-320, 10)
sheep.idle(sk, "Idle")
sheep.blink(sk, "Idle_EB")
sheep.baa(sk, "Tap")
SKELETON = sk
