/*
 * Fits a fixed-ratio picture into a window and maps window points into it. The shape is chosen
 * first, fit turns it into a centred rectangle, and the point and size methods then read that
 * stored rectangle. Touches pass through a strict test or a clamp before being scaled to the
 * frame.
 */
#include "Viewport.h"

#include <algorithm>
#include <cmath>

namespace {
// Indexed by Shape, so the order must match the enum.
constexpr double kRatio[] = {4.0 / 3.0, 16.0 / 9.0};
}

Viewport::Shape Viewport::nearestShape(int windowW, int windowH) {
    if (windowW <= 0 || windowH <= 0 || windowW < windowH) return FourThree;
    // Nearer on a log scale: a window 10 % too wide counts as much as 10 % too tall.
    const double ratio = std::log(double(windowW) / double(windowH));
    // The two shapes meet at a ratio of about 1.54: 1280 × 800 is 1.6 and gets 16:9. A tie goes to
    // 4:3.
    return std::abs(ratio - std::log(kRatio[0])) <= std::abs(ratio - std::log(kRatio[1])) ? FourThree : SixteenNine;
}

Viewport Viewport::fit(int windowW, int windowH, Shape shape) {
    Viewport v;
    v.shape = shape;
    windowW = std::max(windowW, 1);
    windowH = std::max(windowH, 1);
    // Whole multiples of the shape's unit (4 × 3 or 16 × 9 pixels) keep it exact.
    const int unitW = shape == FourThree ? 4 : 16, unitH = shape == FourThree ? 3 : 9;
    // The tighter side decides: 1280 × 800 as 16:9 gives min(80, 88) = 80 units, so 1280 × 720
    // with y = 40.
    const int units = std::min(windowW / unitW, windowH / unitH);
    if (units >= 1) {
        v.width = units * unitW;
        v.height = units * unitH;
    } else {  // a window smaller than one unit: the nearest shape we can draw
        v.width = windowW;
        v.height = std::max(1, int(std::lround(windowW / kRatio[shape])));
        v.height = std::min(v.height, windowH);
    }
    v.x = (windowW - v.width) / 2;
    v.y = (windowH - v.height) / 2;
    return v;
}

std::optional<yard::Vec2> Viewport::toViewport(float windowX, float windowY) const {
    const float vx = windowX - float(x), vy = windowY - float(y);
    // The right and bottom edges are already outside, so neighbouring pixels are never counted
    // twice.
    if (vx < 0 || vy < 0 || vx >= float(width) || vy >= float(height)) return std::nullopt;
    return yard::Vec2(vx, vy);
}

yard::Vec2 Viewport::clampToViewport(float windowX, float windowY) const {
    // The inner max keeps the upper bound from falling below 0 on an empty viewport, which
    // std::clamp does not allow.
    const float vx = std::clamp(windowX - float(x), 0.0f, float(std::max(width - 1, 0)));
    const float vy = std::clamp(windowY - float(y), 0.0f, float(std::max(height - 1, 0)));
    return {vx, vy};
}

yard::Size Viewport::pixelSize(float sx, float sy) const {
    return yard::Size(float(std::max(1L, std::lround(width * sx))), float(std::max(1L, std::lround(height * sy))));
}

std::optional<yard::Vec2> Viewport::touchInFrame(bool begins, float windowX, float windowY, yard::Size frame) const {
    yard::Vec2 at;
    if (begins) {
        std::optional<yard::Vec2> inside = toViewport(windowX, windowY);
        if (!inside) return std::nullopt;
        at = *inside;
    } else {
        at = clampToViewport(windowX, windowY);
    }
    return yard::Vec2(at.x * frame.width / float(std::max(width, 1)), at.y * frame.height / float(std::max(height, 1)));
}
