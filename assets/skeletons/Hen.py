# The three hens of the henhouse, sitting on the hay nest (no legs: they sit).
# The node stands at the nest, 40 under where the eggs start; the drawing is moved so
# that the beak lies on the hen's feeding spot, about 245 above and a little right of
# the node, and the feathered bottom rests on the hay's top edge.
hen = character("hen")
sk = hen.skeleton("Hen", scale=0.85, style="new", skip=("leg_back", "leg_front"))
sk.place(-65, 107)
hen.idle(sk, "Idle", 2.0)
hen.blink(sk, "Idle_EB", 2.0)
# Three pecks at the grain held to its beak, done when the next thought comes (2 s).
hen.peck(sk, "Eat", times=3, each=0.55)
# Laying: the hen puffs up, flaps and lifts off the nest while the egg drops.
hen.flap(sk, "Tap", 1.6, jump=22, flaps=4)
# Not hungry: the head shakes away from the grain, eyes shut, the tail flicks.
a = sk.anim("Ignore")
a.rotate("head", (0, 0), (0.2, 18), (0.45, -14), (0.7, 16), (0.95, -12), (1.2, 10), (1.6, 0), (2.0, 0))
a.rotate("body", (0, 0), (0.25, 6), (1.4, 6), (1.8, 0))
a.rotate("tail", (0, 0), (0.15, 14), (0.3, -6), (0.45, 12), (0.6, 0))
a.attach("eye", (0, "eye_open"), (0.15, "eye_closed"), (1.3, "eye_open"))
SKELETON = sk
