# The rabbit by its carrots on the level board.
rabbit = character("rabbit")
sk = rabbit.skeleton("LS_Rabbit", scale=0.36, style="old")
sk.place(0, -54)        # sits low, so its ears stay inside the tap area of Level_rabbitfront.png (which ends at 48 above the node)
rabbit.idle(sk, "Idle")
rabbit.hop(sk, "Jump", 1.1, height=70)
rabbit.blink(sk, "Idle_EB")
SKELETON = sk
