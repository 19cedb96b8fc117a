"""Skeletons from compact descriptions: a character is one SVG whose groups are the
parts (each with a data-box giving its rectangle in the drawing) plus a rig (bones at
pivot points of the drawing, slots in draw order). A skeleton description picks a
character at a scale and adds animations. This module turns that into the skeleton
JSON, the .atlas text and the SVG of the atlas page (rendered to PNG by the caller).

Drawing space is SVG space (y down); skeleton space has y up and its origin at the
character's ORIGIN point, in units of the drawing times the scale."""
import hashlib
import json
import math
import os
import xml.etree.ElementTree as ET

from packlib import ASSETS_DIR, BuildError, read_text

SVG_NS = "http://www.w3.org/2000/svg"
XLINK_NS = "http://www.w3.org/1999/xlink"
ET.register_namespace("", SVG_NS)
ET.register_namespace("xlink", XLINK_NS)

CHAR_DIR = os.path.join(ASSETS_DIR, "characters")
PAD = 2          # pixels between regions on a page

# Named interpolations; the Bezier control points are fractions of the key interval.
CURVES = {
    "linear": None,
    "stepped": "stepped",
    "ease": [0.42, 0.0, 0.58, 1.0],
    "in": [0.42, 0.0, 1.0, 1.0],
    "out": [0.0, 0.0, 0.58, 1.0],
    "soft": [0.25, 0.1, 0.25, 1.0],
}


def _tag(el):
    return el.tag.split("}")[-1]


class Drawing:
    """A character SVG split into its parts. A description may also build one from
    SVG text it makes itself (parts laid out from a data table); `path` then only
    names it in messages."""

    def __init__(self, path, text=None):
        self.path = path
        root = ET.fromstring(read_text(path) if text is None else text)
        self.defs = []
        self.parts = {}
        self.order = []
        for el in root.iter():
            if _tag(el) in ("defs", "style") and el in list(root):
                self.defs.append(el)
        for el in root.iter():
            box = el.get("data-box")
            if box is None:
                continue
            pid = el.get("id")
            if not pid:
                raise BuildError("%s: a group with data-box has no id" % path)
            if pid in self.parts:
                raise BuildError("%s: part %s twice" % (path, pid))
            x, y, w, h = (float(v) for v in box.replace(",", " ").split())
            self.parts[pid] = (el, (x, y, w, h))
            self.order.append(pid)

    def part_svg(self, pid, dest_x, dest_y, dest_w, dest_h):
        """The part as a nested <svg> that maps its box onto the given page rectangle."""
        el, (x, y, w, h) = self.parts[pid]
        copy = ET.fromstring(ET.tostring(el))
        for attr in ("data-box", "visibility", "id"):
            copy.attrib.pop(attr, None)
        inner = ET.tostring(copy, encoding="unicode")
        return ('<svg x="%d" y="%d" width="%d" height="%d" viewBox="%g %g %g %g" '
                'preserveAspectRatio="none" overflow="hidden">%s</svg>'
                % (dest_x, dest_y, dest_w, dest_h, x, y, w, h, inner))

    def defs_svg(self):
        return "".join(ET.tostring(d, encoding="unicode") for d in self.defs)


class Bone:
    def __init__(self, name, parent, pivot):
        self.name, self.parent, self.pivot = name, parent, pivot


class Slot:
    def __init__(self, name, bone, setup, others, color, blend, drawing):
        self.name, self.bone, self.setup, self.color, self.blend = name, bone, setup, color, blend
        self.attachments = ([setup] if setup else []) + list(others)
        self.drawing = drawing


def _fmt(v):
    """Numbers as short as they can be written without losing what matters."""
    v = round(float(v), 3)
    if v == int(v):
        return int(v)
    return v


