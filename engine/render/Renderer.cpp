// The renderer's target stack and its immediate draws: what a draw does to the
// pixels of the current target, whether it comes straight from a node or from the
// replay of a recorded frame (FrameRecording.cpp).
#include "render/Renderer.h"

#include <pixman.h>

#include <algorithm>
#include <cmath>

#include "render/PixmanDraw.h"
#include "render/Texture.h"

namespace yard {

using raster::Box;
using raster::Map;
using raster::Pix;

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
    // our blends. Rectangles of the texture are in its units; its pixels may be more.
    const Rect texels = raster::unitsToTexels(srcPx, tex.scale());
    Rect vis = tex.visibleRect();
    double x0 = std::max(texels.minX(), vis.minX()), y0 = std::max(texels.minY(), vis.minY());
    double x1 = std::min(texels.maxX(), vis.maxX()), y1 = std::min(texels.maxY(), vis.maxY());
    if (!(x1 > x0 && y1 > y0)) return;
    Map toPx = Map(t->unitsToPixels()) * Map(toTarget) * raster::quadMap(texels, localRect, flipX, flipY);
    raster::drawMapped(t->pixman(), t->width(), t->height(), tex.pixman(), tex.pixelWidth(), tex.pixelHeight(), x0, y0,
                       x1, y1, toPx, color, raster::opFor(blend), clipFor(t));
}

void Renderer::drawPixmanNow(pixman_image_t* src, int w, int h, Rect srcPx, Rect localRect, const Affine& toTarget,
                             Color4B color, BlendFunc blend, bool flipX, bool flipY) {
    Surface* t = target();
    if (!t || !t->pixman() || !src || w <= 0 || h <= 0 || srcPx.empty() || localRect.empty()) return;
    Map toPx = Map(t->unitsToPixels()) * Map(toTarget) * raster::quadMap(srcPx, localRect, flipX, flipY);
    raster::drawMapped(t->pixman(), t->width(), t->height(), src, w, h, srcPx.minX(), srcPx.minY(), srcPx.maxX(),
                       srcPx.maxY(), toPx, color, raster::opFor(blend), clipFor(t));
}

// ---- Triangles

