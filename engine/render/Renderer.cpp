// The renderer's target stack and its immediate draws: what a draw does to the
// pixels of the current target, whether it comes straight from a node or from the
// replay of a recorded frame (FrameRecording.cpp).
#include "render/Renderer.h"

#include <pixman.h>

#include <algorithm>
#include <cmath>

#include "render/MeshPieces.h"
#include "render/PixmanDraw.h"
#include "render/Texture.h"

namespace yard {

using raster::Box;
using raster::gatherPiece;
using raster::halvesOfUprightRect;
using raster::Map;
using raster::MeshTriangle;
using raster::Pix;
using raster::prepareTriangle;
using raster::UvRect;

// A null surface may be pushed too: target() then returns null and the draws do nothing. No pass
// starts here; openPass starts one on the first draw or clear, filed under the stack's size after
// this push.
void Renderer::pushTarget(Surface* s) { targets_.push_back(s); }

void Renderer::popTarget() {
    if (targets_.empty()) return;
    // Passes of targets that left the stack some other way are forgotten (their
    // copies will see the version has moved on).
    while (!passes_.empty() && passes_.back().depth > targets_.size()) passes_.pop_back();
    // Depth is the stack's size while the target is on top. With two targets stacked, only a pass
    // of depth 2 ends here; one of depth 1 waits for the outer target.
    if (!passes_.empty() && passes_.back().depth == targets_.size()) {
        // The pass is moved out and its entry dropped before the callback runs, so nothing the
        // callback does to passes_ can touch it.
        TargetPass pass = std::move(passes_.back().pass);
        passes_.pop_back();
        // A pass whose target is no longer the top surface at this depth is dropped unreported.
        if (pass.target == targets_.back() && onTargetPass) {
            pass.toVersion = pass.target->version();
            onTargetPass(pass);
        }
    }
    // The target leaves the stack last, because the matching above compares depths with a size
    // that still counts it.
    targets_.pop_back();
}

// ---- Passes into render targets, for another renderer

TargetPass* Renderer::openPass() {
    // Finds the current target's open pass or starts one. Null means that nothing is to be noted:
    // no listener, no target, or a frame being recorded. The pointer leads into passes_, so use it
    // before that list changes again.
    Surface* t = target();
    if (!onTargetPass || !t || recording()) return nullptr;
    while (!passes_.empty() && passes_.back().depth > targets_.size()) passes_.pop_back();
    if (!passes_.empty() && passes_.back().depth == targets_.size()) {
        // The same depth with another surface means that the target was replaced without
        // popTarget; the old pass is discarded and a new one started.
        if (passes_.back().pass.target == t) return &passes_.back().pass;
        passes_.pop_back();
    }
    passes_.push_back({targets_.size(), {}});
    TargetPass& p = passes_.back().pass;
    p.target = t;
    // The version is read as it stands now, so the pass has to be opened before the pixels change,
    // as clearTarget does.
    p.fromVersion = t->version();
    return &p;
}

void Renderer::clearTarget(Surface& s, Color4B c) {
    if (!onTargetPass) {
        s.clear(c);
        return;
    }
    // Clearing the current target becomes part of its open pass, which popTarget reports later.
    // Any other surface gets a complete pass of its own, reported at once.
    if (target() == &s) {
        // Whatever the pass drew before is gone.
        TargetPass* p = openPass();
        s.clear(c);
        if (!p) return;
        p->draws.clear();
        p->cleared = true;
        p->clearColour = c;
        // A full clear makes the result independent of earlier pixels, so a pass that passPixman
        // had marked as not replayable can take draws again.
        p->replayable = true;
        return;
    }
    TargetPass p;
    p.target = &s;
    p.fromVersion = s.version();
    s.clear(c);
    p.toVersion = s.version();
    p.cleared = true;
    p.clearColour = c;
    onTargetPass(p);
}

void Renderer::passDraw(const DrawCommand& c, const Vertex* v) {
    TargetPass* p = openPass();
    // Once a pass is not replayable, further draws are left out until a clear of the target resets
    // it.
    if (!p || !p->replayable) return;
    p->draws.commands.push_back(c);
    if (v) {
        DrawCommand& d = p->draws.commands.back();
        // The vertices are copied into the pass, so firstVertex must be the list's size before the
        // insertion. With 6 vertices stored, a new triangle gets firstVertex 6 and occupies 6 to
        // 8.
        d.firstVertex = p->draws.vertices.size();
        p->draws.vertices.insert(p->draws.vertices.end(), v, v + c.vertexCount);
    }
}

void Renderer::passTexture(const Texture& tex, Rect srcPx, Rect localRect, const Affine& toTarget, Color4B color,
                           BlendFunc blend, bool flipX, bool flipY) {
    DrawCommand c;
    c.kind = DrawCommand::Texture;
    // Only the address is kept, so the texture has to live until the pass has been used.
    c.tex = &tex;
    c.srcPx = srcPx, c.localRect = localRect, c.toTarget = toTarget, c.color = color, c.blend = blend;
    c.flipX = flipX, c.flipY = flipY;
    passDraw(c, nullptr);
}

void Renderer::passPixman(int w, int h, Rect srcPx, Rect localRect, const Affine& toTarget, Color4B color,
                          BlendFunc blend, bool flipX, bool flipY) {
    const Surface* src = passSource_;
    // passSource_ serves one draw only. Resetting it before any return keeps a later draw from
    // being credited to this surface.
    passSource_ = nullptr;
    if (!src || src == target() || flipX || flipY) {
        // Pixels the other renderer cannot be sure to have.
        if (TargetPass* p = openPass()) p->replayable = false;
        return;
    }
    DrawCommand c;
    c.kind = DrawCommand::Surface;
    c.surface = src, c.surfaceVersion = src->version();
    c.pix = src->pixman(), c.w = w, c.h = h;
    c.srcPx = srcPx, c.localRect = localRect, c.toTarget = toTarget, c.color = color, c.blend = blend;
    passDraw(c, nullptr);
}

void Renderer::passTriangles(const Texture* tex, const Vertex* v, size_t count, BlendFunc blend) {
    DrawCommand c;
    c.kind = DrawCommand::Triangles;
    c.tex = tex, c.blend = blend;
    // Leftover vertices that form no whole triangle are dropped: a count of 8 stores 6.
    c.vertexCount = count - count % 3;
    passDraw(c, v);
}

void Renderer::passFill(Rect localRect, const Affine& toTarget, Color4B color, BlendFunc blend) {
    DrawCommand c;
    c.kind = DrawCommand::Fill;
    c.localRect = localRect, c.toTarget = toTarget, c.color = color, c.blend = blend;
    passDraw(c, nullptr);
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
    // Written as a negation so that NaN coordinates are rejected along with empty overlaps.
    if (!(x1 > x0 && y1 > y0)) return;
    // Read from right to left: texels to local rectangle, to target units, to pixels. The map is
    // built from the full texel rectangle, not the trimmed one, so trimming never stretches the
    // picture: with texels 0 to 10 on a width of 20, a visible part of 2 to 6 lands on 4 to 12.
    Map toPx = Map(t->unitsToPixels()) * Map(toTarget) * raster::quadMap(texels, localRect, flipX, flipY);
    raster::drawMapped(t->pixman(), t->width(), t->height(), tex.pixman(), tex.pixelWidth(), tex.pixelHeight(), x0, y0,
                       x1, y1, toPx, color, raster::opFor(blend), clipFor(t));
}

void Renderer::drawPixmanNow(pixman_image_t* src, int w, int h, Rect srcPx, Rect localRect, const Affine& toTarget,
                             Color4B color, BlendFunc blend, bool flipX, bool flipY) {
    Surface* t = target();
    if (!t || !t->pixman() || !src || w <= 0 || h <= 0 || srcPx.empty() || localRect.empty()) return;
    // Here srcPx is already in pixels, so no unit scale is applied; drawMapped trims it to the w
    // by h picture.
    Map toPx = Map(t->unitsToPixels()) * Map(toTarget) * raster::quadMap(srcPx, localRect, flipX, flipY);
    raster::drawMapped(t->pixman(), t->width(), t->height(), src, w, h, srcPx.minX(), srcPx.minY(), srcPx.maxX(),
                       srcPx.maxY(), toPx, color, raster::opFor(blend), clipFor(t));
}

// ---- Triangles

namespace {

// Draws a piece through a coverage mask of its triangles, sampled at pixel
// centres so that the triangles of a mesh tile without seams or double-drawn
// edges. `whole` is the texture's own picture (null: flat colour).
void drawCoveredPiece(const std::vector<MeshTriangle>& piece, pixman_image_t* whole, pixman_op_t op,
                      pixman_image_t* dst, int W, int H) {
    // The bounds start inside out. An empty piece leaves them so, pixelBox then returns an empty
    // box, and piece.front() below is not reached.
    double bx0 = 1e30, by0 = 1e30, bx1 = -1e30, by1 = -1e30;
    for (const MeshTriangle& tr : piece)
        for (int k = 0; k < 3; ++k) {
            bx0 = std::min(bx0, tr.x[k]);
            bx1 = std::max(bx1, tr.x[k]);
            by0 = std::min(by0, tr.y[k]);
            by1 = std::max(by1, tr.y[k]);
        }
    // Every touched pixel is taken, since the mask decides what is drawn: 2.3 to 5.2 gives columns
    // 2 to 5.
    Box box = raster::pixelBox(bx0, by0, bx1, by1, false, W, H);
    if (box.empty()) return;

    std::vector<pixman_triangle_t> tris;
    tris.reserve(piece.size());
    for (const MeshTriangle& tr : piece)
        tris.push_back({raster::fixedPoint(tr.x[0] - box.x0, tr.y[0] - box.y0),
                        raster::fixedPoint(tr.x[1] - box.x0, tr.y[1] - box.y0),
                        raster::fixedPoint(tr.x[2] - box.x0, tr.y[2] - box.y0)});
    // The mask is only as large as the box and starts at zero, which is why the triangles are
    // shifted by the box's origin: x = 105.5 in a box from 100 becomes 5.5.
    Pix coverage(pixman_image_create_bits(PIXMAN_a8, box.w(), box.h(), nullptr, 0));
    if (!coverage) return;
    Pix white = raster::solid({0xffff, 0xffff, 0xffff, 0xffff});
    // The a1 format makes each triangle cover a pixel wholly or not at all; adding gathers all the
    // triangles in one mask.
    pixman_composite_triangles(PIXMAN_OP_ADD, white.get(), coverage.get(), PIXMAN_a1, 0, 0, 0, 0, int(tris.size()),
                               tris.data());

    // The first triangle's colour and mapping stand for the whole piece, so gatherPiece must join
    // only triangles that share them.
    const MeshTriangle& first = piece.front();
    if (!whole) {
        Pix colour = raster::solid(raster::premultiplied(first.color));
        // The colour already carries its alpha, so the tint is opaque white; passing the colour
        // again would apply it twice.
        raster::compositeTinted(op, colour.get(), 0, 0, coverage.get(), {255, 255, 255, 255}, dst, box);
        return;
    }
    if (!raster::setTransform(whole, first.toUv)) return;
    pixman_image_set_filter(whole, first.toUv.isPixelExact() ? PIXMAN_FILTER_NEAREST : PIXMAN_FILTER_BILINEAR, nullptr,
                            0);
    pixman_image_set_repeat(whole, PIXMAN_REPEAT_PAD);
    // toUv starts from target pixels, so the source position is the box's place in the target. The
    // mask may be scaled in place here and cannot be reused afterwards.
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
        // A view of its own lets each piece set transform, filter and repeat without altering the
        // texture's shared picture. A texture that is not 32-bit gives no view and nothing is
        // drawn.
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
        // gatherPiece returns the index just past the piece, and the loop moves on from there.
        i = gatherPiece(v, i, n, tex != nullptr, toPx, scale, first, piece);
        // With `pieces` given, nothing is drawn: the ranges are only collected, counted in
        // triangles with the end excluded. {2, 4} means vertices 6 to 11.
        if (pieces) {
            pieces->push_back({start, i});
            continue;
        }
        // Two halves of an upright rectangle of the texture: the quad path, which
        // needs no coverage mask.
        UvRect r;
        // The determinant is checked because toUv is inverted below, which divides by it.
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

    // The corners run round the rectangle in order, so triangles 0-1-2 and 0-2-3 below share the
    // diagonal 0-2 and fill it exactly. Another order would leave part of it uncovered.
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
        // An upright box already holds exactly the pixels whose centres lie inside, so no mask is
        // needed: 2.3 to 5.5 fills columns 2 to 4, and a neighbour starting at 5.5 begins with
        // column 5.
        raster::compositeTinted(op, colour.get(), 0, 0, nullptr, {255, 255, 255, 255}, t->pixman(), box);
        return;
    }
    // One corner out of range drops the whole fill, not just a part of it.
    for (int k = 0; k < 4; ++k)
        if (!(std::fabs(x[k]) < raster::kMaxTrianglePx && std::fabs(y[k]) < raster::kMaxTrianglePx)) return;
    auto fp = [&](int k) { return raster::fixedPoint(x[k] - box.x0, y[k] - box.y0); };
    pixman_triangle_t tris[2] = {{fp(0), fp(1), fp(2)}, {fp(0), fp(2), fp(3)}};
    Pix coverage(pixman_image_create_bits(PIXMAN_a8, box.w(), box.h(), nullptr, 0));
    if (!coverage) return;
    // Unlike the a1 coverage of drawCoveredPiece, this gives partial coverage at the borders, so a
    // turned fill has smooth edges.
    pixman_add_triangles(coverage.get(), 0, 0, 2, tris);
    raster::compositeTinted(op, colour.get(), 0, 0, coverage.get(), {255, 255, 255, 255}, t->pixman(), box);
}

}  // namespace yard
