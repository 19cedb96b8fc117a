# The field: Farm_View. Declared as in manifest.py. Its sky, "Boy_Dirt_sky.png", is
# the muddy boy's (manifest.d/boy_dirt.py).

# ---------------------------------------------------------------- farm planting
G = "Farm planting"

picture("farmbg.png", 1366, 768, group=G,
        shows="the field: far hills with a red barn and trees, a fence along the field's far edge, the meadow with three pale rows where the soil strips come; transparent above the hills",
        used="Farm_View background at (W/2, H/2 − 40), window-scaled, z 0; the sickle's sound guard runs its wait on it",
        why="a full-window picture set 40 low, so from y = −40 to 728 it covers the window under the sky; 1366 wide because the wide layout shows layer x = −171 to 1195")
picture("farmsoil.png", 1429, 100, group=G,
        shows="a freshly ploughed strip: brown earth with four furrows running along it",
        used="Farm_View: the three soil strips, bar progress nodes at (W/2, 440) and (W/2, 193.31) filling from the left and at (W/2, 322) from the right, each 2 s after the cow sets off and then to 100 % in 10 s while the arrow is held",
        why="the fill crosses 1429 units in 10 s, 143 units a second, the pace of the cow (0.007 s per unit), so the furrow ends at the plough from x = −202 to 1226; 100 high, the strips 118 and 129 apart leave grass between them")
for n, top, feet, z in ((1, 222, "front row (y 210)", 6), (2, 340, "middle row (y 330)", 4), (3, 512, "back row (y 450)", 2)):
    picture("farmsoil%d.png" % n, 1366, top, group=G,
            shows="grass tufts and clods in a band along the top edge%s; transparent elsewhere" % (", and a grassy bank with flowers along the bottom" if n == 1 else ""),
            used="Farm_View furrow overlay at (W/2, its height ÷ 2%s), window-scaled, z %d" % (" − 50" if n == 3 else "", z),
            why="its top band (%d to %d) hides the feet of the %s so the plants grow out of the ground; 1366 wide for the wide layout" % (top - (50 if n == 3 else 0) - 24, top - (50 if n == 3 else 0), feet))
skeleton("Farm_Cow", animations=["Tap", "Idle_EB"], extra_animations=["Idle"], group=G, size="338 × 163 units",
         shows="the black-and-white cow of the board's farm vignette, larger, pulling a wooden plough on a pole behind it; 'Tap' (1.2 s) walks on the spot with the plough bumping and clods flying, 'Idle_EB' (2.4 s) stands breathing and blinks",
         used="Farm_View at (−430 − iphonPos, 90), scale 1, z 7; walked along the strips to x 1409 and back (mirrored) to −385; 'Tap' looping on track 0 while the arrow is held, 'Idle_EB' looping on track 1 when it is let go",
         why="its hooves stand 85 above the node, on the strips (y 175, 323 and 438 for the cow at 90, 238 and 353); the share sits 45 behind the node, where the strip's filled edge follows the walk; the whole cow and plough are off the window at both ends of each walk")
picture("Frm_next.png", 104, 104, group=G,
        shows="round orange button with a big white arrow pointing right (mirrored, it points left)",
        used="Farm_View plough buttons at (W/2 ± 60, 140), window-scaled, z 8; the right one pulses between 0.8 and 1.0, the dim one is at opacity 150",
        why="the two stand 120 apart: 104 leaves a gap between them even at scale 1; big enough for a child's thumb")
picture("farmseedbag.png", 230, 170, group=G,
        shows="a plump burlap sack lying on its side with a corn cob printed on it, its open mouth at the left edge with kernels peeking out",
        used="Farm_View seed bag: comes in to (900 + iphonPos, 520), window-scaled, z 8; dragged turned −50°, the seed drops at (−60, −90) from the finger",
        why="turned −50° the mouth (at x 8, y 97 of the picture, 107 left of and 12 below the middle) comes to (−60, −90) from the finger, where the seed falls")
