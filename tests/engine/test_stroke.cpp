// Stamping a stroke along a finger's path into a render target: the band it
// leaves, the stamps it draws and where the last one lands.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "event/Events.h"
#include "io/FileUtils.h"
#include "render/Texture.h"
#include "scene/Director.h"
#include "scene/Layer.h"
#include "scene/RenderTexture.h"
#include "scene/Sprite.h"
#include "scene/StrokeStamp.h"

using namespace yard;

namespace {

// Stamps a round eraser along strokes in a render target and checks the erased band, the number of
// stamps and the point where the last one lands. A stroke is given as current point, previous
// point and offset; stamps start at the current point and go back towards the previous one a unit
// apart. The band test compares each pixel with its distance to the path, while the count tests
// read the renderer's draw calls, which must be reset before each measurement. The last test
// checks that touches supply the two points a stroke needs.
constexpr Color4B kWool(0, 200, 0, 255);
constexpr float kRadius = 5.5f;  // of the brush disc, pixels = units here

// The pool is drained before the reset, so sprites and targets made by a test are let go while
// their Director still exists.
struct StrokeStampTest : ::testing::Test {
    void SetUp() override { Director::resetShared(); }
    void TearDown() override {
        ReleasePool::shared().drain();
        Director::resetShared();
    }
};

// An opaque disc of radius kRadius in a 13 × 13 picture, transparent around it.
std::shared_ptr<Texture> disc() {
    Image img;
    img.width = img.height = 13;
    img.pixels.assign(13 * 13 * 4, 0);
    // Distances are taken from pixel centres to the middle at 6.5. In the middle row, column 0 is
    // 6 away and stays clear, column 1 is 5 away and is filled, so the disc is 11 pixels wide with
    // a clear rim.
    for (int y = 0; y < 13; ++y)
        for (int x = 0; x < 13; ++x)
            if (std::hypot(x + 0.5f - 6.5f, y + 0.5f - 6.5f) <= kRadius) {
                uint8_t* p = img.row(y) + x * 4;
                p[0] = p[1] = p[2] = p[3] = 255;
            }
    return TextureCache::shared().add("stroke-disc", std::move(img));
}

Sprite* eraser() {
    Sprite* s = Sprite::createWithTexture(disc());
    s->setBlendFunc(BlendFunc::erase());
    return s;
}

// Projects p on the segment and clamps to its ends. From (0, 0) to (10, 0), p = (5, 3) gives t =
// 0.5 and distance 3, while (15, 0) gives t = 1.5, clamped to 1, and distance 5. A segment without
// length uses t = 0, which avoids dividing by zero.
float distanceToSegment(Vec2 p, Vec2 a, Vec2 b) {
    Vec2 ab = b - a;
    float len2 = ab.x * ab.x + ab.y * ab.y;
    float t = len2 > 0 ? std::clamp(((p.x - a.x) * ab.x + (p.y - a.y) * ab.y) / len2, 0.f, 1.f) : 0.f;
    return p.distance(a + ab * t);
}

std::string outDir() {
    const char* out = std::getenv("FARM_TEST_OUT");
    // A variable that is set but empty counts as not set.
    std::string dir = std::string(out && *out ? out : "/tmp") + "/stroke";
    std::filesystem::create_directories(dir);
    return dir;
}

void savePng(const Image& img, const std::string& path) {
    auto png = encodePng(img);
    if (png) FileUtils::shared().writeFileAtomic(path, *png);
}

}  // namespace

