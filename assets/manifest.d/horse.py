# The horse chain: Horse_Clining (leaves, brush, sponge, shower, comb) and the hoof
# close-up Horse_Zoom. Declared as in manifest.py.

# ---------------------------------------------------------------- horse cleaning
G = "Horse cleaning and grooming tools"

picture("horsebgsky.png", 1366, 390, group=G,
        shows="blue sky paling towards the horizon, a soft sun at the upper right",
        used="Horse_Clining sky at (W/2, 650), window-scaled, behind the yard",
        why="from y = 455 to 845 it fills the open top of horsebg.png, down behind the lowest dip between its far hills (y = 468), so no black shows between the sky and the hills; 1366 wide for the wide layout")
picture("horsebg.png", 1366, 768, group=G,
        shows="the stable yard: far hills, a red stable with a hay loft on the left, a wooden fence, a straw-strewn yard; the top left open for the sky",
        used="Horse_Clining background at (W/2, H/2), window-scaled; the horse stands on the yard at y = 110, the dustbin at (922.82, 201.8)",
        why="a full-window picture, 1366 wide so the wide layout (layer x −171 to 1195) shows no black strip")
skeleton("Horse", animations=["Idle", "Idle_EB", "Tap", "Dance", "Dryer_Apply", "Soap_Apply", "Soap_Water_Apply", "Shower_Apply"],
         slots=["Leaf_%d" % i for i in range(1, 9)] + ["Bubble_%d" % j for j in range(1, 125)]
         + ["Scrub_Dirt", "Sponge_Dirt", "Hair_Face", "Hair_Tail"], group=G,
         size="the level board's horse at scale 1.7: 581 × 588 units, hooves at the node",
         shows="the chestnut horse with its grooming overlay: eight dry leaves stuck on the coat, mud patches (Scrub_Dirt), a grey dust (Sponge_Dirt), 124 soap bubbles over body, neck, head and upper legs, tangles with straw in the mane (Hair_Face) and tail (Hair_Tail); 'Dance' prances, 'Dryer_Apply' leans into the brush, 'Soap_Apply' wriggles, 'Soap_Water_Apply' shivers, 'Shower_Apply' enjoys the spray, 'Tap' neighs",
         used="Horse_Clining at (W/2 − 125, 110), scale 1; its bubble probes stand at the Bubble slots' centres read back from this skeleton",
         why="the leaves and bubbles come from one list (assets/characters/horse_groom.py) that the skeleton description places; at scale 1.7 the mane lies under the hair probe (555.43, 550.73) and the tail under the tail probe (178.05, 296.15)")
picture("Horse_lefdirt1.png", 100, 80, group=G,
        shows="a dry autumn leaf, yellow to brown, with veins and a stalk",
        used="Horse_Clining: the eight leaves, window-scaled, hidden copies of the Leaf slots shown while dragged to the dustbin",
        why="the Leaf slots are 46 × 34 drawing units at scale 1.7; the picture draws the leaf larger, 100 × 80, as big as the leaves' spacing allows: leaves 1 and 4 stand 62 across and 81 up apart, leaves 5 and 7 101 across and 82 up, so no two leaves' boxes overlap and a touch takes one leaf")
picture("horsespongebubble.png", 60, 60, group=G,
        shows="a soap bubble (never seen: drawn behind the background)",
        used="Horse_Clining: the 124 bubble probes at scale 0.65, z −1, at the Bubble slots",
        why="at scale 0.65 a probe is 39 units, the size of a drawn bubble (26 drawing units × 1.7 = 44), so the sponge soaps what it covers")
picture("Dumy_horse.png", 612, 612, group=G,
        shows="the horse's silhouette, filled dark (never seen: drawn behind the background)",
        used="Horse_Clining: the pixel test of the tools at (425.64, 403.97), window-scaled, z −1",
        why="360 drawing units of horse.svg at 1.7 per unit; centred there it covers the horse at (387, 110) outline for outline")
picture("horsedustbinback.png", 170, 230, group=G,
        shows="the dustbin's dark inside and the far half of its rim",
        used="Horse_Clining at (922.82, 201.8), window-scaled, z 0, behind the binned leaves (z 2)",
        why="its half height puts the ring at the mouth (y = 316.8); binned leaves land 40 to 80 units below the mouth, inside the bin")
picture("horsedustbinfront.png", 170, 230, group=G,
        shows="a green dustbin with ribs and a leaf sign, the near half of the rim",
        used="Horse_Clining at (922.82, 201.8), window-scaled, z 3, over the binned leaves",
        why="the same box as the back, so the two halves make one bin; 170 wide holds leaves jumping up to 30 units sideways")
picture("horsebrush.png", 180, 100, group=G,
        shows="a grooming brush: wooden back with a red strap, stiff bristles below",
        used="Horse_Clining: the brush, anchor (0.85, 0.5), home (900.86 + iphonPos, 378.01); Horse_Zoom: the hoof brush at (960.86 + iphonPos, 400)",
        why="held at the right end, the bristles reach 150 units to the left of the finger, so the child sees what is brushed; 100 high, a box a small finger hits")
picture("horsespong.png", 120, 80, group=G,
        shows="a yellow bath sponge with holes and a bit of foam",
        used="Horse_Clining: the sponge, anchor (0.85, 0.5); hidden, the shower's spray probe at (touch x − 85, touch y + 40)",
        why="its 120 × 80 box covers about six bubble probes at once")
picture("horseshower.png", 200, 150, group=G,
        shows="a hand shower: blue handle to the lower right, a round steel head at the upper left facing down-left",
        used="Horse_Clining and Pig_View: the shower, anchor (0.9, 0.25), held at the handle's end; the water at (30, 80) in its space",
        why="the head sits left of and above the finger, where the spray probe tests (85 left, 40 up)")