namespace {

// One triangle in target pixels, with the mapping from those pixels to texture
// pixels and the one colour it is drawn in.
struct MeshTriangle {
    double x[3], y[3];
    Map toUv;
    Color4B color;
    bool ok = false;  // false: degenerate or too far out to draw
};

// `scale`: texture pixels a unit of the vertices' texture coordinates.
MeshTriangle prepareTriangle(const Vertex* q, const Map& toPx, double scale) {
    MeshTriangle tr;
    for (int k = 0; k < 3; ++k) toPx.apply(q[k].pos.x, q[k].pos.y, tr.x[k], tr.y[k]);
    for (int k = 0; k < 3; ++k)
        if (!(std::fabs(tr.x[k]) < raster::kMaxTrianglePx && std::fabs(tr.y[k]) < raster::kMaxTrianglePx)) return tr;
    // Pixel space spanned by the edges; uv = U * P^-1 * (p - p0) + uv0.
    Map P(tr.x[1] - tr.x[0], tr.y[1] - tr.y[0], tr.x[2] - tr.x[0], tr.y[2] - tr.y[0], tr.x[0], tr.y[0]);
    if (std::fabs(P.det()) < 1e-9) return tr;
    // (Differences taken in float, as the coordinates come.)
    Map U((q[1].uv.x - q[0].uv.x) * scale, (q[1].uv.y - q[0].uv.y) * scale, (q[2].uv.x - q[0].uv.x) * scale,
          (q[2].uv.y - q[0].uv.y) * scale, q[0].uv.x * scale, q[0].uv.y * scale);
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
}

bool sameMapping(const Map& m, const Map& n) {
    double tol = 1e-6 * std::max(1.0, std::max(m.scaleBound(), n.scaleBound()));
    return std::fabs(m.a - n.a) <= tol && std::fabs(m.b - n.b) <= tol && std::fabs(m.c - n.c) <= tol &&
           std::fabs(m.d - n.d) <= tol && std::fabs(m.tx - n.tx) <= 1e-3 && std::fabs(m.ty - n.ty) <= 1e-3;
}

// The piece that starts at triangle `i` (which draws): it and the neighbours that
// share its colour and, textured, its mapping (a particle's quad, a mesh part of one
// colour). Returns the index past the piece.
size_t gatherPiece(const Vertex* v, size_t i, size_t n, bool textured, const Map& toPx, double scale,
                   const MeshTriangle& first, std::vector<MeshTriangle>& piece) {
    piece.assign(1, first);
    size_t j = i + 1;
    for (; j < n; ++j) {
        MeshTriangle next = prepareTriangle(v + j * 3, toPx, scale);
        if (!next.ok || !(next.color == first.color) || (textured && !sameMapping(next.toUv, first.toUv))) break;
        piece.push_back(next);
    }
    return j;
}

// Texture rectangle (texture pixels) of two triangles that are the two halves of
// one upright rectangle of the texture, each holding three of its corners.
struct UvRect {
    float u0, w0, u1, w1;
};

bool halvesOfUprightRect(const Vertex* q, UvRect& r) {
    float u0 = q[0].uv.x, u1 = u0, w0 = q[0].uv.y, w1 = w0;
    for (int k = 1; k < 6; ++k) {
        u0 = std::min(u0, q[k].uv.x);
        u1 = std::max(u1, q[k].uv.x);
        w0 = std::min(w0, q[k].uv.y);
        w1 = std::max(w1, q[k].uv.y);
    }
    int corners[2] = {0, 0};
    bool onCorners = u1 > u0 && w1 > w0;
    for (int k = 0; k < 6 && onCorners; ++k) {
        const Vec2& uv = q[k].uv;
        bool ux = uv.x == u0 || uv.x == u1, uy = uv.y == w0 || uv.y == w1;
        onCorners = ux && uy;
        corners[k / 3] |= 1 << ((uv.x == u1 ? 1 : 0) + (uv.y == w1 ? 2 : 0));
    }
    auto bits = [](int m) { return __builtin_popcount(unsigned(m)); };
    int shared = corners[0] & corners[1];
    r = {u0, w0, u1, w1};
    return onCorners && bits(corners[0]) == 3 && bits(corners[1]) == 3 && (corners[0] | corners[1]) == 15 &&
           (shared == 0b1001 || shared == 0b0110);
}

// Draws a piece through a coverage mask of its triangles, sampled at pixel
// centres so that the triangles of a mesh tile without seams or double-drawn
// edges. `whole` is the texture's own picture (null: flat colour).
void drawCoveredPiece(const std::vector<MeshTriangle>& piece, pixman_image_t* whole, pixman_op_t op,
                      pixman_image_t* dst, int W, int H) {
    double bx0 = 1e30, by0 = 1e30, bx1 = -1e30, by1 = -1e30;
    for (const MeshTriangle& tr : piece)
        for (int k = 0; k < 3; ++k) {
            bx0 = std::min(bx0, tr.x[k]);
            bx1 = std::max(bx1, tr.x[k]);
            by0 = std::min(by0, tr.y[k]);
            by1 = std::max(by1, tr.y[k]);
        }
    Box box = raster::pixelBox(bx0, by0, bx1, by1, false, W, H);
    if (box.empty()) return;

    std::vector<pixman_triangle_t> tris;
    tris.reserve(piece.size());
    for (const MeshTriangle& tr : piece)
        tris.push_back({raster::fixedPoint(tr.x[0] - box.x0, tr.y[0] - box.y0),
                        raster::fixedPoint(tr.x[1] - box.x0, tr.y[1] - box.y0),
                        raster::fixedPoint(tr.x[2] - box.x0, tr.y[2] - box.y0)});
    Pix coverage(pixman_image_create_bits(PIXMAN_a8, box.w(), box.h(), nullptr, 0));
    if (!coverage) return;
    Pix white = raster::solid({0xffff, 0xffff, 0xffff, 0xffff});
    pixman_composite_triangles(PIXMAN_OP_ADD, white.get(), coverage.get(), PIXMAN_a1, 0, 0, 0, 0, int(tris.size()),
                               tris.data());

    const MeshTriangle& first = piece.front();
    if (!whole) {
        Pix colour = raster::solid(raster::premultiplied(first.color));
        raster::compositeTinted(op, colour.get(), 0, 0, coverage.get(), {255, 255, 255, 255}, dst, box);
        return;
    }
    if (!raster::setTransform(whole, first.toUv)) return;
    pixman_image_set_filter(whole, first.toUv.isPixelExact() ? PIXMAN_FILTER_NEAREST : PIXMAN_FILTER_BILINEAR, nullptr,
                            0);
    pixman_image_set_repeat(whole, PIXMAN_REPEAT_PAD);
    raster::compositeTinted(op, whole, box.x0, box.y0, coverage.get(), first.color, dst, box);
}

}  // namespace

