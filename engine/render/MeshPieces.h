// The pieces a mesh is cut into before it is drawn, shared by the software and the
// GPU renderer so both cut alike: a triangle in target pixels with its mapping to
// texture pixels, the run of neighbours drawn as one piece, and the two halves of an
// upright picture rectangle (a particle's quad) that are drawn as that rectangle.
#pragma once
#include <cstddef>
#include <vector>

#include "render/DrawCommand.h"
#include "render/PixmanDraw.h"

namespace yard::raster {

// One triangle in target pixels, with the mapping from those pixels to texture
// pixels and the one colour it is drawn in.
struct MeshTriangle {
    double x[3], y[3];
    Map toUv;
    Color4B color;
    bool ok = false;  // false: degenerate or too far out to draw
};

// `scale`: texture pixels a unit of the vertices' texture coordinates.
inline MeshTriangle prepareTriangle(const Vertex* q, const Map& toPx, double scale) {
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

inline bool sameMapping(const Map& m, const Map& n) {
    double tol = 1e-6 * std::max(1.0, std::max(m.scaleBound(), n.scaleBound()));
    return std::fabs(m.a - n.a) <= tol && std::fabs(m.b - n.b) <= tol && std::fabs(m.c - n.c) <= tol &&
           std::fabs(m.d - n.d) <= tol && std::fabs(m.tx - n.tx) <= 1e-3 && std::fabs(m.ty - n.ty) <= 1e-3;
}

// The piece that starts at triangle `i` (which draws): it and the neighbours that
// share its colour and, textured, its mapping (a particle's quad, a mesh part of one
// colour). Returns the index past the piece.
inline size_t gatherPiece(const Vertex* v, size_t i, size_t n, bool textured, const Map& toPx, double scale,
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

inline bool halvesOfUprightRect(const Vertex* q, UvRect& r) {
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

}  // namespace yard::raster
