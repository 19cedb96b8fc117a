// The texture cache's memory bound: unused pictures dropped oldest first, pictures in
// use never, a dropped picture decoded again to the same pixels, and the bound holding
// once a scene change has let the old scene's pictures go; and a texture's opaque rows.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "io/FileUtils.h"
#include "io_test_support.h"
#include "render/Image.h"
#include "render/Renderer.h"
#include "render/Texture.h"
#include "scene/Director.h"
#include "scene/Layer.h"
#include "scene/Node.h"
#include "scene/Sprite.h"

using namespace yard;
using yard::test::LogCapture;

namespace {

constexpr int kSide = 16;
constexpr size_t kBytes = size_t(kSide) * kSide * 4;  // decoded bytes of one picture

// A picture of its own for every seed, so a mix-up shows in the pixels.
Image picture(int seed) {
    Image img;
    img.width = img.height = kSide;
    img.pixels.resize(kBytes);
    for (size_t i = 0; i < img.pixels.size(); i += 4) {
        img.pixels[i] = uint8_t(seed * 37 + i / 4);
        img.pixels[i + 1] = uint8_t(seed * 11);
        img.pixels[i + 2] = uint8_t(i / 64);
        img.pixels[i + 3] = 255;
    }
    return img;
}

struct TextureBoundTest : ::testing::Test {
    std::filesystem::path dir;
    std::vector<std::string> savedSearch;
    TextureCache& cache = TextureCache::shared();