void Renderer::drawTrianglesNow(const Texture* tex, const Vertex* v, size_t count, BlendFunc blend,
                                std::vector<std::pair<size_t, size_t>>* pieces) {
    Surface* t = target();
    if (!t || !t->pixman() || !v || count < 3) return;
    if (tex && !tex->pixman()) return;
    const pixman_op_t op = raster::opFor(blend);
    const Map toPx(t->unitsToPixels());
    const int W = t->width(), H = t->height();

    Pix whole;
    if (tex) {
        whole = raster::regionView(tex->pixman(), 0, 0, tex->pixelWidth(), tex->pixelHeight());
        if (!whole) return;
    }

    const double scale = tex ? tex->scale() : 1.0;
    const size_t n = count / 3;
    std::vector<MeshTriangle> piece;
    for (size_t i = 0; i < n;) {
        const size_t start = i;
        const MeshTriangle first = prepareTriangle(v + i * 3, toPx, scale);
        if (!first.ok) {
            ++i;
            continue;
        }
        i = gatherPiece(v, i, n, tex != nullptr, toPx, scale, first, piece);
        if (pieces) {
            pieces->push_back({start, i});
            continue;
        }
        // Two halves of an upright rectangle of the texture: the quad path, which
        // needs no coverage mask.
        UvRect r;
        if (tex && piece.size() == 2 && halvesOfUprightRect(v + start * 3, r) && std::fabs(first.toUv.det()) > 1e-12) {
            raster::drawMapped(t->pixman(), W, H, tex->pixman(), tex->pixelWidth(), tex->pixelHeight(), r.u0 * scale,
                               r.w0 * scale, r.u1 * scale, r.w1 * scale, first.toUv.inverse(), first.color, op,
                               clipFor(t));
            continue;
        }
        drawCoveredPiece(piece, whole.get(), op, t->pixman(), W, H);
    }
}

// ---- Solid rectangles

void Renderer::fillRectNow(Rect localRect, const Affine& toTarget, Color4B color, BlendFunc blend) {
    Surface* t = target();
    if (!t || !t->pixman() || localRect.empty() || color.a == 0) return;
    const Map toPx = Map(t->unitsToPixels()) * Map(toTarget);
    if (std::fabs(toPx.det()) < 1e-12) return;
    const pixman_op_t op = raster::opFor(blend);
    Pix colour = raster::solid(raster::premultiplied(color));

    double x[4], y[4];
    toPx.apply(localRect.minX(), localRect.minY(), x[0], y[0]);
    toPx.apply(localRect.maxX(), localRect.minY(), x[1], y[1]);
    toPx.apply(localRect.maxX(), localRect.maxY(), x[2], y[2]);
    toPx.apply(localRect.minX(), localRect.maxY(), x[3], y[3]);
    const bool axis = toPx.isAxisAligned();
    Box box = raster::pixelBox(*std::min_element(x, x + 4), *std::min_element(y, y + 4), *std::max_element(x, x + 4),
                               *std::max_element(y, y + 4), axis, t->width(), t->height());
    if (box.empty()) return;
    if (axis) {
        raster::compositeTinted(op, colour.get(), 0, 0, nullptr, {255, 255, 255, 255}, t->pixman(), box);
        return;
    }
    for (int k = 0; k < 4; ++k)
        if (!(std::fabs(x[k]) < raster::kMaxTrianglePx && std::fabs(y[k]) < raster::kMaxTrianglePx)) return;
    auto fp = [&](int k) { return raster::fixedPoint(x[k] - box.x0, y[k] - box.y0); };
    pixman_triangle_t tris[2] = {{fp(0), fp(1), fp(2)}, {fp(0), fp(2), fp(3)}};
    Pix coverage(pixman_image_create_bits(PIXMAN_a8, box.w(), box.h(), nullptr, 0));
    if (!coverage) return;
    pixman_add_triangles(coverage.get(), 0, 0, 2, tris);
    raster::compositeTinted(op, colour.get(), 0, 0, coverage.get(), {255, 255, 255, 255}, t->pixman(), box);
}

}  // namespace yard
