// One frame of the busiest activity's shape at 1024 × 768: 8 full-window pictures,
// 60 sprites of about 100 × 100 turned and scaled, two full-window render targets
// shown as pictures, and 124 hidden probe sprites, which never reach the renderer.
// Drawn through the Renderer and as the same list of direct pixman calls.
//
//   bench_render --benchmark_repetitions=9 --benchmark_report_aggregates_only=true
#include <benchmark/benchmark.h>
#include <pixman.h>

#include <cmath>
#include <cstdio>
#include <memory>
#include <vector>

#include "render/Renderer.h"
#include "render/Texture.h"

using namespace yard;

namespace {

// The frame's rectangle in units has these same numbers, so one unit is one pixel. drawDirect
// relies on that: it flips y with kH and applies no other scale.
constexpr int kW = 1024, kH = 768;
constexpr int kPictures = 8, kSprites = 60, kTargets = 2;

Image picture(int w, int h, uint32_t seed, bool opaque) {
    Image img;
    img.width = w;
    img.height = h;
    img.pixels.resize(size_t(w) * h * 4);
    // Scenery layers: an opaque band with a wavy, soft top edge; clear above it.
    double base = h * (0.35 + 0.08 * (seed % 5)), wave = 20 + seed % 7 * 6;
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            // Seed 3 at height 768 gives a base of 768 × 0.59 = 453 and a wave of 38, so its edge
            // swings between about rows 415 and 491.
            double edge = base + wave * std::sin(x * 0.013 * (1 + seed % 3) + seed);
            // Alpha climbs from 0 to 1 over the three rows below the edge: a pixel 1.5 rows under
            // it gets 0.5.
            double a = opaque ? 1.0 : std::clamp((y - edge) / 3.0, 0.0, 1.0);
            uint8_t* p = img.row(y) + size_t(x) * 4;
            // Colours are multiplied by alpha here because PIXMAN_OP_OVER expects premultiplied
            // pixels; no channel may exceed the alpha in p[3].
            auto ch = [&](double v) { return uint8_t(std::lround(std::clamp(v, 0.0, 255.0) * a)); };
            p[0] = ch(60 + (x * 7 + seed * 31) % 150);
            p[1] = ch(90 + (y * 3 + seed * 17) % 160);
            p[2] = ch(40 + ((x ^ y) + seed) % 120);
            p[3] = uint8_t(std::lround(255 * a));
        }
    return img;
}

Image blob(int w, int h, uint32_t seed) {
    Image img;
    img.width = w;
    img.height = h;
    img.pixels.resize(size_t(w) * h * 4);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            // The distance is measured in half-widths and half-heights, so it is 1 on the rim of
            // the ellipse that fills the picture, whatever its proportions.
            double d = std::hypot((x + 0.5 - w / 2.0) / (w / 2.0), (y + 0.5 - h / 2.0) / (h / 2.0));
            // The rim fades over the outer twelfth of the radius: full alpha up to d = 11/12, none
            // from d = 1 on.
            double a = std::clamp((1.0 - d) * 12.0, 0.0, 1.0);
            uint8_t* p = img.row(y) + size_t(x) * 4;
            p[0] = uint8_t(std::lround((120 + seed * 13 % 130) * a));
            p[1] = uint8_t(std::lround((80 + x) % 255 * a));
            p[2] = uint8_t(std::lround((50 + y) % 255 * a));
            p[3] = uint8_t(std::lround(255 * a));
        }
    return img;
}

struct SpriteItem {
    // Not owned: it points to a Texture held by SyntheticFrame::sprites, which must outlive the
    // item.
    const Texture* tex;
    Affine toTarget;  // node transform of a centred sprite
};

// The draw list of one frame, with the pictures it uses.
struct SyntheticFrame {
    std::vector<std::unique_ptr<Texture>> pictures, sprites;
    std::vector<std::unique_ptr<Surface>> targets;
    std::vector<SpriteItem> items;
    Surface frame{kW, kH, Rect(0, 0, kW, kH)};

