// Sprites and render targets through the scene graph: what lands in the pixels.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "base/Log.h"
#include "io/FileUtils.h"
#include "render/Texture.h"
#include "scene/Director.h"
#include "scene/Layer.h"
#include "scene/RenderTexture.h"
#include "scene/Sprite.h"

using namespace yard;

namespace {

// Draws small two-tone pictures into render targets or a running scene, then compares single
// pixels with values worked out by hand. A test opens a target pass with a clear colour, visits a
// sprite, ends the pass and reads back, with y counted upwards from the bottom row. The Director
// is shared state, so it is reset before and after a test; the log sink is emptied too, so that
// one test's sink does not serve the next.
struct RenderTargetTest : ::testing::Test {
    void SetUp() override { Director::resetShared(); }
    void TearDown() override {
        Director::resetShared();
        setLogSink({});
    }
};

// A w × h picture: opaque red on the left half, fully transparent on the right.
std::shared_ptr<Texture> halfRed(const std::string& key, int w, int h) {
    Image img;
    img.width = w;
    img.height = h;
    // Zero bytes mean alpha 0, so the right half is transparent without being written; the loop
    // fills only columns 0 to w / 2 - 1.
    img.pixels.assign(size_t(w) * h * 4, 0);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w / 2; ++x) {
            uint8_t* p = img.row(y) + x * 4;
            p[0] = 255;
            p[3] = 255;
        }
    return TextureCache::shared().add(key, std::move(img));
}

}  // namespace

// The 20 × 10 picture hangs by its bottom-left corner at (5, 3), so it covers x 5 to 24 and y 3 to
// 12, and its red half ends at x = 14. The probes sit on both sides of these edges, so a shift of
// one pixel fails.
TEST_F(RenderTargetTest, SpriteLandsPixelForPixelAndReadsBack) {
    RenderTexture* rt = RenderTexture::create(64, 32);
    ASSERT_NE(rt, nullptr);
    Sprite* s = Sprite::createWithTexture(halfRed("half-red", 20, 10));
    s->setAnchorPoint({0, 0});
    s->setPosition(5, 3);
    rt->beginWithClear(Color4B(0, 0, 255, 255));
    rt->visitNode(s);
    rt->end();
    EXPECT_EQ(rt->readPixel(5, 3), Color4B(255, 0, 0, 255)) << "bottom-left of the picture";
    EXPECT_EQ(rt->readPixel(14, 12), Color4B(255, 0, 0, 255)) << "top row of the red half";
    EXPECT_EQ(rt->readPixel(4, 3), Color4B(0, 0, 255, 255)) << "left of the picture";
    EXPECT_EQ(rt->readPixel(5, 13), Color4B(0, 0, 255, 255)) << "above the picture";
    EXPECT_EQ(rt->readPixel(15, 5), Color4B(0, 0, 255, 255)) << "transparent half shows the clear colour";
    EXPECT_EQ(rt->readPixel(100, 100), Color4B(0, 0, 0, 0)) << "outside the target";
    // No frame is stepped in this test, so the pooled objects are released by hand.
    ReleasePool::shared().drain();
}

// The brush covers x and y from 10 to 17 and is opaque only for x 10 to 13. Erasing goes by the
// brush's alpha: its red never shows, and its transparent half changes nothing at x = 16.
TEST_F(RenderTargetTest, ErasingBlendCutsThroughWhatIsDrawn) {
    RenderTexture* rt = RenderTexture::create(32, 32);
    Sprite* brush = Sprite::createWithTexture(halfRed("brush", 8, 8));
    brush->setAnchorPoint({0, 0});
    brush->setPosition(10, 10);
    brush->setBlendFunc(BlendFunc::erase());
    rt->beginWithClear(Color4B(0, 200, 0, 255));
    rt->visitNode(brush);
    rt->end();
    EXPECT_EQ(rt->readPixel(11, 11).a, 0) << "erased where the brush is opaque";
    EXPECT_EQ(rt->readPixel(16, 11), Color4B(0, 200, 0, 255)) << "kept where the brush is transparent";
    EXPECT_EQ(rt->readPixel(2, 2), Color4B(0, 200, 0, 255));
    ReleasePool::shared().drain();
}