picture("shower_drop.png", 32, 32, group=G, embed_only=True,
        shows="a water drop",
        used="embedded in shower2.plist (textureImageData); not a file of its own in the pack",
        why="drops are drawn at 10 to 20 units")
particle("shower2.plist", group=G,
         shows="water drops spraying down and to the left from the shower head and falling",
         used="Horse_Clining and Pig_View: child of the shower at (30, 80), z 2, shown while the shower is held",
         why="drops fly about 120 units before they fade, down onto the spray probe's area")
picture("horsecomb.png", 170, 100, group=G,
        shows="a pink mane comb with long teeth",
        used="Horse_Clining: the comb, anchor (0.25, 0.5), home (900.86 + iphonPos, 378.01)",
        why="held near its left end so the teeth run through the hair right of the finger; 100 high, a box a small finger hits")
picture("horsecumbhairdirt.png", 130, 200, group=G,
        shows="a dark brown rounded box (never seen: drawn behind the background)",
        used="Horse_Clining: the mane's dirt probe at (555.43, 550.73), z −1; its opacity is the mane's remaining dirt",
        why="the box x 490 to 620, y 451 to 651 covers the mane as the skeleton draws it, the comb's target")
picture("horsecumbtaildirt.png", 110, 220, group=G,
        shows="a dark brown rounded box (never seen: drawn behind the background)",
        used="Horse_Clining: the tail's dirt probe at (178.05, 296.15), z −1",
        why="the box x 123 to 233, y 186 to 406 covers the tail")
for name, length, what, used, loop in (
        ("horse_happy.mp3", "1.36 s", "a short bright whinny and a snort", "Horse_Clining: Happy, after each stage", False),
        ("Horse.mp3", "1.75 s", "a long neigh rising and falling, then a breath", "Horse_Clining: the eighth leaf binned", False),
        ("tomato.mp3", "0.76 s", "two brisk scrubs of bristles", "Horse_Clining: looping while the brush is on the horse; Horse_Zoom: the hoof brush", True),
        ("soap_mask.mp3", "0.94 s", "a squishy, bubbly rub with little pops", "Horse_Clining: the sponge on the horse; Pig_View: the soap", True),
        ("Tarvesk_comb.mp3", "0.81 s", "comb teeth rippling through hair", "Horse_Clining: while the comb works on the mane or tail", True),
        ("HorseLegUp.mp3", "1.49 s", "four hoof clops and a glad whinny", "Horse_Clining: the brush and comb stages done", False)):
    sound(name, group=G, size=length, shows=what, used=used, loop=loop,
          why="a loop of whole strokes starting and ending in silence, so it joins without a click" if loop
          else "over well before the horse's next reaction (Happy lasts 3.34 s)")

# ---------------------------------------------------------------- hoof close-up
G = "Horse hoof close-up"

picture("phase2zoombackground.png", 1366, 768, group=G,
        shows="the stable close up: a plank wall above, a straw-strewn floor with two hoof shadows",
        used="Horse_Zoom background at (W/2, H/2), window-scaled",
        why="a full-window picture, 1366 wide for the wide layout")
for name, what in (("phase2nailshining.png", "the clean hoof: dark, oiled and shining, white gleams and sparkles"),
                   ("phase2nailoildirt.png", "the hoof dry and dull, ash-brown with fine cracks"),
                   ("phase2nailnailfiledirt.png", "the hoof overgrown and rough: ridges and a jagged, chipped rim"),
                   ("phase2nailbrushdirt.png", "the hoof caked in wet mud with lumps and straw")):
    picture(name, 400, 320, group=G,
            shows=what,
            used="Horse_Zoom: left at (327.31, 277.2), right mirrored at (715.17, 342.59), window-scaled; the dirt ones are also drawn into the drawing surface and wiped",
            why="one box for the four layers of a hoof, so each lies exactly over the one below; x 127 to 527 and 515 to 915 hold the coverage probes of each hoof (x 159 to 500 and 556 to 893)")
picture("phase2horseleg2.png", 280, 620, group=G,
        shows="a chestnut foreleg ending in a fluffy white fetlock",
        used="Horse_Zoom: left at (321.31, 701.48), right mirrored at (720.66, 767.37), window-scaled, z 2",
        why="centred there, 620 high, the fetlock (y 391 to 460 on the left) covers the top of the hoof and the leg runs off the top of the window")
picture("phase2toolnailfile.png", 220, 90, group=G,
        shows="a hoof rasp: a steel file with cross-hatched teeth and a red handle",
        used="Horse_Zoom: the nail file, anchor (0.65, 0.3), turned −30° while held",
        why="the file reaches 140 units left of the finger; the stroke is stamped 45 left and 50 below it, on the teeth")
picture("phase2tooloil.png", 110, 190, group=G,
        shows="an amber bottle of hoof oil with a blue cap and a hoof label",
        used="Horse_Zoom: the oil bottle at rest",
        why="small enough to stand beside the right hoof at (960.86 + iphonPos, 450) without covering it")
picture("phase2tooloiluse.png", 110, 190, group=G,
        shows="the oil bottle tipped, its brush out and dripping",
        used="Horse_Zoom: the oil bottle while held",
        why="the same size as the bottle at rest, so the picture swap does not move it")
# The file's "sc3_vata_stick.mp3" is the pig's brushing sound (manifest.d/pig.py)
# and the shower's "waterfromrivertopot.mp3" the farm's watering (manifest.d/farm.py).
sound("applying_mask.mp3", group=G, size="1.02 s", shows="a soft slippery smear of an oil brush",
      used="Horse_Zoom: looping while the oil is on a hoof", loop=True,
      why="a loop of whole strokes starting and ending in silence, so it joins without a click")
