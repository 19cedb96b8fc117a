# The cow chain: Cow_Eatting and Cow_Milk. Declared as in manifest.py.

# ---------------------------------------------------------------- cow feeding and milking
G = "Cow feeding and milking"

picture("Eat_cow_bg.png", 1366, 768, group=G,
        shows="the cows' meadow: sky with clouds, green hills with a red barn and a silo far to the left, trees, the meadow",
        used="Cow_Eatting background at (W/2, H/2), window-scaled",
        why="a full-window picture; 1366 wide because on the wide layout the layer is drawn at X scale 0.75 and shows layer x = −171 to 1195")
picture("Eat_cowfance.png", 1366, 190, group=G,
        shows="a wooden fence: posts every 158 units and two rails",
        used="Cow_Eatting at (W/2, 210), drawn over the cows",
        why="from y = 115 to 305 it hides the legs of the cows standing at y = 160 (scale 0.7, bellies at 321); 1366 wide as the background")
for n, w, area in ((1, 350, "28 to 328"), (2, 336, "380 to 680"), (3, 330, "716 to 1016")):
    picture("Eat_Cow_Thumb_%d.png" % n, w, 130, group=G,
            shows="feed box %d: a low wooden box with straw, 300 units wide in the middle of the picture" % n,
            used="Cow_Eatting: tray %d at (x_%d, 180); the trays start at x_1 = 180 and each next one stands the width of the one before further right" % (n, n),
            why="the widths 350 and 336 put the trays at x = 180, 530 and 866, the middles of the fixed tray areas (x from 28, 380 and 716, 300 wide); the box drawn 300 wide covers its area (x %s), 130 high from y = 115 to 245 under the food at y = 260" % area)
for n, what in ((1, "a little hay bale tied with two red cords"), (2, "a bunch of three carrots"),
                (3, "three apples, two red and a green one")):
    picture("Eat_Food_%d.png" % n, 150, 104, group=G,
            shows="cow food %d: %s" % (n, what),
            used="Cow_Eatting: food %d at (tray %d's x, 260), z 10; dragged to a cow's mouth" % (n, n),
            why="fits on its tray (300 wide) and stays clear of the other trays' areas; about the size of the cow's muzzle at scale 0.7 (100 × 56)")
    picture("cowpopup_%d.png" % n, 200, 100, group=G,
            shows="a thought bubble with food %d in it; small puffs at the lower left lead down to the cow" % n,
            used="Cow_Eatting: the asking cow's bubble, anchor (0.1, 0.1) at (500.52, 674.52) for the left cow, mirrored with anchor (0.9, 0.1) at (875.4, 674.52) for the right one",
            why="standing on its anchor 10 % up, a height of 100 keeps the top (764.5) inside the window; 200 wide, the two bubbles (x 481 to 681 and 695 to 895) do not overlap")
picture("Brush_1.png", 80, 80, group=G,
        shows="a soft white dab (never seen: drawn behind the background)",
        used="Cow_Eatting: follows the finger during a drag; its box is the contact area tested against the mouths (30 × 30 at (487, 477) and (910, 455))",
        why="a food is eaten when this box touches the mouth: 80 lets a child's finger reach the mouth within 55 units of its middle, while the mouths stay 423 units apart")
skeleton("Eat_Cow", animations=["Idle", "Idle_EB", "Eat", "Eat2", "Ignore"] + ["Milk_Apply_%d" % i for i in range(1, 9)],
         slots=["Milk", "Milk_Bowl_Back", "Milk_Bowl_Front", "Food_1", "Food_2", "Food_3"], group=G,
         size="928 × 650 units with the pail and foods shown (× 0.7 in the feeding)",
         shows="a big black-and-white cow facing right, face to the child, with a milk pail under its udder; 'Eat' and 'Eat2' (1.9 s) munch the food in the mouth away bite by bite, 'Ignore' (2 s) moos and shakes the head; each 'Milk_Apply_N' (1.7 s) squeezes the teats and squirts three times into the pail (0.55 to 1.5 s) with a face of its own",
         used="Cow_Eatting: two at (690, 160) and (275, 160), scale 0.7, pail hidden; Cow_Milk: one at (550, 80), scale 1",
         why="the muzzle stands 330 right of and 460 above the node, so at scale 0.7 it covers the fixed mouth areas (487, 477) and (910, 455); the udder at (−185, 225) lies under the milking's udder area (364.74, 304.63) and the pail's rim where the scene's pail picture is")
picture("Eat_cowbg2.png", 1366, 768, group=G,
        shows="inside the barn: plank walls, a window on the meadow, a lantern, hay bales and a straw floor",
        used="Cow_Milk background at (W/2, H/2), window-scaled; the cow stands on the floor at y = 80",
        why="a full-window picture, 1366 wide for the wide layout")
picture("Milk_Cow_Part.png", 150, 110, group=G,
        shows="a pink oval (never seen: hidden)",
        used="Cow_Milk: the udder's tap area at (364.74, 304.63)",
        why="its box is the tap area: x 290 to 440, y 250 to 360 covers the udder and teats (x 305 to 425, y 258 to 340) with a margin for small fingers")
picture("bucket_milk.png", 156, 29, group=G,
        shows="the milk's surface: a creamy white oval with a shine and bubbles",
        used="Cow_Milk: at (388.21, 211.25), scale 0.52, rising 2.5 units and growing 0.06 each milking to (388.21, 231.25) at scale 1",
        why="at scale 1 it fills the pail's opening (160 × 26 inside the rim at y = 233); at 0.52 it lies just below the rim's front edge, so the empty pail shows no milk")
picture("Milk_Bowl_Front.png", 174, 135, group=G,
        shows="the front of a steel milk pail: the lower half of the rim and the wall with two bands",
        used="Cow_Milk: at (387.21, 166.86), scale (1.015, 1.05), over the milk",
        why="scaled it spans x 299 to 476 and y 98 to 238: the rim (170 × 34 around (387.21, 233)) and the pail standing on the floor")
for name, length, what, used in (
        ("eat1.mp3", "1.25 s", "munching: four crunchy chews, made to loop", "Cow_Eatting: looping while a cow eats, stopped by its idle"),
        ("cow.mp3", "1.36 s", "a cow's moo, humming and falling", "Cow_Eatting: a cow refuses a food"),
        ("Bell.mp3", "1.49 s", "a cow bell swinging: two hollow clonks", "Cow_Eatting: every 15 s from 1.2 s"),
        ("Cow_Bell.mp3", "1.8 s", "a lower cow bell: three round clonks", "Cow_Milk: every 18 s from 1.2 s"),
        ("CowMilking.mp3", "1.07 s", "three squirts of milk into the pail, each a hiss and a splash", "Cow_Milk: 0.55 s after a milking tap, as a 1.04 s SoundAction")):
    sound(name, group=G, size=length, shows=what, used=used,
          loop=name == "eat1.mp3",
          why={"eat1.mp3": "a chew every 0.28 s, the pace of the Eat animations; starts and ends in silence so the loop joins without a click",
               "cow.mp3": "over before the 2 s in which the refusing cow ignores more food",
               "Bell.mp3": "a short ring now and then, well inside the 15 s between rings",
               "Cow_Bell.mp3": "a short ring now and then, well inside the 18 s between rings",
               "CowMilking.mp3": "its squirts fall on the animation's three squirts (0.55, 0.85, 1.15 s after the tap); the 1.04 s action cuts it only in its closing silence"}[name])
