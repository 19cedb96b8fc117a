# The boy's bath: Bath_View. Declared as in manifest.py. "b_happy_%d.mp3" (Boy_Dirt),
# "waterfromrivertopot.mp3" (Farm_View) and "tomato.mp3" (Horse_Clining) are the
# same files as those activities'.

# ---------------------------------------------------------------- the boy's bath
G = "Boy's bath"

picture("bathbg.png", 1366, 768, group=G,
        shows="the bathroom: light blue tiled wall with a blue band, a round window with sky, towels on hooks at both far ends, a wooden floor",
        used="Bath_View background at (512, 384), window-scaled; the tub is part of the boy's skeleton",
        why="a full-window picture, 1366 wide so the wide layout (layer x −171 to 1195) shows no strip; the floor's edge at y = 196 lies under the tub's feet and the mat")
picture("bathcarpet.png", 300, 90, group=G,
        shows="a purple bath mat with white stripes and a fringe",
        used="Bath_View at (820, 130), window-scaled, on the floor before the shelf",
        why="fits on the floor (y 85 to 175) between the tub (x up to 535) and the right edge")
picture("bathself.png", 460, 470, group=G,
        shows="a wooden shelf of three boards on two posts, and a wire soap dish on its left post",
        used="Bath_View at (790, 484), window-scaled: boards under the toys (y 652), the bottles (488) and the bowls (316); the dish under the sponge at (590, 428)",
        why="from y 249 to 719 and x 560 to 1020 it holds every tool where the scene puts it: each board's top is where its items' bottoms are (toys 90 high at y 694 to 699, bottles 110 high at 543, bowls 90 high at 361)")
for n, what, at in ((1, "a yellow rubber duck", "(885.39, 699.08)"), (2, "a white, red and blue beach ball", "(705.39, 694)")):
    picture("Bath_Toy_%d.png" % n, 120, 110, group=G,
            shows=what,
            used="Bath_View: toy %d on the top board at %s, dragged to its ring in the tub (%s); once placed it hides and the skeleton's toy shows" % (n, at, "(430, 319)" if n == 1 else "(145, 324)"),
            why="120 × 110, a target a small finger hits: the toy is drawn 10 above the picture's bottom, so it stands on the top board (y 652) from its place; the two (180 apart) leave room between them")
for n, colour, water in ((1, "light blue", "the plain blue water"), (2, "pink", "the pink water (Water_Back_3)"), (3, "purple", "the purple water (Water_Back_2)")):
    picture("bathwatercolor%d.png" % n, 100, 130, group=G,
            shows="bath colour bottle %d: a round glass bottle of %s liquid with a white heart" % (n, colour),
            used="Bath_View at (%g, 543) on the middle board; dragged to the tub ring (470, 364) it tips and turns the water %s" % ((662.75, 782.75, 902.75)[n - 1], water),
            why="100 × 130, a target a small finger hits: the bottle is drawn 10 above the picture's bottom, so it stands on the board (y 488) from its place; 100 wide, the three (120 apart) keep 20 between them")
picture("bathwatercolorcap.png", 34, 22, group=G,
        shows="a round red screw cap",
        used="Bath_View: each bottle's cap, a child at (bottle width ÷ 2, bottle height + 8), hidden while the bottle is held",
        why="as wide as the bottles' neck (22) with a rim; centred 8 above the bottle's top it sits on the neck")
picture("flowerbowlback.png", 160, 90, group=G,
        shows="a blue flower bowl: its inside and back rim, and its body",
        used="Bath_View: bowls at (710, 361.65) and (893.17, 360.65) on the bottom board; the flowers are its children at (73, 60), (48, 40), (88, 40), (118, 40), (83, 30)",
        why="160 wide holds the five flowers (x 48 to 118); 90 high it stands on the bottom board (y 316)")
picture("flowerbowfront.png", 160, 90, group=G,
        shows="the front wall of the flower bowl with white dots",
        used="Bath_View: a child of each bowl at its centre, drawn over the flowers",
        why="the bowl's size, so it lies exactly on it; its top edge (y 45 of the bowl) lets the flowers' heads show above it")
for n, colour in ((1, "pink"), (2, "yellow")):
    picture("bathflower%d.png" % n, 40, 40, group=G,
            shows="a %s five-petal flower head" % colour,
            used="Bath_View: the five flowers of bowl %d; they jump out when the bowl is poured" % n,
            why="five of them fit in the bowl 25 to 30 units apart")
picture("bathsponge.png", 130, 100, group=G,
        shows="a yellow bath sponge with holes and a few bubbles on top",
        used="Bath_View at (590, 428) on the soap dish; rubbed over the boy, its box soaps the bubble markers it covers",
        why="130 × 100, a target a small hand holds; it covers one or two of the six bubble markers (about 80 × 52) at a time, so the soaping takes a few rubs all over the boy")
picture("bathshawer.png", 150, 100, group=G,
        shows="a chrome shower: a pipe from the ceiling and a wide round head facing down",
        used="Bath_View: anchor (0.5, 1) at (280, 768), over the boy's head; its box is the tap that starts the shower; the spray is its child at (75, 30)",
        why="100 high its head ends at y 668, just over the boy's hair (630) and the body mask's box (top at 655)")
