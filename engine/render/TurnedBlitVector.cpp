// The vector walk of a turned picture's inside, written once on Highway and compiled
// for every vector unit worth having (SSSE3, SSE4, AVX2 and AVX-512 on x86-64, NEON
// on ARM64); the widest the processor has is chosen at the first call. It gives the
// bytes of turnedRunScalar() exactly: every step is the same integer arithmetic.
//
// Layout: 16-bit lanes, four per pixel (R, G, B, A), so a vector of N lanes serves
// N / 4 pixels and each channel's arithmetic needs no shuffling between lanes. The
// taps are gathered with plain loads, two neighbours at a time, a chunk of pixels
// ahead (hardware gathers are slower on the processors measured). The weights are
// computed in the lanes themselves: only the low 16 bits of a 16.16 position give
// them, and those wrap in 16-bit arithmetic exactly as they do in 32 bits.
#undef HWY_TARGET_INCLUDE
#define HWY_TARGET_INCLUDE "render/TurnedBlitVector.cpp"
// Scalable ARM vectors are not built: NEON serves every ARM64 phone.
#ifndef HWY_DISABLED_TARGETS
#define HWY_DISABLED_TARGETS (HWY_SVE | HWY_SVE2 | HWY_SVE_256 | HWY_SVE2_128)
#endif
#include <hwy/foreach_target.h>  // IWYU pragma: keep
#include <hwy/highway.h>

#include <algorithm>
#include <cstring>

#include "render/TurnedBlitRun.h"