    void SetUp() override {
        dir = std::filesystem::temp_directory_path() /
              ("farm-texcache-" + std::to_string(::getpid()) + "-" +
               ::testing::UnitTest::GetInstance()->current_test_info()->name());
        std::filesystem::create_directories(dir);
        for (int i = 0; i < 6; ++i) {
            auto png = encodePng(picture(i));
            ASSERT_TRUE(png);
            std::ofstream(dir / name(i), std::ios::binary).write(png->data(), std::streamsize(png->size()));
        }
        savedSearch = FileUtils::shared().searchPaths();
        FileUtils::shared().setSearchPaths({dir.string()});
        Director::resetShared();
        cache.clear();
    }
    void TearDown() override {
        Director::resetShared();
        cache.clear();
        cache.setByteBound(TextureCache::kDefaultByteBound);
        FileUtils::shared().setSearchPaths(savedSearch);
        std::filesystem::remove_all(dir);
    }
    static std::string name(int i) { return "pic" + std::to_string(i) + ".png"; }
    // Whether loading the picture needed a decode (it had been dropped).
    bool decodedAgain(int i) {
        size_t before = cache.decodedCount();
        auto tex = cache.load(name(i));
        EXPECT_TRUE(tex) << name(i);
        return cache.decodedCount() != before;
    }
};

TEST_F(TextureBoundTest, OverTheBoundUnusedDropOldestFirstAndUsedStay) {
    cache.setByteBound(3 * kBytes);
    auto held = cache.load(name(0));  // the oldest, but in use
    cache.load(name(1));
    cache.load(name(2));
    cache.load(name(1));  // asked for again: now newer than 2
    EXPECT_EQ(cache.textureCount(), 3u);
    EXPECT_EQ(cache.heldBytes(), 3 * kBytes);

    auto newest = cache.load(name(3));
    EXPECT_EQ(cache.textureCount(), 3u);
    EXPECT_LE(cache.heldBytes(), cache.byteBound());
    EXPECT_EQ(cache.load(name(0)), held);  // same texture, not decoded again
    EXPECT_FALSE(decodedAgain(1));
    EXPECT_FALSE(decodedAgain(3));
    EXPECT_TRUE(decodedAgain(2));  // the least recently used one went

    // Everything in use: nothing is dropped, whatever the bound says...
    std::vector<std::shared_ptr<Texture>> all;
    for (int i = 0; i < 6; ++i) all.push_back(cache.load(name(i)));
    EXPECT_EQ(cache.textureCount(), 6u);
    EXPECT_EQ(cache.heldBytes(), 6 * kBytes);
    for (int i = 0; i < 6; ++i) EXPECT_EQ(all[size_t(i)]->image().pixels, picture(i).pixels) << i;
    // ...and the cache is back within it as soon as the users let go.
    all.clear();
    held.reset();
    newest.reset();
    EXPECT_LE(cache.heldBytes(), cache.byteBound());
    EXPECT_EQ(cache.textureCount(), 3u);
    EXPECT_FALSE(decodedAgain(5));  // the most recently used stays
    EXPECT_TRUE(decodedAgain(4));

    // Let go just now counts as used just now: a picture held all along outlasts one
    // asked for after it but let go before it.
    cache.clear();
    auto longHeld = cache.load(name(0));
    cache.load(name(1));
    longHeld.reset();
    cache.load(name(2));
    cache.load(name(3));
    EXPECT_EQ(cache.textureCount(), 3u);
    EXPECT_FALSE(decodedAgain(0));
    EXPECT_TRUE(decodedAgain(1));
}

TEST_F(TextureBoundTest, DroppedTextureLoadsAgainWithTheSamePixels) {
    auto first = cache.load(name(4));
    ASSERT_TRUE(first);
    const std::vector<uint8_t> pixels = first->image().pixels;
    const uint64_t firstId = first->id();

    cache.setByteBound(0);
    EXPECT_EQ(cache.textureCount(), 1u) << "dropped while in use";
    EXPECT_EQ(cache.load(name(4)), first);
    first.reset();
    EXPECT_EQ(cache.textureCount(), 0u);
    EXPECT_EQ(cache.heldBytes(), 0u);

    // By name (through the path it resolved to) and by full path alike.
    for (const std::string& key : {name(4), (dir / name(4)).string()}) {
        SCOPED_TRACE(key);
        size_t before = cache.decodedCount();
        auto again = key[0] == '/' ? cache.loadPath(key) : cache.load(key);
        ASSERT_TRUE(again);
        EXPECT_EQ(cache.decodedCount(), before + 1);
        EXPECT_EQ(again->image().pixels, pixels);
        EXPECT_NE(again->id(), firstId);  // a new picture as far as frames can tell
    }
}

TEST_F(TextureBoundTest, BoundHoldsAfterASceneChange) {
    cache.setByteBound(2 * kBytes);
    auto sceneOf = [](std::vector<int> pics) {
        Scene* s = Scene::create();
        for (int i : pics) s->addChild(Sprite::create(name(i)));
        return s;
    };
    Director& d = Director::shared();
    d.runWithScene(sceneOf({0, 1}));
    d.step(1.0 / 60);
    EXPECT_EQ(cache.textureCount(), 2u);

    // The next scene loads its pictures while the old one still holds its own.
    Scene* next = sceneOf({2, 3});
    EXPECT_EQ(cache.heldBytes(), 4 * kBytes);
    d.replaceScene(next);
    d.step(1.0 / 60);
    EXPECT_LE(cache.heldBytes(), cache.byteBound());
    EXPECT_EQ(cache.textureCount(), 2u);
    EXPECT_FALSE(decodedAgain(2));
    EXPECT_FALSE(decodedAgain(3));

    // Back to the first scene: its pictures are decoded again, the same as before.
    size_t before = cache.decodedCount();
    Scene* back = sceneOf({0, 1});
    EXPECT_EQ(cache.decodedCount(), before + 2);
    d.replaceScene(back);
    d.step(1.0 / 60);
    EXPECT_LE(cache.heldBytes(), cache.byteBound());
    int seen = 0;
    for (Node* child : back->getChildren()) {
        auto* sprite = dynamic_cast<Sprite*>(child);
        ASSERT_TRUE(sprite && sprite->getTexture());
        EXPECT_EQ(sprite->getTexture()->image().pixels, picture(seen).pixels);
        ++seen;
    }
    EXPECT_EQ(seen, 2);
}

// The @2x twins: taken above a content scale of 1.25, keeping the picture's design
// size; the 1x picture where the twin is missing, with one warning; drawn at 2x, a
// twin placed on whole pixels lands in the frame pixel for pixel.
TEST_F(TextureBoundTest, TwinsAreTakenAtTwiceTheSizeAndMissingOnesFallBackOnce) {
    Image twin;
    twin.width = twin.height = 2 * kSide;
    twin.pixels.resize(size_t(twin.width) * twin.height * 4);
    for (size_t i = 0; i < twin.pixels.size(); i += 4) {
        twin.pixels[i] = uint8_t(i / 4);
        twin.pixels[i + 1] = uint8_t(i / 512);
        twin.pixels[i + 2] = 90;
        twin.pixels[i + 3] = 255;
    }
    auto png = encodePng(twin);
    ASSERT_TRUE(png);
    std::ofstream(dir / "pic0@2x.png", std::ios::binary).write(png->data(), std::streamsize(png->size()));

    Director& d = Director::shared();
    struct Case {
        Size window;
        int picture;
        int pixelWidth;
        float scale;
    } cases[] = {
        {{1024, 768}, 0, kSide, 1},       // the design size: the picture itself
        {{1280, 960}, 0, kSide, 1},       // 1.25: still 1x
        {{2048, 1536}, 0, 2 * kSide, 2},  // twice: the twin
        {{2048, 1536}, 1, kSide, 1},      // no twin: the picture itself
    };
    LogCapture log;
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(int(c.window.width)) + " " + name(c.picture));
        d.setFrameSize(c.window);
        auto tex = cache.load(name(c.picture));
        ASSERT_TRUE(tex);
        EXPECT_EQ(tex->pixelWidth(), c.pixelWidth);
        EXPECT_EQ(tex->scale(), c.scale);
        EXPECT_EQ(tex->size(), Size(kSide, kSide));
    }
    cache.load(name(1));
    size_t fallbacks = 0;
    for (const std::string& w : log.warnings()) fallbacks += w.find("no @2x twin") != std::string::npos;
    EXPECT_EQ(fallbacks, 1u);

    // Drawn at (100, 100) at twice the size: the twin's pixels, one to one.
    Scene* scene = Scene::create();
    Sprite* sprite = Sprite::create(name(0));
    ASSERT_TRUE(sprite);
    sprite->setAnchorPoint({0, 0});
    sprite->setPosition(100, 100);
    scene->addChild(sprite);
    d.runWithScene(scene);
    d.step(1.0 / 60);
    const Surface& frame = d.frame();
    ASSERT_EQ(frame.width(), 2048);
    int wrong = 0;
    for (int y = 0; y < twin.height; ++y)
        for (int x = 0; x < twin.width; ++x) {
            const Color4B got = frame.pixel(200 + x, 200 + (twin.height - 1 - y));
            const uint8_t* want = twin.row(y) + x * 4;
            wrong += got.r != want[0] || got.g != want[1] || got.b != want[2] || got.a != want[3];
        }
    EXPECT_EQ(wrong, 0);
}

}  // namespace

