# Every file of the default asset pack, by the plain name the game opens it with.
#
# picture(name, width, height, ...)  made from pictures/<stem>.svg at exactly that size
# skeleton(name, animations=[...], slots=[...], ...)
#                                    made from skeletons/<name>.py: <name>.json, .atlas, .png;
#                                    the animations and slots listed are the ones the game asks for
# particle(name, ...)                made from particles/<name>
# sound(name, min_seconds=..., ...)  made from sounds/<stem>.sound or .tune
# font(name, ...)                    copied from the system's Comfortaa Bold
# written(name)                      a name the game writes itself (never in the pack)
#
# shows / used / why are the columns of the asset table in docs/ASSETS.md
# (python3 tools/build_pack.py --doc-table). Positions are design units of the
# 1024 x 768 window, origin bottom-left.

# ---------------------------------------------------------------- every activity
G = "Every activity: frame, settings panel, celebration"

picture("Play_gate.png", 683, 768, group=G,
        shows="left half of a red barn gate with white cross-braces; mirrored it is the right half",
        used="gate intro of nine activities: halves at (W/2 ∓ w/2, H/2), window-scaled, sliding apart",
        why="w is the picture's width and the halves stand at 512 ∓ w/2, so they always meet at the centre; 683 wide (half of 1366) makes the pair cover x −171 to 1195, the whole of a 16:9 window on the wide layout (the outer 171 units lie off a 4:3 window)")
picture("View_Next.png", 110, 110, group=G,
        shows="round green button with a white arrow pointing right",
        used="next button at (960 + iphonPos, 710), pulsing between scale 0.8 and 1.0",
        why="at scale 1 it must stay inside the top-right corner: 58 units to the top and 64 to the right edge allow at most 116 × 128")
picture("hand.png", 110, 130, group=G,
        shows="a child's pointing hand and its sleeve, whole (nothing cut at an edge), fingertip near the picture's centre",
        used="hand hint of the activities (jump to a point, show, move, hide)",
        why="the sprite is centred on the hinted point, so the fingertip sits near the centre (25 left, 30 above, as the hints' points 30 below an item expect); about the size of the items it points at (80 to 150 units); 110 × 130 holds the whole turned hand with 2 units to spare")
picture("rbtbgcloud.png", 360, 190, group=G,
        shows="a fluffy white cloud with soft blue shading",
        used="two drifting clouds in the sky backdrop of the activities, the main menu and the level board (scales 0.4 to 1)",
        why="the clouds turn at x = 1300 and x = −300: half its width (180) keeps it off the window there at every scale used")
for n, what in (("Setting", "orange gear"), ("Menu", "three bars (back to the menu)"),
                ("Sound_on", "speaker with sound waves"), ("Sound_off", "grey speaker with a red cross"),
                ("Music_on", "two musical notes"), ("Music_off", "grey notes with a red cross"),
                ("Share", "share arrow leaving a box")):
    picture(n + ".png", 84, 84, group=G,
            shows="round button: " + what,
            used="settings panel: gear at (52, 714); the row unfolds to 88/96, 176/192, 264/288, 348/384 units right of it",
            why="half of 84 keeps the gear 10 units inside the top-left corner, and 84 fits the 88-unit spacing of the unfolded row")
picture("particle_twinkle.png", 48, 48, group=G,
        shows="a soft four-pointed white star",
        used="texture of Glitter.plist",
        why="particles are drawn at 4 to 52 units; 48 keeps the star crisp at the largest")
picture("particle_confetti.png", 32, 32, group=G,
        shows="four paper bits in red, yellow, blue and green around a pink dot",
        used="texture of FullScreen.plist",
        why="confetti is drawn at 16 to 40 units")
picture("particle_ring.png", 128, 128, group=G,
        shows="a soft white ring",
        used="texture of Ring_Hint.plist",
        why="the ring grows to 150 units; 128 keeps its edge smooth")
picture("Clean_sparkle.png", 64, 64, group=G, embed_only=True,
        shows="a bright eight-pointed sparkle",
        used="embedded in Clean.plist (textureImageData); not a file of its own in the pack",
        why="sparkles are drawn at up to 56 units")
