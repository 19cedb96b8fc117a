#include "render/TurnedBlit.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <vector>

#include "render/TurnedBlitRun.h"

namespace yard {
namespace {

// Bilinear weights have 7 bits, as in pixman: the vertical blend of two 8-bit
// channels stays below 32768, which keeps the vector walk in 16-bit lanes.
constexpr int kWeightBits = kTurnedWeightBits;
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
        // A colour above its alpha (not premultiplied) must not spill into the next
        // channel: the sum stops at 255, as the vector walk's narrowing does.
        if (op == BlitOp::Over) r = std::min(255u, sc + div255(dc * (255 - sa)));
        else if (op == BlitOp::Add) r = std::min(255u, dc + sc);
        else r = div255(dc * (255 - sa));
        out |= r << sh;
    }
    return out;
}

struct Walk {
    const BlitPixels& src;
    const uint8_t* scale;  // null when it is all 255
    bool vector;           // the inside on the vector walk, else the scalar reference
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
            p00 = at(i, j);
            p01 = at(i + 1, j);
            p10 = at(i, j + 1);
            p11 = at(i + 1, j + 1);
        } else {
            const uint32_t* r0 = sp + size_t(j) * stride + size_t(i);
            p00 = r0[0];
            p01 = r0[1];
            p10 = r0[stride];
            p11 = r0[stride + 1];
        }
        uint32_t s = sample(p00, p01, p10, p11, wx, wy);
        if (w.scale) s = scaled(s, w.scale);
        if (s != 0) out[k] = blend<op>(out[k], s);
    }
}

