// Where the game's picture stands in the desktop window: the largest rectangle of
// exactly 4:3 or 16:9 (the two shapes the game is drawn for) that fits the window,
// centred, with a quiet border around it. Window pixels, origin top-left.
#pragma once
#include <optional>

#include "base/Math.h"

struct Viewport {
    enum Shape { FourThree, SixteenNine };
    Shape shape = FourThree;
    int x = 0, y = 0, width = 0, height = 0;

    // The shape nearer the window's own (a portrait window gets 4:3, landscape too).
    static Shape nearestShape(int windowW, int windowH);
    // The largest centred rectangle of `shape` inside the window (at least 1 × 1).
    static Viewport fit(int windowW, int windowH, Shape shape);
    static Viewport fit(int windowW, int windowH) { return fit(windowW, windowH, nearestShape(windowW, windowH)); }

    // The viewport in output pixels, `sx` × `sy` of them a window unit (more than one
    // on a high-density screen): the size the frame is drawn at.
    yard::Size pixelSize(float sx, float sy) const;

    // A window point in the viewport's own pixels (origin top-left); nullopt outside.
    std::optional<yard::Vec2> toViewport(float windowX, float windowY) const;
    // The same, pulled onto the viewport's edge when outside (for a touch that
    // began inside and wanders out).
    yard::Vec2 clampToViewport(float windowX, float windowY) const;
    // A touch at a window point as the frame's view pixels (a frame of `frame`
    // pixels drawn over the viewport): nothing when a touch begins on the border;
    // a touch that began inside and wanders out is held at the viewport's edge.
    std::optional<yard::Vec2> touchInFrame(bool begins, float windowX, float windowY, yard::Size frame) const;
};

// The border's colour: the meadow green of the game's ground, never black.
struct BorderColour {
    static constexpr unsigned char r = 0x7c, g = 0xb3, b = 0x42;
};
