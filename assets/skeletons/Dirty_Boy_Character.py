# The puddle-jumping boy of the farmyard: the farm boy's rig, clean to begin with
# (his own mud slots are left out), and three mud slots of his own that the scene
# fades in a tenth at a time: "Mud_Dirt" on his clothes and a muddy boot on each
# leg. No animation keys their colour, so the alpha the scene sets stays.
boy = character("boy")
sk = boy.skeleton("Dirty_Boy_Character", scale=0.6, style="new",
                  skip=("mud_legs", "mud_body", "mud_arm", "mud_face"))
mud = Drawing(CHAR_DIR + "/dirty_boy_mud.svg")
sk.use_drawing(mud)
sk.slot("Mud_Dirt", "body", "mud_dirt", drawing=mud)
sk.slot("Shoes_Dirt_Left", "leg_l", "shoe_mud_l", drawing=mud)
sk.slot("Shoes_Dirt_Right", "leg_r", "shoe_mud_r", drawing=mud)
# Each mud slot is drawn right over the part it dirties.
for name, over in (("Shoes_Dirt_Left", "leg_l"), ("Shoes_Dirt_Right", "leg_r"), ("Mud_Dirt", "body")):
    slot = sk.need_slot(name)
    sk.slots.remove(slot)
    sk.slots.insert(sk.slots.index(sk.need_slot(over)) + 1, slot)

boy.idle(sk, "Idle")
boy.blink(sk, "Idle_EB")

# A walk on the spot (the scene moves the node): legs and arms swing against each
# other, the body bobs twice a stride.
period = 0.8
a = sk.anim("Walk", curve="soft")
a.cycle("leg_l", "rotate", [16, -16], period)
a.cycle("leg_r", "rotate", [-16, 16], period)
a.cycle("arm_l", "rotate", [-22, 22], period)
a.cycle("arm_r", "rotate", [-22, 22], period)
a.cycle("hips", "translate", [(0, 0), (0, 6)], period / 2, cycles=2)
a.cycle("head", "rotate", [0, 3, 0, -3], period)

# The stamp into a puddle: arms flung up while the node hops, a squash on landing,
# a happy squint.
a = sk.anim("Tap2")
a.rotate("arm_l", (0, 0), (0.12, -130, "out"), (0.4, -110), (0.7, 0))
a.rotate("arm_r", (0, 0), (0.12, 130, "out"), (0.4, 110), (0.7, 0))
a.rotate("leg_l", (0, 0), (0.1, -10), (0.2, 0))
a.rotate("leg_r", (0, 0), (0.1, 10), (0.2, 0))
a.scale("body", (0, 1, 1), (0.1, 0.97, 1.05), (0.22, 1.08, 0.9), (0.4, 0.98, 1.03), (0.7, 1, 1))
a.translate("hips", (0, 0, 0), (0.22, 0, -10), (0.4, 0, 0))
a.attach("mouth", (0, "mouth_open"), (0.6, "mouth_smile"))
a.attach("eyes", (0, "eyes_open"), (0.2, "eyes_closed"), (0.5, "eyes_open"))

# The cheer at the end: a big jump with both arms up.
boy.splash_jump(sk, "Tap")
SKELETON = sk