TEST_F(RenderTargetTest, TargetShownInASceneAndSavedWithAlpha) {
    Director& d = Director::shared();
    Scene* scene = Scene::create();
    Layer* layer = Layer::create();
    scene->addChild(layer);
    d.runWithScene(scene);
    RenderTexture* rt = RenderTexture::create(16, 16);
    rt->beginWithClear(Color4B(255, 255, 0, 128));
    rt->end();
    rt->setPosition(100, 100);  // centred on its position
    layer->addChild(rt);
    d.step(1.0 / 60);
    Color4B inside = d.frame().pixel(100, 100);
    // Yellow at alpha 128 over the black frame gives 255 × 128 / 255 = 128 in red and green, while
    // the frame itself stays opaque.
    EXPECT_NEAR(inside.r, 128, 2);
    EXPECT_NEAR(inside.g, 128, 2);
    EXPECT_EQ(inside.a, 255);
    // The target reaches only 8 units from (100, 100), so this point shows the bare background.
    EXPECT_EQ(d.frame().pixel(80, 80), Color4B(0, 0, 0, 255));

    const char* outDir = std::getenv("FARM_TEST_OUT");
    std::string dir = outDir ? outDir : "/tmp";
    std::string path = dir + "/target-alpha.png";
    std::filesystem::create_directories(dir);
    ASSERT_TRUE(rt->saveToFile(path));
    auto bytes = FileUtils::shared().readFile(path);
    ASSERT_TRUE(bytes.has_value());
    auto img = decodePng(bytes->data(), bytes->size());
    ASSERT_TRUE(img.has_value());
    EXPECT_EQ(img->width, 16);
    EXPECT_NEAR(img->row(0)[3], 128, 1) << "alpha is kept in the file";
}

TEST_F(RenderTargetTest, MissingPictureGivesAnEmptySpriteAndOneWarning) {
    std::vector<std::string> warnings;
    setLogSink([&](LogLevel level, const std::string& line) {
        if (level == LogLevel::Warning) warnings.push_back(line);
    });
    Sprite* a = Sprite::create("no-such-picture.png");
    Sprite* b = Sprite::create("no-such-picture.png");
    ASSERT_NE(a, nullptr);
    EXPECT_EQ(a->getContentSize(), Size());
    EXPECT_TRUE(b->getBoundingBox().empty());
    // Two failed loads of one name log once. This is asserted because the next line reads element
    // 0.
    ASSERT_EQ(warnings.size(), 1u);
    EXPECT_NE(warnings[0].find("no-such-picture.png"), std::string::npos);
    ReleasePool::shared().drain();
}

TEST_F(RenderTargetTest, MirroredAndRotatedSpritesDrawWhereTheirBoxesSay) {
    // The red point must be opaque red and the clear point empty. Both lie 6 units from the
    // centre; a quarter turn clockwise carries (-6, 0) to (0, 6), hence red at (32, 38).
    struct Case {
        const char* what;
        float sx, rot;
        int redX, redY, clearX, clearY;
    };
    // A 20 × 10 half-red picture centred at (32, 32): red is its left half unless mirrored.
    const Case cases[] = {
        {"upright", 1, 0, 26, 32, 38, 32},
        {"mirrored", -1, 0, 38, 32, 26, 32},
        {"turned 90 clockwise: the left half is on top", 1, 90, 32, 38, 32, 26},
    };
    for (const Case& c : cases) {
        RenderTexture* rt = RenderTexture::create(64, 64);
        Sprite* s = Sprite::createWithTexture(halfRed("half-red-20", 20, 10));
        s->setPosition(32, 32);
        s->setScaleX(c.sx);
        s->setRotation(c.rot);
        rt->beginWithClear(Color4B(0, 0, 0, 0));
        rt->visitNode(s);
        rt->end();
        EXPECT_EQ(rt->readPixel(c.redX, c.redY), Color4B(255, 0, 0, 255)) << c.what;
        EXPECT_EQ(rt->readPixel(c.clearX, c.clearY).a, 0) << c.what;
    }
    ReleasePool::shared().drain();
}