for n, what in ((1, "the empty glass tube in a wooden frame"), (2, "the fill: creamy milk, revealed from the bottom"),
                (3, "the cover: glass shine, a tick mark every eighth, a star at the top")):
    picture("Cow_progressbar%d.png" % n, 48, 300, group=G,
            shows="vertical progress bar, " + what,
            used="the shared vertical progress bar: frame, bar-type progress node and cover at one point, e.g. (50 − iphonPos, H/2)",
            why="at x = 40 to 70 it must stay inside the left edge (half-width 24) and cover little of the scene: at (40, H/2) it spans x 16 to 64 and y 234 to 534, so the muddy boy's puddles (from x 68) and the left hen (from y 548) start clear of it; its top stays well under the settings gear (bottom at 672); drawn at 64 × 420 and squeezed, so the frame, fill and cover keep their proportions")
particle("Glitter.plist", group=G,
         shows="white-gold stars twinkling (growing, turning, fading) all over the window; only the sky shows them because the ground is drawn over them",
         used="sky backdrop of the activities, the main menu and the level board, at the window centre",
         why="emission box ±512 × ±384 around the centre covers the window")
particle("FullScreen.plist", group=G,
         shows="confetti of every colour popping up all over the window, spinning and tumbling down for about 4 s",
         used="the FullScreen celebration at (W/2, H/2), z-order 50",
         why="born anywhere in a box of ±512 × ±384 around the centre, so it fills the window; 1.2 s of emission at 340 per second")
particle("Clean.plist", group=G,
         shows="a short burst of golden sparkles flying out and fading (0.2 s of emission, gone after 1 s); its texture is embedded",
         used="where something got clean (activities) and on the tapped vignette of the level board",
         why="sparkles fly about 100 units out, the size of a dirt patch or a vignette")
particle("Ring_Hint.plist", group=G,
         shows="a white ring that grows from 30 to 150 units and fades, twice a second, for ever",
         used="the drop target of a dragged item (activities)",
         why="150 units is about the size of the targets")
sound("tap.mp3", group=G, size="0.18 s",
      shows="a soft wooden tap", used="every button, the Back key", why="short, so quick taps do not pile up")
sound("button_pressed.mp3", group=G, size="0.39 s",
      shows="a round 'boop' press with a small rising pop", used="the next button", why="over before the scene changes, 0.4 s after the tap")
sound("door_open.mp3", group=G, size="2.0 s",
      shows="a creaking barn door swinging open, ending in a soft wooden knock",
      used="gate intro (a 2 s SoundAction)", why="the gate slides for 2 s")
sound("2_menu_toggle_click.mp3", group=G, size="1.3 s",
      shows="a click followed by a bright rising chime (the 'well done' sound)",
      used="the FullScreen celebration", why="about as long as the confetti's first burst")
sound("object_tap_sparkle.mp3", group=G, size="0.84 s",
      shows="a quick magical sparkle of high bells",
      used="a vignette tapped on the level board; something made clean in the activities",
      why="the level board changes scene 0.3 s after the tap; the sparkle may ring on into it")
sound("gentle-moments.mp3", group=G, min_seconds=60, loop=True, size="64 s",
      shows="a gentle lullaby in C major: harp melody over soft bells and bass, 24 bars at 90 beats per minute",
      used="the background music, started once at launch and looping",
      why="at least a minute so the loop is not tiresome; whole bars, starting and ending in silence, so the loop joins without a click")
font("Robaga Rounded Bold.ttf", group=G, size="the Comfortaa Bold face",
     shows="a rounded bold typeface (Comfortaa Bold, SIL Open Font License)",
     used="text labels of the game", why="the only face the game names")
written("Image_Save.png")   # the share screenshot, in the writable folder

# ---------------------------------------------------------------- main menu
G = "Main menu"

sound("title.mp3", group=G, size="1.5 s",
      shows="a cheerful plucked run up to a bright chord", used="main menu: at set-up and when the title is tapped",
      why="about the length of the title's Tap (1.6 s)")
picture("mssky.png", 1366, 768, group=G,
        shows="blue sky, deeper at the top, paling to the horizon",
        used="main menu at (512, 634), window-scaled; level board at (512, 624) and again one width to its right",
        why="a full-window picture; placed 250 units up, it reaches from y = 250 to the top, below the horizon of both grounds; 1366 wide (x −171 to 1195 when centred at 512) so the wide layout, which squeezes the layer to 0.75, fills a 16:9 window")
picture("msbg.png", 1366, 768, group=G,
        shows="the farm: green hills, a red barn, a fence and a path; the sky part is transparent",
        used="main menu background at (512, 384), window-scaled",
        why="full-window picture, 1366 wide (x −171 to 1195 when centred at 512) so the wide layout, which squeezes the layer to 0.75, fills a 16:9 window")
