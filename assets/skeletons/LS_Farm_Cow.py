# The cow that walks across the field of the level board's Farm vignette; the
# scene moves it and turns it round, "Tap" is its walk on the spot.
cow = character("cow")
sk = cow.skeleton("LS_Farm_Cow", scale=0.36, style="old", skip=("hay",))
cow.walk(sk, "Tap", period=1.2, cycles=1)
cow.idle(sk, "Idle")
cow.blink(sk, "Idle_EB")
SKELETON = sk