template <BlitOp op>
void interiorRun(const Walk& w, uint32_t* out, int n, int32_t fu, int32_t fv, int32_t du, int32_t dv) {
    const TurnedRun run{w.src.pixels, size_t(w.src.stride), w.scale, out, n, fu, fv, du, dv};
    if (w.vector) turnedRunVector(run, op);
    else scalarRun<op, false>(w, out, n, fu, fv, du, dv);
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
        if (!toFixed(a * cx + c * cy + m[4] + 0.5, fu) || !toFixed(b * cx + d * cy + m[5] + 0.5, fv)) continue;
        int ku0, ku1, kv0, kv1;
        span(fu, du, invU, 0, uHi, n, ku0, ku1);
        if (ku1 <= ku0) continue;
        span(fv, dv, invV, 0, vHi, n, kv0, kv1);
        int k0 = std::max(ku0, kv0), k1 = std::min(ku1, kv1);
        if (k1 <= k0) continue;
        uint32_t* row = dst.pixels + size_t(y) * size_t(dst.stride) + x0;
        interiorRun<op>(w, row + k0, k1 - k0, int32_t(fu + int64_t(k0) * du), int32_t(fv + int64_t(k0) * dv), du, dv);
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

void turnedRunScalar(const TurnedRun& r, BlitOp op) {
    const BlitPixels src{const_cast<uint32_t*>(r.src), int(r.stride), int(r.stride), 0};
    const Walk w{src, r.scale, false};
    switch (op) {
    case BlitOp::Over: scalarRun<BlitOp::Over, false>(w, r.out, r.n, r.fu, r.fv, r.du, r.dv); break;
    case BlitOp::Add: scalarRun<BlitOp::Add, false>(w, r.out, r.n, r.fu, r.fv, r.du, r.dv); break;
    case BlitOp::Erase: scalarRun<BlitOp::Erase, false>(w, r.out, r.n, r.fu, r.fv, r.du, r.dv); break;
    }
}

namespace {

// The source pixels [sx0, sx1) × [sy0, sy1) that the walk of the target pixels
// [x0, x1) × [y0, y1) may read: the source rectangle their corners map to, grown by
// two pixels (the second tap, half a pixel of centre and the fixed-point drift
// along a row, under an eighth of a pixel), within the w × h source.
void reachedSource(const double* m, int x0, int y0, int x1, int y1, int w, int h, int& sx0, int& sy0, int& sx1,
                   int& sy1) {
    double lu = 1e300, hu = -1e300, lv = 1e300, hv = -1e300;
    for (int k = 0; k < 4; ++k) {
        const double x = k & 1 ? x1 : x0, y = k & 2 ? y1 : y0;
        const double u = m[0] * x + m[2] * y + m[4], v = m[1] * x + m[3] * y + m[5];
        lu = std::min(lu, u), hu = std::max(hu, u), lv = std::min(lv, v), hv = std::max(hv, v);
    }
    sx0 = 0, sy0 = 0, sx1 = w, sy1 = h;
    if (!(std::isfinite(lu) && std::isfinite(hu) && std::isfinite(lv) && std::isfinite(hv))) return;
    auto lo = [](double v, int n) { return int(std::clamp(std::floor(v) - 2, 0.0, double(n))); };
    auto hi = [](double v, int n) { return int(std::clamp(std::ceil(v) + 3, 0.0, double(n))); };
    sx0 = lo(lu, w), sx1 = hi(hu, w), sy0 = lo(lv, h), sy1 = hi(hv, h);
}

bool blit(const BlitPixels& src, const BlitPixels& dst, int x0, int y0, int x1, int y1, const double toSource[6],
          const uint8_t scale[4], BlitOp op, bool vector) {
    // 16.16 source positions, and the vector path's 16-bit pixel indices, must hold.
    double reach = std::fabs(toSource[0]) + std::fabs(toSource[1]);
    if (src.width > 16384 || src.height > 16384 || src.stride > 16384 || dst.width > 16384 || !(reach <= 64))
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
        // Only the source pixels these rows can reach are copied (a clipped redraw
        // walks a band of the box): the walk never reads the rest of the copy.
        int sx0, sy0, sx1, sy1;
        reachedSource(toSource, x0, y0, x1, y1, src.width, src.height, sx0, sy0, sx1, sy1);
        if (sy0 == 0) std::memset(buf.data(), 0, pw * sizeof(uint32_t));
        for (int y = sy0; y < sy1; ++y) {
            uint32_t* r = buf.data() + size_t(y + 1) * pw;
            if (sx0 == 0) r[0] = 0;
            std::memcpy(r + 1 + sx0, src.pixels + size_t(y) * size_t(src.stride) + size_t(sx0),
                        size_t(sx1 - sx0) * sizeof(uint32_t));
            if (sx1 == src.width) r[pw - 1] = 0;
        }
        if (sy1 == src.height) std::memset(buf.data() + (ph - 1) * pw, 0, pw * sizeof(uint32_t));
        const BlitPixels padded{buf.data(), int(pw), int(pw), int(ph)};
        Walk w{padded, k, vector};
        switch (op) {
        case BlitOp::Over: paddedRows<BlitOp::Over>(w, dst, x0, y0, x1, y1, toSource); break;
        case BlitOp::Add: paddedRows<BlitOp::Add>(w, dst, x0, y0, x1, y1, toSource); break;
        case BlitOp::Erase: paddedRows<BlitOp::Erase>(w, dst, x0, y0, x1, y1, toSource); break;
        }
        return true;
    }
    Walk w{src, k, vector};
    switch (op) {
    case BlitOp::Over: rows<BlitOp::Over>(w, dst, x0, y0, x1, y1, toSource); break;
    case BlitOp::Add: rows<BlitOp::Add>(w, dst, x0, y0, x1, y1, toSource); break;
    case BlitOp::Erase: rows<BlitOp::Erase>(w, dst, x0, y0, x1, y1, toSource); break;
    }
    return true;
}

}  // namespace

bool blitTurned(const BlitPixels& src, const BlitPixels& dst, int x0, int y0, int x1, int y1, const double toSource[6],
                const uint8_t scale[4], BlitOp op) {
    return blit(src, dst, x0, y0, x1, y1, toSource, scale, op, true);
}

bool blitTurnedScalar(const BlitPixels& src, const BlitPixels& dst, int x0, int y0, int x1, int y1,
                      const double toSource[6], const uint8_t scale[4], BlitOp op) {
    return blit(src, dst, x0, y0, x1, y1, toSource, scale, op, false);
}

}  // namespace yard