HWY_BEFORE_NAMESPACE();
namespace yard {
namespace HWY_NAMESPACE {
namespace hn = hwy::HWY_NAMESPACE;

#if HWY_TARGET != HWY_SCALAR

template <class D, class V>
HWY_INLINE V Div255(D d, V x) {
    x = hn::Add(x, hn::Set(d, uint16_t(128)));
    return hn::ShiftRight<8>(hn::Add(x, hn::ShiftRight<8>(x)));
}

template <BlitOp op>
HWY_NOINLINE void WalkRun(const TurnedRun& r) {
    const hn::ScalableTag<uint16_t> d16;
    const hn::Rebind<uint8_t, decltype(d16)> d8;        // one byte per 16-bit lane
    const hn::Repartition<uint32_t, decltype(d8)> d32;  // those bytes as pixels
    const hn::Repartition<uint8_t, decltype(d16)> dB;   // the 16-bit lanes as bytes
    const hn::Repartition<uint64_t, decltype(d16)> d64;
    const hn::Rebind<int16_t, decltype(d16)> dS;
    const hn::ScalableTag<int32_t> dI;
    using V16 = hn::Vec<decltype(d16)>;
    constexpr size_t kMaxPixels = hn::MaxLanes(d16) / 4;
    const int group = int(hn::Lanes(d16) / 4);

    const uint32_t* sp = r.src;
    const size_t stride = r.stride;
    const int32_t du = r.du, dv = r.dv;

    // Per lane: its channel's scale, and where its pixel's alpha byte sits (for
    // spreading alpha over the pixel's four lanes).
    const uint8_t* k = r.scale ? r.scale : nullptr;
    const V16 scale = k ? hn::BitCast(d16, hn::Set(d64, uint64_t(k[0]) | uint64_t(k[1]) << 16 | uint64_t(k[2]) << 32 |
                                                            uint64_t(k[3]) << 48))
                        : hn::Set(d16, uint16_t(255));
    HWY_ALIGN static constexpr uint8_t kAlphaBytes[16] = {6, 7, 6, 7, 6, 7, 6, 7, 14, 15, 14, 15, 14, 15, 14, 15};
    const auto alphaIndex = hn::LoadDup128(dB, kAlphaBytes);

    // Weights in the 16-bit lanes themselves, lane l belonging to pixel l / 4.
    const V16 pixelOfLane = hn::ShiftRight<2>(hn::Iota(d16, 0));
    V16 u = hn::Add(hn::Set(d16, uint16_t(r.fu)), hn::Mul(pixelOfLane, hn::Set(d16, uint16_t(du))));
    V16 v = hn::Add(hn::Set(d16, uint16_t(r.fv)), hn::Mul(pixelOfLane, hn::Set(d16, uint16_t(dv))));
    const V16 uStep = hn::Set(d16, uint16_t(uint32_t(du) * uint32_t(group)));
    const V16 vStep = hn::Set(d16, uint16_t(uint32_t(dv) * uint32_t(group)));
    const V16 k128 = hn::Set(d16, uint16_t(128)), k512 = hn::Set(d16, uint16_t(512));
    const V16 k255 = hn::Set(d16, uint16_t(255)), zero = hn::Zero(d16);

    // Source offsets of the taps, a 32-bit lane per pixel.
    const auto lanesI = hn::Iota(dI, 0);
    auto fu = hn::Add(hn::Set(dI, r.fu), hn::Mul(lanesI, hn::Set(dI, du)));
    auto fv = hn::Add(hn::Set(dI, r.fv), hn::Mul(lanesI, hn::Set(dI, dv)));
    const int lanesPerStep = int(hn::Lanes(dI));
    const auto fuStep = hn::Set(dI, int32_t(uint32_t(du) * uint32_t(lanesPerStep)));
    const auto fvStep = hn::Set(dI, int32_t(uint32_t(dv) * uint32_t(lanesPerStep)));
    const auto strideI = hn::Set(dI, int32_t(stride));

    // The taps are gathered a chunk ahead of the arithmetic (reading each back right
    // after writing it would wait for the store to land), as pairs: top left and
    // top right, bottom left and bottom right.
    constexpr int kChunk = 128;
    HWY_ALIGN int32_t offsets[kChunk];
    HWY_ALIGN uint32_t top[2 * (kChunk + kMaxPixels)], bottom[2 * (kChunk + kMaxPixels)], tail[kMaxPixels];
    for (int c0 = 0; c0 < r.n; c0 += kChunk) {
        const int cn = std::min(kChunk, r.n - c0);
        for (int p = 0; p < cn; p += lanesPerStep, fu = hn::Add(fu, fuStep), fv = hn::Add(fv, fvStep))
            hn::Store(hn::Add(hn::Mul(hn::ShiftRight<16>(fv), strideI), hn::ShiftRight<16>(fu)), dI, offsets + p);
        for (int p = 0; p < cn; ++p) {
            const uint32_t* r0 = sp + offsets[p];
            std::memcpy(top + 2 * p, r0, 8);
            std::memcpy(bottom + 2 * p, r0 + stride, 8);
        }
        // A short last group: the missing pixels sample nothing and are neither
        // read nor written in the target.
        std::memset(top + 2 * cn, 0, sizeof(uint32_t) * 2 * size_t(group));
        std::memset(bottom + 2 * cn, 0, sizeof(uint32_t) * 2 * size_t(group));

        for (int g = 0; g < cn; g += group, u = hn::Add(u, uStep), v = hn::Add(v, vStep)) {
            const int m = std::min(group, cn - g);
            hn::Vec<decltype(d32)> tl, tr, bl, br;
            hn::LoadInterleaved2(d32, top + 2 * g, tl, tr);
            hn::LoadInterleaved2(d32, bottom + 2 * g, bl, br);
            // Clear taps all round (the clear parts of a picture): nothing to draw.
            if (hn::AllTrue(d32, hn::Eq(hn::Or(hn::Or(tl, tr), hn::Or(bl, br)), hn::Zero(d32)))) continue;
            const auto wide = [&](hn::Vec<decltype(d32)> t) { return hn::PromoteTo(d16, hn::BitCast(d8, t)); };
            const V16 wx = hn::ShiftRight<16 - kTurnedWeightBits>(u);
            const V16 wy = hn::ShiftRight<16 - kTurnedWeightBits>(v);
            const V16 iwy = hn::Sub(k128, wy);
            // Vertical: each below 255 * 128, exact in 16 bits.
            const V16 left = hn::Add(hn::Mul(wide(tl), iwy), hn::Mul(wide(bl), wy));
            const V16 right = hn::Add(hn::Mul(wide(tr), iwy), hn::Mul(wide(br), wy));
            // Horizontal: (left * (128 - wx) + right * wx) >> 14 needs 22 bits. Four
            // times that sum is below 2^24, so its upper 16 bits are the result: the
            // two products' high halves plus the carry out of their low halves.
            const V16 wx4 = hn::ShiftLeft<2>(wx), iwx4 = hn::Sub(k512, wx4);
            const V16 lo1 = hn::Mul(left, iwx4), lo2 = hn::Mul(right, wx4);
            const V16 lo = hn::Add(lo1, lo2);
            V16 s = hn::Add(hn::MulHigh(left, iwx4), hn::MulHigh(right, wx4));
            s = hn::Sub(s, hn::VecFromMask(d16, hn::Lt(lo, lo1)));
            if (k) s = Div255(d16, hn::Mul(s, scale));
            if (hn::AllTrue(d16, hn::Eq(s, zero))) continue;

            uint32_t* dp = r.out + c0 + g;
            uint32_t* at = m == group ? dp : tail;
            const auto loadTarget = [&]() {
                if (m < group) std::memcpy(tail, dp, size_t(m) * sizeof(uint32_t));
                return hn::PromoteTo(d16, hn::LoadU(d8, reinterpret_cast<const uint8_t*>(at)));
            };
            V16 result;
            if (op == BlitOp::Add) {
                result = hn::Min(hn::Add(loadTarget(), s), k255);
            } else {
                const V16 alpha = hn::BitCast(d16, hn::TableLookupBytes(hn::BitCast(dB, s), alphaIndex));
                if (op == BlitOp::Over && hn::AllTrue(d16, hn::Eq(alpha, k255))) {
                    // Covered: the sample is the result, the target need not be read.
                    result = s;
                } else {
                    const V16 kept = Div255(d16, hn::Mul(loadTarget(), hn::Sub(k255, alpha)));
                    result = op == BlitOp::Over ? hn::Add(s, kept) : kept;
                }
            }
            // Saturating narrowing: the normal blend of a colour above its alpha ends
            // at 255, as in the scalar walk.
            hn::StoreU(hn::DemoteTo(d8, hn::BitCast(dS, result)), d8, reinterpret_cast<uint8_t*>(at));
            if (m < group) std::memcpy(dp, tail, size_t(m) * sizeof(uint32_t));
        }
    }
}

void WalkAny(const TurnedRun& r, BlitOp op) {
    switch (op) {
    case BlitOp::Over: WalkRun<BlitOp::Over>(r); break;
    case BlitOp::Add: WalkRun<BlitOp::Add>(r); break;
    case BlitOp::Erase: WalkRun<BlitOp::Erase>(r); break;
    }
}

#else

// A build without any vector unit: the scalar walk.
void WalkAny(const TurnedRun& r, BlitOp op) { turnedRunScalar(r, op); }

#endif

}  // namespace HWY_NAMESPACE
}  // namespace yard
HWY_AFTER_NAMESPACE();

#if HWY_ONCE
namespace yard {

HWY_EXPORT(WalkAny);

void turnedRunVector(const TurnedRun& run, BlitOp op) { HWY_DYNAMIC_DISPATCH(WalkAny)(run, op); }

int64_t turnedBlitBuiltTargets() { return HWY_TARGETS; }

const char* turnedBlitTarget() {
    // The dispatch takes the best (lowest bit) of the targets built and supported.
    const int64_t targets = hwy::SupportedTargets() & HWY_TARGETS;
    return targets ? hwy::TargetName(targets & -targets) : "none";
}

}  // namespace yard
#endif
