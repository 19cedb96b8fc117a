// Damage tracking: which pixels a frame redraws, and that redrawing only those
// gives exactly the bytes of a full redraw, at the clip's edges through every kind
// of draw (turned and scaled quads, tints, additive and erasing blends, meshes,
// flat fills, render targets).
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <functional>
#include <memory>

#include "render/Damage.h"
#include "render/Renderer.h"
#include "render/Texture.h"
#include "scene/Director.h"
#include "scene/Layer.h"
#include "scene/Sprite.h"

using namespace yard;

namespace {

// Checks damage tracking from whole frames down to its single steps, then through the director.
// The frame tests send the same draws to a tracked renderer, which keeps its surface between
// frames, and to a fresh one that draws everything, and compare the bytes. The list tests follow
// the path by hand: two draw lists give changed boxes, these are merged into a few rectangles, and
// only those are copied to the window. Scenes measure y upwards while damage rectangles count rows
// from the top, hence the `kH - y` in the checks.
constexpr int kW = 160, kH = 120;

// Makes a picture whose colours change with position, so that sampling the wrong texel shows up in
// a byte comparison. `%` binds before `+`, so red stays within 40 to 239 and green within 30 to
// 229.
std::shared_ptr<Texture> patternTexture(int w, int h, uint8_t alpha = 255) {
    Image img;
    img.width = w;
    img.height = h;
    img.pixels.resize(size_t(w) * h * 4);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            uint8_t* p = img.row(y) + size_t(x) * 4;
            // Colours are stored premultiplied: with alpha 160 a value of 40 becomes 40 * 160 /
            // 255 = 25. Alpha 255 leaves them as they are.
            auto pm = [&](int v) { return uint8_t(v * alpha / 255); };
            p[0] = pm(40 + x * 7 % 200), p[1] = pm(30 + y * 11 % 200), p[2] = pm((x * y) % 255), p[3] = alpha;
        }
    return std::make_shared<Texture>(std::move(img));
}

// Turns and scales evenly about the picture's own origin, then moves that origin to (x, y). With 0
// degrees and scale 1 it is a plain move.
Affine turned(float degrees, float scale, float x, float y) {
    float r = degrees * 3.14159265f / 180;
    Affine m;
    m.a = std::cos(r) * scale, m.b = std::sin(r) * scale, m.c = -std::sin(r) * scale, m.d = std::cos(r) * scale;
    m.tx = x, m.ty = y;
    return m;
}

// The pictures shared by all draws of a test. `soft` and `huge` are translucent, so what lies
// beneath them shows in the result and must be right too. Members are built in the order written,
// so `small` is ready when the constructor draws it into `target`.
struct Pictures {
    std::shared_ptr<Texture> big = patternTexture(60, 50), soft = patternTexture(20, 20, 160),
                             small = patternTexture(10, 10), huge = patternTexture(200, 150, 120);
    Surface target{24, 24, Rect(0, 0, 24, 24)};
    Pictures() {
        Renderer r;
        // The target is partly transparent as well, and holds a turned picture instead of one flat
        // colour.
        target.clear(Color4B(200, 40, 90, 180));
        r.pushTarget(&target);
        r.drawTexture(*small, Rect(0, 0, 10, 10), Rect(0, 0, 10, 10), turned(20, 1.3f, 8, 2), {255, 255, 255, 255},
                      BlendFunc::normal());
        r.popTarget();
    }
};

