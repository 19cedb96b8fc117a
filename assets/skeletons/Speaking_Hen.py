# The hen that crows in the henhouse window at night, seen outside and a little
# further away. Its node stands on the window sill (× 0.8 in the scene); the drawing
# is moved left into the part of the window that the right nest hen leaves free.
hen = character("hen")
sk = hen.skeleton("Speaking_Hen", scale=0.625, style="new", skip=("beak",))
# Its beak opens to crow; drawn last, over the head.
sk.slot("beak", "head", "beak", ["beak_open"])
sk.place(-90, 0)
hen.idle(sk, "Idle", 2.0)
# The crow: the body rises and stretches, the head is thrown back with the wattle
# swinging, the wings open twice; back to rest at 1.8 s.
a = sk.anim("Talk")
a.rotate("head", (0, 0), (0.25, 28), (0.5, 22), (0.75, 32), (1.1, 30), (1.45, 18), (1.8, 0))
a.rotate("body", (0, 0), (0.25, 8), (1.45, 8), (1.8, 0))
a.scale("body", (0, 1, 1), (0.2, 0.96, 1.06), (1.45, 0.97, 1.05), (1.8, 1, 1))
a.rotate("wing", (0, 0), (0.3, 48), (0.55, 6), (0.8, 52), (1.1, 4), (1.8, 0))
a.rotate("tail", (0, 0), (0.3, -12), (1.5, -8), (1.8, 0))
a.attach("eye", (0, "eye_open"), (0.2, "eye_closed"), (1.45, "eye_open"))
# Open for each call of "Rooster.mp3" (0, 0.2, 0.37 and the long one from 0.52 s).
a.attach("beak", (0, "beak_open"), (0.15, "beak"), (0.2, "beak_open"), (0.33, "beak"), (0.37, "beak_open"),
         (0.48, "beak"), (0.52, "beak_open"), (1.4, "beak"))
SKELETON = sk
