// Frame recording and replay: between beginFrame and endFrame the frame's draws
// are written down (DrawCommand.h) with their damage entries (Damage.h); endFrame
// compares them with the last frame's and replays them clipped to what changed,
// over the backdrop of the big pictures at the back.
#include <pixman.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "base/Log.h"
#include "render/PixmanDraw.h"
#include "render/Renderer.h"
#include "render/Texture.h"

namespace yard {

using raster::Map;
using raster::quadMap;

struct Renderer::Tracking {
    yard::Surface* frame = nullptr;  // while a frame is written down
    Color4B background;
    RecordedFrame draws;  // this frame's, while it is written down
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
    raster::Clip clip;
    // The backdrop: the frame as its first `backdropLength` entries alone draw it
    // (the big pictures at the back), kept up to date the way the frame is. A damaged
    // pixel of the frame is then one copy from it and the draws above those.
    std::unique_ptr<yard::Surface> backdrop;
    DrawList backdropList;  // the entries it shows
    bool haveBackdrop = false;
    // Pixels where the backdrop still shows older draws: what changed under it this
    // frame is drawn straight into the frame, and into the backdrop only once it
    // holds still (a sky that twinkles every frame is never drawn twice a frame).
    std::vector<PixelRect> stale;
    bool keepStale = false;  // set for the frame being drawn: its damage is not all of it

    const raster::Clip* clipFor(const yard::Surface* t) const { return clipped && t == clipped ? &clip : nullptr; }
};

Renderer::Renderer() = default;
Renderer::~Renderer() = default;

Renderer::Tracking* Renderer::tracking() {
    if (!tracking_) tracking_ = std::make_unique<Tracking>();
    return tracking_.get();
}

const raster::Clip* Renderer::clipFor(const Surface* t) const { return tracking_ ? tracking_->clipFor(t) : nullptr; }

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
        if (onTargetPass) passTexture(tex, srcPx, localRect, toTarget, color, blend, flipX, flipY);
        t->touch();
        drawTextureNow(tex, srcPx, localRect, toTarget, color, blend, flipX, flipY);
        return;
    }
    // Rectangles of the texture are in its units; its pixels may be more.
    const Rect texels = raster::unitsToTexels(srcPx, tex.scale());
    Rect vis = tex.visibleRect();
    double x0 = std::max(texels.minX(), vis.minX()), y0 = std::max(texels.minY(), vis.minY());
    double x1 = std::min(texels.maxX(), vis.maxX()), y1 = std::min(texels.maxY(), vis.maxY());
    if (!(x1 > x0 && y1 > y0)) return;
    Map toPx = Map(t->unitsToPixels()) * Map(toTarget) * quadMap(texels, localRect, flipX, flipY);
    DrawCommand c;
    c.kind = DrawCommand::Texture;
    c.tex = &tex;
    c.srcPx = srcPx, c.localRect = localRect, c.toTarget = toTarget, c.color = color, c.blend = blend;
    c.flipX = flipX, c.flipY = flipY;
    c.box = boundsOf(toPx, x0, y0, x1, y1, t->width(), t->height());
    Tracking& k = *tracking_;
    k.now.begin(c.box);
    k.now.setCover(coverOf(tex, texels, toPx, color, blend, c.box, t->width(), t->height()));
    k.now.add(c.kind);
    k.now.add(tex.id());
    k.now.add(srcPx);
    k.now.add(localRect);
    k.now.add(toTarget);
    k.now.add(color);
    k.now.add(blend);
    k.now.add(uint8_t(flipX | (flipY << 1)));
    k.draws.commands.push_back(c);
}

void Renderer::drawPixman(pixman_image_t* src, int w, int h, Rect srcPx, Rect localRect, const Affine& toTarget,
                          Color4B color, BlendFunc blend, bool flipX, bool flipY) {
    Surface* t = target();
    if (!t || !t->pixman() || !src || w <= 0 || h <= 0 || srcPx.empty() || localRect.empty()) return;
    ++drawCalls_;
    if (!recording()) {
        if (onTargetPass) passPixman(w, h, srcPx, localRect, toTarget, color, blend, flipX, flipY);
        t->touch();
        drawPixmanNow(src, w, h, srcPx, localRect, toTarget, color, blend, flipX, flipY);
        return;
    }
    Map toPx = Map(t->unitsToPixels()) * Map(toTarget) * quadMap(srcPx, localRect, flipX, flipY);
    DrawCommand c;
    c.kind = DrawCommand::Pixman;
    c.pix = src, c.w = w, c.h = h;
    c.srcPx = srcPx, c.localRect = localRect, c.toTarget = toTarget, c.color = color, c.blend = blend;
    c.flipX = flipX, c.flipY = flipY;
    c.box = boundsOf(toPx, srcPx.minX(), srcPx.minY(), srcPx.maxX(), srcPx.maxY(), t->width(), t->height());
    // Pixels of unknown history: never the same as last frame.
    Tracking& k = *tracking_;
    k.now.begin(c.box);
    k.now.add(c.kind);
    k.now.add(++k.uncertain);
    k.draws.commands.push_back(c);
}