picture("msmusicoff.png", 130, 130, group=G,
        shows="the switch in its 'off' look (never seen: it lies behind the sky)",
        used="touch areas of the sound switch (274.39, 269.19) and the music switch (717.66, 267.69)",
        why="its box is the tap area, so it is the size of the switch pictures of Play_Button (130 × 130)")
picture("msplaybtn.png", 190, 190, group=G,
        shows="the play button (never seen: it lies behind the sky)",
        used="touch area of the play button at (498.52, 346.06)",
        why="its box is the tap area, so it is the size of the play button of Play_Button (190 × 190)")
picture("msbushlrft.png", 260, 150, group=G,
        shows="a round green bush with flowers",
        used="bottom-left corner at (100 − iphonPos, 60)",
        why="from (100, 60) it must reach past the left and bottom edges: half-width 130 > 100 and half-height 75 > 60")
picture("msbushright.png", 280, 150, group=G,
        shows="a round green bush with flowers, taller on the right",
        used="bottom-right corner at (900 + iphonPos, 50)",
        why="from (900, 50) it must reach past the right and bottom edges: half-width 140 > 124 and half-height 75 > 50")
picture("more.png", 90, 90, group=G,
        shows="round purple button with four coloured squares (more games)",
        used="more button at (49.76 − iphonPos, 711.46)",
        why="half of 90 keeps it inside the top-left corner (4.76 units to the left edge, 11.5 to the top)")
skeleton("Windmill", animations=["Tap2"], extra_animations=["Idle"], group=G, size="166 × 272 units (× 0.8 in the menu)",
         shows="a wooden windmill with a red cap and four lattice sails",
         used="main menu at (60, 495), scale 0.8, 'Tap2' looping (the sails turn once in 4 s)",
         why="its foot hides behind the left hill of msbg; the hub stands at y = 609 and the sails end below the more button")
skeleton("Title", animations=["Entry", "Idle", "Tap"], group=G, size="668 × 198 units",
         shows="the word FARMYARD in chunky coloured letters on a wooden banner",
         used="main menu at (512, 449): 'Entry' (1.9 s) once then 'Idle' looping; 'Tap' (1.6 s) when tapped; its box is the title's tap area",
         why="the banner spans x = 178 to 846 and y = 549 to 747 of the window: above the play button, right of the windmill")
skeleton("Main_Screen_Hen", animations=["Idle", "Tap"], extra_animations=["Idle_EB"], group=G, size="143 × 159 units",
         shows="a white hen with a red comb",
         used="main menu at (512, 459); the drawing is moved so that she stands at (860, 300), before the barn; 'Tap' (1.6 s) flaps and hops",
         why="fits between the music switch and the barn's right wall")
skeleton("Play_Button", animations=["Idle2", "Tap1"],
         slots=["Sound_On", "Sound_On2", "Sound_On3", "Sound_Off", "Sound_Off2", "Sound_Off3",
                "Music_On", "Music_On2", "Music_On3", "Music_Off", "Music_Off2", "Music_Off3"],
         group=G, size="573 × 239 units",
         shows="a big green play button, the sound switch on its left and the music switch on its right, each switch state as three slots (disc, icon, mark)",
         used="main menu at (512, 90); the switch slots are shown and hidden by the sound and music flags",
         why="the button and the switches stand over the touch areas: play at (498.52, 346.06), sound at (274.39, 269.19), music at (717.66, 267.69)")

# ---------------------------------------------------------------- level board
G = "Level board"

picture("Level_bg.png", 1336, 768, group=G,
        shows="the wide farm meadow with paths, trees and flowers; the sky part is transparent",
        used="fixed background at (512, 384); the board's ground at (662, 384) and mirrored to its right",
        why="the board shows board x = 0 to 1334 (dragged to −310) and −3.7 to 1361.7 on the wide layout: from x = 662 the picture must reach x = −3.7, so 2 × 665.7 → 1336; the mirrored copy continues it seamlessly")
picture("Home.png", 90, 90, group=G,
        shows="round orange button with a white house",
        used="home button at (60 − iphonPos, 720)",
        why="half of 90 keeps it inside the top-left corner (3 units to the top)")
