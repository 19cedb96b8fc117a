# The muddy boy's puddles: Boy_Dirt. Declared as in manifest.py.

# ---------------------------------------------------------------- muddy boy
G = "Muddy boy puddle jumping"

picture("Boy_Dirt_sky.png", 1366, 440, group=G,
        shows="a clear blue sky, deeper at the top, paling to a warm haze at the bottom, a soft sun at the upper right",
        used="Boy_Dirt sky at (512, 550), window-scaled, in the scene layer (it never pans)",
        why="from y = 330 to 770 it fills the window above the yard's horizon (the yard picture is transparent above y ≈ 470); 1366 wide for the wide layout, which shows layer x = −171 to 1195")
picture("Boy_Dirt_bg.png", 1400, 768, group=G,
        shows="the farmyard: far hills and a red barn on the horizon, a wooden fence, and a wide trodden yard of earth and grass tufts; transparent above the hills",
        used="Boy_Dirt ground at (512, 324), window-scaled, in the sliding yard; its box is where taps count; opacity 254 once the visit is complete",
        why="the yard slides by 8/30 of each walk against it, so its offset is (512 − boy x) × 8/30: a boy sent to a window edge stands at x −186 or 1204 with the yard slid 186 units, and 1400 units centred on 512 (−188 to 1212) still cover the window; on the wide layout (no sliding) it covers −171 to 1195; from y = −60 to 708 it is under every walk (the boy goes up to y 350)")
for kind, look in ((1, "a round brown puddle with a lighter rim"), (2, "a long dark puddle with a pebble and a tuft of grass at its edge")):
    for stage, what in ((1, "still, with a shine on it"), (2, "stirred: ripples and a few drops flying up"),
                        (3, "churned: a crown of mud splashing up from it, ready to burst")):
        picture("mud%dof%d.png" % (kind, stage), 240, 150, group=G,
                shows="puddle of kind %d at stage %d: %s, %s" % (kind, stage, look, what),
                used="Boy_Dirt: puddles 1 to 10 in the yard at scale 0.85 (0.8 once back after a burst); their boxes are the tap targets; the boy lands at the puddle's point less 30 in y",
                why="the widths step the columns (x = −70, 170, 410, 650, 890, 1130) so that no two puddles overlap (204 × 128 scaled, columns 240 apart, the pair's rows at least 170 apart); the water lies in the lower part so that the landing boots (30 under the middle) stand in it and the splashes of stages 2 and 3 rise above; all stages of a kind one size, so the box keeps still as a puddle deepens")
for n, what in ((1, "a round blob of mud with three drops"), (2, "a splat of mud flung sideways with a trail of drops"),
                (3, "a star-shaped splat of mud")):
    picture("mudsplash%d.png" % n, 80, 70, group=G,
            shows="flying mud: " + what,
            used="Boy_Dirt: seven at a burst, across the window at y 300 to 550, opacity 180, growing from 0 to 2 and falling off the bottom",
            why="at scale 2 (160 × 140) seven of them 200 units apart spatter the whole window without covering the puddles for long")
skeleton("Dirty_Boy_Character", animations=["Walk", "Idle", "Idle_EB", "Tap", "Tap2"],
         slots=["Mud_Dirt", "Shoes_Dirt_Left", "Shoes_Dirt_Right"], group=G,
         size="about 80 × 170 units",
         shows="the farm boy in red shirt, dungarees and yellow wellies, clean at first; 'Walk' (0.8 s loop) steps with swinging arms, 'Tap2' (0.7 s) a stamp into the puddle with arms flung up, 'Tap' (1.6 s) a happy jump; the three mud slots are his muddy clothes and his two muddy boots",
         used="Boy_Dirt at (512, 150) in the sliding yard, scale 1, time scale 1.3; the mud slots' alpha is the mud level (0 to 1 in tenths)",
         why="his boots stand on the node, so 30 units under a puddle's middle they are in its water; 170 tall he fits a puddle (204 wide) and under the high puddles' row (y 330 to 355 for his boots) stays below the horizon")
for name, length, what, used, why in (
        ("Boy_Walk.mp3", "0.8 s", "two squelchy footsteps in soft mud, made to loop", "Boy_Dirt: looping while the boy walks", "a step every 0.4 s, the pace of 'Walk' at time scale 1.3 (two steps in 0.62 s) near enough; starts and ends in silence so the loop joins without a click"),
        ("Jump.mp3", "1.1 s", "a springy hop and the plop of boots landing in mud", "Boy_Dirt: 0.1 s after each landing, as a 1.06 s SoundAction", "the plop falls on the landing; over within the 1.06 s of the action"),
        ("Boy_splash.mp3", "1.0 s", "a big muddy splash: a wet slap and spattering drops", "Boy_Dirt: a puddle bursts", "the splashes fly from 0.57 s; its drops patter on until about then"),
        ("b_happy_1.mp3", "0.9 s", "a child's happy 'wheee!', rising", "Boy_Dirt: after a burst (one of two at random)", "short and bright, over before the next landing can come"),
        ("b_happy_2.mp3", "0.8 s", "a child's giggle: four quick 'hee' notes", "Boy_Dirt: after a burst (one of two at random)", "short and bright, over before the next landing can come")):
    sound(name, group=G, size=length, shows=what, used=used, why=why, loop=name == "Boy_Walk.mp3")
