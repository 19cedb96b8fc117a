# The hens of the level board's Egg vignette.
hen = character("hen")
sk = hen.skeleton("LS_Hen", scale=0.34, style="new")
hen.idle(sk, "Idle", 2.0)
hen.peck(sk, "Tap2", times=2, each=0.55)
hen.flap(sk, "Jump", 1.0, jump=45, flaps=3)
hen.blink(sk, "Idle_EB", 2.0)
SKELETON = sk