// A scene of overlapping draws of every kind, and a small sprite at `x` passing
// over all of them. `back` moves the large picture at the back (the renderer keeps
// the big pictures at the back drawn apart, as the frame's backdrop).
void drawScene(Renderer& r, const Pictures& p, float x, float back = 0) {
    const Color4B white(255, 255, 255, 255);
    // A large turned picture: a few damaged rows of it are walked as in the whole.
    r.drawTexture(*p.huge, Rect(0, 0, 200, 150), Rect(0, 0, 200, 150), turned(8, 0.93f, -12 + back, -9), white,
                  BlendFunc::normal());
    r.drawTexture(*p.big, Rect(0, 0, 60, 50), Rect(0, 0, 60, 50), turned(33, 1.7f, 60, 5), Color4B(255, 200, 150, 210),
                  BlendFunc::normal());
    r.drawTexture(*p.big, Rect(5, 5, 40, 30), Rect(0, 0, 40, 30), turned(0, 1.37f, 3, 40), white, BlendFunc::normal(),
                  true);
    r.drawTexture(*p.soft, Rect(0, 0, 20, 20), Rect(0, 0, 20, 20), turned(-50, 2.1f, 40, 60),
                  Color4B(90, 255, 255, 255), BlendFunc::additive());
    // Erasing works on what has been drawn so far, so the result depends on the draws beneath
    // being repeated in the same order.
    r.drawTexture(*p.soft, Rect(0, 0, 20, 20), Rect(0, 0, 20, 20), turned(71, 1.4f, 110, 30), white,
                  BlendFunc::erase());
    // Two triangles sharing the edge from (70, 20) to (30, 70), one tinted and one white. A clip
    // running across that edge must give its pixels to the same triangle as a full redraw does.
    const Vertex mesh[6] = {{{10, 10}, {0, 0}, {255, 180, 180, 230}},
                            {{70, 20}, {59, 0}, {255, 180, 180, 230}},
                            {{30, 70}, {0, 49}, {255, 180, 180, 230}},
                            {{70, 20}, {59, 0}, white},
                            {{95, 85}, {59, 49}, white},
                            {{30, 70}, {0, 49}, white}};
    r.drawTriangles(p.big.get(), mesh, 6, BlendFunc::normal());
    // Without a texture the coordinates are left empty and the vertex colours alone fill the
    // triangle.
    const Vertex flat[3] = {
        {{80, 90}, {}, {30, 200, 60, 140}}, {{150, 70}, {}, {30, 200, 60, 140}}, {{120, 115}, {}, {30, 200, 60, 140}}};
    r.drawTriangles(nullptr, flat, 3, BlendFunc::normal());
    r.fillRect(Rect(0, 0, 30, 14), turned(17, 1, 100, 80), Color4B(250, 250, 0, 120), BlendFunc::normal());
    r.drawSurface(p.target, Rect(0, 0, 24, 24), Rect(0, 0, 24, 24), turned(-23, 1.6f, 15, 75), white,
                  BlendFunc::normal());
    // Drawn last, so it lies over everything else. Its height climbs with x (52 at x 20, 74 at x
    // 130), so one pass crosses different rows of the scene.
    r.drawTexture(*p.small, Rect(0, 0, 10, 10), Rect(0, 0, 10, 10), turned(12, 1.1f, x, 48 + x / 5), white,
                  BlendFunc::normal());
}

// Pairs the tracked renderer with the surface it keeps up to date. Both must live across draw()
// calls: the renderer compares with its previous frame, and pixels outside the damage are simply
// what the surface already held.
struct Frames {
    Pictures pictures;
    Renderer tracked;
    Surface frame{kW, kH, Rect(0, 0, kW, kH)};
    Color4B background{20, 30, 40, 255};
    // Draws one tracked frame and returns the rectangles it redrew. The scene is issued whole each
    // time; what to redraw is settled in endFrame(), where `full` asks for everything.
    std::vector<PixelRect> draw(float x, bool full = false, float back = 0) {
        tracked.beginFrame(&frame, background);
        drawScene(tracked, pictures, x, back);
        return tracked.endFrame(full);
    }
    // The reference picture: a new renderer and surface have no history to reuse. It reads the
    // same `background` and `pictures` as draw(), so it must be called with the same arguments
    // before either changes.
    Image fullRedraw(float x, float back = 0) const {
        Renderer r;
        Surface s(kW, kH, Rect(0, 0, kW, kH));
        s.clear(background);
        r.pushTarget(&s);
        drawScene(r, pictures, x, back);
        return s.image();
    }
};

// Right and bottom edges are exclusive: a rectangle at x 10 with width 5 covers columns 10 to 14.
bool covers(const std::vector<PixelRect>& rects, int x, int y) {
    for (const PixelRect& r : rects)
        if (x >= r.x && x < r.x + r.w && y >= r.y && y < r.y + r.h) return true;
    return false;
}

