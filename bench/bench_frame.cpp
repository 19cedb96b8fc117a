// One whole frame through the engine (Director::step: timers, actions, the scene graph
// walk and the drawing) of a scene shaped like the busiest activity at 1024 × 768:
// 8 full-window pictures, 60 sprites turned and scaled (and turning), 124 hidden probe
// sprites, two full-window render targets shown in the scene.
//
//   bench_frame --benchmark_repetitions=9 --benchmark_report_aggregates_only=true
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cmath>

#include "action/Action.h"
#include "render/Texture.h"
#include "scene/Director.h"
#include "scene/Layer.h"
#include "scene/RenderTexture.h"
#include "scene/Sprite.h"

using namespace yard;

namespace {

// A repeatable test picture: the same size and seed give the same pixels. Unless opaque, it is
// clear above a wavy edge and solid below it, so drawing it involves blending.
Image picture(int w, int h, int seed, bool opaque) {
    Image img;
    img.width = w;
    img.height = h;
    img.pixels.resize(size_t(w) * h * 4);
    // The edge's mean height steps through 0.35 to 0.67 of the picture with the seed; seed 3 at
    // 768 rows gives about row 453.
    double base = h * (0.35 + 0.08 * (seed % 5));
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            double edge = base + 24 * std::sin(x * 0.013 + seed);
            // Alpha rises over three rows below the edge: 1.5 rows down it is 0.5.
            double a = opaque ? 1.0 : std::clamp((y - edge) / 3.0, 0.0, 1.0);
            uint8_t* p = img.row(y) + size_t(x) * 4;
            // Colours are multiplied by alpha here, so the pixels are premultiplied. The largest
            // sums are 209, 249 and 159, which fit a byte.
            p[0] = uint8_t((60 + (x * 7 + seed * 31) % 150) * a);
            p[1] = uint8_t((90 + (y * 3 + seed * 17) % 160) * a);
            p[2] = uint8_t((40 + ((x ^ y) + seed) % 120) * a);
            p[3] = uint8_t(255 * a);
        }
    return img;
}

void BM_SceneFrame(benchmark::State& state) {
    // The benchmark library may call this function several times, so each call starts from a reset
    // director.
    Director::resetShared();
    Director& d = Director::shared();
    Scene* scene = Scene::create();
    Layer* layer = Layer::create();
    scene->addChild(layer);
    for (int i = 0; i < 8; ++i) {
        // Only the first and lowest picture is opaque; the seven above it have clear parts.
        Sprite* s = Sprite::createWithTexture(
            TextureCache::shared().add("bench-bg" + std::to_string(i), picture(1024, 768, i, i == 0)));
        s->setPosition(512, 384);
        layer->addChild(s, i);
    }
    auto blobTex = TextureCache::shared().add("bench-blob", picture(100, 100, 3, false));
    for (int i = 0; i < 60; ++i) {
        Sprite* s = Sprite::createWithTexture(blobTex);
        // Ten columns by six rows: the last sprite, i = 59, stands at (915, 620).
        s->setPosition(60.0f + (i % 10) * 95, 120.0f + (i / 10) * 100);
        s->setRotation(float(i * 37 % 360));
        s->setScale(0.8f + (i % 6) * 0.1f);
        // A turn in two seconds is 3 degrees a step, so the sprites' transforms keep changing
        // between frames.
        s->runAction(RepeatForever::create(RotateBy::create(2.0f, 360)));
        layer->addChild(s, 20);
    }
    for (int i = 0; i < 124; ++i) {
        Sprite* probe = Sprite::createWithTexture(blobTex);
        probe->setPosition(float(i * 8), 300);
        probe->setVisible(false);
        layer->addChild(probe, -1);
    }
    for (int i = 0; i < 2; ++i) {
        RenderTexture* rt = RenderTexture::create(1024, 768);
        // Cleared to full transparency, and ordered above the sprites, so they cover the window
        // without hiding the scene.
        rt->beginWithClear(Color4B(0, 0, 0, 0));
        rt->end();
        rt->setPosition(512, 384);
        layer->addChild(rt, 30 + i);
    }
    d.runWithScene(scene);
    // One frame runs before timing starts, keeping the first frame's one-off work out of the
    // measurement.
    d.step(1.0 / 60);
    for (auto _ : state) d.step(1.0 / 60);
    Director::resetShared();
}
BENCHMARK(BM_SceneFrame)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
