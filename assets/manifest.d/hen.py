# The henhouse: Hen_View. Declared as in manifest.py.

# ---------------------------------------------------------------- hen feeding and egg catching
G = "Hen feeding and egg catching"

for name, when, what in (
        ("eggbgday.png", "day", "a blue sky with a sun, white clouds and green hills low down"),
        ("eggbgnight.png", "night", "a dark blue sky with a crescent moon, stars and dark hills low down")):
    picture(name, 1366, 768, group=G,
            shows="the %s sky seen through the henhouse windows: %s" % (when, what),
            used="Hen_View: hung by its top edge (anchor (0.5, 1)) at (502.02, 776.02), window-scaled, z 0, behind the barn; %s" % (
                "fades out in 1.2 s when night falls" if when == "day" else "opacity 0, fades in in 1.2 s when night falls"),
            why="a full-window picture, 1366 wide (layer x −181 to 1185) for the wide layout; the sun or moon (picture (470, 100)) sits in the left window and the hills in the lower part of both windows")
picture("eggbg.png", 1366, 768, group=G,
        shows="inside the henhouse: plank walls with two open windows (transparent), beams and a straw floor",
        used="Hen_View: at (512, 384), window-scaled, z 0, over the skies and the crowing hen",
        why="a full-window picture, 1366 wide (layer x −171 to 1195) for the wide layout; the right window (layer x 600 to 850, y 540 to 730, sill at y 546) frames the crowing hen at (722.02, 546.02); the floor from y 300 down carries the tray, the basket and the feathers")
picture("henhay.png", 1366, 200, group=G,
        shows="the long nest box along the wall: a hay mound with tufts on a plank front",
        used="Hen_View: at (512, 434), window-scaled, z 3, under the three hens",
        why="from y = 334 to 534: its top meets the hens' feathered bottoms (y 541), and it hides the eggs where they start (y 450, z 2) so they drop out under it; 1366 wide as the background")
picture("henfeather.png", 60, 30, group=G,
        shows="a white feather",
        used="Hen_View: five lie on the floor at (100 + 850u, 95 + 35v), window-scaled; also the texture of feather_plist.plist",
        why="small litter at the floor's front, about a fifth of a hen's width")
picture("henpopup.png", 1000, 130, group=G,
        shows="a thought bubble with a heap of grain in it; small puffs trail from its left side down to just over the hen's comb; the rest of the picture is empty",
        used="Hen_View: the hungry hen's bubble, anchor (0.1, 0.1) at (220, 650) and (570, 650), mirrored with anchor (0.9, 0.1) at (750, 650)",
        why="the anchor is the picture's point (100, 117); the cloud lies from 40 left to 80 right of it and 112 up (top at 762, inside the window), the puffs end 80 left of it and 55 up, just over the hen's comb: so the middle and the right hen's bubbles, whose anchors are 180 apart and mirrored, stand 20 apart (clouds at x 530 to 650 and 670 to 790), each with its puffs at its own hen's comb (x 490 and 830), and the left hen's at x 180 to 300 with its puffs at x 140; 1000 wide only so that 10 % of it leaves room for the puffs")
picture("henfood.png", 300, 150, group=G,
        shows="the feed trough: a low wooden box with a mound of golden grain rising in the middle",
        used="Hen_View: at (512, 160), z 4; grain is picked on it (and in the area x 378.72 to 878.72, y 178.84 to 278.84)",
        why="from x 362 to 662 and y 85 to 235: the mound's top (y 225) carries the grain it serves (y 220 to 300), and the box stays on the floor")
picture("henfooduse.png", 120, 80, group=G,
        shows="a heap of golden grain",
        used="Hen_View: the grain at (512, 260), z 4, dragged to a hen's beak",
        why="about the size of a hen's head (80 units); a child's finger covers its middle while the heap stays seen around it")
picture("particle_grain.png", 16, 16, group=G,
        shows="one golden grain of corn",
        used="texture of Hen_Eat.plist",
        why="grains are drawn at 10 to 18 units")
