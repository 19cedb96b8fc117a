# The two sheep of the shearing (scale 1 in the scene): the level board's sheep drawn
# big, with a thick fleece ("Body", the same drawing as the wool picture sheep1.png)
# over a shorn body ("Skin"). The scene hides "Body" while the wool picture in its
# render target is shorn, so the shorn sheep shows where the wool is cut away.
import os

SCALE = 1.75
sheep = character("sheep")
sk = sheep.skeleton("Sheep", scale=SCALE, style="new", skip=("body",))
# The fleece's middle lands on the wool picture's (440.62, 357.05) with the node at
# (400, 140): 40.62 right of and 217.05 above the node.
sk.place(44.12, 21.05)

# The fleece: sheep1.svg (400 x 336) laid over the drawing's units so that it comes out
# at exactly the picture's size.
pictures = os.path.join(CHAR_DIR, "..", "pictures")
with open(os.path.join(pictures, "sheep1.svg"), encoding="utf-8") as f:
    wool = f.read()
defs = wool[wool.index("<defs>"):wool.index("</defs>") + len("</defs>")]
body = wool[wool.index("</defs>") + len("</defs>"):wool.rindex("</svg>")]
w, h = 400 / SCALE, 336 / SCALE
x, y = 126 - w / 2, 100 - h / 2
fleece = Drawing(os.path.join(pictures, "sheep1.svg"), text=(
    '<svg xmlns="http://www.w3.org/2000/svg" viewBox="0 0 270 220">%s'
    '<g id="fleece" data-box="%r %r %r %r"><g transform="translate(%r %r) scale(%r)">%s</g></g></svg>'
    % (defs, x, y, w, h, x, y, 1 / SCALE, body)))
shorn = Drawing(os.path.join(CHAR_DIR, "sheep_shorn.svg"))
sk.use_drawing(fleece)
sk.use_drawing(shorn)
sk.slot("Skin", "body", "shorn", drawing=shorn)
sk.slot("Body", "body", "fleece", drawing=fleece)
# The fleece covers the legs and the far ear as the wool picture does, which the
# scene draws over the whole sheep; the head stays in front of it.
order = ["leg_back_far", "leg_front_far", "tail", "Skin", "leg_back_near", "leg_front_near", "ear_l", "Body",
         "ear_r", "head", "eyes", "mouth"]
sk.slots.sort(key=lambda s: order.index(s.name))

sheep.idle(sk, "Idle")
sheep.blink(sk, "Idle_EB")
sheep.hop(sk, "Jump", duration=1.0, height=40)

# A trot on the spot (the scene moves the node): near and far legs swing in turn.
walk = sk.anim("Walk", curve="soft")
period, swing = 0.6, 22
walk.cycle("leg_back_near", "rotate", [swing, -swing], period)
walk.cycle("leg_front_far", "rotate", [swing, -swing], period)
walk.cycle("leg_back_far", "rotate", [-swing, swing], period)
walk.cycle("leg_front_near", "rotate", [-swing, swing], period)
walk.cycle("body", "translate", [(0, 0), (0, 4)], period / 2, cycles=2)
walk.cycle("head", "rotate", [0, -5], period / 2, cycles=2)
walk.cycle("tail", "rotate", [0, 14, 0, -14], period)
walk.cycle("ear_l", "rotate", [0, -8], period / 2, cycles=2)
walk.cycle("ear_r", "rotate", [0, 8], period / 2, cycles=2)
SKELETON = sk
