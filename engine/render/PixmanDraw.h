// The pixman primitives of the software renderer: the transform type it composes
// in, pixel boxes, owned pixman pictures, blend mapping, the tinted composite and
// the mapped draw of a picture region (with the turned walk of TurnedBlit.h where
// it applies). Internal to engine/render: draw through Renderer.
#pragma once
#include <pixman.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <utility>
#include <vector>

#include "base/Math.h"
#include "render/Damage.h"
#include "render/DrawCommand.h"

namespace yard::raster {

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
    // A quarter-turn or mirror at scale 1, on any offset.
    bool isUnitLinear() const {
        auto unit = [](double v) { return std::fabs(v) < 1e-6 || std::fabs(std::fabs(v) - 1) < 1e-6; };
        return unit(a) && unit(b) && unit(c) && unit(d) && std::fabs(std::fabs(det()) - 1) < 1e-6;
    }
    // How far a map at scale 1 on a fractional offset moves to land on whole pixels
    // (an offset of exactly half a pixel goes to the lower one), where bilinear
    // sampling would only blur the picture; (0, 0) for any other map.
    void wholePixelShift(double& dx, double& dy) const {
        dx = dy = 0;
        if (!isUnitLinear() || isPixelExact()) return;
        dx = std::ceil(tx - 0.5) - tx;
        dy = std::ceil(ty - 0.5) - ty;
    }
    // Pixel rows and columns keep their order (no mirror, no quarter turn).
    bool isUpright() const { return a > 0 && d > 0 && std::fabs(b) <= 1e-6 * a && std::fabs(c) <= 1e-6 * d; }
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
Box pixelBox(double x0, double y0, double x1, double y1, bool centres, int w, int h);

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
pixman_color_t premultiplied(Color4B c);

inline Pix solid(pixman_color_t c) { return Pix(pixman_image_create_solid_fill(&c)); }

// The pixman operator of a blend (textures are premultiplied).
pixman_op_t opFor(BlendFunc f);

// Composites `src` (set up with its transform) onto `dst` within `box`, through an
// optional a8 coverage mask laid over the box (it is scaled in place), multiplied
// by the straight tint whose alpha is the opacity.
void compositeTinted(pixman_op_t op, pixman_image_t* src, int srcX, int srcY, pixman_image_t* coverage, Color4B tint,
                     pixman_image_t* dst, const Box& box);

// Sets the transform from destination pixels to source pixels; false when pixman
// cannot hold it.
bool setTransform(pixman_image_t* img, const Map& toSource);

// A picture of its own over the pixels of `src` inside the given region, so that
// sampling, edge padding and the transform touch only that region and never the
// shared image. Empty when the source is not a 32-bit pixel image.
Pix regionView(pixman_image_t* src, int x0, int y0, int w, int h);

// The pixels a clipped redraw may change (the frame's damage). Pixman draws are
// clipped by the frame's clip region; the turned walk, whose fixed-point steps
// start at the left edge of its box, always walks its whole box, into a copy of
// the frame when the box leaves the clip, of which only the clipped part is kept.
struct Clip {
    const std::vector<PixelRect>* rects = nullptr;
    const pixman_region32_t* region = nullptr;  // their union
    std::vector<uint32_t>* scratch = nullptr;
};

// Draws the rectangle (sx0, sy0)-(sx1, sy1) of source pixels of `src` (w × h)
// mapped onto the target by `toPx`.
void drawMapped(pixman_image_t* dst, int dstW, int dstH, pixman_image_t* src, int w, int h, double sx0, double sy0,
                double sx1, double sy1, const Map& toPx, Color4B tint, pixman_op_t op, const Clip* clip);

// Source pixels (rows down) onto the local rectangle (y up), mirrored on request.
Map quadMap(Rect srcPx, Rect localRect, bool flipX, bool flipY);

// A rectangle of a texture's units in its pixels (`scale` pixels a unit).
inline Rect unitsToTexels(Rect r, float scale) {
    if (scale == 1) return r;
    return Rect(r.minX() * scale, r.minY() * scale, r.size.width * scale, r.size.height * scale);
}

inline pixman_point_fixed_t fixedPoint(double x, double y) {
    return {pixman_double_to_fixed(x), pixman_double_to_fixed(y)};
}

// Pixman's fixed point holds ±32767 pixels; triangles beyond that are not drawn.
constexpr double kMaxTrianglePx = 30000.0;

}  // namespace yard::raster
