# The cow munching hay in its pen on the level board; now and then it looks up.
cow = character("cow")
sk = cow.skeleton("LS_Eat_Cow", scale=0.5, style="new")
cow.chew(sk, "Idle", period=1.6)
cow.ignore(sk, "Ignore", duration=2.2)
a = cow.chew(sk, "Idle_EB", period=1.6)
a.attach("eyes", (0, "eyes_open"), (0.6, "eyes_closed"), (0.75, "eyes_open"))
SKELETON = sk
