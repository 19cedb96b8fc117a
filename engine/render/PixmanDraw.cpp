#include "render/PixmanDraw.h"

#include <cstring>

#include "render/PixelFormat.h"
#include "render/TurnedBlit.h"

namespace yard::raster {

Box pixelBox(double x0, double y0, double x1, double y1, bool centres, int w, int h) {
    if (!(std::isfinite(x0) && std::isfinite(y0) && std::isfinite(x1) && std::isfinite(y1))) return {};
    auto clampd = [](double v, int hi) { return std::clamp(v, 0.0, double(hi)); };
    if (centres) {
        x0 -= 0.5;
        y0 -= 0.5;
        x1 -= 0.5;
        y1 -= 0.5;
        return {int(std::ceil(clampd(x0, w))), int(std::ceil(clampd(y0, h))), int(std::ceil(clampd(x1, w))),
                int(std::ceil(clampd(y1, h)))};
    }
    return {int(std::floor(clampd(x0, w))), int(std::floor(clampd(y0, h))), int(std::ceil(clampd(x1, w))),
            int(std::ceil(clampd(y1, h)))};
}

pixman_color_t premultiplied(Color4B c) {
    auto mul = [](unsigned v, unsigned a) { return uint16_t((v * a * 257 + 127) / 255); };
    return {mul(c.b, c.a), mul(c.g, c.a), mul(c.r, c.a), to16(c.a)};
}

pixman_op_t opFor(BlendFunc f) {
    // Textures are premultiplied, so "source alpha" factors behave as "one".
    if ((f.src == kOne || f.src == kSrcAlpha) && f.dst == kOneMinusSrcAlpha) return PIXMAN_OP_OVER;
    if ((f.src == kOne || f.src == kSrcAlpha) && f.dst == kOne) return PIXMAN_OP_ADD;
    if (f.src == kZero && f.dst == kOneMinusSrcAlpha) return PIXMAN_OP_OUT_REVERSE;
    if (f.src == kDstColor && f.dst == kOneMinusSrcAlpha) return PIXMAN_OP_MULTIPLY;
    if (f.src == kOne && f.dst == kOneMinusSrcColor) return PIXMAN_OP_SCREEN;
    return PIXMAN_OP_OVER;
}

// A tint cannot go into a component-alpha mask for "over": that would weaken the
// destination per channel by the tinted colour instead of by the source's alpha.
// So "over" is split into erasing by the tinted alpha, then adding the tinted
// colour, which is exactly one minus source alpha blending of the tinted source.
void compositeTinted(pixman_op_t op, pixman_image_t* src, int srcX, int srcY, pixman_image_t* coverage, Color4B tint,
                     pixman_image_t* dst, const Box& box) {
    if (tint.a == 0 || box.empty()) return;
    const int w = box.w(), h = box.h();
    auto draw = [&](pixman_op_t o, pixman_image_t* s, int sx, int sy, pixman_image_t* m) {
        pixman_image_composite32(o, s, m, dst, sx, sy, 0, 0, box.x0, box.y0, w, h);
    };
    const bool white = tint.r == 255 && tint.g == 255 && tint.b == 255;
    const bool tinted = !white && op != PIXMAN_OP_OUT_REVERSE;
    if (tint.a == 255 && !tinted) {
        draw(op, src, srcX, srcY, coverage);
        return;
    }

    Pix colourMask;
    if (tinted) {
        Pix colour = solid(premultiplied(tint));
        if (coverage) {
            colourMask = Pix(pixman_image_create_bits(kPixmanRGBA, w, h, nullptr, 0));
            if (!colourMask) return;
            pixman_image_composite32(PIXMAN_OP_SRC, colour.get(), coverage, colourMask.get(), 0, 0, 0, 0, 0, 0, w, h);
        } else {
            colourMask = std::move(colour);
        }
        pixman_image_set_component_alpha(colourMask.get(), 1);
    }

    Pix ownAlpha;
    pixman_image_t* alphaMask = coverage;
    if (tint.a != 255) {
        Pix alpha = solid({0, 0, 0, to16(tint.a)});
        if (coverage) pixman_image_composite32(PIXMAN_OP_IN, alpha.get(), nullptr, coverage, 0, 0, 0, 0, 0, 0, w, h);
        else ownAlpha = std::move(alpha), alphaMask = ownAlpha.get();
    }

    if (!tinted) {
        draw(op, src, srcX, srcY, alphaMask);
        return;
    }
    switch (op) {
    case PIXMAN_OP_ADD: draw(PIXMAN_OP_ADD, src, srcX, srcY, colourMask.get()); break;
    case PIXMAN_OP_OVER:
        draw(PIXMAN_OP_OUT_REVERSE, src, srcX, srcY, alphaMask);
        draw(PIXMAN_OP_ADD, src, srcX, srcY, colourMask.get());
        break;
    default: {
        Pix tmp(pixman_image_create_bits(kPixmanRGBA, w, h, nullptr, 0));
        if (!tmp) return;
        pixman_image_composite32(PIXMAN_OP_SRC, src, colourMask.get(), tmp.get(), srcX, srcY, 0, 0, 0, 0, w, h);
        draw(op, tmp.get(), 0, 0, nullptr);
        break;
    }
    }
}

bool setTransform(pixman_image_t* img, const Map& toSource) {
    pixman_f_transform f;
    f.m[0][0] = toSource.a;
    f.m[0][1] = toSource.c;
    f.m[0][2] = toSource.tx;
    f.m[1][0] = toSource.b;
    f.m[1][1] = toSource.d;
    f.m[1][2] = toSource.ty;
    f.m[2][0] = 0;
    f.m[2][1] = 0;
    f.m[2][2] = 1;
    pixman_transform_t t;
    if (!pixman_transform_from_pixman_f_transform(&t, &f)) return false;
    return pixman_image_set_transform(img, &t);
}

Pix regionView(pixman_image_t* src, int x0, int y0, int w, int h) {
    uint32_t* data = pixman_image_get_data(src);
    pixman_format_code_t fmt = pixman_image_get_format(src);
    if (!data || PIXMAN_FORMAT_BPP(fmt) != 32) return {};
    if (fmt == kPixmanTrueRGBA) fmt = kPixmanRGBA;  // the same bytes as ours
    int stride = pixman_image_get_stride(src);
    uint32_t* origin = data + size_t(y0) * size_t(stride / 4) + size_t(x0);
    return Pix(pixman_image_create_bits(fmt, w, h, origin, stride));
}

namespace {

// Turned pictures of our own pixel layout under the common blends go through our
// own bilinear walk (TurnedBlit.h), straight on the pixels of the region: no
// picture of its own is made for it. False leaves the draw to pixman.
bool turnedBlit(pixman_image_t* src, int rx0, int ry0, int rw, int rh, pixman_image_t* dst, const BlitPixels& to,
                const Box& box, const Map& toSource, Color4B tint, pixman_op_t op) {
    BlitOp blit;
    switch (op) {
    case PIXMAN_OP_OVER: blit = BlitOp::Over; break;
    case PIXMAN_OP_ADD: blit = BlitOp::Add; break;
    case PIXMAN_OP_OUT_REVERSE: blit = BlitOp::Erase; break;
    default: return false;
    }
    const pixman_format_code_t fmt = pixman_image_get_format(src);
    uint32_t* data = pixman_image_get_data(src);
    if (!data || (fmt != kPixmanRGBA && fmt != kPixmanTrueRGBA) || pixman_image_get_format(dst) != kPixmanRGBA)
        return false;
    if (tint.a == 0) return true;
    const int stride = pixman_image_get_stride(src) / 4;
    const BlitPixels from{data + size_t(ry0) * size_t(stride) + size_t(rx0), stride, rw, rh};
    auto mul = [](unsigned v, unsigned a) { return uint8_t((v * a + 127) / 255); };
    const uint8_t scale[4] = {mul(tint.r, tint.a), mul(tint.g, tint.a), mul(tint.b, tint.a), tint.a};
    const double m[6] = {toSource.a, toSource.b, toSource.c, toSource.d, toSource.tx, toSource.ty};
    return blitTurned(from, to, box.x0, box.y0, box.x1, box.y1, m, scale, blit);
}

BlitPixels pixelsOf(pixman_image_t* img) {
    return {pixman_image_get_data(img), pixman_image_get_stride(img) / 4, pixman_image_get_width(img),
            pixman_image_get_height(img)};
}

// Whether the walk borders its source for a box of `area` pixels, as blit() in
// TurnedBlit.cpp decides. Its two walks round a row's start differently, so a band
// of rows is walked exactly as in the whole box only when it makes the same choice.
bool walkBorders(int rw, int rh, int64_t area) {
    const int64_t pw = int64_t(rw) + 2, ph = int64_t(rh) + 2;
    return pw * ph <= 4 * area + 16384 && pw <= 16384;
}

bool turnedBlitClipped(pixman_image_t* src, int rx0, int ry0, int rw, int rh, pixman_image_t* dst, const Box& box,
                       const Map& toSource, Color4B tint, pixman_op_t op, const Clip* clip) {
    const BlitPixels to = pixelsOf(dst);
    auto inClip = [&](const Box& b) {
        pixman_box32_t pb{b.x0, b.y0, b.x1, b.y1};
        return pixman_region32_contains_rectangle(const_cast<pixman_region32_t*>(clip->region), &pb) ==
               PIXMAN_REGION_IN;
    };
    if (!clip || !to.pixels || inClip(box)) return turnedBlit(src, rx0, ry0, rw, rh, dst, to, box, toSource, tint, op);

    // Each row of the walk depends on the box's columns and on that row only: the
    // rows the clip meets are walked, over the box's whole width, into a copy of the
    // frame, and the clipped part of them is kept.
    std::vector<std::pair<int, int>> bands;
    for (const PixelRect& r : *clip->rects) {
        int y0 = std::max(box.y0, r.y), y1 = std::min(box.y1, r.y + r.h);
        if (y1 > y0 && r.x < box.x1 && r.x + r.w > box.x0) bands.push_back({y0, y1});
    }
    if (bands.empty()) return true;
    std::sort(bands.begin(), bands.end());
    const bool borders = walkBorders(rw, rh, int64_t(box.w()) * box.h());
    std::vector<std::pair<int, int>> merged;
    for (auto band : bands) {
        if (borders && !walkBorders(rw, rh, int64_t(box.w()) * (band.second - band.first))) {
            // Grown (inside the box) to the height at which the walk borders again.
            const int64_t need = ((int64_t(rw) + 2) * (int64_t(rh) + 2) - 16384 + 4 * box.w() - 1) / (4 * box.w());
            int grow = int(std::min<int64_t>(need, box.h())) - (band.second - band.first);
            band.second = std::min(box.y1, band.second + std::max(grow, 0));
            band.first = std::max(box.y0, std::min(band.first, band.second - int(std::min<int64_t>(need, box.h()))));
        }
        if (!merged.empty() && band.first <= merged.back().second)
            merged.back().second = std::max(merged.back().second, band.second);
        else merged.push_back(band);
    }

    std::vector<uint32_t>& scratch = *clip->scratch;
    const size_t stride = size_t(to.stride);
    if (scratch.size() < stride * size_t(to.height)) scratch.resize(stride * size_t(to.height));
    auto copyRows = [&](uint32_t* into, const uint32_t* from, int x0, int y0, int x1, int y1) {
        for (int y = y0; y < y1; ++y)
            std::memcpy(into + size_t(y) * stride + size_t(x0), from + size_t(y) * stride + size_t(x0),
                        size_t(x1 - x0) * 4);
    };
    const BlitPixels copy{scratch.data(), to.stride, to.width, to.height};
    for (auto [y0, y1] : merged) {
        const Box rows{box.x0, y0, box.x1, y1};
        if (inClip(rows)) {
            // False comes from the picture and the mapping only, so from the first band if at all.
            if (!turnedBlit(src, rx0, ry0, rw, rh, dst, to, rows, toSource, tint, op)) return false;
            continue;
        }
        copyRows(scratch.data(), to.pixels, rows.x0, rows.y0, rows.x1, rows.y1);
        if (!turnedBlit(src, rx0, ry0, rw, rh, dst, copy, rows, toSource, tint, op)) return false;
        for (const PixelRect& r : *clip->rects) {
            int x0 = std::max(rows.x0, r.x), ya = std::max(rows.y0, r.y);
            int x1 = std::min(rows.x1, r.x + r.w), yb = std::min(rows.y1, r.y + r.h);
            if (x1 > x0 && yb > ya) copyRows(to.pixels, scratch.data(), x0, ya, x1, yb);
        }
    }
    return true;
}

// Whether every pixel on the border of the region is fully transparent (false for a
// picture not of our layout).
bool clearBorder(pixman_image_t* src, int x0, int y0, int w, int h) {
    const pixman_format_code_t fmt = pixman_image_get_format(src);
    const uint32_t* data = pixman_image_get_data(src);
    if (!data || (fmt != kPixmanRGBA && fmt != kPixmanTrueRGBA) || w <= 0 || h <= 0) return false;
    const size_t stride = size_t(pixman_image_get_stride(src) / 4);
    auto clear = [&](int x, int y) {
        uint8_t px[4];
        std::memcpy(px, data + size_t(y) * stride + size_t(x), 4);
        return px[3] == 0;
    };
    for (int x = x0; x < x0 + w; ++x)
        if (!clear(x, y0) || !clear(x, y0 + h - 1)) return false;
    for (int y = y0; y < y0 + h; ++y)
        if (!clear(x0, y) || !clear(x0 + w - 1, y)) return false;
    return true;
}

}  // namespace

// Turned quads go through the turned walk where it applies; whole-pixel placements
// at scale 1 are straight copies; the rest is pixman's transformed composite.
void drawMapped(pixman_image_t* dst, int dstW, int dstH, pixman_image_t* src, int w, int h, double sx0, double sy0,
                double sx1, double sy1, const Map& toPx, Color4B tint, pixman_op_t op, const Clip* clip) {
    sx0 = std::max(sx0, 0.0);
    sy0 = std::max(sy0, 0.0);
    sx1 = std::min(sx1, double(w));
    sy1 = std::min(sy1, double(h));
    if (!(sx1 > sx0 && sy1 > sy0)) return;
    if (std::fabs(toPx.det()) < 1e-12) return;

    double px[4], py[4];
    toPx.apply(sx0, sy0, px[0], py[0]);
    toPx.apply(sx1, sy0, px[1], py[1]);
    toPx.apply(sx0, sy1, px[2], py[2]);
    toPx.apply(sx1, sy1, px[3], py[3]);
    const bool axis = toPx.isAxisAligned();
    Box box = pixelBox(*std::min_element(px, px + 4), *std::min_element(py, py + 4), *std::max_element(px, px + 4),
                       *std::max_element(py, py + 4), axis, dstW, dstH);
    if (box.empty()) return;

    int rx0 = int(std::floor(sx0)), ry0 = int(std::floor(sy0));
    int rx1 = int(std::ceil(sx1)), ry1 = int(std::ceil(sy1));
    Map regionMap = toPx * Map(1, 0, 0, 1, rx0, ry0);
    if (axis) {
        // An upright picture at scale 1 lands on the whole pixels of its box.
        double dx, dy;
        regionMap.wholePixelShift(dx, dy);
        regionMap.tx += dx, regionMap.ty += dy;
    }
    // Turned pictures go through the turned walk; so do mirrored and quarter-turned
    // upright ones, which pixman samples on its slow general path, where the walk's
    // clear surround gives what pixman's repeated edge would (the exact ones sample
    // only inside the region; the others have a clear border).
    const bool walk = !axis || (!regionMap.isUpright() &&
                                (regionMap.isPixelExact() || clearBorder(src, rx0, ry0, rx1 - rx0, ry1 - ry0)));
    if (walk && (axis || !regionMap.isPixelExact()) &&
        turnedBlitClipped(src, rx0, ry0, rx1 - rx0, ry1 - ry0, dst, box, regionMap.inverse(), tint, op, clip))
        return;
    Pix view = regionView(src, rx0, ry0, rx1 - rx0, ry1 - ry0);
    pixman_image_t* sampled = view ? view.get() : src;
    Map regionToPx = view ? regionMap : toPx;

    if (regionToPx.isIdentityLinear() && regionToPx.isPixelExact() && view) {
        // Whole-pixel placement at scale 1: a straight copy, pixman's fastest path.
        int srcX = box.x0 - int(std::lround(regionToPx.tx));
        int srcY = box.y0 - int(std::lround(regionToPx.ty));
        compositeTinted(op, sampled, srcX, srcY, nullptr, tint, dst, box);
        return;
    }
    const bool exact = regionToPx.isPixelExact();
    if (!setTransform(sampled, regionToPx.inverse())) return;
    pixman_image_set_filter(sampled, exact ? PIXMAN_FILTER_NEAREST : PIXMAN_FILTER_BILINEAR, nullptr, 0);
    // Inside an upright quad the edge pixels are repeated so the picture does not
    // fade at its border; a turned quad fades there, which smooths its edges.
    pixman_image_set_repeat(sampled, axis ? PIXMAN_REPEAT_PAD : PIXMAN_REPEAT_NONE);
    compositeTinted(op, sampled, box.x0, box.y0, nullptr, tint, dst, box);
    if (!view) {
        pixman_image_set_transform(src, nullptr);
        pixman_image_set_repeat(src, PIXMAN_REPEAT_NONE);
        pixman_image_set_filter(src, PIXMAN_FILTER_NEAREST, nullptr, 0);
    }
}

Map quadMap(Rect srcPx, Rect localRect, bool flipX, bool flipY) {
    double sx = double(localRect.size.width) / srcPx.size.width;
    double sy = double(localRect.size.height) / srcPx.size.height;
    Map m;
    if (flipX) m.a = -sx, m.tx = double(localRect.maxX()) + srcPx.minX() * sx;
    else m.a = sx, m.tx = double(localRect.minX()) - srcPx.minX() * sx;
    if (flipY) m.d = sy, m.ty = double(localRect.minY()) - srcPx.minY() * sy;
    else m.d = -sy, m.ty = double(localRect.maxY()) + srcPx.minY() * sy;
    return m;
}

}  // namespace yard::raster
