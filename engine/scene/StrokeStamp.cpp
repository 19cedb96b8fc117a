/*
 * Fills the path between two points with copies of one sprite a unit apart, working back from the
 * current point to the previous one.
 */
#include "scene/StrokeStamp.h"

#include <cmath>

#include "base/Log.h"
#include "scene/RenderTexture.h"
#include "scene/Sprite.h"

namespace yard {

Vec2 stampStroke(RenderTexture& target, Sprite& stamp, Vec2 current, Vec2 previous, Vec2 offset) {
    const Vec2 first = current + offset;
    if (!std::isfinite(current.x) || !std::isfinite(current.y) || !std::isfinite(previous.x) ||
        !std::isfinite(previous.y) || !std::isfinite(offset.x) || !std::isfinite(offset.y)) {
        logWarning("stroke with a non-finite point skipped");
        return first;
    }
    const Vec2 span = previous - current;
    const float d = span.length();
    // With d = 2.5 this gives 3 stamps, at 0, 1 and 2 units, so the last one lies 0.5 short of
    // `previous`.
    int stamps = int(std::floor(d)) + 1;
    if (stamps > kMaxStrokeStamps) {
        logWarning("stroke of %.0f units cut to %d stamps", double(d), kMaxStrokeStamps);
        stamps = kMaxStrokeStamps;
    }

    const bool open = !target.isDrawing();
    if (open) target.begin();
    Vec2 last = first;
    for (int k = 0; k < stamps; ++k) {
        // span / d is the unit direction; a zero d takes `first` instead, which avoids dividing by
        // zero.
        last = d > 0 ? current + span * (float(k) / d) + offset : first;
        stamp.setPosition(last.x, last.y);
        target.visitNode(&stamp);
    }
    if (open) target.end();
    return last;
}

}  // namespace yard