// The tallest band of whole opaque rows, for pictures of odd and even widths (rows are
// looked at two pixels at a time): one pixel short of opaque anywhere in a row, the
// last one of an odd row included, breaks the band.
TEST(OpaqueRows, TallestBandOfWholeOpaqueRows) {
    struct Case {
        int width;
        std::vector<int> clearAt;  // one pixel of alpha 254 in each of these rows, at x = width - 1
        Rect band;
    };
    const Case cases[] = {
        {1, {}, Rect(0, 0, 1, 6)},       {3, {2}, Rect(0, 3, 3, 3)},    {4, {0, 5}, Rect(0, 1, 4, 4)},
        {5, {0, 1, 2, 3, 4, 5}, Rect()}, {7, {1, 4}, Rect(0, 2, 7, 2)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.width);
        Image img;
        img.width = c.width;
        img.height = 6;
        img.pixels.assign(size_t(c.width) * 6 * 4, 255);
        for (int y : c.clearAt) img.row(y)[size_t(c.width - 1) * 4 + 3] = 254;
        Texture tex(std::move(img));
        const Rect got = tex.opaqueRows();
        EXPECT_EQ(got.origin.x, c.band.origin.x);
        EXPECT_EQ(got.origin.y, c.band.origin.y);
        EXPECT_EQ(got.size.width, c.band.size.width);
        EXPECT_EQ(got.size.height, c.band.size.height);
    }
}
