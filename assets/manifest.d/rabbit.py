# The rabbit and its carrots: Rebbit_Eat. Declared as in manifest.py.

# ---------------------------------------------------------------- rabbit and carrots
G = "Rabbit and carrots (Rebbit_Eat)"

picture("rbtbgsky.png", 1366, 768, group=G,
        shows="blue sky, deep at the top, paling to the horizon, with the sun's glow at the right; only the lower half is ever seen",
        used="Rebbit_Eat sky at (W/2, H), window-scaled, z 0, under glitter and clouds",
        why="centred on the window's top edge, its lower half covers y 384 to 768, down behind the bushes (opaque from 384); 1366 wide for the wide layout (layer x −171 to 1195)")
picture("rbtbgbush.png", 1366, 440, group=G,
        shows="far green hills and a row of round bushes with a few flowers",
        used="Rebbit_Eat at (W/2, H/2 − 70), window-scaled, z 0, behind the rabbit",
        why="covers y 94 to 534: its bushes stand 0 to 60 units above the meadow's grass (top at 424), behind the popped-up rabbit, its hills reach 534, and it is opaque below 444, so no sky shows under the meadow; 1366 wide for the wide layout")
picture("rbtbggrass.png", 1366, 400, group=G,
        shows="the meadow: tall green grass with a tufted top edge and small flowers",
        used="Rebbit_Eat at (W/2, H/2 − 160), window-scaled, z 0, added after the rabbit",
        why="covers y 24 to 424 and is solid up to 390: the rabbit down at y 100 (218 tall, ears at 318) is hidden whole, and up at y 390 it stands in the blades with its head and body above them; 1366 wide for the wide layout")
picture("rbtbgfront.png", 1366, 200, group=G,
        shows="the grassy bank nearest the child: clumps and flowers, a trodden sandy patch in the middle",
        used="Rebbit_Eat at (W/2, 100), window-scaled, z 0, over the meadow",
        why="covers the bottom strip y 0 to 200 the meadow leaves (opaque from 110 down); the sandy patch (y 122 to 154) lies under the carrot resting at (512, 200), whose foot is at 138; 1366 wide for the wide layout")
picture("rbtcarrot.png", 100, 130, group=G,
        shows="an orange carrot standing on its green leaves, tip up",
        used="Rebbit_Eat: the thrown carrot, resting at (W/2, 200), window-scaled, z 7; turned towards its target, flying along an arc to scale 0.8",
        why="tip up because rotation 0 means pointing up and the aim turns it towards the target; its centre is what the mouth zone catches; the carrot stands in a 100 × 130 picture, its foot 3 above the bottom, where it was: the box is the touch area, a target a small finger hits")
picture("rbtcarrotbutton.png", 100, 72, group=G,
        shows="a carrot-orange badge with a tuft of leaves and a darker middle for the two digits",
        used="Rebbit_Eat: counter badge at (50 − iphonPos, 635), z 5; the label (40 units, white) at its middle",
        why="from y 599 to 671 it stays under the settings gear (bottom at 672) and above the bar's top (594); 100 wide keeps it inside the left edge at x 50 and holds \"00\" at size 40 (about 50 wide)")
picture("rbtbasketfront.png", 200, 110, group=G,
        shows="the front of a wicker basket: a rounded rim and a woven wall",
        used="Rebbit_Eat: the basket's front at (190 − iphonPos, 200), z 6; again at scale (0.45, 0.6) × window scale behind the scenery (z −1) as the rabbit's mouth zone, at (rabbit x − 5, 505) while it is up",
        why="as the zone its box is 90 × 66 around the rabbit's mouth (115 above the rabbit, whose head is 97 wide): a carrot whose centre comes within 45 units left or right and 33 up or down of the mouth is caught, so a throw released under the rabbit's head (aimed at y 506) lands inside it; as the front it hides the lower half of the carrot waiting in the basket")
picture("rbtbasketback.png", 200, 140, group=G,
        shows="the shaded inside of the basket's back wall",
        used="Rebbit_Eat at (190 − iphonPos, 200), z 5, behind the carrots",
        why="15 units taller than the front at each edge, so its rim shows above the front's rim")
picture("rbtbasketcarrot.png", 170, 140, group=G,
        shows="carrot tops and leaves heaped in the basket",
        used="Rebbit_Eat at (190 − iphonPos, 220), z 5, between the basket's back and front",
        why="from y 150 to 290: the upper 35 units (the leaves and orange tops) stand above the front's rim at 255")
picture("rbtbasketshadow.png", 240, 44, group=G,
        shows="a soft shadow on the grass",
        used="Rebbit_Eat at (190 − iphonPos, 140), z 5, under the basket",
        why="a little wider than the basket (200), its middle under the basket's foot at y 145")
skeleton("Rabbit", animations=["Idle", "Idle_EB", "Jump", "Eat"], group=G, size="130 × 218 units",
         shows="the grey rabbit, bigger; 'Jump' (0.67 s) crouches and springs, ears streaming; 'Eat' (1.9 s) holds a carrot up to its mouth and eats it in five bites, chewing, eyes shut at the end",
         used="Rebbit_Eat at (rabbit x, 100) down in its hole and (rabbit x, 390) up, scale 1; the idle queue on track 0 (5000 entries, every third 'Idle_EB'), 'Jump' with each pop, 'Eat' with each catch",
         why="the mouth stands 5 left of and 115 above the node, where the scene keeps the mouth zone (x − 5, 505) with the rabbit up at 390; 218 tall so that down at y 100 it hides wholly under the grass (solid to 390)")
for name, length, what, used, why in (
        ("Rabbit_Jump.mp3", "0.6 s", "a rustle of grass and a bouncy rising 'boing'",
         "Rebbit_Eat: with each pop of the rabbit ('Jump')",
         "over within the 0.67 s of the pop, long before the next one 2.1 s later"),
        ("Carrot_Missing.mp3", "1.07 s", "an airy whoosh over the carrot's flight and a soft thump on the grass",
         "Rebbit_Eat: each throw; stopped when the carrot is caught or comes back",
         "flights take 0.46 s (straight up to 506) to about 1.2 s across the window; the whoosh lasts the usual throw and stops wherever the carrot is caught or returns")):
    sound(name, group=G, size=length, shows=what, used=used, why=why)
