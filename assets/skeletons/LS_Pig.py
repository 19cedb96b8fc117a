# The pig in its mud puddle on the level board.
pig = character("pig")
sk = pig.skeleton("LS_Pig", scale=0.42, style="new")
pig.idle(sk, "Idle")
pig.happy_hop(sk, "Tap2")
pig.blink(sk, "Idle_EB")
SKELETON = sk
