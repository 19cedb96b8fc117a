# The muddy boy jumping in his puddle on the level board.
boy = character("boy")
sk = boy.skeleton("LS_Dirty_Boy_Character", scale=0.44, style="old")
sk.place(-14, 18)       # he jumps just behind the BoyDirt signboard, not hidden by it
boy.idle(sk, "Idle")
boy.splash_jump(sk, "Tap2")
boy.blink(sk, "Idle_EB")
SKELETON = sk
