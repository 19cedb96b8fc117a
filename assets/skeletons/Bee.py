# A bee patrolling the air over the pig pen of Pig_View; its box is what a tap swats.
bee = character("bee")
sk = bee.skeleton("Bee", scale=0.95, style="new")   # 124 x 105: its box is the swat target
bee.fly(sk, "Tap")
bee.dizzy(sk, "Idel")
SKELETON = sk