TEST(DamageRedraw, aSpriteCrossingEveryKindOfDrawGivesTheBytesOfAFullRedraw) {
    Frames f;
    EXPECT_EQ(f.draw(-20), std::vector<PixelRect>({{0, 0, kW, kH}}));  // the first frame: all
    // Starts and ends outside the surface, so the sprite is cut by both side edges on its way. The
    // fractional step puts it at varying offsets within a pixel.
    for (float x = -16.3f; x < kW + 10; x += 3.7f) {
        std::vector<PixelRect> damage = f.draw(x);
        // Only asserted with the origin on the surface: farther out the sprite may touch no pixel,
        // and then empty damage is right.
        if (x > 0 && x < kW) {
            ASSERT_FALSE(damage.empty()) << "x " << x;
        }
        // An eighth of the surface is 2400 pixels. Without this limit, redrawing everything each
        // time would also pass the byte comparison.
        EXPECT_LT(totalArea(damage), kW * kH / 8) << "x " << x;
        ASSERT_TRUE(f.frame.image().pixels == f.fullRedraw(x).pixels) << "sprite at x " << x;
    }
}

TEST(DamageRedraw, theBackdropFollowsItsOwnChangesAndTheBackground) {
    // The picture at the back moves by itself, then with the sprite, then the
    // background colour changes: every frame as a full redraw makes it.
    Frames f;
    f.draw(30);
    struct Step {
        float x, back;
        Color4B background;
    };
    const Color4B dark(20, 30, 40, 255), light(200, 180, 90, 255);
    // The third step repeats the second, so nothing changes. Steps six and nine change the
    // background alone, seven and ten the sprite alone, eight the back picture alone, and four and
    // five move both pictures.
    const std::vector<Step> steps = {{30, 0.4f, dark},  {30, 1.7f, dark},  {30, 1.7f, dark},  {64, 2.2f, dark},
                                     {70, 9.0f, dark},  {70, 9.0f, light}, {75, 9.0f, light}, {75, -3.5f, light},
                                     {75, -3.5f, dark}, {140, -3.5f, dark}};
    for (const Step& s : steps) {
        // Set on the shared field, so the tracked frame and the reference below both use it.
        f.background = s.background;
        f.draw(s.x, false, s.back);
        ASSERT_TRUE(f.frame.image().pixels == f.fullRedraw(s.x, s.back).pixels)
            << "sprite at x " << s.x << ", back picture moved " << s.back;
    }
}

TEST(DamageRedraw, aSmallChangeUnderTheBackdropsLastPictureIsRedrawnFromTheBackgroundUp) {
    // A star between the two big pictures at the back (so in the backdrop) twinkles
    // for a few frames, holds still while the sprite passes over its place, and
    // twinkles again under the sprite: every frame as a full redraw makes it, and
    // none of them is redrawn whole.
    const Pictures p;
    const Color4B white(255, 255, 255, 255), background(20, 30, 40, 255);
    auto scene = [&](Renderer& r, float star, float x) {
        r.drawTexture(*p.huge, Rect(0, 0, 200, 150), Rect(0, 0, 200, 150), turned(0, 1, -10, -10), white,
                      BlendFunc::normal());
        // One number drives both turn and opacity: a star of 0.5 is turned by 20 degrees with
        // alpha 170. It must stay at or below 1.35, or the alpha no longer fits its byte.
        r.drawTexture(*p.soft, Rect(0, 0, 20, 20), Rect(0, 0, 20, 20), turned(star * 40, 1.2f, 20, 70),
                      Color4B(255, 255, 255, uint8_t(120 + star * 100)), BlendFunc::additive());
        r.drawTexture(*p.big, Rect(0, 0, 60, 50), Rect(0, 0, 60, 50), turned(33, 1.7f, 90, 5),
                      Color4B(255, 200, 150, 210), BlendFunc::normal());
        r.drawTexture(*p.small, Rect(0, 0, 10, 10), Rect(0, 0, 10, 10), turned(12, 1.1f, x, 60), white,
                      BlendFunc::normal());
    };
    // Kept outside the loop so each step is compared with the one before; the reference renderer
    // inside starts anew.
    Renderer tracked;
    Surface frame(kW, kH, Rect(0, 0, kW, kH));
    // Pairs of star and sprite x. At 120 the sprite is clear of the star, at 20 to 40 it is near
    // it, and the ninth step repeats the eighth.
    const float steps[][2] = {{0, 120},   {0.3f, 120}, {0.6f, 120}, {0.9f, 120}, {0.9f, 20},
                              {0.9f, 30}, {0.2f, 30},  {0.5f, 40},  {0.5f, 40},  {0.5f, 120}};
    for (const auto& [star, x] : steps) {
        tracked.beginFrame(&frame, background);
        scene(tracked, star, x);
        const std::vector<PixelRect> damage = tracked.endFrame(false);
        Renderer r;
        Surface full(kW, kH, Rect(0, 0, kW, kH));
        full.clear(background);
        r.pushTarget(&full);
        scene(r, star, x);
        ASSERT_TRUE(frame.image().pixels == full.image().pixels) << "star " << star << ", sprite at x " << x;
        // `star` is a reference into the table, so its address matches the first element's only in
        // the first step. That frame has no predecessor and is redrawn whole, so the limit does
        // not apply to it.
        if (&star != &steps[0][0]) {
            EXPECT_LT(totalArea(damage), kW * kH / 2) << "star " << star << ", x " << x;
        }
    }
}

