// The GPU presenting the frame: with the software replay switched off
// (Renderer::setFrameReplay) a scene plays exactly as it does drawn by software,
// the GPU's frame still matches the software frame (99.5 % of the pixels within 4
// levels), and switching the replay back on draws the frame whole and right. The
// scenes are ones whose brushes draw into render targets while they play.
#include <cstdio>
#include <memory>

#include "playthrough.h"
#include "render/Renderer.h"
#include "render/Surface.h"
#include "render/gl/HeadlessGl.h"
#include "support/frame_compare.h"

namespace game::test {
namespace {

constexpr const char* kPlay =
    "frames 60\n"
    "drag 300 420 720 360 24\n"
    "frames 10\n"
    "drag 700 300 350 450 24\n"
    "tap 512 384\n"
    "frames 20\n";

class GlPresent : public Playthrough, public ::testing::WithParamInterface<std::string> {
protected:
    static void SetUpTestSuite() {
        std::string why;
        gl() = yard::HeadlessGl::create(why);
        if (!gl()) std::printf("no OpenGL ES 3 context (%s): the replay is checked without the GPU\n", why.c_str());
    }
    static void TearDownTestSuite() { gl().reset(); }
    void TearDown() override {
        if (gl()) gl()->detach();
        Playthrough::TearDown();
    }
    static std::unique_ptr<yard::HeadlessGl>& gl() {
        static std::unique_ptr<yard::HeadlessGl> g;
        return g;
    }

    // Plays the scene with every frame drawn, the GPU drawing it too when `replay` is
    // off, and returns the state dump at the end. Each play starts a fresh game.
    std::string play(bool replay) {
        TearDown();
        SetUp();
        yard::FileUtils::shared().setWritableDir(writable_[replay].path());
        yard::KeyValueStore::shared().open("");
        launch(GetParam());
        yard::Director& d = yard::Director::shared();
        d.setFrameDrawing(true);
        d.setDamageTracking(true);
        d.renderer().setFrameReplay(replay);
        if (!replay && gl()) gl()->attach(d.renderer());
        const uint64_t before = gl() ? gl()->frames() : 0;
        run(kPlay);
        if (!replay && gl()) glFrames_ = gl()->frames() - before;
        return dumpState();
    }

    TempDir writable_[2];
    uint64_t glFrames_ = 0;  // frames the GPU drew in the play without the replay
};

TEST_P(GlPresent, playsAsDrawnBySoftwareAndShowsTheSameFrame) {
    const std::string drawn = play(true);
    const std::string presented = play(false);
    EXPECT_EQ(presented, drawn) << "the dumps of " << GetParam() << " differ with the software replay off";

    yard::Director& d = yard::Director::shared();
    yard::Renderer& r = d.renderer();
    // Replay off, the frame surface keeps what it had: the last frame is not there.
    const yard::Image stale = d.frame().image();
    yard::Surface whole(d.frame().width(), d.frame().height(), d.frame().view());
    d.drawFrameInto(whole);
    EXPECT_NE(stale.pixels, whole.image().pixels) << "the software renderer drew with its replay off";

    // Back on, the first frame is drawn in full, byte for byte as a full redraw.
    r.setFrameReplay(true);
    d.drawFrame();
    const std::vector<yard::PixelRect> damage = d.takeFrameDamage();
    ASSERT_EQ(damage.size(), 1u);
    EXPECT_EQ(damage[0], (yard::PixelRect{0, 0, d.frame().width(), d.frame().height()}));
    EXPECT_EQ(d.frame().image().pixels, whole.image().pixels);

    if (!gl()) return;
    EXPECT_GT(glFrames_, 100u) << "the GPU was not handed every frame";
    const yard::Image gpu = gl()->read();
    const yard::test::FrameDiff diff = yard::test::compareFrames(gpu, d.frame().image(), 4);
    EXPECT_GE(diff.share(), 0.995) << GetParam() << ": " << diff.pixels - diff.within
                                   << " pixels beyond 4 levels; pictures in "
                                   << yard::test::writeFramePictures("present_" + GetParam(), gpu, d.frame().image());
}

INSTANTIATE_TEST_SUITE_P(Scenes, GlPresent, ::testing::Values("MainScreen", "Horse_Zoom", "Sheep", "Boy_Dirt"),
                         [](const auto& info) { return info.param; });

}  // namespace
}  // namespace game::test
