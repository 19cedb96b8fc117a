// Stroke stamping into a window-sized render target: the cost of one move event of
// an eraser, one 80-unit soft dab per unit of the way. The argument is how far the
// move goes sideways while it goes 120 up: 0 puts every stamp on whole pixels, the
// others on fractional ones (filtered, so dearer per stamp).
#include <benchmark/benchmark.h>

#include <cmath>

#include "render/Texture.h"
#include "scene/Director.h"
#include "scene/RenderTexture.h"
#include "scene/Sprite.h"
#include "scene/StrokeStamp.h"

using namespace yard;

namespace {

std::shared_ptr<Texture> softDab() {
    Image img;
    img.width = img.height = 80;
    img.pixels.resize(80 * 80 * 4);
    for (int y = 0; y < 80; ++y)
        for (int x = 0; x < 80; ++x) {
            const float d = std::hypot(x + 0.5f - 40, y + 0.5f - 40);
            const uint8_t a = uint8_t(255 * std::fmax(0.0f, 1 - d / 38));
            uint8_t* p = img.row(y) + x * 4;
            p[0] = p[1] = p[2] = p[3] = a;
        }
    return TextureCache::shared().add("bench-dab", std::move(img));
}

void BM_EraseStroke(benchmark::State& state) {
    Director::resetShared();
    RenderTexture* target = RenderTexture::create(1024, 768);
    target->retain();
    Sprite* dab = Sprite::createWithTexture(softDab());
    dab->retain();
    dab->setBlendFunc(BlendFunc::erase());
    const float length = float(state.range(0));
    for (auto _ : state) {
        target->clear(Color4B(250, 245, 235, 255));
        benchmark::DoNotOptimize(stampStroke(*target, *dab, {200, 300}, {200 + length, 420}, {40, 80}));
    }
    state.SetItemsProcessed(state.iterations() * (int64_t(std::hypot(length, 120.0f)) + 1));
    dab->release();
    target->release();
    ReleasePool::shared().drain();
    Director::resetShared();
}

}  // namespace

BENCHMARK(BM_EraseStroke)->Arg(0)->Arg(40)->Arg(300)->Unit(benchmark::kMicrosecond);

BENCHMARK_MAIN();