for n, word, anchor in (("Farm", "FARM", "0.9, 0.1"), ("Horse", "HORSE", "0.2, 0.1"), ("Cow", "COW", "0.9, 0.1"),
                        ("Egg", "EGGS", "0.1, 0.1"), ("Pig", "PIG", "0.1, 0.1"), ("BoyDirt", "MUD", "0.1, 0.1"),
                        ("Rabbit", "BUNNY", "0.9, 0.1"), ("BoyBath", "BATH", "0.9, 0.1"), ("Sheep", "SHEEP", "0.1, 0.1")):
    picture("Level_board_%s.png" % n, 108, 68, group=G,
            shows="a wooden signboard on two posts reading " + word,
            used="signboard of the %s vignette (anchor %s), popping up from scale Y 0" % (n, anchor),
            why="108 wide keeps the Horse and Cow signboards (anchors 0.2 and 0.9, 191 units apart) from overlapping; low enough to hide little of the vignette it stands before; not a tap target itself: every signboard lies inside its vignette's tap area (tests/game/scripts/board_signs*.farm)")
picture("Level_farm.png", 300, 190, group=G,
        shows="a ploughed field with rows of carrots, cabbages and a scarecrow",
        used="Farm vignette and tap target at (266.4, 501.81); the walking cow crosses it between x = 235 and 355",
        why="wide enough for the cow's 120-unit walk plus the cow, from x = 116 to 416")
picture("Level_horseback.png", 186, 256, group=G,
        shows="the back of a small wooden stable (roof and back wall)",
        used="Horse vignette at (667.25, 581.68), behind the horse",
        why="frames the horse (130 × 133, standing 31 units above (657.25, 496.68)) with room for the roof; the same box as the front")
picture("Level_horsefront.png", 186, 256, group=G,
        shows="the stable's front posts and half-door, straw spilling out under it",
        used="Horse vignette at (667.25, 581.68), in front of the horse; its box is the tap target",
        why="its box is the tap area: 256 high (y 454 to 710) so that the Horse signboard (y 455 to 523) lies inside it, 186 wide (x 574 to 760) so that it ends left of the Cow signboard (from x 761) and holds the horse (x 598 to 742)")
picture("Level_cow_back.png", 240, 200, group=G,
        shows="the back of a cow pen: back rails and a heap of hay",
        used="Cow vignette at (988.22, 542.74), behind the eating cow",
        why="frames the cow (169 × 133, standing at (987.22, 487.83))")
picture("Level_cow_front.png", 456, 200, group=G,
        shows="the pen's front rails and a stretch of fence running left to the Cow signboard",
        used="Cow vignette at (988.22, 542.74), in front of the cow; its box is the tap target",
        why="its box is the tap area: 456 wide (x 760 to 1216) so that the Cow signboard (x 761 to 869) lies inside it")
picture("Level_cow_water.png", 110, 60, group=G,
        shows="a wooden water trough",
        used="Cow vignette at (1083.22, 452.74)",
        why="sits at the pen's front right corner")
picture("Level_henhouse.png", 356, 190, group=G,
        shows="a red henhouse on stilts with a round door, a perch and a ramp; straw and grain where the Eggs signboard stands",
        used="Egg vignette and tap target at (473.06, 358.54); hens at (526.48, 403.97) and (572.4, 288.62)",
        why="356 wide, x = 295 to 651: the Eggs signboard (x 542 to 650) lies inside the tap area, which ends left of the bath boy (from x 652); 190 high, so its top (y 454) stays under the Horse signboard (from y 455); the hens stand at the henhouse's right edge")
picture("Level_pig_mud.png", 440, 140, group=G,
        shows="a muddy puddle with splashes, a trail of splashes to the Pig signboard",
        used="Pig vignette and tap target at (181.05, 206.29); the pig stands in it at (163.08, 171.35)",
        why="holds the pig (119 × 82) with mud around it; 440 wide (x −39 to 401) so that the Pig signboard (x 290 to 398) lies inside the tap area")
picture("Boy_mud.png", 220, 220, group=G,
        shows="a big mud puddle with splashes in its lower half",
        used="muddy-boy vignette and tap target at (618.83, 159.87), under the boy",
        why="its box is the tap area, tall enough to hold the standing boy (125 units, boots 18 above the node)")
picture("Level_rabbitback.png", 220, 170, group=G,
        shows="a grassy bank with a rabbit hole, clumps of grass and flowers in its front corners",
        used="Rabbit vignette at (1004.69, 207.79), behind the rabbit",
        why="frames the rabbit with its basket and carrots")
