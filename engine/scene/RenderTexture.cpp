/*
 * Owns an off-screen surface and acts both as a drawing target and as a node showing the result.
 * begin() pushes the surface onto the renderer's targets, visitNode() draws into it, and end()
 * pops it; drawing_ ties the three together. Methods that touch the surface need a successful
 * init() first, since surface_ is null until then.
 */
#include "scene/RenderTexture.h"

#include <algorithm>
#include <cmath>

#include "base/Log.h"
#include "io/FileUtils.h"
#include "scene/Director.h"

namespace yard {

namespace {
constexpr int kMaxTargetSide = 8192;
}

bool RenderTexture::init(int width, int height) {
    // The limit is applied to units here and to pixels in the other init(): 6000 units at a scale
    // of 1.5 pass this test but are refused there as 9000 pixels.
    if (width <= 0 || height <= 0 || width > kMaxTargetSide || height > kMaxTargetSide) {
        logWarning("render target of %d x %d units refused", width, height);
        return false;
    }
    const Vec2 scale = Director::shared().getPixelScale();
    // At least one pixel per side, since a small size can round to 0: 1 unit at scale 0.4 does.
    const int w = std::max(1, int(std::lround(width * scale.x))), h = std::max(1, int(std::lround(height * scale.y)));
    return init(w, h, Size(float(width), float(height)));
}

bool RenderTexture::init(int widthPx, int heightPx, Size units) {
    if (widthPx <= 0 || heightPx <= 0 || widthPx > kMaxTargetSide || heightPx > kMaxTargetSide) {
        logWarning("render target of %d x %d pixels refused", widthPx, heightPx);
        return false;
    }
    surface_ = std::make_unique<Surface>(widthPx, heightPx, Rect(0, 0, units.width, units.height));
    Director::shared().renderer().clearTarget(*surface_, Color4B(0, 0, 0, 0));
    setContentSize(units);
    setAnchorPoint({0.5f, 0.5f});
    return true;
}

void RenderTexture::setView(Rect units) { surface_->setView(units); }

void RenderTexture::begin() {
    // A repeated begin() must not push again, because end() pops only once.
    if (drawing_) return;
    drawing_ = true;
    Director::shared().renderer().pushTarget(surface_.get());
}

void RenderTexture::beginWithClear(Color4B c) {
    begin();
    Director::shared().renderer().clearTarget(*surface_, c);
}

void RenderTexture::visitNode(Node* node) {
    if (!node || !drawing_) return;
    // The node's own position and scale still apply, as visit() adds them to the identity.
    node->visit(Director::shared().renderer(), Affine::identity(), 255);
}

void RenderTexture::end() {
    if (!drawing_) return;
    drawing_ = false;
    Director::shared().renderer().popTarget();
}

void RenderTexture::clear(Color4B c) { Director::shared().renderer().clearTarget(*surface_, c); }

Color4B RenderTexture::readPixel(int x, int yFromBottom) const { return surface_->pixel(x, yFromBottom); }

bool RenderTexture::saveToFile(const std::string& fullPath) const {
    auto png = encodePng(surface_->image());
    if (!png) {
        logWarning("could not encode %s", fullPath.c_str());
        return false;
    }
    if (!FileUtils::shared().writeFileAtomic(fullPath, *png)) {
        logWarning("could not write %s", fullPath.c_str());
        return false;
    }
    return true;
}

void RenderTexture::draw(Renderer& r, const Affine& toTarget, uint8_t opacity) {
    if (drawing_ || opacity == 0) return;  // never draw a target into itself
    Size s = getContentSize();
    Color3B c = getColor();
    // The source is in pixels and the destination in units: 100 units made at scale 1.5 map 150
    // pixels onto 100 units.
    r.drawSurface(*surface_, Rect(0, 0, float(surface_->width()), float(surface_->height())),
                  Rect(0, 0, s.width, s.height), toTarget, Color4B(c.r, c.g, c.b, opacity), BlendFunc::normal());
}

}  // namespace yard
