# The sheep shearing: Sheep. Declared as in manifest.py. (Its sky, "Boy_Dirt_sky.png",
# is the muddy boy's and declared there.)

# ---------------------------------------------------------------- sheep shearing
G = "Sheep shearing"

picture("sheepbg.png", 1366, 768, group=G,
        shows="the sheep pen: far hills with trees, a red barn at the far left, a wooden fence across the back, the meadow and a patch of straw where the sheep is shorn; transparent above the hills for the sky",
        used="Sheep background at (512, 384), window-scaled, over the sky",
        why="a full-window picture, 1366 wide because the wide layout shows layer x = −171 to 1195; the hills start at y ≈ 438, so the sky at (512, 550) shows above them; the straw lies under the sheep's hooves (y ≈ 161) and the sacks stand on the meadow (bottoms at y 135 and 271)")
picture("sheep1.png", 400, 336, group=G,
        shows="the sheep's whole fleece: a thick, bumpy cloud of wool with curls; its lower right is left free for the head",
        used="Sheep: hidden at (440.62, 357.05), window-scaled; drawn once per sheep into the wool layer, which the trimmer erases; its box is the shearing area (the trimmer sound plays over it)",
        why="from x 241 to 641 and y 189 to 525 it covers all 50 markers (x 226 to 593, y 268 to 532) within the cutting area's reach, so a child scrubbing the wool cuts them; the free lower right (x > 560, y < 450) lets the head show in front; the skeleton's 'Body' slot is this drawing at the same size and place")
picture("trimmer.png", 120, 240, group=G,
        shows="an electric sheep trimmer held upright, a little tilted: an orange body with a yellow switch, a steel comb at the top right, a cord",
        used="Sheep: anchor (0.4, 0.5) at (1200 + iphonPos, 357.05) at set-up, (900, 357.05) while shearing, parked at (1300, 357.05) after each sheep; follows the finger",
        why="the finger holds it at its anchor (48, 120 in the picture); the comb sits 40 right of and 80 above it, where the cutting area (point + (40, 80)) is; at x 900 its box (852 to 972) stays inside the window and clear of the sheep")
picture("sheephair.png", 120, 100, group=G,
        shows="a tuft of shorn wool: a small bumpy puff with two curls",
        used="Sheep: falls from the cutting area to y 140..160 for every fourth marker cut; dragged into a sack (z 2, or 7 for sack 3), 8 to a sack",
        why="a target a small finger hits (the child picks each tuft from the grass): the tuft drawn 105 × 75 on a 120 × 100 picture; eight of them fit the sack's mouth (120 wide) piled up; its box reaches the ring hint's (15 × 15) when the tuft is held over the mouth")
picture("sheepbag.png", 170, 190, group=G,
        shows="an open burlap wool sack from behind: the back wall and the dark inside of its mouth",
        used="Sheep: three sacks at (900, 366.53), (700, 366.03) and (795, 230), hidden until the collecting; tufts lie between it and its front",
        why="170 wide keeps sacks 1 and 2 (200 apart) from touching; the mouth's top is 95 above the centre, and the tufts land 20 below the front's top edge, in the mouth")
picture("sheepbagfront.png", 170, 190, group=G,
        shows="the front of the wool sack from the near lip of its mouth down, with a rope tie and a sheep's head stamped on it",
        used="Sheep: over each sack at the same point (z 5, sack 3's at z 8), hiding the lower half of the tufts put in; its height places the ring hint (front y + 95 − 20)",
        why="the same size as the sack so both share a position; its lip lies 22 to 28 below the top, so a tuft landing 20 below the top sinks in")
picture("sheepbagshadow.png", 190, 36, group=G,
        shows="the soft shadow a sack casts on the grass",
        used="Sheep: a child of each sack front at (85, 5) in the front's own coordinates, z −1",
        why="a little wider than the sack (170) and centred on its bottom edge")
skeleton("Sheep", animations=["Walk", "Jump", "Idle", "Idle_EB"], slots=["Body", "Skin"], group=G,
         size="about 510 × 420 units (× 1 in the scene)",
         shows="the level board's sheep drawn big with a thick fleece ('Body', the sheep1.png drawing) over a slim shorn body ('Skin'); 'Walk' (0.6 s) trots on the spot, 'Jump' (1 s) hops for joy, 'Idle' and 'Idle_EB' (2.4 s) breathe, look about and blink",
         used="Sheep: two, from (−300 − iphonPos, 140) into the pen at (400, 140) and off to (1300 + iphonPos, 140); 'Body' hidden while shorn",
         why="with the node at (400, 140) the fleece covers the wool picture exactly (centre (440.62, 357.05), 400 × 336), so hiding 'Body' under the unshorn wool layer shows no change; the drawing reaches 300 units right of and 176 left of the node, so at x −300 the waiting sheep is off the window and at 1300 gone")
sound("sheep2.mp3", group=G, size="1.9 s",
      shows="a sheep's bleat, 'baa-aa', wobbling and falling",
      used="Sheep: a 2.06 s SoundAction as each sheep walks in or out; once when a sheep is shorn",
      why="over before the 2.06 s of its SoundAction, so it is never cut")
sound("Tarvesk_hair trimmer.mp3", group=G, size="2.4 s", loop=True,
      shows="an electric trimmer buzzing: a motor hum with rattling overtones and the hiss of the comb",
      used="Sheep: looping while the cutting area is over the wool picture's box; stopped on leaving it, lifting the finger, finishing the sheep or leaving the scene",
      why="a steady loop long enough that its joins come seldom; its ends swell in and die away in 50 and 80 ms, so the loop joins at silence without a click")
