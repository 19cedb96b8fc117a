// Whether a point lies on a visible pixel of a sprite rather than merely inside its
// rectangle: the sprite is drawn alone into a one-pixel target placed so that the
// point lands on that pixel, and the pixel is read back at once.
#pragma once
#include <cstdint>
#include <optional>

#include "base/Math.h"
#include "scene/Node.h"

namespace yard {
class Sprite;
}

namespace HitDetectHelper {

// `point` is in the sprite's own space (convertToNodeSpace of a world position).
// A rotated or skewed sprite is tested in its upright, unskewed shape; the sprite's
// position, anchor, rotation and skew are as before when the call returns. A pixel
// with all four channels 0 is a miss.
bool hitTest(yard::Sprite* sprite, yard::Vec2 point);
// The same test, answered by the GPU renderer's copy of the one-pixel target
// (Renderer::readTargetPixel): nullopt when no GPU renderer keeps it. The game
// takes hitTest's answer, the software renderer's, so that a script and a seed play
// the same whatever draws the frame; this one is there to compare them.
std::optional<bool> gpuHitTest(yard::Sprite* sprite, yard::Vec2 point);

// Drawn after the sprite: instead of drawing, it reads the target's pixel.
class HitDetectHelperNode : public yard::Node {
public:
    static HitDetectHelperNode* create(yard::Vec2 pixelPoint) {
        return yard::makeObject<HitDetectHelperNode>(pixelPoint);
    }
    using yard::Node::init;
    bool init(yard::Vec2 pixelPoint);

    bool getPixelRead() const { return pixelRead_; }
    void setPixelRead(bool read) { pixelRead_ = read; }
    yard::Vec2 getPixelPoint() const { return pixelPoint_; }
    void setPixelPoint(yard::Vec2 p) { pixelPoint_ = p; }

    void reset();
    // Byte 0 red, 1 green, 2 blue, 3 alpha of the last read (premultiplied). Before a
    // read, or past 3, logs why and returns 0.
    uint8_t getPixelValue(unsigned index) const;
    void readPixel(yard::Renderer& r);

    void draw(yard::Renderer& r, const yard::Affine& toTarget, uint8_t opacity) override;

private:
    yard::Vec2 pixelPoint_;
    uint8_t pixel_[4] = {0, 0, 0, 0};
    bool pixelRead_ = false;
};

}  // namespace HitDetectHelper