TEST(DamageRedraw, aMovedSpriteDamagesItsOldAndNewPlacesOnly) {
    Frames f;
    f.draw(20);
    EXPECT_TRUE(f.draw(20).empty()) << "nothing changed, nothing redrawn";
    std::vector<PixelRect> damage = f.draw(130);
    // The sprite covers about 12 x 12 pixels at each place, with a pixel to spare.
    EXPECT_LE(totalArea(damage), 2 * 18 * 18);
    // The middle of the sprite at each place: its height from drawScene() flipped into rows, then
    // 6 rows further up for half its size. This gives rows 62 and 40.
    const int yAt20 = kH - int(48 + 20 / 5) - 6, yAt130 = kH - int(48 + 130 / 5) - 6;
    EXPECT_TRUE(covers(damage, 20 + 5, yAt20)) << "the old place";
    EXPECT_TRUE(covers(damage, 130 + 5, yAt130)) << "the new place";
    // Column 75, row 51 lies on the way between the two places. One box around both would cover
    // it.
    EXPECT_FALSE(covers(damage, 75, (yAt20 + yAt130) / 2)) << "between them";
    EXPECT_TRUE(f.frame.image().pixels == f.fullRedraw(130).pixels);
    // The scene is unchanged, yet asking for a full frame still reports the whole surface.
    EXPECT_EQ(f.draw(130, true), std::vector<PixelRect>({{0, 0, kW, kH}}));
}

TEST(DamageRedraw, aRenderTargetsNewPixelsDamageWhereItIsDrawn) {
    Frames f;
    f.draw(0);
    // Repeats the first frame, so that the damage taken below can come only from the target's new
    // pixels.
    f.draw(0);
    // The surface stays the same object, drawn at the same place, so comparing the draws'
    // positions would not reveal this change.
    f.pictures.target.clear(Color4B(0, 0, 255, 255));
    std::vector<PixelRect> damage = f.draw(0);
    EXPECT_TRUE(covers(damage, 15, kH - 75)) << "the target's origin";
    // The target's side is 24 * 1.6 = 38.4 pixels; turned by 23 degrees its box is about 51 pixels
    // wide and high, which 60 by 60 holds with room to spare.
    EXPECT_LE(totalArea(damage), 60 * 60);
    EXPECT_TRUE(f.frame.image().pixels == f.fullRedraw(0).pixels);
}