picture("Level_rabbitfront.png", 466, 98, group=G,
        shows="a tuft of grass at the rabbit's feet",
        used="Rabbit vignette at (1004.69, 207.79); its box is the tap target",
        why="its box is the tap area: 466 wide (x 772 to 1238) so that the Bunny signboard (x 772 to 880) lies inside it, and 98 high (y 159 to 257) so that it stays under the Sheep signboard (from y 257) on its right")
picture("Level_carrotbasket.png", 90, 80, group=G,
        shows="a wicker basket full of carrots",
        used="Rabbit vignette at (924.69, 207.79)",
        why="stands beside the rabbit")
picture("Level_carrot.png", 64, 24, group=G,
        shows="one carrot with green leaves",
        used="Rabbit vignette at (979.69, 207.79) turned 170°, and at (1034.69, 177.79)",
        why="a carrot about half the rabbit's size")
picture("Level_sheepback.png", 460, 208, group=G,
        shows="a green field with the back rails of a sheep pen, running on left to where a lamb grazes",
        used="Sheep vignette at (1201.46, 360.03), behind four sheep",
        why="holds four sheep (92 × 66 each) between x = 1130 and 1300; 460 wide (x 971 to 1431), so that the lamb and the pen's end (x 975 to 1024) show at the right edge of a 4:3 window while the board is at its start")
picture("Level_sheepfront.png", 460, 208, group=G,
        shows="the pen's front rails",
        used="Sheep vignette at (1201.46, 360.03); its box is the tap target",
        why="its box is the tap area: the back's width, and 208 high (y 256 to 464) so that the Sheep signboard (y 257 to 325) lies inside it")
skeleton("LS_Farm_Cow", animations=["Tap"], extra_animations=["Idle", "Idle_EB"], group=G, size="122 × 96 units",
         shows="a black-and-white cow; 'Tap' (1.2 s) is a walk on the spot",
         used="Farm vignette at (235, 490); the scene walks it 120 units to and fro in 2.4 s, turning it round",
         why="a cow to the field's scale; two steps of 'Tap' per 2.4 s crossing")
skeleton("LS_Horse", animations=["Idle", "Pain", "Tap"], extra_animations=["Idle_EB"], group=G, size="130 × 133 units",
         shows="a chestnut horse; 'Pain' (2.2 s) lifts a sore hoof, 'Tap' (2 s) rears and neighs",
         used="Horse vignette at (657.25, 496.68), every 8 s 'Pain' or 'Tap'",
         why="fits the stable; the drawing stands 31 units above the node, on the straw and clear of the Horse signboard")
skeleton("LS_Eat_Cow", animations=["Idle", "Ignore"], extra_animations=["Idle_EB"], group=G, size="169 × 133 units",
         shows="a black-and-white cow munching hay ('Idle', 1.6 s); 'Ignore' (2.2 s) lifts and shakes its head",
         used="Cow vignette at (987.22, 487.83), 'Ignore' every 6 s",
         why="fills the pen between its back and front rails")
skeleton("LS_Dirty_Boy_Character", animations=["Idle", "Tap2"], extra_animations=["Idle_EB"], group=G, size="59 × 125 units",
         shows="a boy in red shirt, dungarees and yellow wellies, spattered with mud (mud slots); 'Tap2' (1.6 s) jumps with arms up",
         used="muddy-boy vignette at (618.83, 159.87), 'Tap2' every 8 s",
         why="stands in the puddle of Boy_mud.png, lifted 18 units so the BoyDirt signboard in front hides only his boots")
skeleton("LS_Hen", animations=["Idle", "Tap2", "Jump"], extra_animations=["Idle_EB"], group=G, size="70 × 77 units",
         shows="a white hen; 'Tap2' (1.4 s) pecks twice, 'Jump' (1 s) hops flapping",
         used="two hens of the Egg vignette at (526.48, 403.97), on the henhouse's perch, and (572.4, 288.62), by its ramp",
         why="hens to the henhouse's scale")
skeleton("LS_Pig", animations=["Idle", "Tap2"], extra_animations=["Idle_EB"], group=G, size="119 × 82 units",
         shows="a muddy pink pig; 'Tap2' (1.6 s) bounces twice, tail spinning",
         used="Pig vignette at (163.08, 171.35), 'Tap2' every 7 s",
         why="stands inside the puddle of Level_pig_mud.png")