picture("eggbasketback.png", 180, 110, group=G,
        shows="the back of the egg basket: the handle and the dark inside behind the rim",
        used="Hen_View: the basket's back at (x, 170), z 0; a hidden copy 20 units higher is the catching area; a third, see-through, sweeps as the hint",
        why="the catching area's box (x ± 90, y 135 to 245) is 110 high, so an egg falling at most 550 units a second (1100 in 2 s) cannot pass it between two 0.1 s checks; 180 wide catches eggs from one hen's spot only")
picture("eggbasketfront.png", 180, 110, group=G,
        shows="the front of the egg basket: the woven body under the rim's front half",
        used="Hen_View: at (x, 170), z 5, over the caught eggs (z 2); its box is where the basket is grabbed",
        why="the same size as the back, so the two make one basket; at y 115 to 225 it stays on the floor")
for n, what in ((1, "a white egg"), (2, "a brown egg")):
    picture("egg%d.png" % n, 40, 52, group=G,
            shows=what + " with a shine",
            used="Hen_View: laid at a hen's egg spot (the hen's position + (0, 40)), z 2, falling 1100 units in 2 to 5 s",
            why="fits into the basket (opening 170 wide) three abreast; small beside a hen (200 units)")
skeleton("Hen", animations=["Idle", "Idle_EB", "Eat", "Tap", "Ignore"], slots=[], group=G,
         size="about 175 × 189 units, sitting, no legs",
         shows="a white hen facing right, sitting on the nest; 'Eat' (1.95 s) pecks three times, 'Tap' (1.6 s) flaps and lifts off the nest while laying, 'Ignore' (2 s) shakes its head away with the eyes shut",
         used="Hen_View: three at (150, 410), (500, 410) and (850, 410), z 3",
         why="the beak stands about (5, 244) from the node, on the feeding spots (15 × 15 at about (x, 637 to 662)); the spot 50 lower, where grain let go is refused, lies on the head and wattle; the bottom (y 541) rests on the hay, and the tail of the right hen ends at x 697, left of it the window stays free for the crowing hen")
skeleton("Speaking_Hen", animations=["Talk", "Idle"], slots=[], group=G,
         size="about 128 × 139 units (× 0.8 in the scene: 102 × 111)",
         shows="the same white hen; 'Talk' (1.8 s) crows: head thrown back, body stretched, wings opened twice",
         used="Hen_View: at (722.02, 546.02), node scale 0.8, hidden until night, then 'Talk' once and 'Idle' looping every 8 s",
         why="seen outside the window, smaller than the nest hens; its drawing stands 72 units left of the node, on the right window's sill (y 546) in the part x 600 to 700 that the right nest hen leaves free")
particle("Hen_Eat.plist", group=G,
         shows="a few golden grains spilling from the beak and dropping (0.3 s of emission, gone after 1.1 s)",
         used="Hen_View: at the eating hen's beak (x, 634.64), z 10; removed once finished",
         why="the grains scatter about 60 units, the size of the hen's head")
particle("feather_plist.plist", group=G,
         shows="white feathers flying up and drifting down, turning and fading (0.4 s of emission, gone after 2.3 s)",
         used="Hen_View: at a laying hen's position, z 13; removed once finished",
         why="born in a box of ±50 × ±40 around the nest, about the hen's width")
for name, length, what, used, why in (
        ("Hen.mp3", "0.86 s", "a grumpy hen: two clucks and a long falling 'baaak'", "Hen_View: a hen that is not hungry refuses the grain",
         "over well inside the 2 s in which the refusing hen ignores more grain"),
        ("Rooster.mp3", "1.49 s", "a crow: two short rising calls, a quick one and a long wavering high call", "Hen_View: each crow of the hen in the window, every 8 s at night",
         "about as long as the 'Talk' animation (1.8 s), far inside the 8 s between crows"),
        ("egg.mp3", "0.29 s", "a soft wooden 'tok' and a small rising pop", "Hen_View: an egg is caught in the basket",
         "short: eggs can be caught every 0.1 s")):
    sound(name, group=G, size=length, shows=what, used=used, why=why)