TEST(DamageList, commonEntriesInOrderAreNotDamaged) {
    // Builds a list with one entry per id: begin() opens the entry with its box and add() appends
    // its content. The box starts at ten times the id, so a damaged box can be traced back to its
    // entry.
    auto list = [](std::vector<int> ids) {
        DrawList l;
        for (int id : ids) {
            l.begin({id * 10, 0, 5, 5});
            l.add(id);
        }
        return l;
    };
    struct Case {
        const char* what;
        std::vector<int> before, after;
        // An entry only in one list counts once. One moved in draw order counts at both its old
        // and new turn: from 1 2 3 4 to 1 3 4 2 the common run is 1 3 4, leaving 2 twice.
        std::vector<int> damagedAt;  // x / 10 of each damaged box
    } cases[] = {
        {"the same", {1, 2, 3, 4}, {1, 2, 3, 4}, {}},  {"one added in the middle", {1, 2, 3, 4}, {1, 2, 7, 3, 4}, {7}},
        {"one removed", {1, 2, 3, 4}, {1, 3, 4}, {2}}, {"one moved in draw order", {1, 2, 3, 4}, {1, 3, 4, 2}, {2, 2}},
        {"all new", {1, 2}, {5, 6}, {1, 2, 5, 6}},
    };
    for (const Case& c : cases) {
        std::vector<int> got;
        for (const PixelRect& r : changedBoxes(list(c.before), list(c.after))) got.push_back(r.x / 10);
        // Sorted because the order in which boxes are reported is not what is tested.
        std::sort(got.begin(), got.end());
        EXPECT_EQ(got, c.damagedAt) << c.what;
    }
}

TEST(DamageList, aChangeBehindACommonOpaqueDrawIsNotDamage) {
    // Entry 0 changes under an opaque cover (entry 1) that both frames draw alike:
    // only the part of it outside the cover is damage. A cover drawn before the
    // change, or one that changed itself, hides nothing.
    struct Draw {
        int id;
        PixelRect box, cover;
    };
    auto list = [](std::vector<Draw> draws) {
        DrawList l;
        for (const Draw& d : draws) {
            l.begin(d.box);
            l.setCover(d.cover);
            l.add(d.id);
        }
        return l;
    };
    const PixelRect small{10, 10, 20, 20}, moved{40, 10, 20, 20}, wide{0, 0, 100, 100}, top{0, 0, 100, 25};
    struct Case {
        const char* what;
        std::vector<Draw> before, after;
        // Boxes of both frames are summed even where they coincide, hence the factor 2. In the
        // partly hidden case `top` ends at row 25 and `small` at row 30, so 5 rows of 20 pixels
        // remain in each frame, 200 in all.
        int64_t damagedArea;
    } cases[] = {
        {"hidden", {{1, small, {}}, {9, wide, wide}}, {{2, small, {}}, {9, wide, wide}}, 0},
        {"moved, both places hidden", {{1, small, {}}, {9, wide, wide}}, {{1, moved, {}}, {9, wide, wide}}, 0},
        {"partly hidden", {{1, small, {}}, {9, wide, top}}, {{2, small, {}}, {9, wide, top}}, 2 * 20 * 5},
        {"cover drawn first", {{9, wide, wide}, {1, small, {}}}, {{9, wide, wide}, {2, small, {}}}, 2 * 20 * 20},
        {"the cover changed",
         {{1, small, {}}, {9, wide, wide}},
         {{2, small, {}}, {8, wide, wide}},
         2 * 20 * 20 + 2 * 100 * 100},
    };
    for (const Case& c : cases)
        EXPECT_EQ(totalArea(changedBoxes(list(c.before), list(c.after))), c.damagedArea) << c.what;
}

TEST(DamageList, entriesDifferByAnyByte) {
    DrawList a, b;
    a.begin({0, 0, 4, 4});
    a.add(1.0f);
    b.begin({0, 0, 4, 4});
    // The next float after 1 differs only in its lowest bit, so a comparison with a tolerance
    // would miss it.
    b.add(std::nextafter(1.0f, 2.0f));
    EXPECT_FALSE(a.same(0, b, 0));
    b.clear();
    // The content now matches and only the height differs, which shows that the box takes part in
    // the comparison.
    b.begin({0, 0, 4, 5});
    b.add(1.0f);
    EXPECT_FALSE(a.same(0, b, 0)) << "another box";
}