skeleton("LS_Rabbit", animations=["Idle", "Jump"], extra_animations=["Idle_EB"], group=G, size="60 × 103 units",
         shows="a grey rabbit with long ears; 'Jump' (1.1 s) hops 70 units",
         used="Rabbit vignette at (1004.69, 207.79), 'Jump' every 8 s",
         why="sits 54 units below the node, so its ears stay inside the tap box of Level_rabbitfront.png (up to 48 above the node)")
skeleton("LS_Bath_Boy", animations=["Idle", "Toy_Duck", "Toy_Ball"], extra_animations=["Idle_EB"], group=G,
         size="224 × 148 units",
         shows="the boy in a foamy tub, a blue bath mat beside it; 'Toy_Duck' (2.2 s) a rubber duck pops up, 'Toy_Ball' (2 s) he throws a ball up; the toys' slots are empty otherwise",
         used="bath vignette at (733.14, 309.12); its box is the tap target",
         why="drawn at 0.45, 13 units left and 30 down of the node: the tub (x 652 to 787) starts right of the henhouse's tap area and the mat reaches to x 876, so the box holds the BoyBath signboard (x 766 to 874)")
skeleton("LS_Sheep", animations=["Idle", "Tap", "Tap3"], extra_animations=["Idle_EB"], group=G, size="92 × 66 units",
         shows="a woolly sheep with a dark face; 'Tap' (1.2 s) hops, 'Tap3' (1.6 s) bleats",
         used="four sheep of the Sheep vignette (one mirrored)",
         why="four fit the pen; lifted 30 units so the Sheep signboard hides none of them")

# ---------------------------------------------------------------- truck loading
G = "Truck loading (Egg_Load, cone_Load, Sheep_Load, Milk_Load)"

picture("Load_farmsky.png", 1366, 240, group=G,
        shows="blue sky, deeper at the top, paling to the horizon, with the sun's glow at the right",
        used="sky of the four truck scenes at (W/2, 680), in cone_Load (W/2, 660), window-scaled, z 0, under glitter and clouds",
        why="from y 660 it must still reach the top (half-height ≥ 108) and from y 680 reach down to 560, below the horizon of the farm and the market: 240 covers 560 to 800 (540 to 780); 1366 wide (x −171 to 1195 when centred at 512) so the wide layout, which squeezes the layer to 0.75, fills a 16:9 window")
picture("Load_farmbg.png", 1366, 768, group=G,
        shows="the farm yard: hills with trees, a red barn and a silo, a meadow, a straw patch where the goods wait and the dirt road along the bottom; transparent above the hills",
        used="truck scenes at (W/2, H/2), window-scaled, z 0; its opacity 254 is the scene's 'refuse touches' marker for the first 2.05 s",
        why="full-window picture; opaque up to y 564 everywhere and nowhere above 618, so the sky band fills the rest and the market picture hides all of it; the road lies under the truck's wheels at y 60; 1366 wide (x −171 to 1195 when centred at 512) so the wide layout, which squeezes the layer to 0.75, fills a 16:9 window")
picture("Load_farmfance.png", 1366, 140, group=G,
        shows="a wooden rail fence along the road, ending at a gate post; grass and flowers along its foot",
        used="truck scenes at (W/2, 270), window-scaled, z 6 (Egg_Load) or 4: over the goods, under the truck",
        why="spans y 200 to 340 behind the truck's stop (x 75 to 435); the rails end at x 650, because the goods (lowest edge at y 275) lie to the right of it and must not be hidden; 1366 wide (x −171 to 1195 when centred at 512) so the wide layout, which squeezes the layer to 0.75, fills a 16:9 window")
picture("Load_marketbg.png", 1366, 768, group=G,
        shows="the town market: a row of colourful houses, bunting, three stalls (flowers, fruit, vegetables), a hanging MARKET sign, the square and the road; transparent above the roofs",
        used="truck scenes at (W/2, H/2), window-scaled, hidden until 0.4 s after the first next tap, z 8 (Egg_Load) or 4",
        why="full-window picture, opaque up to y 618 everywhere so none of the farm shows through; the truck drives in on the road at y 60 and stops under the sign at x 450; 1366 wide (x −171 to 1195 when centred at 512) so the wide layout, which squeezes the layer to 0.75, fills a 16:9 window")
