#include "render/TurnedBlit.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <vector>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif
#if defined(__x86_64__) && defined(__GNUC__)
#include <immintrin.h>
#define YARD_BLIT_AVX2 1
#endif

namespace yard {
namespace {

// Bilinear weights have 7 bits, as in pixman: the vertical blend of two 8-bit
// channels stays below 32768, which the vector path needs for its signed multiply.
constexpr int kWeightBits = 7;
constexpr int kOne = 1 << kWeightBits;

inline uint32_t div255(uint32_t x) {
    x += 128;
    return (x + (x >> 8)) >> 8;
}

// One output pixel from its four taps; the vector path computes the same numbers.
inline uint32_t sample(uint32_t p00, uint32_t p01, uint32_t p10, uint32_t p11, uint32_t wx, uint32_t wy) {
    uint32_t out = 0;
    for (int sh = 0; sh < 32; sh += 8) {
        uint32_t left = ((p00 >> sh) & 0xff) * (kOne - wy) + ((p10 >> sh) & 0xff) * wy;
        uint32_t right = ((p01 >> sh) & 0xff) * (kOne - wy) + ((p11 >> sh) & 0xff) * wy;
        out |= ((left * (kOne - wx) + right * wx) >> (2 * kWeightBits)) << sh;
    }
    return out;
}

inline uint32_t scaled(uint32_t s, const uint8_t k[4]) {
    uint32_t out = 0;
    for (int c = 0; c < 4; ++c) out |= div255(((s >> (8 * c)) & 0xff) * k[c]) << (8 * c);
    return out;
}

template <BlitOp op>
inline uint32_t blend(uint32_t d, uint32_t s) {
    uint32_t sa = s >> 24, out = 0;
    for (int sh = 0; sh < 32; sh += 8) {
        uint32_t dc = (d >> sh) & 0xff, sc = (s >> sh) & 0xff, r;
        if (op == BlitOp::Over) r = sc + div255(dc * (255 - sa));
        else if (op == BlitOp::Add) r = std::min(255u, dc + sc);
        else r = div255(dc * (255 - sa));
        out |= r << sh;
    }
    return out;
}

struct Walk {
    const BlitPixels& src;
    const uint8_t* scale;   // null when it is all 255
};

template <BlitOp op, bool checked>
void scalarRun(const Walk& w, uint32_t* out, int n, int32_t fu, int32_t fv, int32_t du, int32_t dv) {
    const uint32_t* sp = w.src.pixels;
    const size_t stride = size_t(w.src.stride);
    const unsigned sw = unsigned(w.src.width), shh = unsigned(w.src.height);
    for (int k = 0; k < n; ++k, fu += du, fv += dv) {
        int i = fu >> 16, j = fv >> 16;
        uint32_t wx = (uint32_t(fu) >> (16 - kWeightBits)) & (kOne - 1);
        uint32_t wy = (uint32_t(fv) >> (16 - kWeightBits)) & (kOne - 1);
        uint32_t p00, p01, p10, p11;
        if (checked) {
            auto at = [&](int x, int y) -> uint32_t {
                return unsigned(x) < sw && unsigned(y) < shh ? sp[size_t(y) * stride + size_t(x)] : 0u;
            };
            p00 = at(i, j); p01 = at(i + 1, j); p10 = at(i, j + 1); p11 = at(i + 1, j + 1);
        } else {
            const uint32_t* r0 = sp + size_t(j) * stride + size_t(i);
            p00 = r0[0]; p01 = r0[1]; p10 = r0[stride]; p11 = r0[stride + 1];
        }
        uint32_t s = sample(p00, p01, p10, p11, wx, wy);
        if (w.scale) s = scaled(s, w.scale);
        if (s != 0) out[k] = blend<op>(out[k], s);
    }
}

#if defined(__SSE2__)
// Four pixels at a time: positions and weights in vectors, taps loaded in pairs.
template <int P>
inline __m128i tap(const uint32_t* sp, size_t stride, const int32_t* off, __m128i wyLo, __m128i wyHi,
                   __m128i wx) {
    const __m128i zero = _mm_setzero_si128();
    const uint32_t* r0 = sp + off[P];
    __m128i top = _mm_unpacklo_epi8(_mm_loadl_epi64(reinterpret_cast<const __m128i*>(r0)), zero);
    __m128i bot = _mm_unpacklo_epi8(_mm_loadl_epi64(reinterpret_cast<const __m128i*>(r0 + stride)), zero);
    __m128i v = _mm_add_epi16(_mm_mullo_epi16(top, _mm_shuffle_epi32(wyHi, P * 0x55)),
                              _mm_mullo_epi16(bot, _mm_shuffle_epi32(wyLo, P * 0x55)));
    __m128i lr = _mm_unpacklo_epi16(v, _mm_srli_si128(v, 8));
    return _mm_srli_epi32(_mm_madd_epi16(lr, _mm_shuffle_epi32(wx, P * 0x55)), 2 * kWeightBits);
}

inline __m128i div255x8(__m128i x) {
    x = _mm_add_epi16(x, _mm_set1_epi16(128));
    return _mm_srli_epi16(_mm_add_epi16(x, _mm_srli_epi16(x, 8)), 8);
}

inline __m128i alphas(__m128i s) { return _mm_shufflehi_epi16(_mm_shufflelo_epi16(s, 0xff), 0xff); }

template <BlitOp op>
inline __m128i blend8(__m128i d, __m128i s) {
    const __m128i c255 = _mm_set1_epi16(255);
    if (op == BlitOp::Add) return _mm_min_epi16(_mm_add_epi16(d, s), c255);
    __m128i kept = div255x8(_mm_mullo_epi16(d, _mm_sub_epi16(c255, alphas(s))));
    return op == BlitOp::Over ? _mm_add_epi16(s, kept) : kept;
}

// Interior pixels only: all four taps lie inside the source.
template <BlitOp op>
void vectorRun(const Walk& w, uint32_t* out, int n, int32_t fu, int32_t fv, int32_t du, int32_t dv) {
    const uint32_t* sp = w.src.pixels;
    const size_t stride = size_t(w.src.stride);
    const __m128i zero = _mm_setzero_si128();
    const __m128i low7 = _mm_set1_epi32(kOne - 1), one = _mm_set1_epi32(kOne);
    const __m128i rowStep = _mm_set1_epi32(int32_t((uint32_t(w.src.stride) << 16) | 1u));
    __m128i scale8 = zero;
    if (w.scale)
        scale8 = _mm_setr_epi16(w.scale[0], w.scale[1], w.scale[2], w.scale[3], w.scale[0], w.scale[1],
                                w.scale[2], w.scale[3]);
    __m128i u = _mm_setr_epi32(fu, fu + du, fu + 2 * du, fu + 3 * du);
    __m128i v = _mm_setr_epi32(fv, fv + dv, fv + 2 * dv, fv + 3 * dv);
    const __m128i du4 = _mm_set1_epi32(4 * du), dv4 = _mm_set1_epi32(4 * dv);
    alignas(16) int32_t off[4];
    int k = 0;
    for (; k + 4 <= n; k += 4, u = _mm_add_epi32(u, du4), v = _mm_add_epi32(v, dv4)) {
        __m128i wx = _mm_and_si128(_mm_srli_epi32(u, 16 - kWeightBits), low7);
        __m128i wy = _mm_and_si128(_mm_srli_epi32(v, 16 - kWeightBits), low7);
        __m128i wyLo = _mm_or_si128(wy, _mm_slli_epi32(wy, 16));
        __m128i iwy = _mm_sub_epi32(one, wy);
        __m128i wyHi = _mm_or_si128(iwy, _mm_slli_epi32(iwy, 16));
        __m128i wxPair = _mm_or_si128(_mm_sub_epi32(one, wx), _mm_slli_epi32(wx, 16));
        __m128i ij = _mm_or_si128(_mm_srli_epi32(u, 16), _mm_slli_epi32(_mm_srli_epi32(v, 16), 16));
        _mm_store_si128(reinterpret_cast<__m128i*>(off), _mm_madd_epi16(ij, rowStep));

        __m128i s01 = _mm_packs_epi32(tap<0>(sp, stride, off, wyLo, wyHi, wxPair),
                                      tap<1>(sp, stride, off, wyLo, wyHi, wxPair));
        __m128i s23 = _mm_packs_epi32(tap<2>(sp, stride, off, wyLo, wyHi, wxPair),
                                      tap<3>(sp, stride, off, wyLo, wyHi, wxPair));
        if (w.scale) {
            s01 = div255x8(_mm_mullo_epi16(s01, scale8));
            s23 = div255x8(_mm_mullo_epi16(s23, scale8));
        }
        __m128i any = _mm_or_si128(s01, s23);
        if (_mm_movemask_epi8(_mm_cmpeq_epi16(any, zero)) == 0xffff) continue;
        __m128i* dp = reinterpret_cast<__m128i*>(out + k);
        __m128i d = _mm_loadu_si128(dp);
        __m128i d01 = blend8<op>(_mm_unpacklo_epi8(d, zero), s01);
        __m128i d23 = blend8<op>(_mm_unpackhi_epi8(d, zero), s23);
        _mm_storeu_si128(dp, _mm_packus_epi16(d01, d23));
    }
    if (k < n) scalarRun<op, false>(w, out + k, n - k, fu + k * du, fv + k * dv, du, dv);
}
#endif

#if defined(YARD_BLIT_AVX2)
// Eight pixels at a time: the four-pixel walk above with pixels k and k + 4 side by
// side in the two halves of each register, so every step serves two pixels.
template <int P>
__attribute__((target("avx2"))) inline __m256i tap8(const uint32_t* sp, size_t stride, const int32_t* off,
                                                    __m256i wyLo, __m256i wyHi, __m256i wx) {
    const uint32_t* a = sp + off[P];
    const uint32_t* b = sp + off[P + 4];
    __m128i t = _mm_unpacklo_epi64(_mm_loadl_epi64(reinterpret_cast<const __m128i*>(a)),
                                   _mm_loadl_epi64(reinterpret_cast<const __m128i*>(b)));
    __m128i u = _mm_unpacklo_epi64(_mm_loadl_epi64(reinterpret_cast<const __m128i*>(a + stride)),
                                   _mm_loadl_epi64(reinterpret_cast<const __m128i*>(b + stride)));
    __m256i top = _mm256_cvtepu8_epi16(t), bot = _mm256_cvtepu8_epi16(u);
    __m256i v = _mm256_add_epi16(_mm256_mullo_epi16(top, _mm256_shuffle_epi32(wyHi, P * 0x55)),
                                 _mm256_mullo_epi16(bot, _mm256_shuffle_epi32(wyLo, P * 0x55)));
    __m256i lr = _mm256_unpacklo_epi16(v, _mm256_srli_si256(v, 8));
    return _mm256_srli_epi32(_mm256_madd_epi16(lr, _mm256_shuffle_epi32(wx, P * 0x55)), 2 * kWeightBits);
}

__attribute__((target("avx2"))) inline __m256i div255x16(__m256i x) {
    x = _mm256_add_epi16(x, _mm256_set1_epi16(128));
    return _mm256_srli_epi16(_mm256_add_epi16(x, _mm256_srli_epi16(x, 8)), 8);
}

template <BlitOp op>
__attribute__((target("avx2"))) inline __m256i blend16(__m256i d, __m256i s) {
    const __m256i c255 = _mm256_set1_epi16(255);
    if (op == BlitOp::Add) return _mm256_min_epi16(_mm256_add_epi16(d, s), c255);
    __m256i sa = _mm256_shufflehi_epi16(_mm256_shufflelo_epi16(s, 0xff), 0xff);
    __m256i kept = div255x16(_mm256_mullo_epi16(d, _mm256_sub_epi16(c255, sa)));
    return op == BlitOp::Over ? _mm256_add_epi16(s, kept) : kept;
}

template <BlitOp op>
__attribute__((target("avx2"))) void vectorRun8(const Walk& w, uint32_t* out, int n, int32_t fu, int32_t fv,
                                                int32_t du, int32_t dv) {
    const uint32_t* sp = w.src.pixels;
    const size_t stride = size_t(w.src.stride);
    const __m256i zero = _mm256_setzero_si256();
    const __m256i low7 = _mm256_set1_epi32(kOne - 1), one = _mm256_set1_epi32(kOne);
    const __m256i rowStep = _mm256_set1_epi32(int32_t((uint32_t(w.src.stride) << 16) | 1u));
    __m256i scale16 = zero;
    if (w.scale)
        scale16 = _mm256_set1_epi64x(int64_t(uint64_t(w.scale[0]) | uint64_t(w.scale[1]) << 16 |
                                             uint64_t(w.scale[2]) << 32 | uint64_t(w.scale[3]) << 48));
    const __m256i steps = _mm256_setr_epi32(0, 1, 2, 3, 4, 5, 6, 7);
    __m256i u = _mm256_add_epi32(_mm256_set1_epi32(fu), _mm256_mullo_epi32(steps, _mm256_set1_epi32(du)));
    __m256i v = _mm256_add_epi32(_mm256_set1_epi32(fv), _mm256_mullo_epi32(steps, _mm256_set1_epi32(dv)));
    const __m256i du8 = _mm256_set1_epi32(8 * du), dv8 = _mm256_set1_epi32(8 * dv);
    // The last group of a row may be short: its missing pixels take the taps at the
    // source's first pixels and are neither read nor written in the target.
    alignas(32) int32_t off[8];
    int k = 0;
    for (; k < n; k += 8, u = _mm256_add_epi32(u, du8), v = _mm256_add_epi32(v, dv8)) {
        const bool full = k + 8 <= n;
        const __m256i keep = _mm256_cmpgt_epi32(_mm256_set1_epi32(n - k), steps);
        __m256i wx = _mm256_and_si256(_mm256_srli_epi32(u, 16 - kWeightBits), low7);
        __m256i wy = _mm256_and_si256(_mm256_srli_epi32(v, 16 - kWeightBits), low7);
        __m256i wyLo = _mm256_or_si256(wy, _mm256_slli_epi32(wy, 16));
        __m256i iwy = _mm256_sub_epi32(one, wy);
        __m256i wyHi = _mm256_or_si256(iwy, _mm256_slli_epi32(iwy, 16));
        __m256i wxPair = _mm256_or_si256(_mm256_sub_epi32(one, wx), _mm256_slli_epi32(wx, 16));
        __m256i ij = _mm256_or_si256(_mm256_srli_epi32(u, 16), _mm256_slli_epi32(_mm256_srli_epi32(v, 16), 16));
        __m256i offs = _mm256_madd_epi16(ij, rowStep);
        if (!full) offs = _mm256_and_si256(offs, keep);
        _mm256_store_si256(reinterpret_cast<__m256i*>(off), offs);

        // Halves: pixels 0, 1 | 4, 5 and 2, 3 | 6, 7, the order the unpacking of
        // the destination below gives.
        __m256i s01 = _mm256_packs_epi32(tap8<0>(sp, stride, off, wyLo, wyHi, wxPair),
                                         tap8<1>(sp, stride, off, wyLo, wyHi, wxPair));
        __m256i s23 = _mm256_packs_epi32(tap8<2>(sp, stride, off, wyLo, wyHi, wxPair),
                                         tap8<3>(sp, stride, off, wyLo, wyHi, wxPair));
        if (w.scale) {
            s01 = div255x16(_mm256_mullo_epi16(s01, scale16));
            s23 = div255x16(_mm256_mullo_epi16(s23, scale16));
        }
        if (_mm256_testz_si256(_mm256_or_si256(s01, s23), _mm256_or_si256(s01, s23))) continue;
        int* dp = reinterpret_cast<int*>(out + k);
        __m256i r, src = _mm256_packus_epi16(s01, s23);
        const bool opaque = op == BlitOp::Over &&
                            (_mm256_movemask_epi8(_mm256_cmpeq_epi8(src, _mm256_set1_epi32(-16777216))) &
                             int(0x88888888u)) == int(0x88888888u);
        if (opaque) {
            // Covered: the sample is the result, the target need not be read.
            r = src;
        } else {
            __m256i d = full ? _mm256_loadu_si256(reinterpret_cast<const __m256i*>(dp))
                             : _mm256_maskload_epi32(dp, keep);
            if (op == BlitOp::Add) {
                r = _mm256_adds_epu8(d, src);
            } else {
                __m256i d01 = blend16<op>(_mm256_unpacklo_epi8(d, zero), s01);
                __m256i d23 = blend16<op>(_mm256_unpackhi_epi8(d, zero), s23);
                r = _mm256_packus_epi16(d01, d23);
            }
        }
        if (full) _mm256_storeu_si256(reinterpret_cast<__m256i*>(dp), r);
        else _mm256_maskstore_epi32(dp, keep, r);
    }
}

bool hasAvx2() {
    static const bool yes = __builtin_cpu_supports("avx2");
    return yes;
}
#endif

template <BlitOp op>
void interiorRun(const Walk& w, uint32_t* out, int n, int32_t fu, int32_t fv, int32_t du, int32_t dv) {
#if defined(YARD_BLIT_AVX2)
    if (hasAvx2()) return vectorRun8<op>(w, out, n, fu, fv, du, dv);
#endif
#if defined(__SSE2__)
    vectorRun<op>(w, out, n, fu, fv, du, dv);
#else
    scalarRun<op, false>(w, out, n, fu, fv, du, dv);
#endif
}

// Pixels x with lo < f0 + df * x < hi, as an open interval of x.
void solve(double f0, double df, double lo, double hi, double& xl, double& xr) {
    if (std::fabs(df) < 1e-12) {
        if (f0 > lo && f0 < hi) xl = -1e18, xr = 1e18;
        else xl = 1, xr = 0;
        return;
    }
    double p = (lo - f0) / df, q = (hi - f0) / df;
    xl = std::min(p, q);
    xr = std::max(p, q);
}


// Nearest 16.16 value, without a library call per row.
// False when it lies beyond any position a row could reach.
inline bool toFixed(double v, int64_t& out) {
    double t = v * 65536 + 0.5;
    if (!(std::fabs(t) < 0x1p52)) return false;
    int64_t i = int64_t(t);
    out = i - (double(i) > t ? 1 : 0);
    return true;
}

inline int ceilSmall(double x) {
    int c = int(x);
    return c + (x > double(c) ? 1 : 0);
}

// Steps k in [0, n) with lo <= f + k * df < hi, as [k0, k1); empty when k1 <= k0.
// `inv` is 1 / df. The estimate in double is far within a step of the truth; one
// test on each end settles it on the integers the walk uses.
inline void span(int64_t f, int64_t df, double inv, int64_t lo, int64_t hi, int n, int& k0, int& k1) {
    auto in = [&](int64_t k) { return f + k * df >= lo && f + k * df < hi; };
    k0 = 0, k1 = 0;
    if (df == 0) {
        if (in(0)) k1 = n;
        return;
    }
    double a = double(lo - f) * inv, b = double(hi - f) * inv;
    int s = ceilSmall(std::clamp(std::min(a, b), -4.0, n + 4.0));
    int e = ceilSmall(std::clamp(std::max(a, b), -4.0, n + 4.0));
    s = std::clamp(s, 0, n);
    e = std::clamp(e, s, n);
    if (s > 0 && in(s - 1)) --s;
    else if (s < e && !in(s)) ++s;
    if (e < n && in(e)) ++e;
    else if (e > s && !in(e - 1)) --e;
    k0 = s, k1 = e;
}

// The source copied with a clear border of one pixel, so that every pixel whose taps
// reach the source at all can take the unchecked walk: no per-tap bounds tests, and
// the pixels a row touches are found exactly in 16.16 steps.
template <BlitOp op>
void paddedRows(const Walk& w, const BlitPixels& dst, int x0, int y0, int x1, int y1, const double* m) {
    const double a = m[0], b = m[1], c = m[2], d = m[3];
    const int32_t du = int32_t(std::lround(a * 65536)), dv = int32_t(std::lround(b * 65536));
    // `w` is the bordered copy: taps i, i + 1 of the source touch it for i in
    // [-1, width - 1], padded positions in [0, (width + 1) << 16).
    const int64_t uHi = int64_t(w.src.width - 1) << 16, vHi = int64_t(w.src.height - 1) << 16;
    const int n = x1 - x0;
    const double invU = du ? 1.0 / du : 0, invV = dv ? 1.0 / dv : 0;
    for (int y = y0; y < y1; ++y) {
        // Texel centres sit at +0.5, so the taps start at (u - 0.5, v - 0.5); the
        // border moves them one pixel on.
        double cy = y + 0.5, cx = x0 + 0.5;
        int64_t fu, fv;
        if (!toFixed(a * cx + c * cy + m[4] + 0.5, fu) || !toFixed(b * cx + d * cy + m[5] + 0.5, fv))
            continue;
        int ku0, ku1, kv0, kv1;
        span(fu, du, invU, 0, uHi, n, ku0, ku1);
        if (ku1 <= ku0) continue;
        span(fv, dv, invV, 0, vHi, n, kv0, kv1);
        int k0 = std::max(ku0, kv0), k1 = std::min(ku1, kv1);
        if (k1 <= k0) continue;
        uint32_t* row = dst.pixels + size_t(y) * size_t(dst.stride) + x0;
        interiorRun<op>(w, row + k0, k1 - k0, int32_t(fu + int64_t(k0) * du), int32_t(fv + int64_t(k0) * dv),
                        du, dv);
    }
}

thread_local std::vector<uint32_t> tPadded;

template <BlitOp op>
void rows(const Walk& w, const BlitPixels& dst, int x0, int y0, int x1, int y1, const double* m) {
    const double a = m[0], b = m[1], c = m[2], d = m[3];
    const double sw = w.src.width, sh = w.src.height;
    // The interior keeps this far (in source pixels) from its edges, more than the
    // fixed-point steps can drift along a row of 16384 pixels.
    constexpr double kMargin = 1.0 / 8;
    const int32_t du = int32_t(std::lround(a * 65536)), dv = int32_t(std::lround(b * 65536));
    for (int y = y0; y < y1; ++y) {
        // Texel centres sit at +0.5, so the taps start at (u - 0.5, v - 0.5).
        double cy = y + 0.5;
        double u0 = a * 0.5 + c * cy + m[4] - 0.5, v0 = b * 0.5 + d * cy + m[5] - 0.5;
        double l1, r1, l2, r2;
        solve(u0, a, -1, sw, l1, r1);
        solve(v0, b, -1, sh, l2, r2);
        double ol = std::max(l1, l2), orr = std::min(r1, r2);
        if (!(orr > ol)) continue;
        int xs = std::max(x0, int(std::floor(std::max(ol, -1e9))) - 1);
        int xe = std::min(x1, int(std::ceil(std::min(orr, 1e9))) + 1);
        if (xe <= xs) continue;
        int is = xe, ie = xe;
        if (sw >= 2 && sh >= 2) {
            solve(u0, a, kMargin, sw - 1 - kMargin, l1, r1);
            solve(v0, b, kMargin, sh - 1 - kMargin, l2, r2);
            double il = std::max(l1, l2), ir = std::min(r1, r2);
            if (ir > il) {
                is = std::clamp(int(std::ceil(std::max(il, -1e9))), xs, xe);
                ie = std::clamp(int(std::floor(std::min(ir, 1e9))) + 1, is, xe);
            }
        }
        uint32_t* row = dst.pixels + size_t(y) * size_t(dst.stride);
        auto fixedAt = [&](int x, int32_t& fu, int32_t& fv) {
            fu = int32_t(std::lround((u0 + a * x) * 65536));
            fv = int32_t(std::lround((v0 + b * x) * 65536));
        };
        int32_t fu, fv;
        if (is > xs) {
            fixedAt(xs, fu, fv);
            scalarRun<op, true>(w, row + xs, is - xs, fu, fv, du, dv);
        }
        if (ie > is) {
            fixedAt(is, fu, fv);
            interiorRun<op>(w, row + is, ie - is, fu, fv, du, dv);
        }
        if (xe > ie) {
            fixedAt(ie, fu, fv);
            scalarRun<op, true>(w, row + ie, xe - ie, fu, fv, du, dv);
        }
    }
}

}  // namespace

bool blitTurned(const BlitPixels& src, const BlitPixels& dst, int x0, int y0, int x1, int y1,
                const double toSource[6], const uint8_t scale[4], BlitOp op) {
    // 16.16 source positions, and the vector path's 16-bit pixel indices, must hold.
    double reach = std::fabs(toSource[0]) + std::fabs(toSource[1]);
    if (src.width > 16384 || src.height > 16384 || src.stride > 16384 || dst.width > 16384 ||
        !(reach <= 64))
        return false;
    if (src.width <= 0 || src.height <= 0 || x1 <= x0 || y1 <= y0) return true;
    bool unscaled = scale[0] == 255 && scale[1] == 255 && scale[2] == 255 && scale[3] == 255;
    const uint8_t* k = unscaled ? nullptr : scale;
    // The bordered copy pays while the source is not far larger than what is drawn.
    const size_t pw = size_t(src.width) + 2, ph = size_t(src.height) + 2;
    const size_t area = size_t(x1 - x0) * size_t(y1 - y0);
    if (pw * ph <= 4 * area + 16384 && pw <= 16384) {
        std::vector<uint32_t>& buf = tPadded;
        if (buf.size() < pw * ph) buf.resize(pw * ph);
        std::memset(buf.data(), 0, pw * sizeof(uint32_t));
        for (size_t y = 0; y < size_t(src.height); ++y) {
            uint32_t* r = buf.data() + (y + 1) * pw;
            r[0] = 0;
            std::memcpy(r + 1, src.pixels + y * size_t(src.stride), size_t(src.width) * sizeof(uint32_t));
            r[pw - 1] = 0;
        }
        std::memset(buf.data() + (ph - 1) * pw, 0, pw * sizeof(uint32_t));
        const BlitPixels padded{buf.data(), int(pw), int(pw), int(ph)};
        Walk w{padded, k};
        switch (op) {
        case BlitOp::Over: paddedRows<BlitOp::Over>(w, dst, x0, y0, x1, y1, toSource); break;
        case BlitOp::Add: paddedRows<BlitOp::Add>(w, dst, x0, y0, x1, y1, toSource); break;
        case BlitOp::Erase: paddedRows<BlitOp::Erase>(w, dst, x0, y0, x1, y1, toSource); break;
        }
        return true;
    }
    Walk w{src, k};
    switch (op) {
    case BlitOp::Over: rows<BlitOp::Over>(w, dst, x0, y0, x1, y1, toSource); break;
    case BlitOp::Add: rows<BlitOp::Add>(w, dst, x0, y0, x1, y1, toSource); break;
    case BlitOp::Erase: rows<BlitOp::Erase>(w, dst, x0, y0, x1, y1, toSource); break;
    }
    return true;
}

}  // namespace yard
