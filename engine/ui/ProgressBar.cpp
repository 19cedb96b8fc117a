#include "ui/ProgressBar.h"

#include <algorithm>

#include "render/Renderer.h"
#include "render/Texture.h"

namespace yard {

bool ProgressBar::init(const std::string& pictureFile) {
    file_ = pictureFile;
    return init(TextureCache::shared().load(pictureFile));
}

bool ProgressBar::init(std::shared_ptr<Texture> tex) {
    texture_ = std::move(tex);
    setAnchorPoint({0.5f, 0.5f});
    setContentSize(texture_ ? texture_->size() : Size());
    return true;
}

void ProgressBar::setMidpoint(Vec2 m) { midpoint_ = {std::clamp(m.x, 0.0f, 1.0f), std::clamp(m.y, 0.0f, 1.0f)}; }

void ProgressBar::setBarChangeRate(Vec2 r) { rate_ = {std::clamp(r.x, 0.0f, 1.0f), std::clamp(r.y, 0.0f, 1.0f)}; }

void ProgressBar::setPercentage(float p) {
    if (!(p >= 0)) p = 0;  // also NaN
    percent_ = std::min(p, 100.0f);
}

Rect ProgressBar::visibleFraction() const {
    float f = percent_ / 100.0f;
    // Along an axis that changes fully the revealed length is f; along one that
    // does not change it stays 1. The midpoint is the one point that never moves.
    float ex = 1 - rate_.x * (1 - f), ey = 1 - rate_.y * (1 - f);
    float x0 = midpoint_.x * (1 - ex), y0 = midpoint_.y * (1 - ey);
    return {x0, y0, ex, ey};
}

void ProgressBar::draw(Renderer& r, const Affine& toTarget, uint8_t opacity) {
    if (!texture_) return;
    Rect v = visibleFraction();
    if (v.empty()) return;
    float w = float(texture_->width()), h = float(texture_->height());
    Rect local(v.minX() * w, v.minY() * h, v.size.width * w, v.size.height * h);
    // Texture rows run from the top.
    Rect src(local.minX(), h - local.maxY(), local.size.width, local.size.height);
    Color3B c = getColor();
    r.drawTexture(*texture_, src, local, toTarget, Color4B(c.r, c.g, c.b, opacity), BlendFunc::normal());
}

}  // namespace yard