picture("eggloading.png", 76, 92, group=G,
        shows="one big fresh egg",
        used="Egg_Load: items at (950, 380), (848.03, 350), (950, 320), (770, 320), dragged onto the loading bed (95..275, 267..327)",
        why="92 high: the eggs at (950, 380) and (950, 320) overlap (the higher number is picked) and the hand hint, 30 below the second egg's centre, still lies on it; 76 wide keeps eggs 2 and 4 (78 apart) apart")
picture("farmloadingcorn.png", 88, 130, group=G,
        shows="a ripe corn cob standing in its opened green husk",
        used="cone_Load: items at (907.35, 414), (798.03, 365), (885.89, 350), dragged onto the loading bed",
        why="130 high: cobs 1 and 3 (21 and 64 apart) overlap, the hand hint 30 below cob 2 lies on it; 88 wide, as wide as cobs 2 and 3 (88 apart) allow; its lowest edge (y 285) stays right of the fence's rails")
picture("farmloadingcornshadow.png", 90, 24, group=G,
        shows="a soft round shadow on the grass",
        used="child of each corn cob at (content width ÷ 2, 10), z −1, tag 50; hidden while the cob is dragged or loaded",
        why="a little wider than the cob's husk (84), thin enough to read as lying on the ground")
picture("sheeploadingbag.png", 110, 120, group=G,
        shows="a burlap sack stuffed with white wool, tied at the neck",
        used="Sheep_Load: items at (907.35, 414), (798.03, 365), (885.89, 350), dragged onto the loading bed",
        why="120 high and 110 wide: sacks 1 and 3 overlap, so do sacks 2 and 3 (88 apart); the hand hint 30 below sack 2 lies on it")
picture("sheeploadingbagshadow.png", 116, 26, group=G,
        shows="a soft round shadow on the grass",
        used="child of each wool sack at (content width ÷ 2, 5), z −1, tag 5; hidden while the sack is dragged or loaded",
        why="a little wider than the sack (110)")
picture("loadingmilk.png", 88, 124, group=G,
        shows="a silver milk churn with a lid, two handles and a blue band",
        used="Milk_Load: items at (907.35, 414), (798.03, 365), (885.89, 350), dragged onto the loading bed",
        why="124 high: cans 1 and 3 overlap, but can 3 (64 higher; the higher number is picked) stops short of can 1's middle; the hand hint 30 below can 2 lies on it; 88 wide, as wide as cans 2 and 3 (88 apart) allow")
skeleton("Market", animations=["Tap2", "Idle"],
         slots=["Layer_1", "Layer_2", "Layer_3", "Layer_4", "Layer_5", "Layer_6", "Corn_1", "Corn_2", "Corn_3",
                "Bag_Left", "Bag_Middle", "Bag_Right", "Milk_Cane_Left", "Milk_Cane_Middle", "Milk_Cane_Right"],
         group=G, size="418 × 382 units (every load shown)",
         shows="a small blue market truck with an open wooden cargo box; the loads stand in the box, their lower parts behind its boards: six egg trays stacking up, three corn piles, three wool sacks, three milk cans; 'Tap2' (0.8 s) turns the wheels once, bounces the body and puffs exhaust, 'Idle' (1.2 s) dips and settles",
         used="truck scenes at (−250, 60), driving to (310, 60) in 2 s ('Tap2' looping), 'Idle' once when it stops; leaving to (1500, 60) in 5 s; at the market from the left to (450, 60) in 2.5 s; every load slot hidden at set-up and shown one per load",
         why="one unit per drawing unit; the node stands on the road at the front of the box, so at (310, 60) the box's visible top band is the loading bed (95..275, 267..327) and the cab ends at x 435; 'Tap2' is one wheel turn at about the speed of its drives (280 to 300 units a second)")
sound("truck.mp3", group=G, size="5.3 s",
      shows="a small diesel truck chugging along: low engine, road rumble, a gear whine rising with the speed",
      used="SoundAction of 2 s (arriving), 5 s (leaving) and 2.6 s (into the market)",
      why="at least as long as the longest timed play (5 s); gentle ends, so the shorter plays sound whole when they are cut")
sound("Horn.mp3", group=G, size="2.2 s",
      shows="a cheerful horn: honk, honk, and a longer honk",
      used="SoundAction of 2.26 s after the engine at the market",
      why="fits the 2.26 s the scene gives it")

# Each activity declares its own files in manifest.d/<scene>.py (read after this file).
