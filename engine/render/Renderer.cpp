#include "render/Renderer.h"

#include <pixman.h>

#include <algorithm>
#include <atomic>
#include <cmath>
#include <cstring>

#include "base/Log.h"
#include "render/PixelFormat.h"
#include "render/Texture.h"
#include "render/TurnedBlit.h"

namespace yard {
namespace {

// Transforms are composed in double so that whole-pixel placements stay exact.
struct Map {
    double a = 1, b = 0, c = 0, d = 1, tx = 0, ty = 0;
    Map() = default;
    Map(double a_, double b_, double c_, double d_, double tx_, double ty_)
        : a(a_), b(b_), c(c_), d(d_), tx(tx_), ty(ty_) {}
    explicit Map(const Affine& f) : a(f.a), b(f.b), c(f.c), d(f.d), tx(f.tx), ty(f.ty) {}
    Map operator*(const Map& o) const {
        return {a * o.a + c * o.b, b * o.a + d * o.b,        a * o.c + c * o.d,
                b * o.c + d * o.d, a * o.tx + c * o.ty + tx, b * o.tx + d * o.ty + ty};
    }
    double det() const { return a * d - b * c; }
    Map inverse() const {
        double id = 1.0 / det();
        Map r{d * id, -b * id, -c * id, a * id, 0, 0};
        r.tx = -(r.a * tx + r.c * ty);
        r.ty = -(r.b * tx + r.d * ty);
        return r;
    }
    void apply(double x, double y, double& ox, double& oy) const {
        ox = a * x + c * y + tx;
        oy = b * x + d * y + ty;
    }
    double scaleBound() const { return std::max({std::fabs(a), std::fabs(b), std::fabs(c), std::fabs(d)}); }
    // Maps whole pixels onto whole pixels: a quarter-turn or mirror at scale 1 on a
    // whole-pixel offset, where nearest sampling is exact and bilinear would blur.
    bool isPixelExact() const {
        auto unit = [](double v) { return std::fabs(v) < 1e-6 || std::fabs(std::fabs(v) - 1) < 1e-6; };
        auto whole = [](double v) { return std::fabs(v - std::round(v)) < 1e-4; };
        return unit(a) && unit(b) && unit(c) && unit(d) && std::fabs(std::fabs(det()) - 1) < 1e-6 && whole(tx) &&
               whole(ty);
    }
    bool isIdentityLinear() const {
        return std::fabs(a - 1) < 1e-6 && std::fabs(d - 1) < 1e-6 && std::fabs(b) < 1e-6 && std::fabs(c) < 1e-6;
    }
    // Edges stay horizontal and vertical (any scale, mirror or quarter turn).
    bool isAxisAligned() const {
        double eps = 1e-6 * scaleBound();
        return (std::fabs(b) <= eps && std::fabs(c) <= eps) || (std::fabs(a) <= eps && std::fabs(d) <= eps);
    }
};

struct Box {
    int x0 = 0, y0 = 0, x1 = 0, y1 = 0;
    bool empty() const { return x1 <= x0 || y1 <= y0; }
    int w() const { return x1 - x0; }
    int h() const { return y1 - y0; }
};

// Pixel box of a rectangle in target pixels, clipped to the surface. Axis-aligned
// quads cover the pixels whose centres they contain (so abutting quads neither gap
// nor overlap); others take every touched pixel and rely on their soft edges.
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

class Pix {
public:
    Pix() = default;
    explicit Pix(pixman_image_t* p) : p_(p) {}
    ~Pix() {
        if (p_) pixman_image_unref(p_);
    }
    Pix(const Pix&) = delete;
    Pix& operator=(const Pix&) = delete;
    Pix(Pix&& o) noexcept : p_(o.p_) { o.p_ = nullptr; }
    Pix& operator=(Pix&& o) noexcept {
        std::swap(p_, o.p_);
        return *this;
    }
    pixman_image_t* get() const { return p_; }
    explicit operator bool() const { return p_ != nullptr; }

private:
    pixman_image_t* p_ = nullptr;
};

inline uint16_t to16(unsigned v8) { return uint16_t(v8 * 257); }

// Straight colour to premultiplied, as pixman's 16-bit colour, red and blue
// swapped to match the labelling of our pixels (PixelFormat.h).
pixman_color_t premultiplied(Color4B c) {
    auto mul = [](unsigned v, unsigned a) { return uint16_t((v * a * 257 + 127) / 255); };
    return {mul(c.b, c.a), mul(c.g, c.a), mul(c.r, c.a), to16(c.a)};
}

Pix solid(pixman_color_t c) { return Pix(pixman_image_create_solid_fill(&c)); }

pixman_op_t opFor(BlendFunc f) {
    // Textures are premultiplied, so "source alpha" factors behave as "one".
    if ((f.src == kOne || f.src == kSrcAlpha) && f.dst == kOneMinusSrcAlpha) return PIXMAN_OP_OVER;
    if ((f.src == kOne || f.src == kSrcAlpha) && f.dst == kOne) return PIXMAN_OP_ADD;
    if (f.src == kZero && f.dst == kOneMinusSrcAlpha) return PIXMAN_OP_OUT_REVERSE;
    if (f.src == kDstColor && f.dst == kOneMinusSrcAlpha) return PIXMAN_OP_MULTIPLY;
    if (f.src == kOne && f.dst == kOneMinusSrcColor) return PIXMAN_OP_SCREEN;
    return PIXMAN_OP_OVER;
}

// Composites `src` (set up with its transform) onto `dst` within `box`, through an
// optional a8 coverage mask laid over the box (it is scaled in place), multiplied
// by the straight tint whose alpha is the opacity.
//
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

// A picture of its own over the pixels of `src` inside the given region, so that
// sampling, edge padding and the transform touch only that region and never the
// shared image. Empty when the source is not a 32-bit pixel image.
Pix regionView(pixman_image_t* src, int x0, int y0, int w, int h) {
    uint32_t* data = pixman_image_get_data(src);
    pixman_format_code_t fmt = pixman_image_get_format(src);
    if (!data || PIXMAN_FORMAT_BPP(fmt) != 32) return {};
    if (fmt == kPixmanTrueRGBA) fmt = kPixmanRGBA;  // the same bytes as ours
    int stride = pixman_image_get_stride(src);
    uint32_t* origin = data + size_t(y0) * size_t(stride / 4) + size_t(x0);
    return Pix(pixman_image_create_bits(fmt, w, h, origin, stride));
}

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

// The pixels a clipped redraw may change (the frame's damage). Pixman draws are
// clipped by the frame's clip region; the turned walk, whose fixed-point steps
// start at the left edge of its box, always walks its whole box, into a copy of
// the frame when the box leaves the clip, of which only the clipped part is kept.
}  // namespace

struct RenderClip {
    const std::vector<PixelRect>* rects = nullptr;
    const pixman_region32_t* region = nullptr;  // their union
    std::vector<uint32_t>* scratch = nullptr;
};

namespace {
using Clip = RenderClip;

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

// Draws the rectangle `cs` of source pixels of `src` (w × h) mapped onto the target
// by `toPx`.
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
    if (!axis) {
        const Map turned = toPx * Map(1, 0, 0, 1, rx0, ry0);
        if (!turned.isPixelExact() &&
            turnedBlitClipped(src, rx0, ry0, rx1 - rx0, ry1 - ry0, dst, box, turned.inverse(), tint, op, clip))
            return;
    }
    Pix view = regionView(src, rx0, ry0, rx1 - rx0, ry1 - ry0);
    pixman_image_t* sampled = view ? view.get() : src;
    Map regionToPx = view ? toPx * Map(1, 0, 0, 1, rx0, ry0) : toPx;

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

// Source pixels (rows down) onto the local rectangle (y up), mirrored on request.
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

inline pixman_point_fixed_t fixedPoint(double x, double y) {
    return {pixman_double_to_fixed(x), pixman_double_to_fixed(y)};
}

// Pixman's fixed point holds ±32767 pixels; triangles beyond that are not drawn.
constexpr double kMaxTrianglePx = 30000.0;

}  // namespace

// ---- Surface

namespace {
std::atomic<uint64_t> gSurfaceIds{0};
}

Surface::Surface(int widthPx, int heightPx, Rect view) : view_(view), id_(++gSurfaceIds) {
    image_.width = std::max(widthPx, 0);
    image_.height = std::max(heightPx, 0);
    if (image_.empty()) {
        image_ = Image{};
        return;
    }
    image_.pixels.assign(size_t(image_.width) * size_t(image_.height) * 4, 0);
    pix_ = pixman_image_create_bits(kPixmanRGBA, image_.width, image_.height,
                                    reinterpret_cast<uint32_t*>(image_.pixels.data()), image_.width * 4);
}

Surface::~Surface() {
    if (pix_) pixman_image_unref(pix_);
}

Affine Surface::unitsToPixels() const {
    Rect v = view_.empty() ? Rect(0, 0, float(width()), float(height())) : view_;
    float sx = float(width()) / v.size.width, sy = float(height()) / v.size.height;
    Affine m;
    m.a = sx;
    m.d = -sy;
    m.tx = -v.minX() * sx;
    m.ty = float(height()) + v.minY() * sy;
    return m;
}

void Surface::clear(Color4B c) {
    ++version_;
    if (image_.empty()) return;
    auto mul = [](unsigned v, unsigned a) { return uint8_t((v * a + 127) / 255); };
    uint8_t px[4] = {mul(c.r, c.a), mul(c.g, c.a), mul(c.b, c.a), c.a};
    uint32_t word;
    std::memcpy(&word, px, 4);
    auto* p = reinterpret_cast<uint32_t*>(image_.pixels.data());
    std::fill(p, p + size_t(image_.width) * size_t(image_.height), word);
}

Color4B Surface::pixel(int x, int yFromBottom) const {
    int y = image_.height - 1 - yFromBottom;
    if (x < 0 || x >= image_.width || yFromBottom < 0 || y < 0) return {};
    const uint8_t* p = image_.row(y) + size_t(x) * 4;
    return {p[0], p[1], p[2], p[3]};
}

// One recorded draw into the frame, replayed by endFrame.
struct Renderer::Command {
    enum Kind : uint8_t { Texture, Pixman, Surface, Triangles, Fill } kind = Texture;
    const yard::Texture* tex = nullptr;
    pixman_image_t* pix = nullptr;
    const yard::Surface* surface = nullptr;
    uint64_t surfaceVersion = 0;
    int w = 0, h = 0;
    Rect srcPx, localRect;
    Affine toTarget;
    Color4B color;
    BlendFunc blend;
    bool flipX = false, flipY = false;
    size_t firstVertex = 0, vertexCount = 0;
    PixelRect box;
};

struct Renderer::Tracking {
    yard::Surface* frame = nullptr;  // while a frame is written down
    Color4B background;
    std::vector<Command> commands;
    std::vector<Vertex> vertices;
    DrawList last, now;
    bool haveLast = false;
    uint64_t lastId = 0, lastVersion = 0;
    Color4B lastBackground;
    uint64_t uncertain = 0;  // draws whose pixels cannot be told apart
    bool warnedStale = false;
    // The clip while replaying.
    const yard::Surface* clipped = nullptr;
    std::vector<PixelRect> clipRects;
    std::vector<uint32_t> scratch;
    RenderClip clip;
    // The backdrop: the frame as its first `backdropLength` entries alone draw it
    // (the big pictures at the back), kept up to date the way the frame is. A damaged
    // pixel of the frame is then one copy from it and the draws above those.
    std::unique_ptr<yard::Surface> backdrop;
    DrawList backdropList;  // the entries it shows
    bool haveBackdrop = false;