class Animation:
    """Timelines of one animation. Translations are in drawing units (y up) and are
    scaled with the skeleton; angles in degrees counter-clockwise. A key is
    (time, values..., curve): its curve shapes the motion arriving at it (the
    animation's default curve when left out)."""

    def __init__(self, skel, name, curve):
        self.skel, self.name, self.curve = skel, name, curve
        self.bones = {}
        self.slots = {}

    def _keys(self, kind, target, keys, width):
        out = []
        for k in keys:
            k = list(k)
            curve = self.curve
            if len(k) > width + 1:
                curve = k[width + 1]
                k = k[:width + 1]
            if len(k) != width + 1:
                raise BuildError("%s/%s: %s key %r has the wrong length" % (self.skel.name, self.name, kind, k))
            out.append((float(k[0]), k[1:], curve))
        out.sort(key=lambda e: e[0])
        return out

    def rotate(self, bone, *keys):
        self.skel.need_bone(bone)
        self.bones.setdefault(bone, {})["rotate"] = self._keys("rotate", bone, keys, 1)
        return self

    def translate(self, bone, *keys):
        self.skel.need_bone(bone)
        s = self.skel.scale
        ks = self._keys("translate", bone, keys, 2)
        self.bones.setdefault(bone, {})["translate"] = [(t, [v[0] * s, v[1] * s], c) for t, v, c in ks]
        return self

    def scale(self, bone, *keys):
        self.skel.need_bone(bone)
        self.bones.setdefault(bone, {})["scale"] = self._keys("scale", bone, keys, 2)
        return self

    def attach(self, slot, *keys):
        s = self.skel.need_slot(slot)
        for t, name in keys:
            if name is not None and name not in s.attachments:
                raise BuildError("%s/%s: slot %s has no attachment %s" % (self.skel.name, self.name, slot, name))
        self.slots.setdefault(slot, {})["attachment"] = sorted(((float(t), n) for t, n in keys), key=lambda e: e[0])
        return self

    def color(self, slot, *keys):
        self.skel.need_slot(slot)
        self.slots.setdefault(slot, {})["color"] = self._keys("color", slot, keys, 1)
        return self

    # Shapes of motion that many characters share.
    def cycle(self, target, kind, values, period, cycles=1, start=0.0, curve=None):
        """Keys at even steps through values, repeated, ending back on values[0]:
        cycle("head", "rotate", [0, 4, 0, -4], 2.0) sways the head once in 2 s."""
        n = len(values)
        step = period / float(n)
        keys = []
        for i in range(int(round(cycles * n)) + 1):
            v = values[i % n]
            v = list(v) if isinstance(v, (tuple, list)) else [v]
            key = [start + i * step] + v
            if curve is not None:
                key.append(curve)
            keys.append(key)
        getattr(self, kind)(target, *keys)
        return self

    def duration(self):
        d = 0.0
        for tl in list(self.bones.values()) + list(self.slots.values()):
            for keys in tl.values():
                if keys:
                    d = max(d, keys[-1][0])
        return d


