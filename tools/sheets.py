"""Pictures about the pack: the contact sheet of every picture and skeleton, a strip
of frames per skeleton animation, and scene mock-ups that place the pictures where
the scenes place them (assets/previews.py), with tap boxes outlined. All are drawn as
SVG and rendered with rsvg-convert."""
import base64
import json
import os
from xml.sax.saxutils import escape

import skelpose
from packlib import png_size, read_bytes, read_text, render_svg

HEAD = ('<svg xmlns="http://www.w3.org/2000/svg" xmlns:xlink="http://www.w3.org/1999/xlink" '
        'width="%d" height="%d" viewBox="0 0 %d %d">')
CHECKER = ('<pattern id="chk" width="16" height="16" patternUnits="userSpaceOnUse">'
           '<rect width="16" height="16" fill="#e9e4dc"/><rect width="8" height="8" fill="#d6cfc4"/>'
           '<rect x="8" y="8" width="8" height="8" fill="#d6cfc4"/></pattern>')
FONT = 'font-family="Comfortaa" font-weight="bold"'


def data_uri(png):
    return "data:image/png;base64," + base64.b64encode(png).decode("ascii")


class Skel:
    """A built skeleton read back from the pack."""

    def __init__(self, out, name):
        self.name = name
        self.doc = json.loads(read_text(os.path.join(out, name + ".json")))
        self.regions, pages = skelpose.parse_atlas(read_text(os.path.join(out, name + ".atlas")))
        self.page_ids = {}
        self.defs = []
        for i, page in enumerate(pages):
            pid = "pg_%s_%d" % (name.replace(" ", "_"), i)
            self.page_ids[page] = pid
            png = read_bytes(os.path.join(out, page))
            self.defs.append(skelpose.page_def(pid, png, png_size(png)))

    def anims(self):
        return list(self.doc.get("animations", {}).keys())

    def draws(self, anim=None, t=0.0):
        return skelpose.pose(self.doc, anim, t)

    def svg(self, draws, ox, oy, scale=1.0, flip=False):
        return skelpose.draws_svg(draws, self.regions, self.page_ids, ox, oy, scale, flip)


def contact_sheet(out, manifest, picture_path, name, workdir):
    cols, cw, ch, tw, th = 6, 236, 214, 216, 160
    cells = []
    group = None
    for e in manifest:
        if e.kind not in ("picture", "skeleton"):
            continue
        g = e.get("group", "")
        if g != group:
            group = g
            cells.append(("heading", g))
        cells.append(("item", e))
    # Lay out: headings start a new row.
    rows, row = [], []
    for kind, v in cells:
        if kind == "heading":
            if row:
                rows.append(("items", row))
                row = []
            rows.append(("heading", v))
        else:
            row.append(v)
            if len(row) == cols:
                rows.append(("items", row))
                row = []
    if row:
        rows.append(("items", row))
    width = cols * cw + 20
    height = 70 + sum(40 if k == "heading" else ch for k, _ in rows)
    body, defs = [], [CHECKER]
    body.append('<rect width="100%%" height="100%%" fill="#fbf6ec"/><text x="12" y="42" %s font-size="28" '
                'fill="#3b2a20">Farmyard asset pack: every picture and skeleton</text>' % FONT)
    y = 70
    for kind, v in rows:
        if kind == "heading":
            body.append('<text x="12" y="%d" %s font-size="20" fill="#9a6332">%s</text>' % (y + 28, FONT, escape(v)))
            y += 40
            continue
        for i, e in enumerate(v):
            x = 10 + i * cw
            body.append('<rect x="%d" y="%d" width="%d" height="%d" rx="8" fill="url(#chk)" stroke="#c8bca9"/>'
                        % (x + 4, y, tw, th))
            if e.kind == "picture":
                png = read_bytes(os.path.join(out, picture_path(e)))
                w, h = png_size(png)
                s = min(1.0, (tw - 8) / float(w), (th - 8) / float(h))
                dw, dh = w * s, h * s
                body.append('<image x="%g" y="%g" width="%g" height="%g" xlink:href="%s"/>'
                            % (x + 4 + (tw - dw) / 2, y + (th - dh) / 2, dw, dh, data_uri(png)))
                label2 = "%d × %d" % (w, h)
            else:
                sk = Skel(out, e.name)
                defs += sk.defs
                draws = sk.draws()
                x0, y0, x1, y1 = skelpose.bounds(draws)
                s = min(1.0, (tw - 12) / max(1.0, x1 - x0), (th - 12) / max(1.0, y1 - y0))
                ox = x + 4 + tw / 2 - (x0 + x1) / 2 * s
                oy = y + th / 2 + (y0 + y1) / 2 * s
                body.append(sk.svg(draws, ox, oy, s))
                label2 = "skeleton, %d animations" % len(sk.anims())
            body.append('<text x="%d" y="%d" %s font-size="12" fill="#3b2a20">%s</text>'
                        % (x + 6, y + th + 18, FONT, escape(e.name if e.kind == "picture" else e.name + ".json")))
            body.append('<text x="%d" y="%d" font-family="Comfortaa" font-size="11" fill="#7a6a5a">%s</text>'
                        % (x + 6, y + th + 34, escape(label2)))
        y += ch
    svg = HEAD % (width, height, width, height) + "<defs>" + "".join(defs) + "</defs>" + "".join(body) + "</svg>"
    render_svg(svg, width, height, os.path.join(out, name), workdir)