void Renderer::drawSurface(const Surface& src, Rect srcPx, Rect localRect, const Affine& toTarget, Color4B color,
                           BlendFunc blend) {
    Surface* t = target();
    if (!recording() || &src == t) {
        passSource_ = &src;  // (a pass into a target names it)
        drawPixman(src.pixman(), src.width(), src.height(), srcPx, localRect, toTarget, color, blend);
        passSource_ = nullptr;
        return;
    }
    if (!t->pixman() || !src.pixman() || src.width() <= 0 || src.height() <= 0 || srcPx.empty() || localRect.empty())
        return;
    ++drawCalls_;
    Map toPx = Map(t->unitsToPixels()) * Map(toTarget) * quadMap(srcPx, localRect, false, false);
    DrawCommand c;
    c.kind = DrawCommand::Surface;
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
    k.draws.commands.push_back(c);
}

void Renderer::drawTriangles(const Texture* tex, const Vertex* v, size_t count, BlendFunc blend) {
    Surface* t = target();
    if (!t || !t->pixman() || !v || count < 3) return;
    if (tex && !tex->pixman()) return;
    ++drawCalls_;
    if (!recording()) {
        if (onTargetPass) passTriangles(tex, v, count, blend);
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
        DrawCommand c;
        c.kind = DrawCommand::Triangles;
        c.tex = tex, c.blend = blend;
        c.firstVertex = k.draws.vertices.size(), c.vertexCount = (to - from) * 3;
        c.box = boundsOf(Map(), lx, ly, hx, hy, t->width(), t->height());
        k.draws.vertices.insert(k.draws.vertices.end(), v + from * 3, v + to * 3);
        k.now.begin(c.box);
        k.now.add(c.kind);
        k.now.add(tex ? tex->id() : uint64_t(0));
        k.now.add(blend);
        k.now.add(v + from * 3, c.vertexCount * sizeof(Vertex));
        k.draws.commands.push_back(c);
    }
}

void Renderer::fillRect(Rect localRect, const Affine& toTarget, Color4B color, BlendFunc blend) {
    Surface* t = target();
    if (!t || !t->pixman() || localRect.empty()) return;
    ++drawCalls_;
    if (!recording()) {
        if (onTargetPass) passFill(localRect, toTarget, color, blend);
        t->touch();
        fillRectNow(localRect, toTarget, color, blend);
        return;
    }
    if (color.a == 0) return;
    const Map toPx = Map(t->unitsToPixels()) * Map(toTarget);
    DrawCommand c;
    c.kind = DrawCommand::Fill;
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
    k.draws.commands.push_back(c);
}

void Renderer::beginFrame(Surface* frame, Color4B background) {
    Tracking& k = *tracking();
    k.frame = frame;
    k.background = background;
    k.draws.clear();
    k.now.clear();
    pushTarget(frame);
}

void Renderer::forgetFrame() {
    if (tracking_) tracking_->haveLast = false;
}

void Renderer::replay(const DrawCommand& c) {
    switch (c.kind) {
    case DrawCommand::Texture:
        drawTextureNow(*c.tex, c.srcPx, c.localRect, c.toTarget, c.color, c.blend, c.flipX, c.flipY);
        break;
    case DrawCommand::Surface:
        if (c.surface->version() != c.surfaceVersion && !tracking_->warnedStale) {
            tracking_->warnedStale = true;
            logWarning("a render target changed after it was drawn in the same frame; its last pixels are shown");
        }
        [[fallthrough]];
    case DrawCommand::Pixman:
        drawPixmanNow(c.pix, c.w, c.h, c.srcPx, c.localRect, c.toTarget, c.color, c.blend, c.flipX, c.flipY);
        break;
    case DrawCommand::Triangles:
        drawTrianglesNow(c.tex, tracking_->draws.vertices.data() + c.firstVertex, c.vertexCount, c.blend);
        break;
    case DrawCommand::Fill: fillRectNow(c.localRect, c.toTarget, c.color, c.blend); break;
    }
}

