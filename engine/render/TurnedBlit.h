// Inside the renderer only: bilinear drawing of turned (rotated or skewed) pictures.
// Pixman's general path samples every pixel of the bounding box through generic
// fetchers; this walks only the pixels each row of the quad touches, several times
// faster, which is what lets a frame of turned sprites fit its budget.
#pragma once
#include <cstdint>

namespace yard {

struct BlitPixels {
    uint32_t* pixels;  // premultiplied R,G,B,A bytes
    int stride;        // in pixels
    int width, height;
};

enum class BlitOp { Over, Add, Erase };

// Draws `src` onto `dst` within the pixel box [x0, x1) × [y0, y1) of the target.
// `toSource` (a, b, c, d, tx, ty as in Affine) maps target pixel coordinates to
// source pixel coordinates; outside the source everything is transparent. `scale`
// multiplies the sampled R, G, B, A bytes (tint times opacity, premultiplied).
// False, drawing nothing, for a mapping that shrinks too far for 16.16 stepping.
bool blitTurned(const BlitPixels& src, const BlitPixels& dst, int x0, int y0, int x1, int y1, const double toSource[6],
                const uint8_t scale[4], BlitOp op);

// The same drawing with the scalar walk everywhere: the reference whose bytes the
// vector walk of blitTurned() gives exactly (the tests compare the two).
bool blitTurnedScalar(const BlitPixels& src, const BlitPixels& dst, int x0, int y0, int x1, int y1,
                      const double toSource[6], const uint8_t scale[4], BlitOp op);

// The vector unit blitTurned() walks with on this processor ("AVX2", "NEON", ...).
const char* turnedBlitTarget();
// The vector units (Highway target bits) the walk is built for, this processor's or not.
int64_t turnedBlitBuiltTargets();

}  // namespace yard
