"""Poses a skeleton JSON at a moment of one of its animations, the way the game's
runtime reads the format, and draws poses as SVG for the previews and the contact
sheet. Reads both the older (object skins, "angle", curve arrays) and the newer
(array skins, "value", curve/c2/c3/c4) layouts."""
import base64
import math


def parse_atlas(text):
    """{region: (page, x, y, w, h)} and {page: (w, h)} from .atlas text."""
    regions, pages = {}, {}
    page, region = None, None
    expect_page = True
    for raw in text.splitlines():
        line = raw.strip()
        if not line:
            expect_page, region = True, None
            continue
        if ":" in line:
            key, val = (s.strip() for s in line.split(":", 1))
            nums = [int(float(v)) for v in val.replace(" ", "").split(",")] if key in ("size", "xy", "bounds") else None
            if region is None and page is not None and key == "size":
                pages[page] = tuple(nums)
            elif region is not None:
                r = regions[region]
                if key == "xy":
                    r[1], r[2] = nums
                elif key == "size":
                    r[3], r[4] = nums
                elif key == "bounds":
                    r[1], r[2], r[3], r[4] = nums
            continue
        if expect_page:
            page, expect_page = line, False
            pages.setdefault(page, (0, 0))
        else:
            region = line
            regions[region] = [page, 0, 0, 0, 0]
    return {k: tuple(v) for k, v in regions.items()}, pages


def _bezier(c, x):
    cx1, cy1, cx2, cy2 = c
    lo, hi = 0.0, 1.0
    for _ in range(40):
        s = (lo + hi) / 2
        bx = 3 * (1 - s) ** 2 * s * cx1 + 3 * (1 - s) * s * s * cx2 + s ** 3
        if bx < x:
            lo = s
        else:
            hi = s
    s = (lo + hi) / 2
    return 3 * (1 - s) ** 2 * s * cy1 + 3 * (1 - s) * s * s * cy2 + s ** 3


def _curve_of(key):
    c = key.get("curve")
    if c is None:
        return None
    if c == "stepped":
        return "stepped"
    if isinstance(c, list):
        return c
    if isinstance(c, (int, float)):
        return [c, key.get("c2", 0), key.get("c3", 1), key.get("c4", 1)]
    return None


def _sample(keys, t, read, mix):
    if not keys:
        return None
    if t <= keys[0].get("time", 0):
        return read(keys[0])
    for a, b in zip(keys, keys[1:]):
        ta, tb = a.get("time", 0), b.get("time", 0)
        if ta <= t < tb:
            c = _curve_of(a)
            if c == "stepped":
                return read(a)
            f = (t - ta) / (tb - ta) if tb > ta else 1.0
            if isinstance(c, list):
                f = _bezier(c, f)
            return mix(read(a), read(b), f)
    return read(keys[-1])


def _lerp(a, b, f):
    return tuple(x + (y - x) * f for x, y in zip(a, b))


def _lerp_angle(a, b, f):
    d = (b[0] - a[0] + 180.0) % 360.0 - 180.0
    return (a[0] + d * f,)


def _color(text):
    text = (text or "ffffffff").ljust(8, "f")
    return tuple(int(text[i:i + 2], 16) / 255.0 for i in range(0, 8, 2))


def mul(m, n):
    a, b, c, d, e, f = m
    A, B, C, D, E, F = n
    return (a * A + c * B, b * A + d * B, a * C + c * D, b * C + d * D, a * E + c * F + e, b * E + d * F + f)


def trs(x, y, rot, sx, sy):
    r = math.radians(rot)
    cs, sn = math.cos(r), math.sin(r)
    return (cs * sx, sn * sx, -sn * sy, cs * sy, x, y)


def skins_of(doc):
    skins = doc.get("skins", {})
    if isinstance(skins, list):
        for s in skins:
            if s.get("name") == "default":
                return s.get("attachments", {})
        return {}
    return skins.get("default", {})


def duration(anim):
    d = 0.0
    for group in ("bones", "slots"):
        for tls in anim.get(group, {}).values():
            for keys in tls.values():
                for k in keys:
                    d = max(d, k.get("time", 0))
    return d