picture("Bath_dumy.png", 280, 400, group=G,
        shows="the standing boy above the tub's rim (head, ears, hair, chest, arms) in one flat pink (never seen: drawn behind the bathroom)",
        used="Bath_View at (290, 455), z −1: its opaque pixels are where the sponge soaps the boy; its box the final tap",
        why="drawn from the same shapes as the Bath_Boy skeleton, so at (290, 455) its pixels lie exactly on the boy (x 150 to 430, y 255 to 655)")
picture("Baby_Bath_Bubble_1.png", 80, 52, group=G,
        shows="a little heap of soap bubbles (never seen: opacity 0)",
        used="Bath_View: the six soap markers at the skeleton's bubbles; their opacity counts the soap on each",
        why="about the size of the skeleton's bubbles, so the sponge soaps a bubble where it is drawn")
picture("bath_drop.png", 24, 32, group=G,
        shows="a light blue water drop with a shine",
        used="texture of Bath_Shawor.plist",
        why="drops are drawn at 10 to 24 units")
skeleton("Bath_Boy", animations=["Idle", "Idle_EB", "Toy_Duck", "Toy_Ball", "Soap_Apply", "Shower_Apply"],
         slots=["Body", "Hand_Left", "Hand_Right", "Face", "Ear_Left", "Ear_Right", "Eyebrow_Left", "Eyebrow_Right",
                "Eyeball_Left", "Eyeball_Right", "Mouth", "Hair", "Nose", "Leg_Left", "Leg_Right", "Eyewhite_Left",
                "Eyewhite_Right", "Eyeclose_Left", "Eyeclose_Right"]
               + [s + "2" for s in ("Body", "Hand_Left", "Hand_Right", "Face", "Ear_Left", "Ear_Right", "Eyebrow_Left",
                                    "Eyebrow_Right", "Eyeball_Left", "Eyeball_Right", "Mouth", "Hair", "Nose", "Leg_Left",
                                    "Leg_Right", "Eyewhite_Left", "Eyewhite_Right", "Eyeclose_Left", "Eyeclose_Right")]
               + ["bathduck", "bathball", "Water_Back", "Water_Front", "Water_Back_2", "Water_Front_2", "Water_Back_3",
                  "Water_Front_3"] + ["Flower_%d" % i for i in range(1, 19)] + ["Bubble_%d" % i for i in range(1, 7)],
         group=G, size="450 × 690 units (scale 1 = scene units)",
         shows="the farm boy in swimming trunks standing in a white footed tub, and the same boy sitting happily in his bath (the '2' slots: arms up, eyes shut with joy, laughing); the water in blue, purple ('_2') and pink ('_3') starts hidden; 18 floating flowers (pink 1 and 3 to 9, yellow 2 and 10 to 18), the duck and ball in the water, six heaps of soap bubbles; 'Idle' (2.4 s) sways, 'Idle_EB' blinks, 'Toy_Duck' and 'Toy_Ball' (1.6 s) play with the toy, 'Soap_Apply' (1 s loop) wriggles and giggles, 'Shower_Apply' (1.2 s loop) turns his face up with eyes shut",
         used="Bath_View at (310, 110), scale 1; the scene hides and shows the two slot sets, the water, flowers, toys and bubbles",
         why="drawn in scene units: the tub spans x 85 to 535 with its water at y 330, around the tub ring (470, 364) and the toy rings (430, 319) and (145, 324); the boy's body lies on the body mask (290, 455) and each bubble on its soap marker")
particle("Bath_Shawor.plist", group=G,
         shows="water drops falling from the shower head: 90 a second, 0.75 s each, from a line 80 wide",
         used="Bath_View: the shower's spray, its child at (75, 30), shown while the shower runs",
         why="falling 260 units a second plus gravity, the drops reach the boy's head and shoulders (200 to 350 units below) before they fade")
for name, length, what, used, why in (
        ("flw_put.mp3", "1.3 s", "a rustle of petals, then three small plops into water", "Bath_View: a bowl poured, 0.5 s after it reaches the tub, as a 1.18 s SoundAction", "the plops fall while the flowers jump (0.3 to 1.2 s); the action ends in its reverb tail"),
        ("sc2_tear_drop.mp3", "0.2 s", "a quick rising 'blip' of a drop", "Bath_View: a bottle poured, after 0.2 s, as a 0.18 s SoundAction", "as long as the bottle's tipping (0.2 s)"),
        ("duck.mp3", "0.55 s", "a rubber duck's squeak, twice", "Bath_View: the placed duck tapped", "over well within the 1.67 s a toy play lasts"),
        ("Ball_Baunce.mp3", "0.55 s", "a hollow wobbling 'boing'", "Bath_View: the placed ball tapped", "over well within the 1.67 s a toy play lasts"),
        ("Duck_Water_sound.mp3", "0.63 s", "a splash with a few drips", "Bath_View: the placed ball tapped, with the boing", "the splash of the ball falling back; over within the 1.67 s"),
        ("dierguan.mp3", "0.31 s", "a round 'plop' with a small splash", "Bath_View: a toy put into the water", "short: the toy's place in the tub is a single moment")):
    sound(name, group=G, size=length, shows=what, used=used, why=why)