def animation_strip(out, skel_name, name, workdir, frames=8):
    sk = Skel(out, skel_name)
    anims = sk.anims()
    box = [1e9, 1e9, -1e9, -1e9]
    for a in anims + [None]:
        d = skelpose.duration(sk.doc["animations"][a]) if a else 0
        for i in range(frames):
            x0, y0, x1, y1 = skelpose.bounds(sk.draws(a, d * i / (frames - 1.0)))
            box = [min(box[0], x0), min(box[1], y0), max(box[2], x1), max(box[3], y1)]
    bw, bh = box[2] - box[0] + 16, box[3] - box[1] + 16
    s = min(1.0, 150.0 / bw, 150.0 / bh)
    fw, fh = bw * s, bh * s
    label = 150
    width = int(label + frames * (fw + 6) + 10)
    rowh = fh + 26
    height = int(40 + len(anims) * rowh + 10)
    body = ['<rect width="100%%" height="100%%" fill="#fbf6ec"/><text x="10" y="26" %s font-size="18" '
            'fill="#3b2a20">%s.json: %d frames per animation, evenly over its length</text>'
            % (FONT, escape(skel_name), frames)]
    for r, a in enumerate(anims):
        d = skelpose.duration(sk.doc["animations"][a])
        y = 40 + r * rowh
        body.append('<text x="10" y="%g" %s font-size="14" fill="#3b2a20">%s</text>' % (y + fh / 2, FONT, escape(a)))
        body.append('<text x="10" y="%g" font-family="Comfortaa" font-size="12" fill="#7a6a5a">%.2f s</text>'
                    % (y + fh / 2 + 18, d))
        for i in range(frames):
            t = d * i / (frames - 1.0)
            x = label + i * (fw + 6)
            body.append('<rect x="%g" y="%g" width="%g" height="%g" rx="6" fill="url(#chk)"/>' % (x, y, fw, fh))
            ox = x + (8 - box[0]) * s
            oy = y + (box[3] + 8) * s
            body.append(sk.svg(sk.draws(a, t), ox, oy, s))
            body.append('<text x="%g" y="%g" font-family="Comfortaa" font-size="10" fill="#7a6a5a">%.2f</text>'
                        % (x + 3, y + fh + 12, t))
    svg = (HEAD % (width, height, width, height) + "<defs>" + CHECKER + "".join(sk.defs) + "</defs>"
           + "".join(body) + "</svg>")
    os.makedirs(os.path.dirname(os.path.join(out, name)), exist_ok=True)
    render_svg(svg, width, height, os.path.join(out, name), workdir)


