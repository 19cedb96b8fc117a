// The pixel-accurate hit test: opaque, transparent and outside points; rotated,
// skewed, mirrored, atlas-rotated and batched sprites tested in their upright shape
// and left exactly as they were.
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "game_test_support.h"
#include "kit/HitDetectHelper.h"
#include "render/Texture.h"
#include "render/gl/GlRenderer.h"
#include "render/gl/HeadlessGl.h"
#include "scene/Director.h"
#include "scene/Layer.h"
#include "scene/Sprite.h"

namespace game::test {
namespace {

// 40 × 20: the left half opaque red, the right half fully transparent, except a
// faint (alpha 1) band at x = 28 to 32 that still counts as a hit.
std::shared_ptr<yard::Texture> halfOpaque() {
    yard::Image img;
    img.width = 40;
    img.height = 20;
    img.pixels.assign(size_t(40 * 20 * 4), 0);
    for (int y = 0; y < 20; ++y)
        for (int x = 0; x < 40; ++x) {
            uint8_t* p = img.row(y) + x * 4;
            if (x < 20) p[0] = p[3] = 255;
            if (x >= 28 && x <= 32) p[3] = 1;
        }
    return std::make_shared<yard::Texture>(std::move(img), "half.png");
}

struct Pose {
    yard::Vec2 position, anchor;
    float rotationX, rotationY, skewX, skewY, scaleX, scaleY;
    bool operator==(const Pose& o) const {
        return position == o.position && anchor == o.anchor && rotationX == o.rotationX && rotationY == o.rotationY &&
               skewX == o.skewX && skewY == o.skewY && scaleX == o.scaleX && scaleY == o.scaleY;
    }
};

Pose poseOf(const yard::Sprite* s) {
    return {s->getPosition(), s->getAnchorPoint(), s->getRotationSkewX(), s->getRotationSkewY(),
            s->getSkewX(),    s->getSkewY(),       s->getScaleX(),        s->getScaleY()};
}

// Stands in for a batch node: its sprites cannot be drawn on their own.
class FakeBatch : public yard::Node {
public:
    const char* kind() const override { return "SpriteBatch"; }
};

class HitTest : public GameWorld {
protected:
    void SetUp() override {
        GameWorld::SetUp();
        yard::Director::shared().runWithScene(yard::Scene::create());
        texture = halfOpaque();
    }
    yard::Sprite* sprite() {
        yard::Sprite* s = yard::Sprite::createWithTexture(texture);
        s->setPosition(300, 200);
        yard::Director::shared().getRunningScene()->addChild(s);
        return s;
    }
    std::shared_ptr<yard::Texture> texture;
};

struct PointCase {
    const char* name;
    float x, y;
    bool hit;
};

// Points in the sprite's own space (origin bottom-left of its picture).
const PointCase kPoints[] = {
    {"opaque", 5, 10, true},
    {"opaque near its edge", 19.2f, 0.5f, true},
    {"transparent inside the box", 25, 10, false},
    {"alpha 1 counts", 29.6f, 10, true},
    {"left of the box", -3, 10, false},
    {"right of the box", 45, 10, false},
    {"above the box", 5, 25, false},
    {"below the box", 5, -2, false},
};

TEST_F(HitTest, AnswersPerPointWhateverTheSpritesPose) {
    struct PoseCase {
        const char* name;
        void (*apply)(yard::Sprite*);
    } poses[] = {
        {"plain", [](yard::Sprite*) {}},
        {"rotated", [](yard::Sprite* s) { s->setRotation(63); }},
        {"skewed",
         [](yard::Sprite* s) {
             s->setSkewX(25);
             s->setSkewY(-10);
         }},
        {"rotation skews",
         [](yard::Sprite* s) {
             s->setRotationSkewX(30);
             s->setRotationSkewY(75);
         }},
        {"anchored at a corner",
         [](yard::Sprite* s) {
             s->setAnchorPoint({1, 1});
         }},
        {"all at once",
         [](yard::Sprite* s) {
             s->setRotation(200);
             s->setSkewX(-40);
             s->setAnchorPoint({0.2f, 0.9f});
             s->setPosition(-50, 900);
         }},
    };
    for (const auto& pose : poses) {
        yard::Sprite* s = sprite();
        pose.apply(s);
        const Pose before = poseOf(s);
        for (const PointCase& p : kPoints) {
            SCOPED_TRACE(std::string(pose.name) + ", " + p.name);
            EXPECT_EQ(HitDetectHelper::hitTest(s, yard::Vec2(p.x, p.y)), p.hit);
            EXPECT_TRUE(poseOf(s) == before);
        }
    }
}

TEST_F(HitTest, AMirroredSpriteIsTestedAsDrawn) {
    yard::Sprite* s = sprite();
    s->setFlippedX(true);  // the opaque half is now on the right
    EXPECT_FALSE(HitDetectHelper::hitTest(s, yard::Vec2(5, 10)));
    EXPECT_TRUE(HitDetectHelper::hitTest(s, yard::Vec2(35, 10)));
}

TEST_F(HitTest, AnAtlasRotatedRegionIsTestedUpright) {
    // The 40 × 20 picture stored turned 90° clockwise in a 20 × 40 texture.
    yard::Image turned;
    turned.width = 20;
    turned.height = 40;
    turned.pixels.assign(size_t(20 * 40 * 4), 0);
    const yard::Image& src = texture->image();
    for (int y = 0; y < 20; ++y)
        for (int x = 0; x < 40; ++x) {
            // Upright (x, y from the top) lands at column 19 − y, row x.
            const uint8_t* from = src.row(y) + x * 4;
            uint8_t* to = turned.row(x) + (19 - y) * 4;
            std::copy(from, from + 4, to);
        }
    auto tex = std::make_shared<yard::Texture>(std::move(turned), "turned.png");
    yard::Sprite* s = yard::Sprite::createWithTexture(tex, yard::Rect(0, 0, 20, 40), true);
    yard::Director::shared().getRunningScene()->addChild(s);
    ASSERT_EQ(s->getContentSize(), yard::Size(40, 20));
    EXPECT_TRUE(HitDetectHelper::hitTest(s, yard::Vec2(5, 10)));
    EXPECT_FALSE(HitDetectHelper::hitTest(s, yard::Vec2(25, 10)));
}

TEST_F(HitTest, ABatchedSpriteIsTestedThroughACopyAndNotTouched) {
    FakeBatch* batch = yard::makeObject<FakeBatch>();
    yard::Director::shared().getRunningScene()->addChild(batch);
    yard::Sprite* s = yard::Sprite::createWithTexture(texture);
    batch->addChild(s);
    s->setPosition(120, 40);
    s->setRotation(90);
    s->setSkewX(12);
    // The copy is the picture alone: this child over the transparent half is not drawn.
    yard::Sprite* patch = yard::Sprite::createWithTexture(texture);
    patch->setAnchorPoint({0, 0});
    patch->setPosition(20, 0);
    s->addChild(patch);
    const Pose before = poseOf(s);
    for (const PointCase& p : kPoints) {
        SCOPED_TRACE(p.name);
        EXPECT_EQ(HitDetectHelper::hitTest(s, yard::Vec2(p.x, p.y)), p.hit);
    }
    EXPECT_TRUE(poseOf(s) == before);
    EXPECT_EQ(s->getParent(), batch);
    EXPECT_EQ(batch->getChildren().size(), 1u);
}

TEST_F(HitTest, ChildrenAreDrawnWithTheSprite) {
    yard::Sprite* s = sprite();
    yard::Sprite* patch = yard::Sprite::createWithTexture(texture);
    patch->setAnchorPoint({0, 0});
    patch->setPosition(20, 0);  // covers the transparent half with an opaque one
    s->addChild(patch);
    EXPECT_TRUE(HitDetectHelper::hitTest(s, yard::Vec2(25, 10)));
}

TEST_F(HitTest, AHiddenOrFullyFadedSpriteIsNeverHit) {
    yard::Sprite* s = sprite();
    s->setOpacity(0);
    EXPECT_FALSE(HitDetectHelper::hitTest(s, yard::Vec2(5, 10)));
    s->setOpacity(255);
    s->setVisible(false);
    EXPECT_FALSE(HitDetectHelper::hitTest(s, yard::Vec2(5, 10)));
}

// The body outlines the washing scenes test against ("Dumy_horse.png" and the
// like): a grid of points on each picture, taken where every picture pixel within 3
// of the point agrees (well on the body or well off it), classified on the
// design-size picture, with two points outside it.
struct BodyPoint {
    float x, y;
    bool on;
};
constexpr const char* kBodies[] = {"Dumy_horse.png", "Dumy_pig.png", "Bath_dumy.png"};

std::vector<BodyPoint> bodyPoints(const char* file) {
    constexpr int kMargin = 3;
    yard::Director::shared().setFrameSize(yard::Size(1024, 768));
    auto picture = yard::TextureCache::shared().load(file);
    if (!picture) return {};
    const int w = picture->width(), h = picture->height();
    std::vector<BodyPoint> points;
    for (int y = kMargin; y < h - kMargin; y += 23)
        for (int x = kMargin; x < w - kMargin; x += 19) {
            int opaque = 0, all = 0;
            for (int dy = -kMargin; dy <= kMargin; ++dy)
                for (int dx = -kMargin; dx <= kMargin; ++dx, ++all)
                    opaque += picture->alphaAt(x + dx, h - 1 - (y + dy)) != 0;
            if (opaque == 0 || opaque == all) points.push_back({x + 0.5f, y + 0.5f, opaque == all});
        }
    points.push_back({-20, 10, false});
    points.push_back({float(w) + 20, float(h) / 2, false});
    return points;
}

// Each body as a sprite in the running scene, in a window of each size, handed to `check`.
void forEachBodyAndWindow(
    const std::function<void(const char*, yard::Size, yard::Sprite*, const std::vector<BodyPoint>&)>& check) {
    for (const char* file : kBodies) {
        const std::vector<BodyPoint> points = bodyPoints(file);
        int on = 0;
        for (const BodyPoint& p : points) on += p.on;
        ASSERT_GT(on, 20) << file;
        ASSERT_GT(int(points.size()) - on, 20) << file;
        for (const yard::Size window : {yard::Size(1024, 768), yard::Size(2048, 1536)}) {
            yard::Director::shared().setFrameSize(window);
            yard::Sprite* s = yard::Sprite::create(file);
            ASSERT_TRUE(s) << file;
            s->setPosition(400, 380);
            yard::Director::shared().getRunningScene()->addChild(s);
            check(file, window, s, points);
            s->removeFromParent();
        }
    }
}

// The outlines answer the same at the design size and with the frame at twice it,
// and as the picture says.
TEST_F(HitTest, BodyOutlinesAnswerTheSameAtOneAndTwoTimesTheDesignSize) {
    forEachBodyAndWindow(
        [](const char* file, yard::Size window, yard::Sprite* s, const std::vector<BodyPoint>& points) {
            int wrong = 0;
            for (const BodyPoint& p : points)
                if (HitDetectHelper::hitTest(s, yard::Vec2(p.x, p.y)) != p.on) ++wrong;
            EXPECT_EQ(wrong, 0) << file << " at " << window.width << " x " << window.height << ": " << wrong << " of "
                                << points.size() << " points answered wrong";
        });
}

// With the GPU renderer attached, the one-pixel target is drawn on the GPU too and
// its pixel read back: it answers as the software pixel does, on and off the bodies.
TEST_F(HitTest, TheGpuReadBackAnswersAsTheSoftwarePixel) {
    EXPECT_EQ(HitDetectHelper::gpuHitTest(sprite(), yard::Vec2(5, 10)), std::nullopt);  // none attached
    std::string why;
    std::unique_ptr<yard::HeadlessGl> gl = yard::HeadlessGl::create(why);
    if (!gl) GTEST_SKIP() << "no OpenGL ES 3 context: " << why;
    gl->attach(yard::Director::shared().renderer());
    forEachBodyAndWindow(
        [](const char* file, yard::Size window, yard::Sprite* s, const std::vector<BodyPoint>& points) {
            int differ = 0, unanswered = 0;
            for (const BodyPoint& p : points) {
                const bool soft = HitDetectHelper::hitTest(s, yard::Vec2(p.x, p.y));
                const std::optional<bool> gpu = HitDetectHelper::gpuHitTest(s, yard::Vec2(p.x, p.y));
                if (!gpu) ++unanswered;
                else if (*gpu != soft || *gpu != p.on) ++differ;
            }
            EXPECT_EQ(unanswered, 0) << file;
            EXPECT_EQ(differ, 0) << file << " at " << window.width << " x " << window.height << ": " << differ << " of "
                                 << points.size() << " points answered otherwise on the GPU";
        });
    // Every test was drawn on the GPU, none taken from the software pixel.
    yard::Director::shared().setDamageTracking(true);
    yard::Director::shared().drawFrame();
    EXPECT_GT(gl->renderer().lastFrame().targetPasses, 100u);
    EXPECT_EQ(gl->renderer().lastFrame().targetUploads, 0u);
    gl->detach();
}

TEST_F(HitTest, TheReaderTellsWhenNothingWasReadYet) {
    LogCapture log;
    HitDetectHelper::HitDetectHelperNode* reader = HitDetectHelper::HitDetectHelperNode::create({0, 0});
    EXPECT_EQ(reader->getPixelValue(0), 0);
    EXPECT_TRUE(log.contains("HitDetectHelper"));
    EXPECT_TRUE(log.contains("getPixelValue"));
    EXPECT_TRUE(log.contains("Pixel not read yet."));
    reader->setPixelRead(true);
    EXPECT_EQ(reader->getPixelValue(4), 0);
    EXPECT_TRUE(log.contains("Out of bounds."));
}

}  // namespace
}  // namespace game::test
