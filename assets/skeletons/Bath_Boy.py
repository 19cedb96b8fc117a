# The boy of the bathroom activity, at the scene's own size (scale 1 is one scene
# unit): node at (310, 110), feet in the tub, head between the shower and the hand
# hint, the six bubbles where the scene's soap markers lie.
boy = character("bathroom_boy")
sk = boy.skeleton("Bath_Boy", scale=1.0, style="new")
boy.idle(sk, "Idle")
boy.blink(sk, "Idle_EB")
boy.toy_duck(sk, "Toy_Duck")
boy.toy_ball(sk, "Toy_Ball")
boy.soap(sk, "Soap_Apply")
boy.shower(sk, "Shower_Apply")
SKELETON = sk