class Scene:
    def __init__(self, name, width, height, note=""):
        self.name, self.width, self.height, self.note = name, width, height, note
        self.items = []
        self.offset = (0.0, 0.0)


def load_scenes(path):
    """assets/previews.py describes mock-ups with scene(), offset(), sprite(),
    skeleton() and box() calls, in design units (origin bottom-left, y up)."""
    scenes = []

    def scene(name, width=1024, height=768, note=""):
        scenes.append(Scene(name, width, height, note))

    def offset(x, y=0.0):
        scenes[-1].offset = (x, y)

    def sprite(file, x, y, scale=1.0, sx=None, sy=None, rotation=0.0, anchor=(0.5, 0.5), hidden=False,
               outline=False, opacity=1.0):
        ox, oy = scenes[-1].offset
        scenes[-1].items.append(("sprite", dict(file=file, x=x + ox, y=y + oy, sx=scale if sx is None else sx,
                                                sy=scale if sy is None else sy, rotation=rotation, anchor=anchor,
                                                hidden=hidden, outline=outline, opacity=opacity)))

    def skeleton(name, x, y, anim=None, t=0.0, scale=1.0, sx=None, outline=False):
        ox, oy = scenes[-1].offset
        scenes[-1].items.append(("skeleton", dict(name=name, x=x + ox, y=y + oy, anim=anim, t=t,
                                                  sx=scale if sx is None else sx, sy=scale, outline=outline)))

    def label(text, x, y):
        ox, oy = scenes[-1].offset
        scenes[-1].items.append(("label", dict(text=text, x=x + ox, y=y + oy)))

    env = {"scene": scene, "offset": offset, "sprite": sprite, "skeleton": skeleton, "label": label}
    exec(compile(read_text(path), path, "exec"), env)
    return scenes


def render_scene(out, scene, name, workdir):
    W, H = scene.width, scene.height
    defs, body, boxes = [CHECKER], [], []
    uris = {}
    skels = {}
    body.append('<rect width="%d" height="%d" fill="#202020"/>' % (W, H))
    for kind, it in scene.items:
        if kind == "sprite":
            png_path = os.path.join(out, it["file"])
            if not os.path.exists(png_path):
                continue
            if it["file"] not in uris:
                png = read_bytes(png_path)
                uris[it["file"]] = (data_uri(png), png_size(png))
                defs.append('<image id="im%d" width="%d" height="%d" xlink:href="%s"/>'
                            % (len(uris), uris[it["file"]][1][0], uris[it["file"]][1][1], uris[it["file"]][0]))
            idx = list(uris).index(it["file"]) + 1
            w, h = uris[it["file"]][1]
            ax, ay = it["anchor"]
            # Node transform: position, clockwise rotation, scale, about the anchor; y up.
            tr = 'translate(%g,%g) rotate(%g) scale(%g,%g) translate(%g,%g)' % (
                it["x"], H - it["y"], it["rotation"], it["sx"], it["sy"], -ax * w, -(1 - ay) * h)
            if not it["hidden"]:
                body.append('<g transform="%s" opacity="%g"><use xlink:href="#im%d"/></g>' % (tr, it["opacity"], idx))
            if it["outline"] or it["hidden"]:
                boxes.append('<g transform="%s"><rect width="%d" height="%d" fill="none" stroke="%s" '
                             'stroke-width="%g" stroke-dasharray="8 5"/></g>'
                             % (tr, w, h, "#ff2a6d" if it["hidden"] else "#00e5ff", 2.0 / max(abs(it["sx"]), 0.1)))
        elif kind == "skeleton":
            if it["name"] not in skels:
                try:
                    skels[it["name"]] = Skel(out, it["name"])
                except OSError:
                    continue
                defs.extend(skels[it["name"]].defs)
            sk = skels[it["name"]]
            draws = sk.draws(it["anim"], it["t"])
            sx, sy = it["sx"], it["sy"]
            body.append('<g transform="translate(%g,%g) scale(%g,%g)">%s</g>'
                        % (it["x"], H - it["y"], sx, sy, sk.svg(draws, 0, 0, 1.0)))
            if it["outline"]:
                x0, y0, x1, y1 = skelpose.bounds(draws)
                bx0, bx1 = sorted((x0 * sx, x1 * sx))
                boxes.append('<rect x="%g" y="%g" width="%g" height="%g" fill="none" stroke="#00e5ff" '
                             'stroke-width="2" stroke-dasharray="8 5"/>'
                             % (it["x"] + bx0, H - it["y"] - y1 * sy, bx1 - bx0, (y1 - y0) * sy))
        elif kind == "label":
            body.append('<text x="%g" y="%g" %s font-size="14" fill="#ffffff" stroke="#3b2a20" stroke-width="3" '
                        'paint-order="stroke">%s</text>' % (it["x"], H - it["y"], FONT, escape(it["text"])))
    svg = HEAD % (W, H, W, H) + "<defs>" + "".join(defs) + "</defs>" + "".join(body) + "".join(boxes) + "</svg>"
    os.makedirs(os.path.dirname(os.path.join(out, name)), exist_ok=True)
    render_svg(svg, W, H, os.path.join(out, name), workdir)