namespace {

// The pixels of `rects` (which may overlap) as rectangles that do not: each pixel
// is copied or filled once.
std::vector<PixelRect> disjoint(const std::vector<PixelRect>& rects) {
    if (rects.size() < 2) return rects;
    std::vector<pixman_box32_t> boxes;
    boxes.reserve(rects.size());
    for (const PixelRect& r : rects)
        if (!r.empty()) boxes.push_back({r.x, r.y, r.x + r.w, r.y + r.h});
    pixman_region32_t region;
    pixman_region32_init_rects(&region, boxes.data(), int(boxes.size()));
    int n = 0;
    const pixman_box32_t* b = pixman_region32_rectangles(&region, &n);
    std::vector<PixelRect> out;
    out.reserve(size_t(n));
    for (int i = 0; i < n; ++i) out.push_back({b[i].x1, b[i].y1, b[i].x2 - b[i].x1, b[i].y2 - b[i].y1});
    pixman_region32_fini(&region);
    return out;
}

// The pixels of `a` inside (`inside`) or outside `b`, as rectangles that do not overlap.
std::vector<PixelRect> clipRects(const std::vector<PixelRect>& a, const std::vector<PixelRect>& b, bool inside) {
    auto regionOf = [](const std::vector<PixelRect>& rects, pixman_region32_t& r) {
        std::vector<pixman_box32_t> boxes;
        boxes.reserve(rects.size());
        for (const PixelRect& q : rects)
            if (!q.empty()) boxes.push_back({q.x, q.y, q.x + q.w, q.y + q.h});
        pixman_region32_init_rects(&r, boxes.data(), int(boxes.size()));
    };
    pixman_region32_t ra, rb, out;
    regionOf(a, ra);
    regionOf(b, rb);
    pixman_region32_init(&out);
    if (inside) pixman_region32_intersect(&out, &ra, &rb);
    else pixman_region32_subtract(&out, &ra, &rb);
    int n = 0;
    const pixman_box32_t* box = pixman_region32_rectangles(&out, &n);
    std::vector<PixelRect> rects;
    rects.reserve(size_t(n));
    for (int i = 0; i < n; ++i) rects.push_back({box[i].x1, box[i].y1, box[i].x2 - box[i].x1, box[i].y2 - box[i].y1});
    pixman_region32_fini(&out);
    pixman_region32_fini(&rb);
    pixman_region32_fini(&ra);
    return rects;
}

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
    const auto& cmds = tracking_->draws.commands;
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
        boxes.reserve(rects.size());
        for (const PixelRect& r : rects) boxes.push_back({r.x, r.y, r.x + r.w, r.y + r.h});
        pixman_region32_init_rects(&region, boxes.data(), int(boxes.size()));
        pixman_image_set_clip_region32(s.pixman(), &region);
        k.clipRects = rects;
        k.clip = {&k.clipRects, &region, &k.scratch};
        k.clipped = &s;
    }
    for (size_t i = from; i < to; ++i) {
        const DrawCommand& c = k.draws.commands[i];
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
    if (!k.haveBackdrop || whole) {
        rects.assign(1, PixelRect{0, 0, W, H});
        k.stale.clear();
    } else if (k.keepStale) {
        // What changed now stays stale (the frame draws it from the draws); what was
        // stale and held still is brought up to date.
        std::vector<PixelRect> changed = std::move(rects);
        rects = k.stale.empty() ? std::vector<PixelRect>{} : clipRects(k.stale, changed, false);
        k.stale = std::move(changed);
    } else if (!k.stale.empty()) {
        rects.insert(rects.end(), k.stale.begin(), k.stale.end());
        k.stale.clear();
    }
    if (!rects.empty()) {
        const bool all = rects.size() == 1 && rects[0] == PixelRect{0, 0, W, H};
        fillRects(*k.backdrop, disjoint(rects), k.background);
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
    if (onFrameRecorded) onFrameRecorded(*f, k.background, k.draws);
    if (!frameReplay_) {
        // Shown by someone else: nothing here knows the frame's pixels any more, and
        // the backdrop's memory goes until replay comes back.
        k.draws.clear();
        k.now.clear();
        k.last.clear();
        k.haveLast = false;
        k.backdrop.reset();
        k.backdropList.clear();
        k.haveBackdrop = false;
        k.stale.clear();
        return damage;
    }
    const bool changedFrame = full || !k.haveLast || k.lastId != f->id() || k.lastVersion != f->version() ||
                              !(k.lastBackground == k.background);
    bool whole = changedFrame;
    if (!whole) {
        auto rawBoxes = changedBoxes(k.last, k.now);
        damage = mergeDamage(rawBoxes, W, H);
        // Most of the frame changed: cutting the draws up would cost more than it saves.
        whole = totalArea(damage) * 10 >= int64_t(W) * H * kWholeTenths;
    }
    if (whole) damage.assign(1, PixelRect{0, 0, W, H});

    const size_t length = backdropLength(W, H);
    if (length > 0) {
        k.keepStale = !whole;
        updateBackdrop(*f, length, changedFrame);
        if (!damage.empty()) {
            // Where the backdrop is stale the frame is drawn from the background up.
            const std::vector<PixelRect> fresh = k.stale.empty() ? std::vector<PixelRect>{}
                                                                 : clipRects(damage, k.stale, true);
            if (!fresh.empty()) {
                fillRects(*f, fresh, k.background);
                replayInto(*f, fresh, 0, length);
            }
            copyRects(*k.backdrop, *f, fresh.empty() ? disjoint(damage) : clipRects(damage, k.stale, false));
            replayInto(*f, whole ? std::vector<PixelRect>{} : damage, length, k.draws.commands.size());
        }
    } else {
        k.haveBackdrop = false;
        if (!damage.empty()) {
            fillRects(*f, disjoint(damage), k.background);
            replayInto(*f, whole ? std::vector<PixelRect>{} : damage, 0, k.draws.commands.size());
        }
    }
    std::swap(k.last, k.now);
    k.now.clear();
    k.draws.clear();
    k.haveLast = true;
    k.lastId = f->id();
    k.lastBackground = k.background;
    f->touch();
    k.lastVersion = f->version();
    return damage;
}

}  // namespace yard