class Skeleton:
    def __init__(self, name, scale=1.0, style="new"):
        self.name, self.scale, self.style = name, scale, style
        self.bones = []
        self.slots = []
        self.anims = []
        self.origin = (0.0, 0.0)
        self.drawings = {}

    # ---- the rig
    def use_drawing(self, drawing):
        self.drawings[drawing.path] = drawing

    def bone(self, name, parent, pivot):
        if any(b.name == name for b in self.bones):
            raise BuildError("%s: bone %s twice" % (self.name, name))
        if parent is not None:
            self.need_bone(parent)
        self.bones.append(Bone(name, parent, pivot))

    def slot(self, name, bone, setup, others=(), color="ffffffff", blend="normal", drawing=None):
        self.need_bone(bone)
        if any(s.name == name for s in self.slots):
            raise BuildError("%s: slot %s twice" % (self.name, name))
        drawing = drawing or next(iter(self.drawings.values()))
        for a in ([setup] if setup else []) + list(others):
            if a not in drawing.parts:
                raise BuildError("%s: slot %s wants part %s, which %s lacks" % (self.name, name, a, drawing.path))
        self.slots.append(Slot(name, bone, setup, others, color, blend, drawing))

    def need_bone(self, name):
        for b in self.bones:
            if b.name == name:
                return b
        raise BuildError("%s: no bone %s" % (self.name, name))

    def need_slot(self, name):
        for s in self.slots:
            if s.name == name:
                return s
        raise BuildError("%s: no slot %s" % (self.name, name))

    def anim(self, name, curve="ease"):
        if any(a.name == name for a in self.anims):
            raise BuildError("%s: animation %s twice" % (self.name, name))
        a = Animation(self, name, curve)
        self.anims.append(a)
        return a

    def place(self, dx, dy):
        """Moves the drawing so that its origin point lands at (dx, dy) from the
        node's position, in the scene's units (y up)."""
        self.origin = (self.origin[0] - dx / self.scale, self.origin[1] + dy / self.scale)

    # ---- geometry
    def _to_skel(self, p):
        return ((p[0] - self.origin[0]) * self.scale, (self.origin[1] - p[1]) * self.scale)

    def _region_size(self, drawing, part):
        _, (x, y, w, h) = drawing.parts[part]
        return max(1, int(round(w * self.scale))), max(1, int(round(h * self.scale)))

    def regions(self):
        """Every (drawing, part) used, once, in first-use order."""
        seen = {}
        for s in self.slots:
            for a in s.attachments:
                if a in seen and seen[a] is not s.drawing:
                    raise BuildError("%s: two drawings both have a part %s" % (self.name, a))
                seen.setdefault(a, s.drawing)
        return list(seen.items())

    # ---- output
    def pack(self):
        """Places every region on one page: shelves of regions sorted by height, on the
        smallest power-of-two page that holds them."""
        items = [(p, d) + self._region_size(d, p) for p, d in self.regions()]
        items.sort(key=lambda it: (-it[3], -it[2], it[0]))
        area = sum((w + PAD) * (h + PAD) for _, _, w, h in items)
        widest = max(w for _, _, w, _ in items) + 2 * PAD
        width = 64
        while width < widest or width * width < area:
            width *= 2
        while True:
            placed, x, y, shelf = {}, PAD, PAD, 0
            for p, d, w, h in items:
                if x + w + PAD > width:
                    x, y, shelf = PAD, y + shelf + PAD, 0
                placed[p] = (x, y, w, h, d)
                x += w + PAD
                shelf = max(shelf, h)
            height = 64
            while height < y + shelf + PAD:
                height *= 2
            if height <= width * 2 or width >= 4096:
                return width, height, placed
            width *= 2

    def page_name(self):
        return self.name + ".png"

    def page_svg(self, width, height, placed):
        out = ['<svg xmlns="%s" xmlns:xlink="%s" width="%d" height="%d" viewBox="0 0 %d %d">'
               % (SVG_NS, XLINK_NS, width, height, width, height)]
        ids = set()
        for d in self.drawings.values():
            for el in d.defs:
                for sub in el.iter():
                    i = sub.get("id")
                    if i and i in ids:
                        raise BuildError("%s: id %s defined by two drawings" % (self.name, i))
                    if i:
                        ids.add(i)
            out.append(d.defs_svg())
        for p, (x, y, w, h, d) in sorted(placed.items()):
            out.append(d.part_svg(p, x, y, w, h))
        out.append("</svg>")
        return "\n".join(out)

    def atlas_text(self, width, height, placed):
        lines = ["", self.page_name(), "size: %d,%d" % (width, height), "format: RGBA8888",
                 "filter: Linear,Linear", "repeat: none"]
        for p in sorted(placed):
            x, y, w, h, _ = placed[p]
            lines.append(p)
            if self.style == "new":
                lines.append("  bounds: %d,%d,%d,%d" % (x, y, w, h))
            else:
                lines += ["  rotate: false", "  xy: %d, %d" % (x, y), "  size: %d, %d" % (w, h),
                          "  orig: %d, %d" % (w, h), "  offset: 0, 0", "  index: -1"]
        return "\n".join(lines) + "\n"

    def _curve(self, entry, curve):
        c = CURVES.get(curve, curve) if isinstance(curve, str) else curve
        if c is None:
            return
        if c == "stepped":
            entry["curve"] = "stepped"
        elif self.style == "new":
            entry["curve"], entry["c2"], entry["c3"], entry["c4"] = [_fmt(v) for v in c]
        else:
            entry["curve"] = [_fmt(v) for v in c]

    def _anim_json(self, a):
        new = self.style == "new"
        out = {}
        bones = {}
        for bname, tls in a.bones.items():
            bj = {}
            for kind, keys in tls.items():
                arr = []
                for i, (t, v, c) in enumerate(keys):
                    e = {}
                    if t or not new:
                        e["time"] = _fmt(t)
                    if kind == "rotate":
                        e["value" if new else "angle"] = _fmt(v[0])
                    else:
                        dx = 1 if kind == "scale" else 0
                        if not new or _fmt(v[0]) != dx:
                            e["x"] = _fmt(v[0])
                        if not new or _fmt(v[1]) != dx:
                            e["y"] = _fmt(v[1])
                    if i + 1 < len(keys):
                        # the file keeps the curve on the key the segment leaves
                        self._curve(e, keys[i + 1][2])
                    arr.append(e)
                bj[kind] = arr
            bones[bname] = bj
        slots = {}
        for sname, tls in a.slots.items():
            sj = {}
            if "attachment" in tls:
                sj["attachment"] = [dict(({"time": _fmt(t)} if (t or not new) else {}), name=n)
                                    for t, n in tls["attachment"]]
            if "color" in tls:
                arr = []
                keys = tls["color"]
                for i, (t, v, c) in enumerate(keys):
                    e = {"time": _fmt(t)} if (t or not new) else {}
                    e["color"] = v[0]
                    if i + 1 < len(keys):
                        self._curve(e, keys[i + 1][2])
                    arr.append(e)
                sj["color"] = arr
            slots[sname] = sj
        if bones:
            out["bones"] = bones
        if slots:
            out["slots"] = slots
        return out

    def to_json(self, placed):
        new = self.style == "new"
        world = {b.name: self._to_skel(b.pivot) for b in self.bones}
        bones = []
        for b in self.bones:
            e = {"name": b.name}
            if b.parent:
                e["parent"] = b.parent
                px, py = world[b.parent]
            else:
                px, py = 0.0, 0.0
            x, y = world[b.name][0] - px, world[b.name][1] - py
            if x or not new:
                e["x"] = _fmt(x)
            if y or not new:
                e["y"] = _fmt(y)
            bones.append(e)
        slots, skin = [], {}
        lo = [1e9, 1e9]
        hi = [-1e9, -1e9]
        for s in self.slots:
            e = {"name": s.name, "bone": s.bone}
            if s.color != "ffffffff":
                e["color"] = s.color
            if s.setup:
                e["attachment"] = s.setup
            if s.blend != "normal":
                e["blend"] = s.blend
            slots.append(e)
            bx, by = world[s.bone]
            atts = {}
            for a in s.attachments:
                _, (x, y, w, h) = s.drawing.parts[a]
                cx, cy = self._to_skel((x + w / 2.0, y + h / 2.0))
                rw, rh = placed[a][2], placed[a][3]
                atts[a] = {"x": _fmt(cx - bx), "y": _fmt(cy - by), "width": rw, "height": rh}
                if s.setup == a:
                    lo = [min(lo[0], cx - rw / 2.0), min(lo[1], cy - rh / 2.0)]
                    hi = [max(hi[0], cx + rw / 2.0), max(hi[1], cy + rh / 2.0)]
            skin[s.name] = atts
        meta = {"hash": "", "version": "1.0", "x": _fmt(lo[0]), "y": _fmt(lo[1]),
                "width": _fmt(hi[0] - lo[0]), "height": _fmt(hi[1] - lo[1]), "images": "./"}
        doc = {"skeleton": meta, "bones": bones, "slots": slots}
        doc["skins"] = [{"name": "default", "attachments": skin}] if new else {"default": skin}
        doc["animations"] = {a.name: self._anim_json(a) for a in self.anims}
        for a in self.anims:
            if a.duration() <= 0:
                raise BuildError("%s: animation %s has no length" % (self.name, a.name))
        text = json.dumps(doc, indent=1, separators=(",", ": "))
        meta["hash"] = hashlib.sha1(text.encode()).hexdigest()[:16]
        return json.dumps(doc, indent=1, separators=(",", ": ")) + "\n"