def _simulate(d, t, seed=7):
    """Particles alive at time t, by the format's rules (gravity and radius modes)."""
    import math
    import random
    rnd = random.Random(seed)

    def var(base, v):
        return base + v * (rnd.random() * 2 - 1)

    def g(k, default=0.0):
        v = d.get(k, default)
        return float(v) if isinstance(v, (int, float)) else default

    life = g("particleLifespan", 1.0)
    rate = g("emissionRate", g("maxParticles", 1) / max(life, 1e-3))
    duration = g("duration", -1)
    alive, dt = [], 1 / 60.0
    emit_acc, now, parts = 0.0, 0.0, []
    while now < t:
        if duration < 0 or now < duration:
            emit_acc += rate * dt
            while emit_acc >= 1 and len(parts) < g("maxParticles", 1):
                emit_acc -= 1
                lt = max(0.05, var(life, g("particleLifespanVariance")))
                a = math.radians(var(g("angle"), g("angleVariance")))
                sp = var(g("speed"), g("speedVariance"))
                start = [var(g("start" + c), g("startColorVariance" + c)) for c in ("ColorRed", "ColorGreen", "ColorBlue", "ColorAlpha")]
                end = [var(g("finish" + c), g("finishColorVariance" + c)) for c in ("ColorRed", "ColorGreen", "ColorBlue", "ColorAlpha")]
                s0 = var(g("startParticleSize"), g("startParticleSizeVariance"))
                s1 = g("finishParticleSize", -1)
                s1 = s0 if s1 < 0 else var(s1, g("finishParticleSizeVariance"))
                parts.append(dict(
                    x=var(0, g("sourcePositionVariancex")), y=var(0, g("sourcePositionVariancey")),
                    vx=math.cos(a) * sp, vy=math.sin(a) * sp, age=0.0, life=lt,
                    rad=var(g("radialAcceleration"), g("radialAccelVariance")),
                    tan=var(g("tangentialAcceleration"), g("tangentialAccelVariance")),
                    c0=start, c1=end, s0=s0, s1=s1,
                    r0=var(g("rotationStart"), g("rotationStartVariance")), r1=var(g("rotationEnd"), g("rotationEndVariance")),
                    ang=math.radians(var(g("angle"), g("angleVariance"))),
                    R0=var(g("maxRadius"), g("maxRadiusVariance")), R1=var(g("minRadius"), g("minRadiusVariance")),
                    dps=var(g("rotatePerSecond"), g("rotatePerSecondVariance"))))
        for p in parts:
            p["age"] += dt
            if g("emitterType") == 1:
                p["ang"] += math.radians(p["dps"]) * dt
                f = p["age"] / p["life"]
                r = p["R0"] + (p["R1"] - p["R0"]) * f
                p["x"], p["y"] = -math.cos(p["ang"]) * r, -math.sin(p["ang"]) * r
            else:
                dist = math.hypot(p["x"], p["y"]) or 1.0
                rx, ry = p["x"] / dist, p["y"] / dist
                ax = rx * p["rad"] - ry * p["tan"] + g("gravityx")
                ay = ry * p["rad"] + rx * p["tan"] + g("gravityy")
                p["vx"] += ax * dt
                p["vy"] += ay * dt
                p["x"] += p["vx"] * dt
                p["y"] += p["vy"] * dt
        parts = [p for p in parts if p["age"] < p["life"]]
        now += dt
    out = []
    for p in parts:
        f = p["age"] / p["life"]
        col = [min(1, max(0, a + (b - a) * f)) for a, b in zip(p["c0"], p["c1"])]
        out.append((p["x"], p["y"], max(0, p["s0"] + (p["s1"] - p["s0"]) * f), p["r0"] + (p["r1"] - p["r0"]) * f, col))
    return out


