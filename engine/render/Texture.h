// A picture ready for drawing, and the process-wide cache that keeps decoded pictures
// within a memory bound. A missing or bad file gives nullptr and one warning naming it.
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

// Decoded pictures stay cached across scenes within a bound on their decoded bytes:
// past it, the least recently asked-for textures that nothing outside the cache holds
// are dropped (never one in use). A dropped picture asked for again is decoded again:
// the same pixels under a new id.
class TextureCache {
public:
    // Decoded bytes (4 per pixel) the cache may keep before it drops unused textures.
    static constexpr size_t kDefaultByteBound = size_t(64) << 20;

    static TextureCache& shared();
    // Looks the name up through the search path; decoded once while it stays cached.
    std::shared_ptr<Texture> load(const std::string& name);
    // A texture from a full path that is already resolved (atlas pages, particles).
    std::shared_ptr<Texture> loadPath(const std::string& path);
    // A texture made from memory, cached under a key (embedded particle pictures).
    std::shared_ptr<Texture> add(const std::string& key, Image image);
    size_t decodedCount() const { return decodes_; }
    void clear();

    // The bound on decoded bytes; setting it trims at once.
    void setByteBound(size_t bytes);
    size_t byteBound() const { return bound_; }
    // Decoded bytes of every texture the cache holds, in use or not.
    size_t heldBytes() const { return held_; }
    size_t textureCount() const { return byKey_.size(); }
    // Drops unused textures, least recently used first, until within the bound.
    // Runs by itself after every load and whenever a texture's last user lets go.
    void trim();

private:
    TextureCache() = default;
    ~TextureCache() = delete;   // lives to the end of the process (see shared())
    struct Entry {
        std::shared_ptr<Texture> own;    // the cache's own reference
        std::weak_ptr<Texture> users;    // what was handed out; expired when unused
        size_t bytes = 0;
        uint64_t lastUse = 0;            // asked for, or let go by its last user
    };
    struct LastUserGone;
    std::shared_ptr<Texture> handOut(const std::string& key, Entry& e);
    void letGo(const std::string& key, const Texture* tex);
    Entry* find(const std::string& key);
    std::shared_ptr<Texture> insert(const std::string& key, std::shared_ptr<Texture> tex);
    void erase(const std::string& key);

    std::unordered_map<std::string, Entry> byKey_;
    std::unordered_map<std::string, std::string> pathOf_;   // name -> the path it resolved to
    std::unordered_map<std::string, bool> failed_;   // warned once already
    size_t decodes_ = 0;
    size_t bound_ = kDefaultByteBound;
    size_t held_ = 0;
    uint64_t clock_ = 0;
    bool trimming_ = false;
};

}  // namespace yard
