// The GPU renderer on every registered scene at 1024 × 768, after two seconds in
// the scene: the CPU time to build and submit a frame from its recorded draws
// (vertices, batches, GL calls; the pictures already uploaded), with the draw calls,
// vertices and batches per frame as counters; and, apart, the frame through to
// the last pixel (glFinish: the GPU's own time, llvmpipe's threads here).
//
// Apart again, Sheep's wool layer stroked frame after frame, its pixels uploaded
// against drawn into its framebuffer (GlTargets).
//
// Needs a headless OpenGL ES 3 context (Mesa's surfaceless EGL); without one every
// benchmark is skipped with the reason.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "Options.h"
#include "Runner.h"
#include "SceneRegistry.h"
#include "Script.h"
#include "Session.h"
#include "audio/RecordingAudio.h"
#include "bench_scene_frame.h"
#include "platform/recorder/RecordingHost.h"
#include "render/Renderer.h"
#include "render/Surface.h"
#include "render/Texture.h"
#include "render/gl/GlRenderer.h"
#include "render/gl/HeadlessGl.h"
#include "scene/Director.h"
#include "skeleton/SkeletonCache.h"

namespace {

std::unique_ptr<yard::HeadlessGl>& gl() {
    static std::unique_ptr<yard::HeadlessGl> g;
    return g;
}
std::string& glMissing() {
    static std::string why;
    return why;
}

// A scene launched as the runner launches it, two seconds played, and one frame's
// draws written down (valid while nothing more is played).

void setCounters(benchmark::State& state, const bench::SceneFrame& f) {
    const auto& s = gl()->renderer().lastFrame();
    state.counters["draw_calls"] = double(s.drawCalls);
    state.counters["vertices"] = double(s.vertices);
    state.counters["draws"] = double(f.draws.commands.size());
    state.counters["uploads"] = double(s.uploads);
}

void submitFrame(benchmark::State& state, const std::string& scene) {
    if (!gl()) {
        state.SkipWithError(("no OpenGL ES 3 context: " + glMissing()).c_str());
        return;
    }
    bench::SceneFrame f(scene, "/tmp/farm-bench-gl", "wait 2\n");
    if (!f.frame) {
        state.SkipWithError("no frame was recorded");
        return;
    }
    for (int i = 0; i < 5; ++i) {  // the pictures go up, the driver builds its shader variants
        gl()->draw(*f.frame, f.background, f.draws);
        gl()->finish();
    }
    for (auto _ : state) {
        gl()->draw(*f.frame, f.background, f.draws);
        state.PauseTiming();
        gl()->finish();
        state.ResumeTiming();
    }
    setCounters(state, f);
}

void finishedFrame(benchmark::State& state, const std::string& scene) {
    if (!gl()) {
        state.SkipWithError(("no OpenGL ES 3 context: " + glMissing()).c_str());
        return;
    }
    bench::SceneFrame f(scene, "/tmp/farm-bench-gl", "wait 2\n");
    if (!f.frame) {
        state.SkipWithError("no frame was recorded");
        return;
    }
    gl()->draw(*f.frame, f.background, f.draws);
    gl()->finish();
    for (auto _ : state) {
        gl()->draw(*f.frame, f.background, f.draws);
        gl()->finish();
    }
    setCounters(state, f);
}

// Sheep with the trimmer going back and forth over the wool, one move and one frame
// an iteration, every frame stamping into the wool layer and drawn on the GPU: the
// pictures uploaded a frame when the GPU takes the wool's pixels whenever they
// change (`uploaded`, as with the frame hook alone) and when it replays the stamps
// into the layer's framebuffer (`framebuffer`, HeadlessGl::attach). The time is the
// whole step: the game, the software frame, the GPU's to the last pixel.
void strokedSheep(benchmark::State& state, bool framebuffers) {
    if (!gl()) {
        state.SkipWithError(("no OpenGL ES 3 context: " + glMissing()).c_str());
        return;
    }
    auto session = bench::launchScene("Sheep", "/tmp/farm-bench-gl");
    yard::Director& d = yard::Director::shared();
    d.setDamageTracking(true);
    if (framebuffers) {
        gl()->attach(d.renderer());
    } else {
        d.renderer().onFrameRecorded = [](const yard::Surface& frame, yard::Color4B bg,
                                          const yard::RecordedFrame& draws) { gl()->draw(frame, bg, draws); };
    }
    session->launch();
    auto play = [&](const std::string& lines) {
        std::string error;
        auto script = parseScript(lines, "bench_gl", error);
        if (script) runScript(*script, session->app(), "");
    };
    d.setFrameDrawing(false);
    play("wait 3.2\n");  // the trimmer lies ready
    d.setFrameDrawing(true);
    play("down 900 357.05\nframes 1\n");
    size_t frames = 0, uploads = 0, targetUploads = 0, passes = 0;
    for (auto _ : state) {
        // Along the wool and back, 40 frames each way.
        const int k = int(frames % 80), along = k < 40 ? k : 80 - k;
        const float x = 560 - 9.0f * float(along), y = 277 + 2.0f * float(along % 7);
        play("move " + std::to_string(x) + " " + std::to_string(y) + "\nframes 1\n");
        gl()->finish();
        const auto& f = gl()->renderer().lastFrame();
        ++frames;
        uploads += f.uploads, targetUploads += f.targetUploads, passes += f.targetPasses;
    }
    if (framebuffers) gl()->detach();
    else d.renderer().onFrameRecorded = nullptr;
    const double n = double(std::max<size_t>(frames, 1));
    state.counters["uploads_per_frame"] = double(uploads) / n;
    state.counters["target_uploads_per_frame"] = double(targetUploads) / n;
    state.counters["passes_per_frame"] = double(passes) / n;
    session.reset();
    yard::TextureCache::shared().clear();
    yard::SkeletonCache::shared().clear();
}

}  // namespace

int main(int argc, char** argv) {
    gl() = yard::HeadlessGl::create(glMissing());
    if (gl()) std::fprintf(stderr, "bench_gl: %s\n", gl()->description().c_str());
    for (const std::string& scene : SceneRegistry::shared().names()) {
        // A fixed count: the untimed wait for the pixels would otherwise make the
        // library play thousands of frames to fill its timed half second.
        benchmark::RegisterBenchmark(("GlSubmit/" + scene).c_str(), submitFrame, scene)
            ->Unit(benchmark::kMillisecond)
            ->Iterations(100);
        benchmark::RegisterBenchmark(("GlFinished/" + scene).c_str(), finishedFrame, scene)
            ->Unit(benchmark::kMillisecond)
            ->UseRealTime();
    }
    for (const bool framebuffers : {false, true})
        benchmark::RegisterBenchmark(framebuffers ? "GlTargets/Sheep/framebuffer" : "GlTargets/Sheep/uploaded",
                                     strokedSheep, framebuffers)
            ->Unit(benchmark::kMillisecond)
            ->Iterations(120)
            ->UseRealTime();
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    gl().reset();
    return 0;
}
