# The sheep of the next pen, looking over the pig's fence in Pig_View: it idles,
# blinks and now and then bleats at the muddy pig.
sheep = character("sheep")
sk = sheep.skeleton("Backbiter", scale=0.8, style="new")
sheep.idle(sk, "Idle")
sheep.blink(sk, "Idle_EB")
sheep.baa(sk, "Tap")
SKELETON = sk
