# The boy in his bath on the level board; its box is the vignette's tap target.
# The drawing is moved left of the node so the BoyBath signboard, standing to its
# right, does not hide him.
bath = character("bath_boy")
sk = bath.skeleton("LS_Bath_Boy", scale=0.5, style="new")
sk.place(-40, -30)
bath.idle(sk, "Idle")
bath.toy_duck(sk, "Toy_Duck")
bath.toy_ball(sk, "Toy_Ball")
bath.blink(sk, "Idle_EB")
SKELETON = sk
