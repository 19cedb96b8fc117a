// Shared by the widget tests (particles, labels, progress bars, menus): a director
// running one layer with its pictures in a folder of the test's own, the game clock
// in 1/32 s steps, taps in design units and solid pictures to draw.
#pragma once
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "base/Random.h"
#include "event/Events.h"
#include "io/FileUtils.h"
#include "io_test_support.h"
#include "render/Image.h"
#include "render/Surface.h"
#include "render/Texture.h"
#include "scene/Director.h"
#include "scene/Layer.h"
#include "support/pictures.h"

namespace yard::test {

inline constexpr double kDt = 1.0 / 32;  // exact in binary, so emission counts are exact
inline constexpr const char* kFont = "/usr/share/fonts/truetype/comfortaa/Comfortaa-Bold.ttf";
inline const std::string kData = std::string(FARM_SOURCE_DIR) + "/tests/engine/data";

// A picture of one straight-alpha colour (stored premultiplied, as pictures are).
inline Image solidImage(int w, int h, Color4B c) {
    return solidPicture(w, h, {uint8_t(c.r * c.a / 255), uint8_t(c.g * c.a / 255), uint8_t(c.b * c.a / 255), c.a});
}

inline std::string pngOf(int w, int h, Color4B c) { return *encodePng(solidImage(w, h, c)); }

struct WidgetTest : ::testing::Test {
    void SetUp() override {
        Director::resetShared();
        TextureCache::shared().clear();
        Random::shared().seed(1234);
        FileUtils& fu = FileUtils::shared();
        savedRoot = fu.assetRoot();
        savedPaths = fu.searchPaths();
        fu.setAssetRoot(kData);
        fu.setSearchPaths({dir.path()});
        Scene* scene = Scene::create();
        layer = Layer::create();
        scene->addChild(layer);
        Director::shared().runWithScene(scene);
    }
    void TearDown() override {
        Director::resetShared();
        TextureCache::shared().clear();
        FileUtils::shared().setAssetRoot(savedRoot);
        FileUtils::shared().setSearchPaths(savedPaths);
    }
    static void frames(double seconds) {
        for (int i = 0, n = int(std::lround(seconds / kDt)); i < n; ++i) Director::shared().step(kDt);
    }
    static InputEvent touch(InputEvent::Type type, float x, float y) {
        InputEvent e{};
        e.type = type;
        e.view = Director::shared().designToView({x, y});
        return e;
    }
    static void tap(InputEvent::Type type, float x, float y) {
        Director::shared().queueInput(touch(type, x, y));
        Director::shared().step(kDt);
    }
    static Color4B pixel(float x, float y) { return Director::shared().frame().pixel(int(x), int(y)); }
    void picture(const std::string& name, Color4B c, int w = 40, int h = 40) { writeFile(dir / name, pngOf(w, h, c)); }

    TempDir dir;
    Layer* layer = nullptr;
    std::string savedRoot;
    std::vector<std::string> savedPaths;
};

}  // namespace yard::test
