# The pig wash: Pig_View. Declared as in manifest.py.

# ---------------------------------------------------------------- pig wash
G = "Pig wash (Pig_View)"

picture("pigbgback.png", 1366, 768, group=G,
        shows="behind the pig pen: far green hills, a red barn on the left, round trees and a flowered hedge; transparent above the hills",
        used="Pig_View at (W/2, 500), window-scaled, over the sky",
        why="a full-window picture, 1366 wide for the wide layout; placed 116 units up, the hills start near y = 560 and the sky shows above them")
picture("pigbg.png", 1366, 768, group=G,
        shows="the pig's pen: a wooden fence at the back, straw, a water trough and a big mud puddle in the middle; transparent above the fence",
        used="Pig_View at (W/2, H/2 - 70), window-scaled, in front of the onlooker",
        why="a full-window picture, 1366 wide; 70 units down, the fence top stands near y = 480, hiding the onlooker (at y = 430) below its shoulders, and the puddle lies under the pig's trotters at y = 242")
picture("pigbgplant.png", 200, 300, group=G,
        shows="two sunflowers over a leafy bush",
        used="Pig_View at (1000 - iphonPos, 450)",
        why="from x = 900 to 1100 it frames the right edge; the resting tools (x 900 to 930, y 384) stand in front of it, being drawn after it")
picture("pigbgplant1.png", 180, 270, group=G,
        shows="a round bush with pink and white flowers and tall grass",
        used="Pig_View at (60 + iphonPos, 465)",
        why="from x = -30 to 150 it frames the left edge without reaching the pig (its foam starts at x = 340)")
picture("pigsoapbubble.png", 40, 40, group=G,
        shows="a soap bubble (never seen: a probe behind the pen)",
        used="Pig_View: 116 bubble probes at the pig's Bubble_N slots, z -1; the soap's and the spray's boxes are tested against them",
        why="the size of the Bubble_N attachments, so a probe's box is its bubble; with the foam about 27 units apart, the soap (130 × 96) reaches about a dozen at once and the spray (80 × 80) four to six")
for k in range(1, 6):
    picture("pigmud%d.png" % k, 76, 64, group=G,
            shows="mud patch %d (never seen: a probe behind the pen)" % k,
            used="Pig_View: the probe of the pig's Mud_%d slot, z -1; its opacity is the mud left, the brush's work point (Brush_1.png, 80 × 80) rubs it" % k,
            why="the size of the Mud_N attachments, so the brush cleans a patch where the child sees it")
    picture("pigdirt%d.png" % k, 60, 50, group=G,
            shows="dirt smudge %d (never seen: a probe behind the pen)" % k,
            used="Pig_View: the probe of the pig's Dirt_%d slot, z -1; the shower's spray rinses it" % k,
            why="the size of the Dirt_N attachments")
picture("Dumy_pig.png", 500, 350, group=G,
        shows="the pig's outline as the pixel test sees it (never seen: it lies behind the pen)",
        used="Pig_View at (570.9, 400.14), z -1: whether the brush, the soap and the spray are on the pig",
        why="drawn from the pig's own drawing at its scale (1.7) so it covers the Pig skeleton at (510, 180) pixel for pixel: 500 × 350 frames the whole pig with its ears and tail")
picture("pigbrush.png", 170, 130, group=G,
        shows="a scrubbing brush: a wooden handle at the lower left, a blue head with orange bristles at the upper right",
        used="Pig_View: the brush, anchor (0.2, 0.2), resting at (900 + iphonPos, H/2); its work point is 55 right of and 50 above the finger",
        why="the finger holds the handle at the anchor, and the bristles lie around the work point, so the child sees the brush head scrub where the mud goes")
picture("pigsoap.png", 130, 96, group=G,
        shows="a pink bar of soap with a heart pressed in and bubbles on top",
        used="Pig_View: the soap, waiting at (1320 + iphonPos, H/2) and sliding in to (920 + iphonPos, H/2); its box soaps the bubbles",
        why="about the size of the pig's head at scale 1 (a child's hand), so a stroke over the pig soaps a dozen bubbles at once")
skeleton("Pig", animations=["Idle", "Idle_EB", "Tap", "Idel", "Dryer_Apply", "Soap_Apply", "Soap_Water_Apply", "Shower_Apply"],
         slots=["Bubble_%d" % j for j in range(1, 117)] + ["Mud_%d" % k for k in range(1, 6)] + ["Dirt_%d" % k for k in range(1, 6)],
         group=G, size="483 × 330 units",
         shows="the level board's pink pig drawn big, with five mud patches and five dirt smudges on it and 116 soap bubbles over body and head, transparent in the setup pose (the face stays above the foam); 'Tap' (1.6 s) hops happily, 'Dryer_Apply' wriggles under the brush, 'Soap_Apply' sways, 'Soap_Water_Apply' looks up at the shower, 'Shower_Apply' shakes under the water",
         used="Pig_View at (510, 180), scale 1; the scene hides the bubbles at set-up and fades the Mud_N, Dirt_N and Bubble_N slots as they are worked",
         why="the slots are laid from one table (assets/characters/pig_wash.py) and the scene puts each probe at its slot's centre: the foam spans x 340.78 to 819.99, y 239.4 to 569.36, the mud patches and dirt smudges stand where their probes are")
skeleton("Bee", animations=["Tap", "Idel"], group=G, size="124 × 105 units",
         shows="a round bumble bee flying right, face to the child; 'Tap' buzzes (wings beating, bobbing) and loops, 'Idel' (1.2 s) reels with crossed eyes after a swat",
         used="Pig_View: two bees patrolling at y = H/2 and H/2 + 80, mirrored when flying left; a tap on one swats it",
         why="its box is the swat target: 124 × 105 (scale 0.95), a target a small finger hits, and clear of the pig's foam while patrolling above it")
skeleton("Backbiter", animations=["Idle", "Idle_EB", "Tap"], group=G, size="216 × 176 units",
         shows="the woolly sheep of the next pen looking over the pig's fence; 'Tap' bleats",
         used="Pig_View at (580, 430), behind the pen picture; 5000 idle entries, every fifth 'Tap' and every third 'Idle_EB'",
         why="the drawing stands 320 units left of the node, at x 190 to 380, so the pig does not hide it; its feet at y = 440 lie behind the pen's fence (top at y 480), its woolly back and head show above the rails")
for name, length, what, used, why in (
        ("pig2.mp3", "0.89 s", "the pig's happy squeal: a grunt and a bright rising squeal", "Pig_View: a stage done",
         "about the length of the 'Tap' hop's first bounce; over before the idle comes back 1.07 s later"),
        ("pig3.mp3", "0.76 s", "two contented grunts", "Pig_View: every 7 s while a tool is held and the pig reacts (or pig4)",
         "short, so the 7 s between grunts stay quiet"),
        ("pig4.mp3", "0.84 s", "three quick oinks, the last one rising", "Pig_View: every 7 s while a tool is held and the pig reacts (or pig3)",
         "short, so the 7 s between grunts stay quiet"),
        ("sc3_vata_stick.mp3", "1.23 s", "scrubbing with a stiff brush: four rasping strokes, made to loop", "Pig_View: looping while the brush works on the pig",
         "a stroke every 0.3 s, the pace of a child's scrubbing; starts and ends in silence so the loop joins without a click")):
    sound(name, group=G, size=length, shows=what, used=used, why=why, loop=name == "sc3_vata_stick.mp3")
