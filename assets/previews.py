# Mock-ups of the menus for checking the art against the scenes' geometry: the
# pictures and skeletons at the positions the scenes give them (design units,
# origin bottom-left), tap areas outlined (red: invisible touch areas, blue: the
# boxes the scenes test). Rendered into the pack's preview/ folder.

scene("main_menu", note="MainScreen after its entry; clouds shown mid-drift")
sprite("mssky.png", 512, 384 + 250)
sprite("rbtbgcloud.png", 820, 690, scale=0.8)
sprite("rbtbgcloud.png", 300, 720)
skeleton("Windmill", 60, 495, anim="Tap2", t=0.4, scale=0.8)
sprite("msbg.png", 512, 384)
skeleton("Title", 512, 384 + 65, anim="Idle", t=0.0, outline=True)
skeleton("Main_Screen_Hen", 512, 384 + 75, anim="Idle", t=0.5)
skeleton("Play_Button", 512, 90, anim="Idle2", t=0.0)
sprite("more.png", 49.76, 711.46, outline=True)
sprite("msmusicoff.png", 274.39, 269.19, hidden=True)
sprite("msmusicoff.png", 717.66, 267.69, hidden=True)
sprite("msplaybtn.png", 498.52, 346.06, hidden=True)
sprite("msbushlrft.png", 100, 60)
sprite("msbushright.png", 900, 50)


def level_board(name, scroll_x, note):
    scene(name, note=note)
    sprite("Home.png", 60, 720)
    sprite("Level_bg.png", 512, 384)
    offset(scroll_x)
    sprite("mssky.png", 512, 384 + 240)
    sprite("mssky.png", 512 + 1024, 384 + 240)
    sprite("rbtbgcloud.png", 700, 690, scale=0.8)
    sprite("rbtbgcloud.png", 200, 720, sx=0.5, sy=0.6)
    sprite("Level_bg.png", 512 + 150, 384)
    sprite("Level_bg.png", 512 + 150 + 1336, 384, sx=-1, sy=1)
    # Farm
    sprite("Level_farm.png", 266.4, 501.81, outline=True)
    sprite("Level_board_Farm.png", 266.4, 421.81, anchor=(0.9, 0.1))
    skeleton("LS_Farm_Cow", 295, 490, anim="Tap", t=0.3)
    # Horse
    sprite("Level_horseback.png", 667.25, 581.68)
    skeleton("LS_Horse", 657.25, 496.68, anim="Idle", t=0.0)
    sprite("Level_horsefront.png", 667.25, 581.68, outline=True)
    sprite("Level_board_Horse.png", 667.25, 461.68, anchor=(0.2, 0.1))
    # Cow
    sprite("Level_cow_back.png", 988.22, 542.74)
    skeleton("LS_Eat_Cow", 987.22, 487.83, anim="Idle", t=0.2)
    sprite("Level_cow_front.png", 988.22, 542.74, outline=True)
    sprite("Level_cow_water.png", 1083.22, 452.74)
    sprite("Level_board_Cow.png", 858.22, 452.74, anchor=(0.9, 0.1))
    # Egg
    sprite("Level_board_Egg.png", 553.06, 358.54, anchor=(0.1, 0.1))
    sprite("Level_henhouse.png", 473.06, 358.54, outline=True)
    # Pig
    sprite("Level_pig_mud.png", 181.05, 206.29, outline=True)
    sprite("Level_board_Pig.png", 301.05, 206.29, anchor=(0.1, 0.1))
    # Muddy boy
    sprite("Boy_mud.png", 618.83, 159.87, outline=True)
    skeleton("LS_Dirty_Boy_Character", 618.83, 159.87, anim="Idle", t=0.0)
    sprite("Level_board_BoyDirt.png", 588.83, 119.87, anchor=(0.1, 0.1))
    # Hens and pig
    skeleton("LS_Hen", 526.48, 403.97, anim="Idle", t=0.0)
    skeleton("LS_Hen", 572.4, 288.62, anim="Idle", t=1.0)
    skeleton("LS_Pig", 163.08, 171.35, anim="Idle", t=0.0)
    # Rabbit
    sprite("Level_rabbitback.png", 1004.69, 207.79)
    skeleton("LS_Rabbit", 1004.69, 207.79, anim="Idle", t=0.0)
    sprite("Level_carrotbasket.png", 924.69, 207.79)
    sprite("Level_carrot.png", 979.69, 207.79, rotation=170)
    sprite("Level_carrot.png", 1034.69, 177.79)
    sprite("Level_rabbitfront.png", 1004.69, 207.79, outline=True)
    sprite("Level_board_Rabbit.png", 869.69, 167.79, anchor=(0.9, 0.1))
    # Bath boy
    skeleton("LS_Bath_Boy", 733.14, 309.12, anim="Idle", t=0.0, outline=True)
    sprite("Level_board_BoyBath.png", 863.14, 329.12, anchor=(0.9, 0.1))
    # Sheep
    sprite("Level_sheepback.png", 1201.46, 360.03)
    skeleton("LS_Sheep", 1257.87, 345.56, anim="Idle", t=0.0)
    skeleton("LS_Sheep", 1173.51, 341.57, anim="Idle", t=0.6, sx=-1)
    skeleton("LS_Sheep", 1206.45, 306.63, anim="Idle", t=1.2)
    sprite("Level_sheepfront.png", 1201.46, 360.03, outline=True)
    sprite("Level_board_Sheep.png", 1201.46, 264.03, anchor=(0.1, 0.1))


