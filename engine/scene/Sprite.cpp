#include "scene/Sprite.h"

#include "render/Texture.h"

namespace yard {

bool Sprite::init(const std::string& file) {
    setAnchorPoint({0.5f, 0.5f});
    if (!file.empty()) setTexture(file);
    return true;
}

bool Sprite::init(std::shared_ptr<Texture> tex, Rect regionPx, bool rotated) {
    setAnchorPoint({0.5f, 0.5f});
    setTexture(std::move(tex), regionPx, rotated);
    return true;
}

void Sprite::setTexture(const std::string& file) {
    file_ = file;
    // A missing picture leaves an empty sprite; the cache has warned about the file.
    setTexture(TextureCache::shared().load(file));
    file_ = file;
}

void Sprite::setTexture(std::shared_ptr<Texture> tex, Rect regionPx, bool rotated) {
    texture_ = std::move(tex);
    file_ = texture_ ? texture_->name() : std::string();
    rotated_ = rotated;
    if (!texture_) {
        region_ = Rect();
        setContentSize(Size());
        return;
    }
    region_ = regionPx.empty() ? Rect(0, 0, float(texture_->width()), float(texture_->height())) : regionPx;
    // A rotated region is stored turned a quarter clockwise: its upright size is swapped.
    setContentSize(rotated_ ? Size(region_.size.height, region_.size.width) : region_.size);
}

void Sprite::draw(Renderer& r, const Affine& toTarget, uint8_t opacity) {
    if (!texture_ || region_.empty() || opacity == 0) return;
    Color3B c = getColor();
    Color4B color(c.r, c.g, c.b, opacity);
    Size s = getContentSize();
    if (!rotated_) {
        r.drawTexture(*texture_, region_, Rect(0, 0, s.width, s.height), toTarget, color, blend_, flipX_, flipY_);
        return;
    }
    // Stored quad (height × width) to the upright content: x = W − ys, y = xs.
    Affine unrotate{0, 1, -1, 0, s.width, 0};
    r.drawTexture(*texture_, region_, Rect(0, 0, s.height, s.width), toTarget * unrotate, color, blend_, flipY_,
                  flipX_);
}

}  // namespace yard