TEST_F(StrokeStampTest, FastDragErasesAContinuousBandAndLeavesTheRestWhole) {
    const int w = 200, h = 100;
    RenderTexture* rt = RenderTexture::create(w, h);
    ASSERT_NE(rt, nullptr);
    rt->beginWithClear(kWool);
    rt->end();
    Sprite* brush = eraser();

    // Move events 20 to 60 units apart, far more than the brush is wide.
    const std::vector<Vec2> moves = {{20, 20}, {70, 30}, {75, 70}, {135, 62}, {150, 30}};
    const Vec2 offset(6, -4);
    for (size_t i = 1; i < moves.size(); ++i) {
        // The walk ends at the previous point or less than a unit short of it. The first leg is
        // about 50.99 long, so its last stamp is 50 units along, hence the tolerance of 1.
        Vec2 last = stampStroke(*rt, *brush, moves[i], moves[i - 1], offset);
        EXPECT_NEAR(last.distance(moves[i - 1] + offset), 0, 1.0f) << "last stamp sits at the previous point";
    }
    EXPECT_FALSE(rt->isDrawing());

    // Inside the band (well within the brush radius of the shifted path): erased.
    // Clear of it (beyond the radius): untouched. The pixel-wide seam is not judged.
    Image diff;
    diff.width = w;
    diff.height = h;
    diff.pixels.assign(size_t(w) * h * 4, 0);
    int holes = 0, damaged = 0, erased = 0;
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            // Judged at the pixel's centre, as the disc was built, and against the nearest leg of
            // the shifted path.
            Vec2 p(x + 0.5f, y + 0.5f);
            float dist = 1e9f;
            for (size_t i = 1; i < moves.size(); ++i)
                dist = std::min(dist, distanceToSegment(p, moves[i - 1] + offset, moves[i] + offset));
            Color4B got = rt->readPixel(x, y);
            // Image rows run from the top and readPixel from the bottom, so y = 0 goes to the last
            // row and the picture comes out upright.
            uint8_t* d = diff.row(h - 1 - y) + x * 4;
            d[3] = 255;
            if (got.a == 0) ++erased;
            // With radius 5.5, a pixel nearer than 4 must be fully erased and one farther than 7
            // must keep its exact colour. Those between may be either.
            if (dist < kRadius - 1.5f && got.a != 0) {
                ++holes;
                d[0] = 255;  // red: a hole in the band
            } else if (dist > kRadius + 1.5f && !(got == kWool)) {
                ++damaged;
                d[2] = 255;  // blue: erased where the stroke never went
            } else if (got.a == 0) {
                d[0] = d[1] = d[2] = 90;
            }
        }
    // The path is about 187 units long and the brush 11 wide, which makes some 2000 pixels, so the
    // limit leaves ample room.
    EXPECT_GT(erased, 600) << "the band is there at all";
    // Pictures are written only on failure, to show where the band went wrong.
    if (holes || damaged) {
        std::string dir = outDir();
        rt->saveToFile(dir + "/band-actual.png");
        savePng(diff, dir + "/band-diff.png");
        ADD_FAILURE() << holes << " holes in the band, " << damaged << " pixels erased off the path; see " << dir
                      << "/band-actual.png and band-diff.png";
    }
}

// The expected count is the whole part of the distance plus one, as the current point is always
// stamped. A distance of 10.5 gives 11 stamps, the last 10 units along at (10, 50); the 3-4-5
// diagonal gives 6.
TEST_F(StrokeStampTest, OneStampPerUnitOfDistanceInsideOneTargetPass) {
    struct Case {
        const char* what;
        Vec2 current, previous;
        int stamps;
        Vec2 last;
    };
    const Case cases[] = {
        {"no movement: one stamp at the current point", {30, 30}, {30, 30}, 1, {30, 30}},
        {"10 units: both ends stamped", {10, 40}, {20, 40}, 11, {20, 40}},
        {"10.5 units: k stops at 10", {10, 40}, {10, 50.5f}, 11, {10, 50}},
        {"0.4 units: only the current point", {10, 40}, {10.4f, 40}, 1, {10, 40}},
        {"diagonal 5 units", {0, 0}, {3, 4}, 6, {3, 4}},
    };
    Renderer& r = Director::shared().renderer();
    RenderTexture* rt = RenderTexture::create(64, 64);
    Sprite* brush = eraser();
    const Vec2 offset(2, 3);
    for (const Case& c : cases) {
        // Without this, the draws of earlier rows would add to the count.
        r.resetCounters();
        Vec2 last = stampStroke(*rt, *brush, c.current, c.previous, offset);
        EXPECT_EQ(r.drawCalls(), size_t(c.stamps)) << c.what;
        EXPECT_NEAR(last.x, c.last.x + offset.x, 1e-4) << c.what;
        EXPECT_NEAR(last.y, c.last.y + offset.y, 1e-4) << c.what;
        EXPECT_EQ(brush->getPosition(), last) << c.what << ": the stamp is left at the last point";
        EXPECT_EQ(r.target(), nullptr) << c.what << ": the target pass is closed";
    }
}

