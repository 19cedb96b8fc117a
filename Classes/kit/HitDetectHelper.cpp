#include "kit/HitDetectHelper.h"

#include <string_view>

#include "base/Log.h"
#include "render/Renderer.h"
#include "scene/Director.h"
#include "scene/RenderTexture.h"
#include "scene/Sprite.h"

namespace HitDetectHelper {

namespace {

// Made on first use and kept for the process.
yard::RenderTexture* _sharedRenderTexture = nullptr;
HitDetectHelperNode* _helperNode = nullptr;

yard::RenderTexture& sharedTarget() {
    if (!_sharedRenderTexture) {
        _sharedRenderTexture = yard::RenderTexture::createPixels(1, 1);
        _sharedRenderTexture->retain();
    }
    // The one pixel shows what would be the window's bottom-left pixel (the window
    // may have changed size since the last test).
    const yard::Vec2 scale = yard::Director::shared().getPixelScale();
    _sharedRenderTexture->setView(yard::Rect(0, 0, 1 / scale.x, 1 / scale.y));
    return *_sharedRenderTexture;
}

HitDetectHelperNode& helperNode() {
    if (_helperNode) {
        _helperNode->reset();
    } else {
        _helperNode = HitDetectHelperNode::create(yard::Vec2(0, 0));
        _helperNode->retain();
    }
    return *_helperNode;
}

// Sprites drawn by a batch node cannot be drawn alone. The engine has no batch node
// of its own yet; one would report this kind.
bool isBatched(const yard::Sprite* sprite) {
    const yard::Node* parent = sprite->getParent();
    return parent && std::string_view(parent->kind()) == "SpriteBatch";
}

}  // namespace

bool HitDetectHelperNode::init(yard::Vec2 pixelPoint) {
    pixelPoint_ = pixelPoint;
    reset();
    return true;
}

void HitDetectHelperNode::reset() {
    pixelRead_ = false;
    for (uint8_t& b : pixel_) b = 0;
}

uint8_t HitDetectHelperNode::getPixelValue(unsigned index) const {
    if (!pixelRead_) {
        yard::logError("HitDetectHelper getPixelValue: Pixel not read yet.");
        return 0;
    }
    if (index > 3) {
        yard::logError("HitDetectHelper getPixelValue: Out of bounds.");
        return 0;
    }
    return pixel_[index];
}

void HitDetectHelperNode::readPixel(yard::Renderer& r) {
    yard::Surface* target = r.target();
    if (!target) return;
    const yard::Color4B c = target->pixel(int(pixelPoint_.x), int(pixelPoint_.y));
    pixel_[0] = c.r;
    pixel_[1] = c.g;
    pixel_[2] = c.b;
    pixel_[3] = c.a;
    pixelRead_ = true;
}

// The renderer draws at once, so reading in draw sees everything drawn before it.
void HitDetectHelperNode::draw(yard::Renderer& r, const yard::Affine&, uint8_t) { readPixel(r); }

namespace {

// Draws the test into the shared target; the software renderer's answer.
bool drawTest(yard::Sprite* sprite, yard::Vec2 point) {
    yard::RenderTexture& target = sharedTarget();
    HitDetectHelperNode& reader = helperNode();

    target.beginWithClear(yard::Color4B(0, 0, 0, 0));

    yard::Sprite* drawn = sprite;
    if (isBatched(sprite)) {
        drawn = yard::Sprite::createWithTexture(sprite->getTexture(), sprite->getTextureRect(),
                                                sprite->isTextureRectRotated());
        drawn->setContentSize(sprite->getContentSize());
        drawn->setScale(sprite->getScaleX(), sprite->getScaleY());
        drawn->setFlippedX(sprite->isFlippedX());
        drawn->setFlippedY(sprite->isFlippedY());
    }

    const yard::Vec2 position = drawn->getPosition(), anchor = drawn->getAnchorPoint();
    const float rotationX = drawn->getRotationSkewX(), rotationY = drawn->getRotationSkewY();
    const float skewX = drawn->getSkewX(), skewY = drawn->getSkewY();

    drawn->setAnchorPoint(yard::Vec2(0, 0));
    drawn->setPosition(-point.x, -point.y);
    drawn->setRotationSkewX(0);
    drawn->setRotationSkewY(0);
    drawn->setSkewX(0);
    drawn->setSkewY(0);

    target.visitNode(drawn);
    target.visitNode(&reader);

    drawn->setAnchorPoint(anchor);
    drawn->setPosition(position);
    drawn->setRotationSkewX(rotationX);
    drawn->setRotationSkewY(rotationY);
    drawn->setSkewX(skewX);
    drawn->setSkewY(skewY);

    target.end();

    for (unsigned i = 0; i < 4; ++i)
        if (reader.getPixelValue(i) != 0) return true;
    return false;
}

}  // namespace

bool hitTest(yard::Sprite* sprite, yard::Vec2 point) { return sprite && drawTest(sprite, point); }

std::optional<bool> gpuHitTest(yard::Sprite* sprite, yard::Vec2 point) {
    yard::Renderer& r = yard::Director::shared().renderer();
    if (!r.readTargetPixel) return std::nullopt;
    if (!sprite) return false;
    drawTest(sprite, point);
    const std::optional<yard::Color4B> c = r.readTargetPixel(sharedTarget().surface(), 0, 0);
    if (!c) return std::nullopt;
    return c->r != 0 || c->g != 0 || c->b != 0 || c->a != 0;
}

}  // namespace HitDetectHelper
