# The rabbit that pops up from the meadow and eats the thrown carrots. Its mouth
# stands 5 units left of and 115 above the node, where the scene keeps the catching
# zone while the rabbit is up at y 390; down at y 100 all of it (218 units tall) hides
# behind the meadow's grass.
import_drawing = Drawing(CHAR_DIR + "/rabbit_eat.svg")

rabbit = character("rabbit")
sk = rabbit.skeleton("Rabbit", scale=0.78, style="new")
sk.place(-24.5, 0)        # the mouth (drawing 137, 132) lands at (-5, 115)

# The carrot in the paws (drawn under them) and the chewing mouth over the face.
sk.use_drawing(import_drawing)
sk.bone("carrot", "paws", (148, 138))   # at the tip: each bite draws it into the mouth
sk.slot("carrot", "carrot", None, ["carrot_held"], drawing=import_drawing)
sk.slots.insert(next(i for i, s in enumerate(sk.slots) if s.name == "paws"), sk.slots.pop())
sk.slot("mouth", "nose", None, ["mouth_chew"], drawing=import_drawing)

rabbit.idle(sk, "Idle")
rabbit.blink(sk, "Idle_EB")
# The pop: the scene carries the rabbit up out of its hole in 0.67 s along a little
# arc; the animation crouches and springs with it, ears streaming.
rabbit.hop(sk, "Jump", 0.67, height=12)

# Eating, 1.9 s (the next pop comes 2 s after the catch): the carrot held up to the
# mouth goes in, tip first, in five bites, chewed between them, the head nodding and the eyes shut
# with pleasure at the end.
D = 1.9
a = sk.anim("Eat")
a.attach("carrot", (0, "carrot_held"), (D - 0.1, None))
left = [1, 0.8, 0.62, 0.45, 0.28, 0.1]
keys = [(0, 1, 1)]
for i in range(1, 6):
    t = i * 0.3
    keys += [(t - 0.06, 1, left[i - 1]), (t, 1, left[i], "out")]
keys.append((D - 0.1, 1, left[5]))
a.scale("carrot", *keys)
a.attach("mouth", *[(i * 0.15, "mouth_chew" if i % 2 == 0 else None) for i in range(12)], (D - 0.1, None))
a.cycle("head", "rotate", [0, -4], 0.3, cycles=6)
a.cycle("nose", "scale", [(1, 1), (1.12, 0.9)], 0.15, cycles=12)
a.cycle("ear_front", "rotate", [0, -6, 0, 4], 0.95, cycles=2)
a.cycle("ear_back", "rotate", [0, 5, 0, -3], 0.95, cycles=2)
a.rotate("paws", (0, 0), (0.15, 8), (D - 0.2, 8), (D, 0))
a.attach("eyes", (0, "eyes_open"), (1.35, "eyes_closed"), (1.75, "eyes_open"))
SKELETON = sk