    SyntheticFrame() {
        // Only the bottom picture is opaque; the seven above it have clear parts, so the layers
        // beneath still show and have to be blended.
        for (int i = 0; i < kPictures; ++i)
            pictures.push_back(std::make_unique<Texture>(picture(kW, kH, uint32_t(i), i == 0)));
        // Six shapes, from 92 × 108 to 112 × 88, are shared by the sixty sprites, ten uses each.
        for (int i = 0; i < 6; ++i)
            sprites.push_back(std::make_unique<Texture>(blob(92 + i * 4, 108 - i * 4, uint32_t(i))));
        for (int i = 0; i < kTargets; ++i) {
            auto s = std::make_unique<Surface>(kW, kH, Rect(0, 0, kW, kH));
            Image content = picture(kW, kH, uint32_t(10 + i), false);
            s->image().pixels = content.pixels;
            targets.push_back(std::move(s));
        }
        for (int i = 0; i < kSprites; ++i) {
            const Texture* t = sprites[size_t(i) % sprites.size()].get();
            // Everything is derived from i, so each run draws the same list. Item 10, for example,
            // is turned 370 % 360 = 10 degrees, scaled 0.8 + 0.5 × 3/6 = 1.05 and centred on (670,
            // 380).
            float angle = degToRad(float(i * 37 % 360)), scale = 0.8f + 0.5f * float(i % 7) / 6;
            float px = 60 + float(i * 151 % 900), py = 60 + float(i * 97 % 650);
            float cs = std::cos(angle) * scale, sn = std::sin(angle) * scale;
            Affine m{cs, -sn, sn, cs, px, py};
            // The shift by half the size applies before the turn and scale, so the sprite turns
            // about its own centre and that centre lands on (px, py).
            items.push_back({t, m * Affine::translation(-t->width() / 2.0f, -t->height() / 2.0f)});
        }
    }
};

void drawWithRenderer(SyntheticFrame& f, Renderer& r) {
    const Color4B white{255, 255, 255, 255};
    // The target is pushed before any draw and popped at the end, so the same Renderer can be used
    // again for the next frame.
    r.pushTarget(&f.frame);
    f.frame.clear({0, 0, 0, 255});
    for (int i = 0; i < kPictures; ++i)
        r.drawTexture(*f.pictures[size_t(i)], Rect(0, 0, kW, kH), Rect(0, 0, kW, kH), Affine::identity(), white,
                      BlendFunc::normal());
    for (const SpriteItem& s : f.items) {
        Rect full(0, 0, float(s.tex->width()), float(s.tex->height()));
        r.drawTexture(*s.tex, full, full, s.toTarget, white, BlendFunc::normal());
    }
    for (auto& t : f.targets)
        r.drawPixman(t->pixman(), t->width(), t->height(), Rect(0, 0, kW, kH), Rect(0, 0, kW, kH), Affine::identity(),
                     white, BlendFunc::normal());
    r.popTarget();
}

