#include "render/TurnedBlit.h"

#include <algorithm>
#include <cmath>

#if defined(__SSE2__)
#include <emmintrin.h>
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

template <BlitOp op>
void interiorRun(const Walk& w, uint32_t* out, int n, int32_t fu, int32_t fv, int32_t du, int32_t dv) {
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
    Walk w{src, unscaled ? nullptr : scale};
    switch (op) {
    case BlitOp::Over: rows<BlitOp::Over>(w, dst, x0, y0, x1, y1, toSource); break;
    case BlitOp::Add: rows<BlitOp::Add>(w, dst, x0, y0, x1, y1, toSource); break;
    case BlitOp::Erase: rows<BlitOp::Erase>(w, dst, x0, y0, x1, y1, toSource); break;
    }
    return true;
}

}  // namespace yard