def pose(doc, anim_name=None, t=0.0):
    """Draw list [(region name, matrix, width, height, alpha)] in skeleton space."""
    anim = doc.get("animations", {}).get(anim_name, {}) if anim_name else {}
    btl = anim.get("bones", {})
    world = {}
    for b in doc.get("bones", []):
        x, y, rot = b.get("x", 0), b.get("y", 0), b.get("rotation", 0)
        sx, sy = b.get("scaleX", 1), b.get("scaleY", 1)
        tl = btl.get(b["name"], {})
        v = _sample(tl.get("rotate", []), t, lambda k: (k.get("value", k.get("angle", 0)),), _lerp_angle)
        if v:
            rot += v[0]
        v = _sample(tl.get("translate", []), t, lambda k: (k.get("x", 0), k.get("y", 0)), _lerp)
        if v:
            x, y = x + v[0], y + v[1]
        v = _sample(tl.get("scale", []), t, lambda k: (k.get("x", 1), k.get("y", 1)), _lerp)
        if v:
            sx, sy = sx * v[0], sy * v[1]
        local = trs(x, y, rot, sx, sy)
        parent = b.get("parent")
        world[b["name"]] = mul(world[parent], local) if parent else local
    skin = skins_of(doc)
    stl = anim.get("slots", {})
    out = []
    for s in doc.get("slots", []):
        name = s.get("attachment")
        tl = stl.get(s["name"], {})
        keys = tl.get("attachment", [])
        for k in keys:
            if k.get("time", 0) <= t:
                name = k.get("name")
        col = _color(s.get("color"))
        c = _sample(tl.get("color", []), t, lambda k: _color(k.get("color")), _lerp)
        if c:
            col = c
        if not name:
            continue
        att = skin.get(s["name"], {}).get(name)
        if att is None or att.get("type", "region") != "region":
            continue
        region = att.get("path") or att.get("name") or name
        m = mul(world[s["bone"]], trs(att.get("x", 0), att.get("y", 0), att.get("rotation", 0),
                                     att.get("scaleX", 1), att.get("scaleY", 1)))
        out.append((region, m, att.get("width", 0), att.get("height", 0), col[3]))
    return out


def bounds(draws):
    xs, ys = [], []
    for _, m, w, h, _ in draws:
        for px, py in ((-w / 2, -h / 2), (w / 2, -h / 2), (w / 2, h / 2), (-w / 2, h / 2)):
            xs.append(m[0] * px + m[2] * py + m[4])
            ys.append(m[1] * px + m[3] * py + m[5])
    if not xs:
        return (0, 0, 0, 0)
    return (min(xs), min(ys), max(xs), max(ys))


def page_def(page_id, png_bytes, size):
    return ('<image id="%s" width="%d" height="%d" xlink:href="data:image/png;base64,%s"/>'
            % (page_id, size[0], size[1], base64.b64encode(png_bytes).decode()))


def draws_svg(draws, regions, page_ids, ox, oy, scale=1.0, flip=False):
    """SVG for a pose placed with its origin at (ox, oy) of a y-down picture."""
    parts = ['<g transform="translate(%g,%g) scale(%g,%g)">' % (ox, oy, -scale if flip else scale, -scale)]
    for region, m, w, h, alpha in draws:
        if region not in regions or alpha <= 0.001:
            continue
        page, rx, ry, rw, rh = regions[region]
        parts.append('<g transform="matrix(%g,%g,%g,%g,%g,%g) scale(1,-1)" opacity="%g">'
                     '<svg x="%g" y="%g" width="%g" height="%g" viewBox="%d %d %d %d" preserveAspectRatio="none">'
                     '<use xlink:href="#%s"/></svg></g>'
                     % (m[0], m[1], m[2], m[3], m[4], m[5], alpha, -w / 2, -h / 2, w, h, rx, ry, rw, rh,
                        page_ids[page]))
    parts.append("</g>")
    return "".join(parts)