TEST(DamageMerge, joinsWhatCostsFewPixelsCutsToTheSurfaceAndKeepsToTheLimit) {
    // Checks pixel by pixel that nothing damaged was lost. The loops are cut to the surface, since
    // what lies outside it need not be covered.
    auto covered = [](const std::vector<PixelRect>& in, const std::vector<PixelRect>& out) {
        for (const PixelRect& r : in)
            for (int y = std::max(r.y, 0); y < std::min(r.y + r.h, kH); ++y)
                for (int x = std::max(r.x, 0); x < std::min(r.x + r.w, kW); ++x)
                    if (!covers(out, x, y)) return false;
        return true;
    };
    // Results must lie on the surface and not be empty.
    auto inside = [](const std::vector<PixelRect>& r) {
        for (const PixelRect& q : r)
            if (q.x < 0 || q.y < 0 || q.x + q.w > kW || q.y + q.h > kH || q.empty()) return false;
        return true;
    };
    struct Case {
        const char* what;
        std::vector<PixelRect> in;
        // The overlapping pair covers 700 pixels and its common box 900, so joining costs 200 and
        // is accepted. The close pair costs 80 more. The far pair would grow from 50 pixels to
        // 11025 and stays apart.
        int64_t pixels;
        size_t rects;
    } cases[] = {
        {"overlapping", {{10, 10, 20, 20}, {20, 20, 20, 20}}, 30 * 30, 1},
        {"close together", {{0, 0, 20, 20}, {24, 0, 20, 20}}, 44 * 20, 1},
        {"far apart stay apart", {{0, 0, 5, 5}, {100, 100, 5, 5}}, 2 * 5 * 5, 2},
        {"cut to the surface", {{-10, -10, 20, 20}, {150, 110, 50, 50}, {5, 5, 0, 9}}, 2 * 10 * 10, 2},
        {"one inside another", {{0, 0, 64, 64}, {8, 8, 8, 8}}, 64 * 64, 1},
    };
    for (const Case& c : cases) {
        std::vector<PixelRect> out = mergeDamage(c.in, kW, kH);
        EXPECT_TRUE(covered(c.in, out)) << c.what;
        EXPECT_TRUE(inside(out)) << c.what;
        EXPECT_EQ(totalArea(out), c.pixels) << c.what;
        EXPECT_EQ(out.size(), c.rects) << c.what;
    }
    // One box ends at -2, before the surface begins, and the other has no size, so nothing is left
    // to redraw.
    EXPECT_TRUE(mergeDamage({{-5, -5, 3, 3}, {0, 0, 0, 0}}, kW, kH).empty());
    std::vector<PixelRect> many;
    // A fixed scatter of small boxes, 3 to 9 wide and 2 to 6 high. They reach at most column 158
    // and row 115, so none is cut by the surface.
    for (int i = 0; i < 200; ++i) many.push_back({(i * 37) % 150, (i * 53) % 110, 3 + i % 7, 2 + i % 5});
    // With room for only 8 rectangles, joins must be made whatever they cost. So only the count,
    // the coverage and the bounds are checked, not the area.
    std::vector<PixelRect> merged = mergeDamage(many, kW, kH, 8);
    EXPECT_LE(merged.size(), 8u);
    EXPECT_TRUE(covered(many, merged));
    EXPECT_TRUE(inside(merged));
}

TEST(DamageUpload, onlyTheDamagedRectanglesReachTheWindowsBuffer) {
    constexpr int w = 12, h = 9;
    std::vector<uint8_t> frame(size_t(w) * h * 4);
    // Neighbouring bytes differ by 7, so no pixel is four zeros. A pixel left uncopied in the
    // zeroed window therefore cannot pass for a copied one.
    for (size_t i = 0; i < frame.size(); ++i) frame[i] = uint8_t(i * 7 + 1);
    const size_t stride = w * 4 + 16;  // a window buffer's rows may be longer
    std::vector<uint8_t> window(stride * h, 0);
    // The picture is 12 by 9, so of the second rectangle only columns 10 and 11 of rows 7 and 8
    // can be copied.
    const std::vector<PixelRect> damage{{2, 1, 3, 2}, {10, 7, 5, 5}};  // the second runs off the picture
    for (const PixelRect& r : damage) copyRect(frame.data(), w, h, r, window.data(), stride);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            const bool damaged = covers(damage, x, y);
            const uint8_t* got = window.data() + size_t(y) * stride + size_t(x) * 4;
            const uint8_t* want = frame.data() + (size_t(y) * w + size_t(x)) * 4;
            EXPECT_EQ(std::memcmp(got, want, 4) == 0, damaged) << x << ", " << y;
        }
    // The 16 spare bytes of each row must stay untouched, even beside the rectangle that runs past
    // the right edge.
    for (size_t y = 0; y < h; ++y)
        for (size_t i = w * 4; i < stride; ++i) EXPECT_EQ(window[y * stride + i], 0) << "past the row's end";
    // The bounds are not cut to the picture: columns 2 to 15 and rows 1 to 12 give 13 by 11.
    EXPECT_EQ(damageBounds(damage), PixelRect({2, 1, 13, 11}));
    EXPECT_TRUE(damageBounds({}).empty());
}

