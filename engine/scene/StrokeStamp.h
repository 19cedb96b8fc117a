// Stamping a stroke into a render target along a finger's path.
//
// A finger reports move events far apart when it moves fast. To leave a band
// without holes, the stroke between the previous and the current point is
// filled with one stamp per design unit of distance:
//
//     Vec2 last = stampStroke(target, stamp, current, previous, offset);
//
// draws `stamp` into `target` at
//     current + (previous - current) * k / d + offset,   k = 0, 1, ... while k <= d
// where d = |previous - current| (floor(d) + 1 stamps; one stamp at
// current + offset when d is 0), all inside one begin/end of the target, and
// returns the point of the last stamp drawn (the one nearest `previous`).
//
// - The stamp is drawn with its own blend function, scale, rotation and opacity;
//   only its position is set (it is left at the last stamp point). To erase,
//   give it BlendFunc::erase() (source zero, destination one minus source alpha):
//   each stamp clears the target under the stamp's opaque pixels.
// - The stamp need not be in the scene graph; its parents' transforms are not
//   applied (points are in the target's own units, as RenderTexture::visitNode).
// - If the target is already between begin and end, the stamps join that pass
//   and the target is left open; otherwise it is begun and ended here.
// - A non-finite point draws nothing and returns current + offset; a stroke is
//   cut to kMaxStrokeStamps stamps so a wild jump cannot stall a frame.
#pragma once
#include "base/Math.h"

namespace yard {

class RenderTexture;
class Sprite;

constexpr int kMaxStrokeStamps = 1 << 14;

Vec2 stampStroke(RenderTexture& target, Sprite& stamp, Vec2 current, Vec2 previous, Vec2 offset);

}  // namespace yard
