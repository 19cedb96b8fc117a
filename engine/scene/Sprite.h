// A node that draws a picture, or a region of a texture. Centred by default. A
// missing or undecodable picture gives an empty sprite (size 0) and one warning.
#pragma once
#include <memory>
#include <string>

#include "render/Renderer.h"
#include "scene/Node.h"

namespace yard {

class Texture;

class Sprite : public Node {
public:
    static Sprite* create(const std::string& file) { return makeObject<Sprite>(file); }
    static Sprite* create() { return makeObject<Sprite>(); }
    static Sprite* createWithTexture(std::shared_ptr<Texture> tex, Rect regionPx = {}, bool rotated = false) {
        return makeObject<Sprite>(std::move(tex), regionPx, rotated);
    }
    bool init() override { return init(std::string()); }
    bool init(const std::string& file);
    // An empty region means the whole texture. A rotated region is stored turned 90°
    // clockwise in the texture (atlas style) and drawn upright.
    bool init(std::shared_ptr<Texture> tex, Rect regionPx, bool rotated);

    // Changes the picture by file name; content size follows the new picture.
    void setTexture(const std::string& file);
    void setTexture(std::shared_ptr<Texture> tex, Rect regionPx = {}, bool rotated = false);
    const std::shared_ptr<Texture>& getTexture() const { return texture_; }
    Rect getTextureRect() const { return region_; }
    bool isTextureRectRotated() const { return rotated_; }

    void setFlippedX(bool f) { flipX_ = f; }
    void setFlippedY(bool f) { flipY_ = f; }
    bool isFlippedX() const { return flipX_; }
    bool isFlippedY() const { return flipY_; }
    void setBlendFunc(BlendFunc b) { blend_ = b; }
    BlendFunc getBlendFunc() const { return blend_; }

    void draw(Renderer& r, const Affine& toTarget, uint8_t opacity) override;
    const char* kind() const override { return "Sprite"; }
    std::string fileName() const override { return file_; }

private:
    std::shared_ptr<Texture> texture_;
    Rect region_;
    bool rotated_ = false;
    bool flipX_ = false, flipY_ = false;
    BlendFunc blend_ = BlendFunc::normal();
    std::string file_;
};

}  // namespace yard
