# The main menu's hen. Its origin is placed at (512, 459) with the title's, so the
# drawing is moved to stand on the hill at about (860, 300).
hen = character("hen")
sk = hen.skeleton("Main_Screen_Hen", scale=0.7, style="old")
sk.place(348, -159)
hen.idle(sk, "Idle", 2.0)
hen.flap(sk, "Tap", 1.6, jump=40, flaps=4)
hen.blink(sk, "Idle_EB", 2.0)
SKELETON = sk