// ---- the director

struct DirectorDamage : ::testing::Test {
    // The director is shared by the whole process, so each test begins with a reset one. Tracking
    // is set after the reset, on the instance the test will use.
    void SetUp() override {
        Director::resetShared();
        Director::shared().setDamageTracking(true);
    }
    void TearDown() override { Director::resetShared(); }
    static void frames(int n) {
        for (int i = 0; i < n; ++i) Director::shared().step(1.0 / 60);
    }
    // Hands the sprite back through the pointer so a test can move it later. A second call
    // overwrites that pointer with the new scene's sprite.
    static Scene* sceneWith(Sprite** sprite) {
        Scene* s = Scene::create();
        Layer* l = Layer::create();
        s->addChild(l);
        *sprite = Sprite::createWithTexture(patternTexture(16, 16));
        (*sprite)->setPosition({100, 100});
        l->addChild(*sprite);
        return s;
    }
};

TEST_F(DirectorDamage, sceneAndWindowChangesRedrawAllAndAQuietFrameNothing) {
    Director& d = Director::shared();
    const std::vector<PixelRect> all{{0, 0, 1024, 768}};
    Sprite* sprite = nullptr;
    d.runWithScene(sceneWith(&sprite));
    frames(1);
    EXPECT_EQ(d.takeFrameDamage(), all) << "the first frame";
    // Two frames, since damage adds up until it is taken: neither of them may have redrawn
    // anything.
    frames(2);
    EXPECT_TRUE(d.takeFrameDamage().empty());
    sprite->setPosition({300, 100});
    frames(1);
    std::vector<PixelRect> moved = d.takeFrameDamage();
    // The places are 200 pixels apart, so they stay two rectangles; a 16 pixel sprite fits in 20
    // by 20 at each.
    EXPECT_EQ(moved.size(), 2u);
    EXPECT_LE(totalArea(moved), 2 * 20 * 20);
    d.replaceScene(sceneWith(&sprite));
    frames(1);
    EXPECT_EQ(d.takeFrameDamage(), all) << "a new scene, even one that looks the same";
    // The frame is the window's pixels.
    d.setFrameSize(Size(800, 600));
    const std::vector<PixelRect> window{{0, 0, 800, 600}};
    frames(1);
    EXPECT_EQ(d.takeFrameDamage(), window) << "a new window";
    // The frame itself has taken the new size, not only the damage reported for it.
    EXPECT_EQ(d.frame().width(), 800);
    frames(1);
    EXPECT_TRUE(d.takeFrameDamage().empty());
    d.setDamageTracking(false);
    // Nothing in the scene changed, but without tracking the frame is still reported whole.
    frames(1);
    EXPECT_EQ(d.takeFrameDamage(), window) << "full redraws";
    d.setDamageTracking(true);
    frames(1);
    EXPECT_EQ(d.takeFrameDamage(), window) << "the first tracked frame after full redraws";
}

TEST_F(DirectorDamage, damageAddsUpOverFramesUntilTaken) {
    Director& d = Director::shared();
    Sprite* sprite = nullptr;
    d.runWithScene(sceneWith(&sprite));
    frames(1);
    // Discards the first frame's damage, which is the whole window and would make the checks below
    // pass by itself.
    d.takeFrameDamage();
    sprite->setPosition({300, 100});
    frames(1);
    sprite->setPosition({300, 400});
    frames(1);
    // The last frame alone would miss the sprite's starting place at (100, 100), so finding all
    // three places shows that both moves were kept.
    std::vector<PixelRect> both = d.takeFrameDamage();
    EXPECT_TRUE(covers(both, 100, 768 - 100));
    EXPECT_TRUE(covers(both, 300, 768 - 100));
    EXPECT_TRUE(covers(both, 300, 768 - 400));
}

}  // namespace
