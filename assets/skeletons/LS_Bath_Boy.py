# The boy in his bath on the level board; its box is the vignette's tap target.
# The drawing stands right of the henhouse's tap area (which ends at x = 651) and
# small enough (scale 0.45) that the BoyBath signboard on its right hides little of
# the tub; a bath mat on the ground beside the tub reaches under the signboard, so
# the box (x 652 to 876) holds the signboard too.
bath = character("bath_boy")
sk = bath.skeleton("LS_Bath_Boy", scale=0.45, style="new")
sk.place(-13, -30)
sk.slot("mat", "root", "bath_mat")
sk.slots.insert(0, sk.slots.pop())      # the mat lies behind the tub
bath.idle(sk, "Idle")
bath.toy_duck(sk, "Toy_Duck")
bath.toy_ball(sk, "Toy_Ball")
bath.blink(sk, "Idle_EB")
SKELETON = sk