def particle_strip(out, plist_name, name, workdir, background, times=(0.3, 1.0, 2.0, 3.5)):
    """Frames of a particle system centred in a 1024 x 768 window, at scale 1/3."""
    import gzip
    import plistlib
    d = plistlib.loads(read_bytes(os.path.join(out, plist_name)))
    tex_path = os.path.join(out, d.get("textureFileName", ""))
    if d.get("textureFileName") and os.path.exists(tex_path):
        png = read_bytes(tex_path)
    else:
        png = gzip.decompress(base64.b64decode(d["textureImageData"]))
    tw, th = png_size(png)
    s = 1 / 3.0
    fw, fh = 1024 * s, 768 * s
    width, height = int(len(times) * (fw + 10) + 10), int(fh + 50)
    bg = read_bytes(os.path.join(out, background))
    defs = [CHECKER, '<image id="tex" width="%d" height="%d" xlink:href="%s"/>' % (tw, th, data_uri(png)),
            '<image id="bg" width="1024" height="768" preserveAspectRatio="none" xlink:href="%s"/>' % data_uri(bg)]
    tints = {}
    body = ['<rect width="100%%" height="100%%" fill="#fbf6ec"/><text x="10" y="24" %s font-size="16" fill="#3b2a20">'
            '%s at the window centre: %s s</text>' % (FONT, escape(plist_name), ", ".join("%g" % t for t in times))]
    for i, t in enumerate(times):
        x0, y0 = 10 + i * (fw + 10), 36
        body.append('<svg x="%g" y="%g" width="%g" height="%g" viewBox="0 0 1024 768"><use xlink:href="#bg"/>' % (x0, y0, fw, fh))
        for px, py, size, rot, col in _simulate(d, t):
            key = tuple(int(round(c * 8)) for c in col[:3])
            if key not in tints:
                tints[key] = "t%d" % len(tints)
                defs.append('<filter id="%s"><feColorMatrix type="matrix" values="%g 0 0 0 0 0 %g 0 0 0 0 0 %g 0 0 0 0 0 1 0"/></filter>'
                            % ((tints[key],) + tuple(k / 8.0 for k in key)))
            k = size / float(max(tw, th))
            body.append('<g transform="translate(%g,%g) rotate(%g) scale(%g)" opacity="%g" filter="url(#%s)">'
                        '<use xlink:href="#tex" x="%g" y="%g"/></g>'
                        % (512 + px, 384 - py, rot, k, col[3], tints[key], -tw / 2.0, -th / 2.0))
        body.append('</svg>')
    svg = HEAD % (width, height, width, height) + "<defs>" + "".join(defs) + "</defs>" + "".join(body) + "</svg>"
    os.makedirs(os.path.dirname(os.path.join(out, name)), exist_ok=True)
    render_svg(svg, width, height, os.path.join(out, name), workdir)
