// A picture ready for drawing, and the process-wide cache that decodes each picture
// file once. A missing or bad file gives nullptr and one warning naming it.
#pragma once
#include <memory>
#include <string>
#include <unordered_map>

#include "base/Math.h"
#include "render/Image.h"

typedef union pixman_image pixman_image_t;

namespace yard {

class Texture {
public:
    explicit Texture(Image image, std::string name = "");
    ~Texture();
    Texture(const Texture&) = delete;
    Texture& operator=(const Texture&) = delete;

    int width() const { return image_.width; }
    int height() const { return image_.height; }
    Size size() const { return Size(float(image_.width), float(image_.height)); }
    const Image& image() const { return image_; }
    const std::string& name() const { return name_; }
    // No other texture of the process has this number (frames tell pictures apart by it).
    uint64_t id() const { return id_; }
    // Premultiplied alpha of the pixel at (x, y), rows counted from the top; 0 outside.
    uint8_t alphaAt(int x, int y) const;
    // Pixels (rows from the top) outside which the picture is fully transparent, with
    // a margin of one pixel; drawing skips the rest. Empty for a clear picture.
    Rect visibleRect() const { return visible_; }
    // For the renderer (its pixel labelling is its own: draw it through Renderer).
    pixman_image_t* pixman() const { return pix_; }

private:
    Image image_;
    std::string name_;
    pixman_image_t* pix_ = nullptr;
    Rect visible_;
    uint64_t id_ = 0;
};

class TextureCache {
public:
    static TextureCache& shared();
    // Looks the name up through the search path; decodes it once per process.
    std::shared_ptr<Texture> load(const std::string& name);
    // A texture from a full path that is already resolved (atlas pages, particles).
    std::shared_ptr<Texture> loadPath(const std::string& path);
    // A texture made from memory, cached under a key (embedded particle pictures).
    std::shared_ptr<Texture> add(const std::string& key, Image image);
    size_t decodedCount() const { return decodes_; }
    void clear();

private:
    std::unordered_map<std::string, std::shared_ptr<Texture>> byKey_;
    std::unordered_map<std::string, bool> failed_;   // warned once already
    size_t decodes_ = 0;
};

}  // namespace yard