    const RenderClip* clipFor(const yard::Surface* t) const { return clipped && t == clipped ? &clip : nullptr; }
};

// ---- Renderer

Renderer::Renderer() = default;
Renderer::~Renderer() = default;

Renderer::Tracking* Renderer::tracking() {
    if (!tracking_) tracking_ = std::make_unique<Tracking>();
    return tracking_.get();
}

void Renderer::pushTarget(Surface* s) { targets_.push_back(s); }

void Renderer::popTarget() {
    if (!targets_.empty()) targets_.pop_back();
}

Surface* Renderer::target() const { return targets_.empty() ? nullptr : targets_.back(); }

void Renderer::drawTextureNow(const Texture& tex, Rect srcPx, Rect localRect, const Affine& toTarget, Color4B color,
                              BlendFunc blend, bool flipX, bool flipY) {
    Surface* t = target();
    if (!t || !t->pixman() || !tex.pixman() || srcPx.empty() || localRect.empty()) return;
    // Only the visible part is sampled; a clear pixel changes nothing under any of
    // our blends.
    Rect vis = tex.visibleRect();
    double x0 = std::max(srcPx.minX(), vis.minX()), y0 = std::max(srcPx.minY(), vis.minY());
    double x1 = std::min(srcPx.maxX(), vis.maxX()), y1 = std::min(srcPx.maxY(), vis.maxY());
    if (!(x1 > x0 && y1 > y0)) return;
    Map toPx = Map(t->unitsToPixels()) * Map(toTarget) * quadMap(srcPx, localRect, flipX, flipY);
    drawMapped(t->pixman(), t->width(), t->height(), tex.pixman(), tex.width(), tex.height(), x0, y0, x1, y1, toPx,
               color, opFor(blend), tracking_ ? tracking_->clipFor(t) : nullptr);
}

void Renderer::drawPixmanNow(pixman_image_t* src, int w, int h, Rect srcPx, Rect localRect, const Affine& toTarget,
                             Color4B color, BlendFunc blend, bool flipX, bool flipY) {
    Surface* t = target();
    if (!t || !t->pixman() || !src || w <= 0 || h <= 0 || srcPx.empty() || localRect.empty()) return;
    Map toPx = Map(t->unitsToPixels()) * Map(toTarget) * quadMap(srcPx, localRect, flipX, flipY);
    drawMapped(t->pixman(), t->width(), t->height(), src, w, h, srcPx.minX(), srcPx.minY(), srcPx.maxX(), srcPx.maxY(),
               toPx, color, opFor(blend), tracking_ ? tracking_->clipFor(t) : nullptr);
}

void Renderer::drawTrianglesNow(const Texture* tex, const Vertex* v, size_t count, BlendFunc blend,
                                std::vector<std::pair<size_t, size_t>>* pieces) {
    Surface* t = target();
    if (!t || !t->pixman() || !v || count < 3) return;
    if (tex && !tex->pixman()) return;
    const pixman_op_t op = opFor(blend);
    const Map toPx(t->unitsToPixels());
    const int W = t->width(), H = t->height();

    struct Tri {
        double x[3], y[3];
        Map toUv;  // target pixels -> texture pixels
        Color4B color;
        bool ok = false;
    };
    auto prepare = [&](size_t i) {
        Tri tr;
        const Vertex* q = v + i * 3;
        for (int k = 0; k < 3; ++k) toPx.apply(q[k].pos.x, q[k].pos.y, tr.x[k], tr.y[k]);
        for (int k = 0; k < 3; ++k)
            if (!(std::fabs(tr.x[k]) < kMaxTrianglePx && std::fabs(tr.y[k]) < kMaxTrianglePx)) return tr;
        // Pixel space spanned by the edges; uv = U * P^-1 * (p - p0) + uv0.
        Map P(tr.x[1] - tr.x[0], tr.y[1] - tr.y[0], tr.x[2] - tr.x[0], tr.y[2] - tr.y[0], tr.x[0], tr.y[0]);
        if (std::fabs(P.det()) < 1e-9) return tr;
        Map U(q[1].uv.x - q[0].uv.x, q[1].uv.y - q[0].uv.y, q[2].uv.x - q[0].uv.x, q[2].uv.y - q[0].uv.y, q[0].uv.x,
              q[0].uv.y);
        tr.toUv = U * P.inverse();
        if (q[0].color == q[1].color && q[0].color == q[2].color) {
            tr.color = q[0].color;
        } else {
            auto avg = [](unsigned a, unsigned b, unsigned c) { return uint8_t((a + b + c + 1) / 3); };
            tr.color = {avg(q[0].color.r, q[1].color.r, q[2].color.r), avg(q[0].color.g, q[1].color.g, q[2].color.g),
                        avg(q[0].color.b, q[1].color.b, q[2].color.b), avg(q[0].color.a, q[1].color.a, q[2].color.a)};
        }
        tr.ok = true;
        return tr;
    };
    auto sameMap = [](const Map& m, const Map& n) {
        double tol = 1e-6 * std::max(1.0, std::max(m.scaleBound(), n.scaleBound()));
        return std::fabs(m.a - n.a) <= tol && std::fabs(m.b - n.b) <= tol && std::fabs(m.c - n.c) <= tol &&
               std::fabs(m.d - n.d) <= tol && std::fabs(m.tx - n.tx) <= 1e-3 && std::fabs(m.ty - n.ty) <= 1e-3;
    };

    Pix whole;
    if (tex) {
        whole = regionView(tex->pixman(), 0, 0, tex->width(), tex->height());
        if (!whole) return;
    }

    const size_t n = count / 3;
    size_t i = 0;
    while (i < n) {
        const size_t start = i;
        Tri first = prepare(i);
        if (!first.ok) {
            ++i;
            continue;
        }
        // Neighbouring triangles that share one mapping and colour (a particle's quad)
        // are drawn as one piece.
        std::vector<Tri> batch{first};
        size_t j = i + 1;
        for (; j < n; ++j) {
            Tri next = prepare(j);
            if (!next.ok || !(next.color == first.color) || (tex && !sameMap(next.toUv, first.toUv))) break;
            batch.push_back(next);
        }
        i = j;
        if (pieces) {
            pieces->push_back({start, j});
            continue;
        }

        if (tex && batch.size() == 2) {
            // Two halves of an upright rectangle of the texture: the quad path, which
            // needs no coverage mask.
            const Vertex* q0 = v + (i - 2) * 3;
            float u0 = q0[0].uv.x, u1 = u0, w0 = q0[0].uv.y, w1 = w0;
            for (int k = 1; k < 6; ++k) {
                u0 = std::min(u0, q0[k].uv.x);
                u1 = std::max(u1, q0[k].uv.x);
                w0 = std::min(w0, q0[k].uv.y);
                w1 = std::max(w1, q0[k].uv.y);
            }
            int corners[2] = {0, 0};
            bool onCorners = u1 > u0 && w1 > w0;
            for (int k = 0; k < 6 && onCorners; ++k) {
                const Vec2& uv = q0[k].uv;
                bool ux = uv.x == u0 || uv.x == u1, uy = uv.y == w0 || uv.y == w1;
                onCorners = ux && uy;
                corners[k / 3] |= 1 << ((uv.x == u1 ? 1 : 0) + (uv.y == w1 ? 2 : 0));
            }
            auto bits = [](int m) { return __builtin_popcount(unsigned(m)); };
            int shared = corners[0] & corners[1];
            if (onCorners && bits(corners[0]) == 3 && bits(corners[1]) == 3 && (corners[0] | corners[1]) == 15 &&
                (shared == 0b1001 || shared == 0b0110)) {
                Map toUv = first.toUv;
                if (std::fabs(toUv.det()) > 1e-12) {
                    drawMapped(t->pixman(), W, H, tex->pixman(), tex->width(), tex->height(), u0, w0, u1, w1,
                               toUv.inverse(), first.color, op, tracking_ ? tracking_->clipFor(t) : nullptr);
                    continue;
                }
            }
        }

        double bx0 = 1e30, by0 = 1e30, bx1 = -1e30, by1 = -1e30;
        for (const Tri& tr : batch)
            for (int k = 0; k < 3; ++k) {
                bx0 = std::min(bx0, tr.x[k]);
                bx1 = std::max(bx1, tr.x[k]);
                by0 = std::min(by0, tr.y[k]);
                by1 = std::max(by1, tr.y[k]);
            }
        Box box = pixelBox(bx0, by0, bx1, by1, false, W, H);
        if (box.empty()) continue;

        // Coverage sampled at pixel centres, so the triangles of a mesh tile without
        // seams or double-drawn edges.
        std::vector<pixman_triangle_t> tris;
        tris.reserve(batch.size());
        for (const Tri& tr : batch)
            tris.push_back({fixedPoint(tr.x[0] - box.x0, tr.y[0] - box.y0),
                            fixedPoint(tr.x[1] - box.x0, tr.y[1] - box.y0),
                            fixedPoint(tr.x[2] - box.x0, tr.y[2] - box.y0)});
        Pix coverage(pixman_image_create_bits(PIXMAN_a8, box.w(), box.h(), nullptr, 0));
        if (!coverage) continue;
        Pix white = solid({0xffff, 0xffff, 0xffff, 0xffff});
        pixman_composite_triangles(PIXMAN_OP_ADD, white.get(), coverage.get(), PIXMAN_a1, 0, 0, 0, 0, int(tris.size()),
                                   tris.data());

        if (!tex) {
            Pix colour = solid(premultiplied(first.color));
            compositeTinted(op, colour.get(), 0, 0, coverage.get(), {255, 255, 255, 255}, t->pixman(), box);
            continue;
        }
        if (!setTransform(whole.get(), first.toUv)) continue;
        pixman_image_set_filter(whole.get(), first.toUv.isPixelExact() ? PIXMAN_FILTER_NEAREST : PIXMAN_FILTER_BILINEAR,
                                nullptr, 0);
        pixman_image_set_repeat(whole.get(), PIXMAN_REPEAT_PAD);
        compositeTinted(op, whole.get(), box.x0, box.y0, coverage.get(), first.color, t->pixman(), box);
    }
}

void Renderer::fillRectNow(Rect localRect, const Affine& toTarget, Color4B color, BlendFunc blend) {
    Surface* t = target();
    if (!t || !t->pixman() || localRect.empty() || color.a == 0) return;
    const Map toPx = Map(t->unitsToPixels()) * Map(toTarget);
    if (std::fabs(toPx.det()) < 1e-12) return;
    const pixman_op_t op = opFor(blend);
    Pix colour = solid(premultiplied(color));

    double x[4], y[4];
    toPx.apply(localRect.minX(), localRect.minY(), x[0], y[0]);
    toPx.apply(localRect.maxX(), localRect.minY(), x[1], y[1]);
    toPx.apply(localRect.maxX(), localRect.maxY(), x[2], y[2]);
    toPx.apply(localRect.minX(), localRect.maxY(), x[3], y[3]);
    const bool axis = toPx.isAxisAligned();
    Box box = pixelBox(*std::min_element(x, x + 4), *std::min_element(y, y + 4), *std::max_element(x, x + 4),
                       *std::max_element(y, y + 4), axis, t->width(), t->height());
    if (box.empty()) return;
    if (axis) {
        compositeTinted(op, colour.get(), 0, 0, nullptr, {255, 255, 255, 255}, t->pixman(), box);
        return;
    }
    for (int k = 0; k < 4; ++k)
        if (!(std::fabs(x[k]) < kMaxTrianglePx && std::fabs(y[k]) < kMaxTrianglePx)) return;
    pixman_triangle_t tris[2] = {{fixedPoint(x[0] - box.x0, y[0] - box.y0), fixedPoint(x[1] - box.x0, y[1] - box.y0),
                                  fixedPoint(x[2] - box.x0, y[2] - box.y0)},
                                 {fixedPoint(x[0] - box.x0, y[0] - box.y0), fixedPoint(x[2] - box.x0, y[2] - box.y0),
                                  fixedPoint(x[3] - box.x0, y[3] - box.y0)}};
    Pix coverage(pixman_image_create_bits(PIXMAN_a8, box.w(), box.h(), nullptr, 0));
    if (!coverage) return;
    pixman_add_triangles(coverage.get(), 0, 0, 2, tris);
    compositeTinted(op, colour.get(), 0, 0, coverage.get(), {255, 255, 255, 255}, t->pixman(), box);
}

// ---- Damage tracking

namespace {

// Past this share of the frame (in tenths), the whole frame is redrawn.
constexpr int64_t kWholeTenths = 6;

// Every pixel a draw of this mapped rectangle may touch, with a pixel to spare.
PixelRect boundsOf(const Map& toPx, double x0, double y0, double x1, double y1, int W, int H) {
    double px[4], py[4];
    toPx.apply(x0, y0, px[0], py[0]);
    toPx.apply(x1, y0, px[1], py[1]);
    toPx.apply(x0, y1, px[2], py[2]);
    toPx.apply(x1, y1, px[3], py[3]);
    double lx = *std::min_element(px, px + 4), hx = *std::max_element(px, px + 4);
    double ly = *std::min_element(py, py + 4), hy = *std::max_element(py, py + 4);
    if (!(std::isfinite(lx) && std::isfinite(hx) && std::isfinite(ly) && std::isfinite(hy))) return {};
    int ix0 = int(std::floor(std::clamp(lx - 1, 0.0, double(W))));
    int iy0 = int(std::floor(std::clamp(ly - 1, 0.0, double(H))));
    int ix1 = int(std::ceil(std::clamp(hx + 1, 0.0, double(W))));
    int iy1 = int(std::ceil(std::clamp(hy + 1, 0.0, double(H))));
    return {ix0, iy0, ix1 - ix0, iy1 - iy0};
}

// The pixels a big upright picture paints fully opaque under the normal blend: its
// opaque rows, two texels in from their edges so that every filter tap lands inside
// them, mapped into the frame, whole pixels only. Small draws get none (the covers
// are for the scenery that hides what is drawn behind it).
PixelRect coverOf(const Texture& tex, Rect srcPx, const Map& toPx, Color4B color, BlendFunc blend, const PixelRect& box,
                  int W, int H) {
    if (int64_t(box.w) * box.h * 4 < int64_t(W) * H || color.a != 255 || !(blend == BlendFunc::normal()) ||
        !toPx.isAxisAligned())
        return {};
    const Rect rows = tex.opaqueRows();
    if (rows.empty()) return {};
    const double x0 = std::max(rows.minX(), srcPx.minX()) + 2, y0 = std::max(rows.minY(), srcPx.minY()) + 2;
    const double x1 = std::min(rows.maxX(), srcPx.maxX()) - 2, y1 = std::min(rows.maxY(), srcPx.maxY()) - 2;
    if (!(x1 > x0 && y1 > y0)) return {};
    double px[2], py[2];
    toPx.apply(x0, y0, px[0], py[0]);
    toPx.apply(x1, y1, px[1], py[1]);
    const double lx = std::min(px[0], px[1]), hx = std::max(px[0], px[1]);
    const double ly = std::min(py[0], py[1]), hy = std::max(py[0], py[1]);
    if (!(std::isfinite(lx) && std::isfinite(hx) && std::isfinite(ly) && std::isfinite(hy))) return {};
    const int ix0 = int(std::ceil(std::clamp(lx, 0.0, double(W)))),
              iy0 = int(std::ceil(std::clamp(ly, 0.0, double(H))));
    const int ix1 = int(std::floor(std::clamp(hx, 0.0, double(W)))),
              iy1 = int(std::floor(std::clamp(hy, 0.0, double(H))));
    if (ix1 <= ix0 || iy1 <= iy0) return {};
    return {ix0, iy0, ix1 - ix0, iy1 - iy0};
}

void fillRects(yard::Surface& s, const std::vector<PixelRect>& rects, Color4B c) {
    auto mul = [](unsigned v, unsigned a) { return uint8_t((v * a + 127) / 255); };
    uint8_t px[4] = {mul(c.r, c.a), mul(c.g, c.a), mul(c.b, c.a), c.a};
    uint32_t word;
    std::memcpy(&word, px, 4);
    Image& img = s.image();
    for (const PixelRect& r : rects)
        for (int y = r.y; y < r.y + r.h; ++y) {
            auto* row = reinterpret_cast<uint32_t*>(img.row(y)) + r.x;
            std::fill(row, row + r.w, word);
        }
}

}  // namespace

bool Renderer::recording() const { return tracking_ && tracking_->frame && target() == tracking_->frame; }

void Renderer::drawTexture(const Texture& tex, Rect srcPx, Rect localRect, const Affine& toTarget, Color4B color,
                           BlendFunc blend, bool flipX, bool flipY) {
    Surface* t = target();
    if (!t || !t->pixman() || !tex.pixman() || srcPx.empty() || localRect.empty()) return;
    ++drawCalls_;
    if (!recording()) {
        t->touch();
        drawTextureNow(tex, srcPx, localRect, toTarget, color, blend, flipX, flipY);
        return;
    }
    Rect vis = tex.visibleRect();
    double x0 = std::max(srcPx.minX(), vis.minX()), y0 = std::max(srcPx.minY(), vis.minY());
    double x1 = std::min(srcPx.maxX(), vis.maxX()), y1 = std::min(srcPx.maxY(), vis.maxY());
    if (!(x1 > x0 && y1 > y0)) return;
    Map toPx = Map(t->unitsToPixels()) * Map(toTarget) * quadMap(srcPx, localRect, flipX, flipY);
    Command c;
    c.kind = Command::Texture;
    c.tex = &tex;
    c.srcPx = srcPx, c.localRect = localRect, c.toTarget = toTarget, c.color = color, c.blend = blend;
    c.flipX = flipX, c.flipY = flipY;
    c.box = boundsOf(toPx, x0, y0, x1, y1, t->width(), t->height());
    Tracking& k = *tracking_;
    k.now.begin(c.box);
    k.now.setCover(coverOf(tex, srcPx, toPx, color, blend, c.box, t->width(), t->height()));
    k.now.add(c.kind);
    k.now.add(tex.id());
    k.now.add(srcPx);
    k.now.add(localRect);
    k.now.add(toTarget);
    k.now.add(color);
    k.now.add(blend);
    k.now.add(uint8_t(flipX | (flipY << 1)));
    k.commands.push_back(c);
}

void Renderer::drawPixman(pixman_image_t* src, int w, int h, Rect srcPx, Rect localRect, const Affine& toTarget,
                          Color4B color, BlendFunc blend, bool flipX, bool flipY) {
    Surface* t = target();
    if (!t || !t->pixman() || !src || w <= 0 || h <= 0 || srcPx.empty() || localRect.empty()) return;
    ++drawCalls_;
    if (!recording()) {
        t->touch();
        drawPixmanNow(src, w, h, srcPx, localRect, toTarget, color, blend, flipX, flipY);
        return;
    }
    Map toPx = Map(t->unitsToPixels()) * Map(toTarget) * quadMap(srcPx, localRect, flipX, flipY);
    Command c;
    c.kind = Command::Pixman;
    c.pix = src, c.w = w, c.h = h;
    c.srcPx = srcPx, c.localRect = localRect, c.toTarget = toTarget, c.color = color, c.blend = blend;
    c.flipX = flipX, c.flipY = flipY;
    c.box = boundsOf(toPx, srcPx.minX(), srcPx.minY(), srcPx.maxX(), srcPx.maxY(), t->width(), t->height());
    // Pixels of unknown history: never the same as last frame.
    Tracking& k = *tracking_;
    k.now.begin(c.box);
    k.now.add(c.kind);
    k.now.add(++k.uncertain);
    k.commands.push_back(c);
}

void Renderer::drawSurface(const Surface& src, Rect srcPx, Rect localRect, const Affine& toTarget, Color4B color,
                           BlendFunc blend) {
    Surface* t = target();
    if (!recording() || &src == t) {
        drawPixman(src.pixman(), src.width(), src.height(), srcPx, localRect, toTarget, color, blend);
        return;
    }
    if (!t->pixman() || !src.pixman() || src.width() <= 0 || src.height() <= 0 || srcPx.empty() || localRect.empty())
        return;
    ++drawCalls_;
    Map toPx = Map(t->unitsToPixels()) * Map(toTarget) * quadMap(srcPx, localRect, false, false);
    Command c;
    c.kind = Command::Surface;
    c.surface = &src, c.surfaceVersion = src.version();
    c.pix = src.pixman(), c.w = src.width(), c.h = src.height();
    c.srcPx = srcPx, c.localRect = localRect, c.toTarget = toTarget, c.color = color, c.blend = blend;
    c.box = boundsOf(toPx, srcPx.minX(), srcPx.minY(), srcPx.maxX(), srcPx.maxY(), t->width(), t->height());
    Tracking& k = *tracking_;
    k.now.begin(c.box);
    k.now.add(c.kind);
    k.now.add(src.id());
    k.now.add(src.version());
    k.now.add(c.w);
    k.now.add(c.h);
    k.now.add(srcPx);
    k.now.add(localRect);
    k.now.add(toTarget);
    k.now.add(color);
    k.now.add(blend);
    k.commands.push_back(c);
}

void Renderer::drawTriangles(const Texture* tex, const Vertex* v, size_t count, BlendFunc blend) {
    Surface* t = target();
    if (!t || !t->pixman() || !v || count < 3) return;
    if (tex && !tex->pixman()) return;
    ++drawCalls_;
    if (!recording()) {
        t->touch();
        drawTrianglesNow(tex, v, count, blend);
        return;
    }
    // One entry per piece the draw makes (a particle's quad, a mesh of one colour),
    // so that a moving particle damages its own place only. Drawn alone, a piece
    // is cut into the same piece again.
    std::vector<std::pair<size_t, size_t>> pieces;
    drawTrianglesNow(tex, v, count, blend, &pieces);
    const Map toPx(t->unitsToPixels());
    Tracking& k = *tracking_;
    static_assert(sizeof(Vertex) == 20, "vertices are compared as bytes");
    for (auto [from, to] : pieces) {
        double lx = 1e30, ly = 1e30, hx = -1e30, hy = -1e30;
        for (size_t i = from * 3; i < to * 3; ++i) {
            double x, y;
            toPx.apply(v[i].pos.x, v[i].pos.y, x, y);
            lx = std::min(lx, x), hx = std::max(hx, x), ly = std::min(ly, y), hy = std::max(hy, y);
        }
        Command c;
        c.kind = Command::Triangles;
        c.tex = tex, c.blend = blend;
        c.firstVertex = k.vertices.size(), c.vertexCount = (to - from) * 3;
        c.box = boundsOf(Map(), lx, ly, hx, hy, t->width(), t->height());
        k.vertices.insert(k.vertices.end(), v + from * 3, v + to * 3);
        k.now.begin(c.box);
        k.now.add(c.kind);
        k.now.add(tex ? tex->id() : uint64_t(0));
        k.now.add(blend);
        k.now.add(v + from * 3, c.vertexCount * sizeof(Vertex));
        k.commands.push_back(c);
    }
}

void Renderer::fillRect(Rect localRect, const Affine& toTarget, Color4B color, BlendFunc blend) {
    Surface* t = target();
    if (!t || !t->pixman() || localRect.empty()) return;
    ++drawCalls_;
    if (!recording()) {
        t->touch();
        fillRectNow(localRect, toTarget, color, blend);
        return;
    }
    if (color.a == 0) return;
    const Map toPx = Map(t->unitsToPixels()) * Map(toTarget);
    Command c;
    c.kind = Command::Fill;
    c.localRect = localRect, c.toTarget = toTarget, c.color = color, c.blend = blend;
    c.box = boundsOf(toPx, localRect.minX(), localRect.minY(), localRect.maxX(), localRect.maxY(), t->width(),
                     t->height());
    Tracking& k = *tracking_;
    k.now.begin(c.box);
    k.now.add(c.kind);
    k.now.add(localRect);
    k.now.add(toTarget);
    k.now.add(color);
    k.now.add(blend);
    k.commands.push_back(c);
}

void Renderer::beginFrame(Surface* frame, Color4B background) {
    Tracking& k = *tracking();
    k.frame = frame;
    k.background = background;
    k.commands.clear();
    k.vertices.clear();
    k.now.clear();
    pushTarget(frame);
}

void Renderer::forgetFrame() {
    if (tracking_) tracking_->haveLast = false;
}

void Renderer::replay(const Command& c) {
    switch (c.kind) {
    case Command::Texture:
        drawTextureNow(*c.tex, c.srcPx, c.localRect, c.toTarget, c.color, c.blend, c.flipX, c.flipY);
        break;
    case Command::Surface:
        if (c.surface->version() != c.surfaceVersion && !tracking_->warnedStale) {
            tracking_->warnedStale = true;
            logWarning("a render target changed after it was drawn in the same frame; its last pixels are shown");
        }
        [[fallthrough]];
    case Command::Pixman:
        drawPixmanNow(c.pix, c.w, c.h, c.srcPx, c.localRect, c.toTarget, c.color, c.blend, c.flipX, c.flipY);
        break;
    case Command::Triangles:
        drawTrianglesNow(c.tex, tracking_->vertices.data() + c.firstVertex, c.vertexCount, c.blend);
        break;
    case Command::Fill: fillRectNow(c.localRect, c.toTarget, c.color, c.blend); break;
    }
}

namespace {

void copyRects(const Surface& from, Surface& to, const std::vector<PixelRect>& rects) {
    const Image& a = from.image();
    Image& b = to.image();
    for (const PixelRect& r : rects)
        copyRect(a.pixels.data(), a.width, a.height, r, b.pixels.data(), size_t(b.width) * 4);
}

}  // namespace

// How many of the frame's first draws the backdrop holds: up to the last one that
// covers a quarter of the frame or more (the scenery); none when there is none.
size_t Renderer::backdropLength(int W, int H) const {
    const auto& cmds = tracking_->commands;
    for (size_t i = cmds.size(); i-- > 0;)
        if (int64_t(cmds[i].box.w) * cmds[i].box.h * 4 >= int64_t(W) * H) return i + 1;
    return 0;
}

// Draws commands [from, to) into `s` inside `rects` only, or everywhere when `rects`
// is empty.
void Renderer::replayInto(Surface& s, const std::vector<PixelRect>& rects, size_t from, size_t to) {
    Tracking& k = *tracking_;
    pushTarget(&s);
    const bool clipped = !rects.empty();
    pixman_region32_t region;
    if (clipped) {
        std::vector<pixman_box32_t> boxes;
        for (const PixelRect& r : rects) boxes.push_back({r.x, r.y, r.x + r.w, r.y + r.h});
        pixman_region32_init_rects(&region, boxes.data(), int(boxes.size()));
        pixman_image_set_clip_region32(s.pixman(), &region);
        k.clipRects = rects;
        k.clip = {&k.clipRects, &region, &k.scratch};
        k.clipped = &s;
    }
    for (size_t i = from; i < to; ++i) {
        const Command& c = k.commands[i];
        const pixman_box32_t b{c.box.x, c.box.y, c.box.x + c.box.w, c.box.y + c.box.h};
        if (!clipped || (!c.box.empty() && pixman_region32_contains_rectangle(&region, &b) != PIXMAN_REGION_OUT))
            replay(c);
    }
    if (clipped) {
        pixman_region32_fini(&region);
        pixman_image_set_clip_region32(s.pixman(), nullptr);
        k.clipped = nullptr;
    }
    popTarget();
}

// Brings the backdrop to the first `length` draws of this frame: redrawn where
// they differ from the ones it shows, or all of it when it is new or `whole`.
void Renderer::updateBackdrop(Surface& frame, size_t length, bool whole) {
    Tracking& k = *tracking_;
    const int W = frame.width(), H = frame.height();
    DrawList shown;
    shown.assignPrefix(k.now, length);
    // (A new background colour redraws the whole frame, and so the whole backdrop.)
    if (!k.backdrop || k.backdrop->width() != W || k.backdrop->height() != H ||
        !(k.backdrop->view().origin == frame.view().origin) || !(k.backdrop->view().size == frame.view().size)) {
        k.backdrop = std::make_unique<Surface>(W, H, frame.view());
        k.haveBackdrop = false;
    }
    std::vector<PixelRect> rects;
    if (k.haveBackdrop && !whole) {
        rects = mergeDamage(changedBoxes(k.backdropList, shown), W, H);
        if (totalArea(rects) * 10 >= int64_t(W) * H * kWholeTenths) whole = true;
    }
    if (!k.haveBackdrop || whole) rects.assign(1, PixelRect{0, 0, W, H});
    if (!rects.empty()) {
        const bool all = rects.size() == 1 && rects[0] == PixelRect{0, 0, W, H};
        fillRects(*k.backdrop, rects, k.background);
        replayInto(*k.backdrop, all ? std::vector<PixelRect>{} : rects, 0, length);
    }
    std::swap(k.backdropList, shown);
    k.haveBackdrop = true;
}

std::vector<PixelRect> Renderer::endFrame(bool full) {
    Tracking& k = *tracking();
    Surface* f = k.frame;
    std::vector<PixelRect> damage;
    if (!f) return damage;
    // A target left pushed during the frame goes with it.
    while (!targets_.empty() && targets_.back() != f) targets_.pop_back();
    popTarget();
    k.frame = nullptr;
    const int W = f->width(), H = f->height();
    if (W <= 0 || H <= 0 || !f->pixman()) {
        k.haveLast = false;
        k.haveBackdrop = false;
        return damage;
    }
    const bool changedFrame = full || !k.haveLast || k.lastId != f->id() || k.lastVersion != f->version() ||
                              !(k.lastBackground == k.background);
    bool whole = changedFrame;
    if (!whole) {
        auto rawBoxes = changedBoxes(k.last, k.now);
        if (getenv("DBG_DAMAGE")) {
            for (size_t i = 0; i < k.commands.size(); ++i) {
                const Command& c = k.commands[i];
                bool changed = std::find(rawBoxes.begin(), rawBoxes.end(), c.box) != rawBoxes.end();
                if (c.kind == Command::Triangles) continue;
                fprintf(stderr, "DMG %zu kind %d %s box %d,%d %dx%d %s\n", i, int(c.kind),
                        c.kind == Command::Texture && c.tex ? c.tex->name().c_str() : "-", c.box.x, c.box.y, c.box.w,
                        c.box.h, changed ? "CHANGED" : "");
            }
            fprintf(stderr, "DMG ---- backdrop %zu of %zu\n", backdropLength(W, H), k.commands.size());
        }
        damage = mergeDamage(rawBoxes, W, H);
        // Most of the frame changed: cutting the draws up would cost more than it saves.
        whole = totalArea(damage) * 10 >= int64_t(W) * H * kWholeTenths;
    }
    if (whole) damage.assign(1, PixelRect{0, 0, W, H});

    const size_t length = backdropLength(W, H);
    if (length > 0) {
        updateBackdrop(*f, length, changedFrame);
        if (!damage.empty()) {
            copyRects(*k.backdrop, *f, damage);
            replayInto(*f, whole ? std::vector<PixelRect>{} : damage, length, k.commands.size());
        }
    } else {
        k.haveBackdrop = false;
        if (!damage.empty()) {
            fillRects(*f, damage, k.background);
            replayInto(*f, whole ? std::vector<PixelRect>{} : damage, 0, k.commands.size());
        }
    }
    std::swap(k.last, k.now);
    k.now.clear();
    k.commands.clear();
    k.vertices.clear();
    k.haveLast = true;
    k.lastId = f->id();
    k.lastBackground = k.background;
    f->touch();
    k.lastVersion = f->version();
    return damage;
}

}  // namespace yard
