// The turned-picture walk: the vector walk gives the scalar reference's bytes
// exactly, on every vector unit this processor has (x86-64 or ARM64 alike).
#include <gtest/gtest.h>
#include <hwy/targets.h>

#include <cmath>
#include <cstdint>
#include <random>
#include <string>
#include <vector>

#include "render/TurnedBlit.h"

using namespace yard;

namespace {

struct Quad {
    int srcW, srcH, srcStride;
    int dstW, dstH;
    int x0, y0, x1, y1;  // the box drawn in
    double m[6];         // target to source
    uint8_t scale[4];
    BlitOp op;
    int fill;  // 0 random bytes, 1 premultiplied, 2 opaque, 3 clear
};

// Premultiplied R,G,B,A bytes, or any bytes at all (the walks must agree on those too).
std::vector<uint32_t> pixels(std::mt19937& rng, int w, int h, int stride, int fill) {
    std::vector<uint32_t> px(size_t(stride) * size_t(h));
    for (auto& p : px) {
        uint32_t r = rng();
        if (fill == 3) {
            p = 0;
        } else if (fill == 0) {
            p = r;
        } else {
            uint32_t a = fill == 2 ? 255 : (r >> 24) % 4 == 0 ? 0 : (r >> 24) % 4 == 1 ? 255 : r >> 24;
            auto c = [&](int sh) { return a ? ((r >> sh) & 0xff) % (a + 1) : 0; };
            p = c(0) | c(8) << 8 | c(16) << 16 | a << 24;
        }
    }
    (void)w;
    return px;
}

// A picture of the source's size times `zoom`, turned by `deg` about its centre at
// (cx, cy) of the target; `flip` mirrors it.
void mapping(double* m, int w, int h, double deg, double zoom, double cx, double cy, bool flip) {
    double t = deg * M_PI / 180, cs = std::cos(t) / zoom, sn = std::sin(t) / zoom;
    double fx = flip ? -1 : 1;
    m[0] = cs * fx, m[1] = -sn, m[2] = sn * fx, m[3] = cs;
    m[4] = w / 2.0 - m[0] * cx - m[2] * cy;
    m[5] = h / 2.0 - m[1] * cx - m[3] * cy;
}

Quad randomQuad(std::mt19937& rng, int i) {
    auto uni = [&](int lo, int hi) { return lo + int(rng() % uint32_t(hi - lo + 1)); };
    auto real = [&](double lo, double hi) { return lo + (hi - lo) * (rng() / 4294967296.0); };
    Quad q{};
    // Mostly sprite-sized sources; some far larger than the drawn box (the walk then
    // reads the source in place with checked edges), some one pixel wide or high.
    int kind = i % 8;
    q.srcW = kind == 6 ? uni(200, 400) : kind == 7 ? 1 : uni(1, 70);
    q.srcH = kind == 6 ? uni(200, 400) : kind == 5 ? 1 : uni(1, 70);
    q.srcStride = q.srcW + (i % 3 == 0 ? uni(0, 9) : 0);
    q.dstW = uni(8, 140), q.dstH = uni(8, 100);
    q.x0 = uni(0, q.dstW - 1), q.y0 = uni(0, q.dstH - 1);
    q.x1 = uni(q.x0 + 1, q.dstW), q.y1 = uni(q.y0 + 1, q.dstH);
    if (i % 4 == 0) q.x0 = 0, q.y0 = 0, q.x1 = q.dstW, q.y1 = q.dstH;
    // Right angles and no turn at all, where rows run along source rows or columns.
    static const double kAngles[] = {0, 90, 180, 270, 45, 1e-7, 359.99};
    double deg = i % 5 == 0 ? kAngles[rng() % 7] : real(0, 360);
    double zoom = i % 7 == 0 ? real(0.05, 0.5) : i % 7 == 1 ? real(3, 9) : real(0.6, 1.8);
    mapping(q.m, q.srcW, q.srcH, deg, zoom, real(-10, q.dstW + 10), real(-10, q.dstH + 10), i % 6 == 0);
    if (i % 3 == 0)
        for (int c = 0; c < 4; ++c) q.scale[c] = 255;
    else
        for (int c = 0; c < 4; ++c) q.scale[c] = uint8_t(i % 9 == 1 ? 0 : rng());
    q.op = BlitOp(i % 3);
    q.fill = int(rng() % 4);
    return q;
}

std::string describe(const Quad& q, int i) {
    char buf[256];
    std::snprintf(buf, sizeof buf, "case %d: src %dx%d (stride %d) box [%d,%d)x[%d,%d) op %d fill %d m %g %g %g %g", i,
                  q.srcW, q.srcH, q.srcStride, q.x0, q.x1, q.y0, q.y1, int(q.op), q.fill, q.m[0], q.m[1], q.m[2],
                  q.m[3]);
    return buf;
}

// Draws every case with both walks onto the same random target; the first case
// that differs, with the first differing pixel.
std::string firstDifference(uint32_t seed, int cases) {
    std::mt19937 rng(seed);
    for (int i = 0; i < cases; ++i) {
        Quad q = randomQuad(rng, i);
        std::vector<uint32_t> src = pixels(rng, q.srcW, q.srcH, q.srcStride, q.fill);
        std::vector<uint32_t> dst = pixels(rng, q.dstW, q.dstH, q.dstW, int(rng() % 3));
        std::vector<uint32_t> ref = dst;
        BlitPixels s{src.data(), q.srcStride, q.srcW, q.srcH};
        BlitPixels a{dst.data(), q.dstW, q.dstW, q.dstH}, b{ref.data(), q.dstW, q.dstW, q.dstH};
        bool okV = blitTurned(s, a, q.x0, q.y0, q.x1, q.y1, q.m, q.scale, q.op);
        bool okS = blitTurnedScalar(s, b, q.x0, q.y0, q.x1, q.y1, q.m, q.scale, q.op);
        if (okV != okS) return describe(q, i) + ": the walks disagree on drawing at all";
        for (size_t p = 0; p < dst.size(); ++p)
            if (dst[p] != ref[p]) {
                char px[96];
                std::snprintf(px, sizeof px, ": pixel (%zu, %zu) vector %08x scalar %08x", p % size_t(q.dstW),
                              p / size_t(q.dstW), dst[p], ref[p]);
                return describe(q, i) + px;
            }
    }
    return "";
}

// Each vector unit the processor has and the walk is built for, forced in turn,
// then the normal choice again.
class EveryTarget : public ::testing::Test {
protected:
    void TearDown() override { hwy::SetSupportedTargetsForTest(0); }
    template <class F>
    void forEachTarget(F f) {
        const int64_t both = hwy::SupportedTargets() & turnedBlitBuiltTargets();
        ASSERT_NE(both, 0);
        for (int64_t rest = both; rest != 0; rest &= rest - 1) {
            const int64_t target = rest & -rest;
            hwy::SetSupportedTargetsForTest(target);
            SCOPED_TRACE(hwy::TargetName(target));
            f(std::string(hwy::TargetName(target)));
        }
        hwy::SetSupportedTargetsForTest(0);
    }
};

TEST_F(EveryTarget, VectorWalkGivesTheScalarBytesOverRandomQuads) {
    forEachTarget([](const std::string& name) {
        EXPECT_EQ(turnedBlitTarget(), name);
        EXPECT_EQ(firstDifference(19, 2000), "");
    });
}

// Long rows across a wide source, every length of a short last group, and the
// covered shortcut (opaque source under the normal blend) next to clear pixels.
TEST_F(EveryTarget, LongRowsAndShortTails) {
    std::mt19937 rng(7);
    std::vector<uint32_t> src = pixels(rng, 600, 9, 600, 1);
    for (int x = 0; x < 600; ++x) src[size_t(4 * 600 + x)] = x % 37 < 20 ? 0xff000000u | rng() : 0;
    const uint8_t full[4] = {255, 255, 255, 255}, tint[4] = {200, 128, 31, 230};
    forEachTarget([&](const std::string&) {
        for (int n = 1; n <= 40; ++n)
            for (BlitOp op : {BlitOp::Over, BlitOp::Add, BlitOp::Erase}) {
                std::vector<uint32_t> a = pixels(rng, 700, 12, 700, 0), b = a;
                BlitPixels s{src.data(), 600, 600, 9};
                BlitPixels da{a.data(), 700, 700, 12}, db{b.data(), 700, 700, 12};
                double m[6];
                mapping(m, 600, 9, 0.3 * n, 1.0 + 0.01 * n, 350, 6, false);
                const uint8_t* k = n % 2 ? full : tint;
                ASSERT_TRUE(blitTurned(s, da, 0, 0, 350 + n, 12, m, k, op));
                ASSERT_TRUE(blitTurnedScalar(s, db, 0, 0, 350 + n, 12, m, k, op));
                ASSERT_EQ(a, b) << "row length " << 350 + n << " op " << int(op);
            }
    });
}

// The walk runs on a vector unit on both processors the game is built for.
TEST(TurnedBlit, WalksOnAVectorUnit) {
    const std::string target = turnedBlitTarget();
#if defined(__x86_64__) || defined(__aarch64__)
    EXPECT_NE(target, "EMU128");
    EXPECT_NE(target, "SCALAR");
#endif
#if defined(__aarch64__)
    EXPECT_EQ(target, "NEON");
#endif
}

}  // namespace
