// Launch: the layout decision and design resolution for the window shapes that
// matter, what launch leaves behind (store, music, search path, frame loop), the
// wide layout's 0.75 compression of the first scene, and background / foreground.
#include <gtest/gtest.h>

#include "GameApp.h"
#include "Globals.h"
#include "SceneRegistry.h"
#include "game_test_support.h"
#include "scene/Layer.h"

namespace game::test {
namespace {

// One window shape and what launch should make of it: the name labels failures and, by way of
// testName, the generated test; w and h go in, and wide, edge and the design size are the values
// expected back.
struct WindowCase {
    const char* name;
    float w, h;
    bool wide;
    int32_t edge;
    float designW, designH;
};
void PrintTo(const WindowCase& c, std::ostream* out) { *out << c.name; }

// Shared by the plain layout test and the LaunchWindows suite, so a new row is checked both ways.
// The rows fit a ratio of shorter to longer side: 720 / 1280 = 0.5625 is wide although the window
// is portrait, while 768 / 1024 = 0.75 is not. Edge is 167 in the wide rows and 0 in the others.
const WindowCase kWindows[] = {
    {"4:3", 1024, 768, false, 0, 1024, 768},
    {"16:9", 1280, 720, true, 167, 1024, 768},
    {"just under 0.7", 1000, 700, true, 167, 1024, 768},  // 0.69999999f is not above 0.7
    {"portrait 9:16", 720, 1280, true, 167, 768, 1024},
    {"square", 900, 900, false, 0, 1024, 1024},
    {"16:10", 1280, 800, true, 167, 1024, 768},
    {"3:2", 1200, 800, true, 167, 1024, 768},
    {"portrait 3:4", 768, 1024, false, 0, 768, 1024},
};

// Calls the two layout functions directly, with no app launched, so a failure here is in the
// calculation and not in the launch sequence.
TEST(Layout, DecidesWideAndDesignForEachWindowShape) {
    for (const WindowCase& c : kWindows) {
        SCOPED_TRACE(c.name);
        const Layout l = decideLayout(yard::Size(c.w, c.h));
        EXPECT_EQ(l.wide, c.wide);
        EXPECT_EQ(l.edgeShift, c.edge);
        const yard::Size d = designResolutionFor(yard::Size(c.w, c.h));
        EXPECT_EQ(d.width, c.designW);
        EXPECT_EQ(d.height, c.designH);
    }
}

TEST(Layout, SurfaceAsksForRgba8WithDepthAndStencil) {
    const SurfaceAttributes a = GameApp::surfaceAttributes();
    EXPECT_EQ(a.red, 8);
    EXPECT_EQ(a.green, 8);
    EXPECT_EQ(a.blue, 8);
    EXPECT_EQ(a.alpha, 8);
    EXPECT_EQ(a.depth, 24);
    EXPECT_EQ(a.stencil, 8);
}

// Each test gets a fresh fixture and with it its own GameApp; the Director is a shared object
// reached through shared().
class Launch : public GameWorld {
protected:
    // Launches into a window of the size; the first scene is the main menu unless named.
    void launch(float w, float h, const std::string& first = "") {
        // The frame size has to be set before launching, because the layout is decided from it.
        yard::Director::shared().setFrameSize(yard::Size(w, h));
        if (!first.empty()) app.setFirstScene(first);
        // A failed ASSERT leaves only this helper; the calling test goes on with its next line.
        ASSERT_TRUE(app.applicationDidFinishLaunching());
    }
    // The game layer of the running scene.
    static yard::Node* sceneLayer() {
        // The layer is taken to be the scene's first child; null means no running scene or one
        // without children.
        yard::Scene* s = yard::Director::shared().getRunningScene();
        return s && !s->getChildren().empty() ? s->getChildren().front() : nullptr;
    }
    GameApp app;
};

using LaunchWindows = Cases<Launch, WindowCase>;

TEST_P(LaunchWindows, SetsGlobalsDesignAndFirstSceneScaleForEachWindow) {
    // Without MainScreen in the registry there is no layer to measure, so the case is skipped
    // instead of failed.
    if (!SceneRegistry::shared().has("MainScreen")) GTEST_SKIP() << "MainScreen is not built";
    const WindowCase& c = GetParam();
    launch(c.w, c.h);
    EXPECT_EQ(isIphone5, c.wide);
    EXPECT_EQ(iphonPos, c.edge);
    const yard::Size design = yard::Director::shared().getDesignSize();
    EXPECT_EQ(design.width, c.designW);
    EXPECT_EQ(design.height, c.designH);
    frames(1);
    yard::Node* layer = sceneLayer();
    ASSERT_NE(layer, nullptr);
    EXPECT_EQ(layer->className(), "MainScreen");
    // Only x is compressed; y keeps its full scale in wide windows too.
    EXPECT_FLOAT_EQ(layer->getScaleX(), c.wide ? 0.75f : 1.0f);
    EXPECT_FLOAT_EQ(layer->getScaleY(), 1.0f);
    if (c.wide) {
        // A layer point at x is drawn at 512 + (x − 512) × 0.75: the left-edge item
        // at 49.76 − 167 lands near the window's left edge.
        const yard::Vec2 drawn = layer->convertToWorldSpace(yard::Vec2(49.76f - 167, 0));
        // 49.76 − 167 = −117.24, and 512 + (−117.24 − 512) × 0.75 = 40.07. The 512 is half of a
        // 1024 design width, so the number does not hold for the wide portrait row, whose design
        // is 768 across.
        if (c.designW == 1024) {
            EXPECT_NEAR(drawn.x, 40.07f, 0.01f);
        }
    }
}

// Row names hold spaces, colons and dots, which gtest does not accept in test names, hence the
// conversion.
INSTANTIATE_TEST_SUITE_P(Windows, LaunchWindows, ::testing::ValuesIn(kWindows),
                         [](const ::testing::TestParamInfo<WindowCase>& info) { return testName(info.param.name); });

TEST_F(Launch, StoresAdScaleRatioAndStartsTheMusicAtThirtyPercent) {
    launch(1024, 768);
    yard::KeyValueStore& store = yard::KeyValueStore::shared();
    // Stops the test before at() below would throw on a missing key.
    ASSERT_EQ(store.flushed().count("AdScaleRatio"), 1u);
    EXPECT_EQ(std::get<float>(store.flushed().at("AdScaleRatio")), 1.0f);
    EXPECT_NE(readFile(store.path()).find("AdScaleRatio"), std::string::npos) << "written to " << store.path();

    EXPECT_EQ(audio->music().file, "gentle-moments.mp3");
    EXPECT_TRUE(audio->music().loop);
    EXPECT_TRUE(audio->music().playing);
    EXPECT_FLOAT_EQ(audio->music().volume, 0.3f);
    // The volume is set before the music starts, and the music starts once.
    const auto& log = audio->log();
    // Guards the two indexed reads; they also pin these calls as the very first entries in the
    // audio log.
    ASSERT_GE(log.size(), 2u);
    EXPECT_EQ(log[0].op, "musicVolume");
    EXPECT_EQ(log[1].op, "music");
    EXPECT_EQ(calls("music").size(), 1u);
}

TEST_F(Launch, PutsTheWritableFolderFirstAndRunsAtSixtyFramesWithoutStats) {
    // Both files must exist before launch. One shares its name with a pack file, to test
    // precedence; the other exists only here, to test that the folder is searched at all.
    writeFile(writable / "tap.mp3", "mine");
    writeFile(writable / "only-here.png", "x");
    launch(1024, 768);
    yard::FileUtils& files = yard::FileUtils::shared();
    ASSERT_EQ(files.searchPaths().size(), 1u);
    EXPECT_EQ(files.searchPaths()[0], files.writableDir());
    EXPECT_EQ(files.fullPath("only-here.png"), writable / "only-here.png");
    EXPECT_EQ(files.fullPath("tap.mp3"), writable / "tap.mp3");  // found before the pack's own
    yard::Director& d = yard::Director::shared();
    EXPECT_DOUBLE_EQ(d.getAnimationInterval(), 1.0 / 60);
    EXPECT_FALSE(d.isDisplayStats());
}

TEST_F(Launch, AFirstSceneThatIsNotBuiltGivesAnEmptySceneAndOneLine) {
    std::vector<std::string> info;
    // The sink captures a local vector by reference, so it is removed right after launch, ahead of
    // the ASSERT that could return early and leave it pointing at a dead object.
    yard::setLogSink([&](yard::LogLevel, const std::string& line) { info.push_back(line); });
    launch(1024, 768, "NoSuchScene");
    yard::setLogSink(nullptr);
    ASSERT_NE(yard::Director::shared().getRunningScene(), nullptr);
    int mentions = 0;
    // Adds one per matching line, however often that line repeats the name.
    for (const auto& l : info) mentions += l.find("NoSuchScene") != std::string::npos;
    EXPECT_EQ(mentions, 1);
    frames(2);  // the placeholder runs like any scene
    EXPECT_EQ(yard::Director::shared().getFrameCount(), 2u);
}

TEST_F(Launch, BackgroundPausesEverythingAndForegroundResumesTheSameScene) {
    launch(1024, 768);
    frames(3);
    // A looping effect does not run out by itself, so its id can be looked for again after the
    // pause.
    const unsigned loop = audio->playEffect("eat1.mp3", true, 1, 0, 1);
    yard::Scene* scene = yard::Director::shared().getRunningScene();
    const double t = yard::Director::shared().getTime();

    app.applicationDidEnterBackground();
    EXPECT_FALSE(yard::Director::shared().isAnimating());
    EXPECT_TRUE(audio->music().paused);
    for (const auto& e : audio->playing()) EXPECT_TRUE(e.paused) << e.file;
    frames(30);  // the frame loop is stopped: no game time passes
    EXPECT_DOUBLE_EQ(yard::Director::shared().getTime(), t);

    app.applicationWillEnterForeground();
    EXPECT_TRUE(yard::Director::shared().isAnimating());
    EXPECT_FALSE(audio->music().paused);
    EXPECT_TRUE(audio->music().playing);
    EXPECT_EQ(calls("music").size(), 1u);  // resumed where it paused, not restarted
    // The loop below would pass on an empty list; this flag makes sure the effect survived the
    // pause.
    bool loopStillThere = false;
    for (const auto& e : audio->playing()) {
        EXPECT_FALSE(e.paused) << e.file;
        loopStillThere |= e.id == loop;
    }
    EXPECT_TRUE(loopStillThere);
    frames(1);
    // Compares pointers, so an identical but newly created scene would not count.
    EXPECT_EQ(yard::Director::shared().getRunningScene(), scene);  // nothing rebuilt
}

}  // namespace
}  // namespace game::test
