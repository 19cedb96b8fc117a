// Inside the turned-picture walk only: one run of pixels along a row whose four
// taps all lie inside the (bordered) source, handed to the scalar or vector walk.
#pragma once
#include <cstddef>
#include <cstdint>

#include "render/TurnedBlit.h"

namespace yard {

struct TurnedRun {
    const uint32_t* src;   // the source's pixels, premultiplied R,G,B,A bytes
    size_t stride;         // in pixels
    const uint8_t* scale;  // null when it is all 255
    uint32_t* out;         // the first target pixel of the run
    int n;                 // pixels in the run
    int32_t fu, fv;        // 16.16 source position of the first pixel's top-left tap
    int32_t du, dv;        // 16.16 step per target pixel
};

// Bilinear weights have 7 bits, as in pixman.
constexpr int kTurnedWeightBits = 7;

// The reference: one pixel at a time, integer arithmetic only.
void turnedRunScalar(const TurnedRun& run, BlitOp op);

// The same bytes, several pixels at a time, on the widest vector unit the processor
// has (chosen once, at the first call).
void turnedRunVector(const TurnedRun& run, BlitOp op);

}  // namespace yard