// The same compositing written straight against pixman: no renderer bookkeeping.
void drawDirect(SyntheticFrame& f) {
    pixman_image_t* dst = f.frame.pixman();
    f.frame.clear({0, 0, 0, 255});
    for (int i = 0; i < kPictures; ++i)
        pixman_image_composite32(PIXMAN_OP_OVER, f.pictures[size_t(i)]->pixman(), nullptr, dst, 0, 0, 0, 0, 0, 0, kW,
                                 kH);
    for (const SpriteItem& s : f.items) {
        // Texture pixels (rows down) -> frame pixels (rows down).
        const Affine& m = s.toTarget;
        // Both spaces flip: a texture row v lies at height h - v in the sprite, and a height y
        // lies at frame row kH - y. Putting h - v into the node transform negates the c and b
        // terms and adds c × h and d × h to the offsets. Unturned and unscaled, a sprite 108 high
        // with ty = 100 has its top row at 768 - 208 = 560.
        double h = s.tex->height();
        pixman_f_transform fwd;
        pixman_f_transform_init_identity(&fwd);
        fwd.m[0][0] = m.a;
        fwd.m[0][1] = -m.c;
        fwd.m[0][2] = m.c * h + m.tx;
        fwd.m[1][0] = -m.b;
        fwd.m[1][1] = m.d;
        fwd.m[1][2] = kH - (m.d * h + m.ty);
        pixman_f_transform inv;
        // Pixman's transform leads from destination to source, hence the inverse. It exists for
        // every item, as the scales run from 0.8 to 1.3 and never reach zero.
        pixman_f_transform_invert(&inv, &fwd);
        pixman_transform_t t;
        pixman_transform_from_pixman_f_transform(&t, &inv);
        pixman_image_t* src = s.tex->pixman();
        pixman_image_set_transform(src, &t);
        pixman_image_set_filter(src, PIXMAN_FILTER_BILINEAR, nullptr, 0);
        // The box starts inside out, so the first corner sets all four bounds. The four mapped
        // corners then give the area the turned sprite can touch.
        double x0 = 1e9, y0 = 1e9, x1 = -1e9, y1 = -1e9;
        for (double u : {0.0, double(s.tex->width())})
            for (double v : {0.0, h}) {
                double x = fwd.m[0][0] * u + fwd.m[0][1] * v + fwd.m[0][2];
                double y = fwd.m[1][0] * u + fwd.m[1][1] * v + fwd.m[1][2];
                x0 = std::min(x0, x);
                x1 = std::max(x1, x);
                y0 = std::min(y0, y);
                y1 = std::max(y1, y);
            }
        // Rounded outwards to keep partly covered edge pixels, then cut to the frame; a sprite
        // wholly outside leaves an empty box and is not composited.
        int bx0 = std::max(0, int(std::floor(x0))), by0 = std::max(0, int(std::floor(y0)));
        int bx1 = std::min(kW, int(std::ceil(x1))), by1 = std::min(kH, int(std::ceil(y1)));
        // The source offset equals the destination offset because the transform takes frame
        // coordinates; with 0, 0 the sprite would be sampled from the wrong place.
        if (bx1 > bx0 && by1 > by0)
            pixman_image_composite32(PIXMAN_OP_OVER, src, nullptr, dst, bx0, by0, 0, 0, bx0, by0, bx1 - bx0, by1 - by0);
        // The pixman image belongs to a shared texture that later items and the other drawing path
        // use too, so the transform must not stay on it.
        pixman_image_set_transform(src, nullptr);
    }
    for (auto& t : f.targets)
        pixman_image_composite32(PIXMAN_OP_OVER, t->pixman(), nullptr, dst, 0, 0, 0, 0, 0, 0, kW, kH);
}

SyntheticFrame& sharedFrame() {
    // Built on the first call, which both benchmarks make before their timed loops, so making the
    // pictures is not measured.
    static SyntheticFrame f;
    return f;
}

// Both ways must draw the same picture, or the comparison means nothing.
bool sameFrames() {
    SyntheticFrame& f = sharedFrame();
    Renderer r;
    drawWithRenderer(f, r);
    // This has to be a copy: drawDirect overwrites the same frame next.
    std::vector<uint8_t> viaRenderer = f.frame.image().pixels;
    drawDirect(f);
    const std::vector<uint8_t>& direct = f.frame.image().pixels;
    size_t off = 0;
    // A difference of up to 2 per byte passes as rounding. The frame has 1024 × 768 × 4 = 3145728
    // bytes, so up to 3145 may differ by more before the check fails.
    for (size_t i = 0; i < direct.size(); ++i)
        if (std::abs(int(direct[i]) - int(viaRenderer[i])) > 2) ++off;
    if (off > direct.size() / 1000) {
        std::fprintf(stderr, "renderer and direct pixman frames differ in %zu bytes\n", off);
        return false;
    }
    return true;
}

void BM_FrameRenderer(benchmark::State& state) {
    if (!sameFrames()) {
        state.SkipWithError("frames differ");
        return;
    }
    SyntheticFrame& f = sharedFrame();
    Renderer r;
    for (auto _ : state) {
        // Reset for each frame, so the counter reported after the loop stands for one frame and
        // not for the sum of all iterations.
        r.resetCounters();
        drawWithRenderer(f, r);
        benchmark::DoNotOptimize(f.frame.image().pixels.data());
    }
    state.counters["draws"] = double(r.drawCalls());
}

void BM_FrameDirectPixman(benchmark::State& state) {
    SyntheticFrame& f = sharedFrame();
    for (auto _ : state) {
        // Each call clears the frame first, so no iteration builds on the one before.
        drawDirect(f);
        benchmark::DoNotOptimize(f.frame.image().pixels.data());
    }
}

}  // namespace

BENCHMARK(BM_FrameRenderer)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_FrameDirectPixman)->Unit(benchmark::kMillisecond);

BENCHMARK_MAIN();