picture("farmseed.png", 200, 34, group=G,
        shows="a sown stretch of furrow: five dimples of dark earth, three golden corn kernels in each",
        used="Farm_View: the twelve sown seeds on the strips (x 140 to 900, y 440, 330 and 220), z 6, and the seed probe behind the background following the bag's mouth",
        why="200 wide: the four seeds of a strip (220 apart) cover it from end to end, so the eighteen plants (158 apart in a row) each come up out of sown earth, and the 20-unit gaps keep a probe on one spot off its neighbours; the probe's box touching a seed's box sows it, so the bag's mouth may be up to 200 across and 34 up or down from a spot, while rows stay 110 apart so one move sows one seed")
for n, size, what in ((1, (60, 70), "a corn sprout with two bright leaves"),
                      (2, (90, 120), "a young corn plant, knee-high, with four long leaves"),
                      (3, (130, 190), "a ripe corn plant with two golden cobs in green husks and a tassel")):
    picture("farmplant%d.png" % n, size[0], size[1], group=G,
            shows=what + ", standing on its foot (bottom middle)",
            used="Farm_View: the eighteen plants (anchor (0.5, 0) at x 55 to 955, y 210, 330 and 450)%s" % (
                {1: "; what is left of a cut plant", 2: " from the 5th watering move", 3: " from the 9th watering move, and the crops that fall when cut"}[n]),
            why="plants stand 158 apart in a row, so even the ripe one (130) stays clear of its neighbours; rows 120 apart, a ripe plant reaches over the row behind it, which is drawn first")
picture("farmwatercan.png", 200, 180, group=G,
        shows="a round blue watering can with a handle over the top and a long spout rising to the left",
        used="Farm_View watering can: comes in to (900 + iphonPos, 540), z 10; dragged at the finger turned −30°, the water particles at (15, 130) in its own space",
        why="the rose sits at (15, 130) from the bottom-left corner, where the particles start; turned −30° it is 94 left of and 8 below the finger, above the spout point (−140, −100) where the water lands; 200 wide, waiting at (1300, 540) it stays off the wide layout's window (layer x up to 1195)")
particle("Frm_Water.plist", group=G,
         shows="a spray of blue water drops falling from the can's rose, for ever while shown; its texture is embedded",
         used="Farm_View: child of the watering can at (15, 130), shown while the can is dragged",
         why="the drops fly down-left at 200 units a second for 0.38 s, about 75 units: from the rose to the spout point where the plants grow")
picture("Frm_drop.png", 24, 24, group=G, embed_only=True,
        shows="a blue water drop with a white glint",
        used="embedded in Frm_Water.plist (textureImageData); not a file of its own in the pack",
        why="drops are drawn at 10 to 20 units")
picture("farmsickle.png", 170, 200, group=G,
        shows="a sickle: a wooden handle at the lower left and a shining crescent blade curving up and round to the right",
        used="Farm_View sickle: comes in to (850 + iphonPos, 540), anchor (0.2, 0.2), z 10; at the finger it swings between 0° and −30°",
        why="the anchor (34, 40 from the bottom-left) is the grip; the blade's edge passes 40 right of and 120 above it, the blade point where plants within 90 are cut")
for name, length, what, used, why in (
        ("Framing.mp3", "1.23 s", "the plough at work: two soft hoof thuds a loop and the share scraping through the soil with each step, made to loop",
         "Farm_View: looping while an arrow is held and the cow walks", "two steps per 1.2 s, the pace of 'Tap'; each swell starts and ends in silence, so the loop joins without a click"),
        ("waterfromrivertopot.mp3", "1.54 s", "water pouring onto the soil: a splashing hiss swelling twice a loop, with bubbling drops, made to loop",
         "Farm_View: looping while the watering can is held", "starts and ends in silence, so the loop joins without a click"),
        ("Garden_Sickle.mp3", "0.55 s", "a quick airy swish with a bright ring of the blade and the crunch of a stalk",
         "Farm_View: a plant is cut, at most once per 0.78 s", "over well within the 0.78 s before the next cut may sound")):
    sound(name, group=G, size=length, shows=what, used=used, why=why, loop=name != "Garden_Sickle.mp3")