_drawings = {}


def _drawing(path):
    if path not in _drawings:
        _drawings[path] = Drawing(path)
    return _drawings[path]


class Character:
    """A drawing plus its rig, loaded from assets/characters/<name>.svg and <name>.py.
    The rig module defines ORIGIN, BONES [(name, parent, (x, y))] and SLOTS
    [(slot, bone, setup attachment, [other attachments], optional colour)], and may
    define helper functions for its animations."""

    def __init__(self, name):
        self.name = name
        path = os.path.join(CHAR_DIR, name + ".py")
        env = {"__name__": "character_" + name}
        exec(compile(read_text(path), path, "exec"), env)
        self.rig = env
        # Two rigs may share one drawing (SVG = "other.svg").
        self.drawing = _drawing(os.path.join(CHAR_DIR, env.get("SVG", name + ".svg")))

    def skeleton(self, name, scale=1.0, style="new", skip=()):
        sk = Skeleton(name, scale, style)
        sk.use_drawing(self.drawing)
        sk.origin = self.rig["ORIGIN"]
        for bname, parent, pivot in self.rig["BONES"]:
            if isinstance(pivot[0], str):
                # (part, fx, fy): a point at fractions of a part's box
                _, (x, y, w, h) = self.drawing.parts[pivot[0]]
                pivot = (x + w * pivot[1], y + h * pivot[2])
            sk.bone(bname, parent, pivot)
        for entry in self.rig["SLOTS"]:
            sname, bone, setup = entry[0], entry[1], entry[2]
            others = entry[3] if len(entry) > 3 else ()
            color = entry[4] if len(entry) > 4 else "ffffffff"
            if sname in skip:
                continue
            sk.slot(sname, bone, setup, others, color)
        sk.character = self
        return sk

    def __getattr__(self, key):
        try:
            return self.rig[key]
        except KeyError:
            raise AttributeError("character %s has no %s" % (self.name, key))


def load_description(path):
    """Runs a skeleton description; it must leave its Skeleton in SKELETON."""
    cache = {}

    def character(name):
        if name not in cache:
            cache[name] = Character(name)
        return cache[name]

    env = {"character": character, "Skeleton": Skeleton, "Drawing": Drawing, "CHAR_DIR": CHAR_DIR,
           "math": math, "__name__": "skeleton_description"}
    _drawings.clear()
    exec(compile(read_text(path), path, "exec"), env)
    sk = env.get("SKELETON")
    if not isinstance(sk, Skeleton):
        raise BuildError("%s: no SKELETON defined" % path)
    return sk


def build(path):
    """Returns (skeleton, json text, atlas text, page svg, page size) for a description."""
    sk = load_description(path)
    width, height, placed = sk.pack()
    return sk, sk.to_json(placed), sk.atlas_text(width, height, placed), sk.page_svg(width, height, placed), (width, height)