level_board("level_board_left", 0, "LevelScreen after the slide-in (scroll x = 0)")
level_board("level_board_right", -310, "LevelScreen dragged fully left (scroll x = -310)")


scene("activity_gate", note="the gate intro's first frame: both halves closed over the scene")
sprite("mssky.png", 512, 384)
sprite("Play_gate.png", 512 - 256, 384)
sprite("Play_gate.png", 512 + 256, 384, sx=-1, sy=1)

scene("activity_frame", note="the frame's own pieces: settings row unfolded by the gear, next button, hand hint")
sprite("mssky.png", 512, 384 + 250)
sprite("msbg.png", 512, 384)
sprite("rbtbgcloud.png", 700, 690, scale=0.8)
sprite("rbtbgcloud.png", 260, 720, scale=0.6)
for i, n in enumerate(("Menu.png", "Sound_on.png", "Music_off.png", "Share.png")):
    sprite(n, 52 + 96 * (i + 1), 714)
sprite("Setting.png", 52, 714, outline=True)
sprite("View_Next.png", 960, 710, outline=True)
sprite("hand.png", 520, 300, outline=True)
label("hand centred on (520, 300)", 470, 225)
for n in (1, 2, 3):
    sprite("Cow_progressbar%d.png" % n, 50, 384)
label("progress bar, full", 20, 160)


scene("truck_yard", note="a truck scene after the arrival: the milk cans at their homes (boxes outlined), the truck at its stop")
sprite("Load_farmsky.png", 512, 680)
sprite("rbtbgcloud.png", 820, 690, scale=0.6)
sprite("Load_farmbg.png", 512, 384)
for x, y in ((907.35, 414), (798.03, 365), (885.89, 350)):
    sprite("loadingmilk.png", x, y, outline=True)
sprite("Load_farmfance.png", 512, 270)
skeleton("Market", 310, 60, anim="Idle", t=1.2)
label("the loading bed: x 95..275, y 267..327 (every load slot drawn)", 40, 200)


scene("cow_feeding", note="Cow_Eatting while the right cow asks for hay: the foods on their trays (boxes outlined), the contact dab at the left cow's mouth; the slots the scene hides (foods in the mouths, pails) are drawn")
sprite("Eat_cow_bg.png", 512, 384)
skeleton("Eat_Cow", 690, 160, anim="Idle", t=0.0, scale=0.7)
skeleton("Eat_Cow", 275, 160, anim="Idle", t=0.6, scale=0.7)
sprite("cowpopup_1.png", 875.4, 674.52, anchor=(0.9, 0.1), sx=-1, sy=1)
sprite("Eat_cowfance.png", 512, 210)
for n, x in ((1, 180), (2, 530), (3, 866)):
    sprite("Eat_Cow_Thumb_%d.png" % n, x, 180)
    sprite("Eat_Food_%d.png" % n, x, 260, outline=True)
sprite("Brush_1.png", 502, 492, hidden=True)
label("tray areas from x = 28, 380, 716 (300 wide, y 183..283); mouths at (487, 477) and (910, 455), 30 x 30", 40, 40)

scene("cow_milking", note="Cow_Milk halfway: the udder's tap area (hidden), the milk after four milkings, the bar half full; the foods in the mouth, which the scene hides, are drawn")
sprite("Eat_cowbg2.png", 512, 384)
skeleton("Eat_Cow", 550, 80, anim="Milk_Apply_4", t=0.6)
for n in (1, 2, 3):
    sprite("Cow_progressbar%d.png" % n, 70, 384)
sprite("Milk_Cow_Part.png", 364.74, 304.63, hidden=True)
sprite("bucket_milk.png", 388.21, 221.25, scale=0.76)
sprite("Milk_Bowl_Front.png", 387.21, 166.86, sx=1.015, sy=1.05)