TEST_F(StrokeStampTest, JoinsAnOpenPassAndRefusesNonFinitePoints) {
    Renderer& r = Director::shared().renderer();
    RenderTexture* rt = RenderTexture::create(32, 32);
    rt->beginWithClear(kWool);
    Sprite* brush = eraser();
    // The pass is already open, so the stamp joins it, and ending it is still up to the caller.
    stampStroke(*rt, *brush, {16, 16}, {16, 16}, {});
    EXPECT_TRUE(rt->isDrawing()) << "a pass the caller opened stays open";
    rt->end();
    EXPECT_EQ(rt->readPixel(16, 16).a, 0);

    r.resetCounters();
    // A distance that is not a number draws nothing, yet the result is still the current point
    // plus the offset, (5, 5). The pixel read below is out of reach of the earlier stamp at (16,
    // 16).
    Vec2 last = stampStroke(*rt, *brush, {4, 4}, {std::nanf(""), 4}, {1, 1});
    EXPECT_EQ(r.drawCalls(), 0u);
    EXPECT_EQ(last, Vec2(5, 5));
    EXPECT_EQ(rt->readPixel(4, 4), kWool);

    r.resetCounters();
    // One stamp per unit would mean about a billion draws; the count has to stop exactly at the
    // limit.
    stampStroke(*rt, *brush, {0, 0}, {1e9f, 0}, {});
    EXPECT_EQ(r.drawCalls(), size_t(kMaxStrokeStamps)) << "a wild jump is cut short";
}

TEST_F(StrokeStampTest, EachMoveKnowsWhereTheLastEventOfItsTouchWas) {
    // The stroke of a move runs from the touch's previous location to its current one.
    Director& d = Director::shared();
    Scene* scene = Scene::create();
    Layer* layer = Layer::create();
    scene->addChild(layer);
    d.runWithScene(scene);
    std::vector<std::pair<Vec2, Vec2>> seen;  // (previous, current), design units
    TouchListener* l = TouchListener::create();
    auto record = [&](Touch* t) { seen.emplace_back(t->getPreviousLocation(), t->getLocation()); };
    // A beginning needs its own callback because it must return true to claim the touch; otherwise
    // no moves or end would follow.
    l->onTouchBegan = [&](Touch* t) {
        record(t);
        return true;
    };
    l->onTouchMoved = record;
    l->onTouchEnded = record;
    d.events().addListener(l, layer);
    auto send = [&](InputEvent::Type type, Vec2 at) {
        InputEvent e{};
        e.type = type;
        e.view = d.designToView(at);
        d.queueInput(e);
        // Stepping after each event gives it a frame of its own.
        d.step(1.0 / 60);
    };
    send(InputEvent::TouchBegan, {100, 100});
    send(InputEvent::TouchMoved, {140, 100});
    send(InputEvent::TouchMoved, {140, 180});
    send(InputEvent::TouchEnded, {150, 190});
    // A new touch starts with both points equal; it must not carry over (150, 190) from the touch
    // before, or its first stroke would cross the picture.
    send(InputEvent::TouchBegan, {300, 300});
    const std::vector<std::pair<Vec2, Vec2>> want = {{{100, 100}, {100, 100}},
                                                     {{100, 100}, {140, 100}},
                                                     {{140, 100}, {140, 180}},
                                                     {{140, 180}, {150, 190}},
                                                     {{300, 300}, {300, 300}}};
    // The loop below indexes both lists by the same number, so equal sizes are asserted first.
    ASSERT_EQ(seen.size(), want.size());
    for (size_t i = 0; i < want.size(); ++i) {
        EXPECT_NEAR(seen[i].first.distance(want[i].first), 0, 1e-3) << "event " << i;
        EXPECT_NEAR(seen[i].second.distance(want[i].second), 0, 1e-3) << "event " << i;
    }
}
