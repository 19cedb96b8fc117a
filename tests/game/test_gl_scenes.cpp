// Every registered scene, after a short visit, drawn by the GPU renderer
// from the frame the software renderer draws: at least 99.5 % of the pixels within
// 4 levels per channel. Skipped where no OpenGL ES 3 context can be made; on a
// failure the actual, expected and difference pictures are written.
#include <cstdio>
#include <memory>

#include "SceneRegistry.h"
#include "playthrough.h"
#include "render/Renderer.h"
#include "render/gl/GlRenderer.h"
#include "render/gl/HeadlessGl.h"
#include "support/frame_compare.h"

namespace game::test {
namespace {

// The visit: the scene's opening (its animations under way, its pictures loaded), then a finger
// across the middle (brushes, stamps, particles, a piece picked up and dropped).
constexpr int kVisitFrames = 90;
constexpr const char* kVisitTouches = "drag 300 420 720 360 24\nframes 20\n";

class GlScenes : public Playthrough, public ::testing::WithParamInterface<std::string> {
protected:
    static void SetUpTestSuite() {
        std::string why;
        gl() = yard::HeadlessGl::create(why);
        if (!gl()) why_() = why;
    }
    static void TearDownTestSuite() { gl().reset(); }
    void SetUp() override {
        if (!gl()) GTEST_SKIP() << "no OpenGL ES 3 context: " << why_();
        Playthrough::SetUp();
    }
    void TearDown() override {
        if (gl()) gl()->detach();
        Playthrough::TearDown();
    }
    static std::unique_ptr<yard::HeadlessGl>& gl() {
        static std::unique_ptr<yard::HeadlessGl> g;
        return g;
    }
    static std::string& why_() {
        static std::string w;
        return w;
    }
};

TEST_P(GlScenes, theGpuFrameMatchesTheSoftwareFrame) {
    launch(GetParam());
    run("frames " + std::to_string(kVisitFrames) + "\n" + kVisitTouches);

    yard::Director& d = yard::Director::shared();
    d.setDamageTracking(true);
    gl()->attach(d.renderer());
    d.drawFrame();
    gl()->detach();
    const yard::Image gpu = gl()->read();
    const yard::Image& soft = d.frame().image();
    const yard::test::FrameDiff diff = yard::test::compareFrames(gpu, soft, 4);
    if (std::getenv("FARM_GL_PICTURES")) yard::test::writeFramePictures(GetParam(), gpu, soft);
    std::printf("GL %-18s %-18s %7.3f %% within 4 levels, largest %3d, %3zu draw calls\n", GetParam().c_str(),
                runningClass().c_str(), 100 * diff.share(), diff.largest, gl()->renderer().lastFrame().drawCalls);
    if (diff.share() < 0.995) {
        const auto dir = yard::test::writeFramePictures(GetParam(), gpu, soft);
        ADD_FAILURE() << GetParam() << " (" << runningClass() << "): " << diff.pixels - diff.within
                      << " pixels beyond 4 levels (up to " << diff.largest << "); pictures in " << dir;
    }
}

INSTANTIATE_TEST_SUITE_P(Scenes, GlScenes, ::testing::ValuesIn(SceneRegistry::shared().names()),
                         [](const auto& info) { return info.param; });

// The scenes with render targets, the GPU renderer attached from the launch: the
// targets (the sheep's wool, the hoof close-up's layer) are drawn into their
// framebuffers pass by pass and the frames sample those, so no frame uploads a
// target's pixels (what still goes up is a picture drawn for the first time), while
// the finger stamps into a target every frame; the last frame agrees with the
// software one.
class GlTargetScenes : public GlScenes {};

struct TargetVisit {
    const char* scene;
    const char* settle;  // until the tool lies ready
    yard::Vec2 from, to;
};

TEST_P(GlTargetScenes, targetsAreDrawnIntoTheirFramebuffers) {
    static const TargetVisit kVisits[] = {
        {"Sheep", "wait 3.2\n", {900, 357.05f}, {400, 277}},
        {"Horse_Zoom", "wait 1.5\n", {960.86f, 400}, {420, 300}},
    };
    const TargetVisit* visit = nullptr;
    for (const TargetVisit& v : kVisits)
        if (GetParam() == v.scene) visit = &v;
    ASSERT_NE(visit, nullptr);
    yard::Director& d = yard::Director::shared();
    d.setDamageTracking(true);
    gl()->attach(d.renderer());
    // The passes of the opening (the targets cleared, the pictures put in) go to the
    // GPU; its frames need not be drawn, the first drawn frame counts them.
    launch(GetParam());
    run(visit->settle);
    d.setFrameDrawing(true);
    const yard::GlRenderer& gpu = gl()->renderer();
    run("down " + pt(visit->from) + "\nframes 1\n");
    size_t passes = gpu.lastFrame().targetPasses, targetUploads = gpu.lastFrame().targetUploads, uploads = 0;
    constexpr int kMoves = 30;
    for (int i = 1; i <= kMoves; ++i) {
        run("move " + pt(visit->from + (visit->to - visit->from) * (float(i) / kMoves)) + "\nframes 1\n");
        const yard::GlRenderer::Stats& f = gpu.lastFrame();
        passes += f.targetPasses;
        uploads += f.uploads;
        targetUploads += f.targetUploads;
    }
    gl()->detach();
    std::printf("GL %-10s %zu passes into targets, %zu pictures uploaded over %d frames of strokes, %zu targets\n",
                visit->scene, passes, uploads, kMoves, targetUploads);
    EXPECT_GE(passes, size_t(kMoves)) << "the finger should stamp into the target every frame";
    EXPECT_EQ(targetUploads, 0u);
    EXPECT_GT(gpu.residentTargets(), 0u);

    const yard::Image gpuFrame = gl()->read();
    const yard::test::FrameDiff diff = yard::test::compareFrames(gpuFrame, d.frame().image(), 4);
    EXPECT_GE(diff.share(), 0.995) << diff.pixels - diff.within << " pixels beyond 4 levels; pictures in "
                                   << yard::test::writeFramePictures(std::string("targets_") + visit->scene, gpuFrame,
                                                                     d.frame().image());
    if (std::getenv("FARM_GL_PICTURES"))
        yard::test::writeFramePictures(std::string("targets_") + visit->scene, gpuFrame, d.frame().image());
}

INSTANTIATE_TEST_SUITE_P(Scenes, GlTargetScenes, ::testing::Values("Sheep", "Horse_Zoom"),
                         [](const auto& info) { return info.param; });

// The runner's `--renderer gl`: its shot is the GPU frame where a context can be
// made (one warning and the software frame where not), and it agrees with the
// software run's shot; an unknown renderer is refused.
TEST(GlRunner, shotsDrawnOnTheGpuMatchTheSoftwareShots) {
    TempDir dir;
    writeFile(dir / "visit.farm", "wait 1\nshot visit.png\n");
    yard::Image shots[2];
    const char* renderers[2] = {"software", "gl"};
    for (int i = 0; i < 2; ++i) {
        const FarmRun r = runFarm({"--headless", "--renderer", renderers[i], "--scene", "Pig_View", "--seed", "3",
                                   "--script", "visit.farm", "--out", renderers[i], "--writable", dir / "w"},
                                  dir.path());
        ASSERT_EQ(r.status, 0) << r.err;
        const std::string png = readFile(dir / (std::string(renderers[i]) + "/visit.png"));
        auto img = yard::decodePng(png.data(), png.size());
        ASSERT_TRUE(img) << renderers[i];
        shots[i] = *img;
        if (i == 1) {
            EXPECT_TRUE(r.err.find("drawing with OpenGL ES") != std::string::npos ||
                        r.err.find("drawing with the software renderer") != std::string::npos)
                << r.err;
        }
    }
    const yard::test::FrameDiff d = yard::test::compareFrames(shots[1], shots[0], 4);
    EXPECT_GE(d.share(), 0.995) << d.pixels - d.within << " pixels beyond 4 levels; pictures in "
                                << yard::test::writeFramePictures("runner_Pig_View", shots[1], shots[0]);

    const FarmRun bad = runFarm({"--headless", "--renderer", "vulkan", "--script", "visit.farm"}, dir.path());
    EXPECT_EQ(bad.status, 2);
    EXPECT_NE(bad.err.find("--renderer wants gl or software"), std::string::npos) << bad.err;
}

}  // namespace
}  // namespace game::test
