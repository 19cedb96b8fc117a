// A picture for drawing, and the process-wide cache that keeps decoded pictures within
// a memory bound. A missing file or one whose header is bad gives nullptr and one
// warning naming it.
//
// Files are decoded on the decode pool's workers: a texture loaded from a file knows
// its size at once, and anything that needs its pixels (image(), alphaAt(),
// visibleRect(), pixman()) waits for them, or decodes them itself if no worker has
// started yet. The director settles every pending decode at the end of each step.
#pragma once
#include <cmath>
#include <memory>
#include <string>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "base/Math.h"
#include "render/Image.h"

typedef union pixman_image pixman_image_t;

namespace yard {

struct PictureDecode;

class Texture {
public:
    explicit Texture(Image image, std::string name = "");
    // A picture whose pixels `decode` is making; its size is known from the header.
    Texture(std::shared_ptr<PictureDecode> decode, int width, int height, std::string name);
    ~Texture();
    Texture(const Texture&) = delete;
    Texture& operator=(const Texture&) = delete;

    // Never wait for the pixels. The size is in the picture's own units, its design
    // size: rectangles and texture coordinates handed to the renderer are in these
    // units, whatever pixels the picture has (an @2x twin has two a unit).
    int width() const { return scale_ == 1 ? width_ : int(std::lround(float(width_) / scale_)); }
    int height() const { return scale_ == 1 ? height_ : int(std::lround(float(height_) / scale_)); }
    Size size() const { return Size(float(width()), float(height())); }
    // The pixels (what image(), alphaAt(), visibleRect() and opaqueRows() count in).
    int pixelWidth() const { return width_; }
    int pixelHeight() const { return height_; }
    // Pixels a unit: 1, or 2 for a picture made at twice its design size. Set by
    // whoever makes the texture, before it is drawn.
    float scale() const { return scale_; }
    void setScale(float s) { scale_ = s > 0 ? s : 1; }
    const std::string& name() const { return name_; }
    // No other texture of the process has this number (frames tell pictures apart by it).
    uint64_t id() const { return id_; }
    // Whether the pixels are here (false while a decode is pending).
    bool isReady() const { return !decode_; }

    // Wait for the pixels (main thread only, as drawing is).
    const Image& image() const {
        ready();
        return image_;
    }
    // Premultiplied alpha of the pixel at (x, y), rows counted from the top; 0 outside.
    uint8_t alphaAt(int x, int y) const;
    // Pixels (rows from the top) outside which the picture is fully transparent, with
    // a margin of one pixel; drawing skips the rest. Empty for a clear picture.
    Rect visibleRect() const {
        ready();
        return visible_;
    }
    // The tallest band of rows (rows from the top, the whole width) in which every
    // pixel is fully opaque: what the picture hides completely where it is drawn.
    // Empty when no row is. Found at the first call.
    Rect opaqueRows() const;
    // For the renderer (its pixel labelling is its own: draw it through Renderer).
    pixman_image_t* pixman() const {
        ready();
        return pix_;
    }
    // Finishes a pending decode. A file whose data turns out unreadable keeps its
    // header's size but has no pixels: nothing of it is drawn, its alpha is 0, image()
    // is empty, and the cache warns about it once.
    void ready() const {
        if (decode_) finishDecode();
    }

    // Told the id of every texture as it is destroyed, so that a copy kept elsewhere
    // (a GPU renderer's) is let go with it. Main thread; one listener per owner.
    using DropListener = void (*)(void* owner, uint64_t id);
    static void addDropListener(void* owner, DropListener listener);
    static void removeDropListener(void* owner);

private:
    void finishDecode() const;
    void adopt(Image image, Rect visible) const;

    mutable Image image_;
    mutable pixman_image_t* pix_ = nullptr;
    mutable Rect visible_;
    mutable Rect opaque_;
    mutable bool opaqueKnown_ = false;
    mutable std::shared_ptr<PictureDecode> decode_;
    int width_ = 0, height_ = 0;
    float scale_ = 1;
    std::string name_;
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
    // Both take a picture's @2x twin ("a/b.png" -> "a/b@2x.png", scale 2) while the
    // content scale is above 1.25, and the picture itself where the twin is missing
    // (one warning a picture).
    std::shared_ptr<Texture> loadPath(const std::string& path);
    // Pixels a design unit of the frame (the director sets it with the window).
    void setContentScale(float s) { contentScale_ = s; }
    float contentScale() const { return contentScale_; }
    bool wantsTwins() const { return contentScale_ > 1.25f; }
    // "a/b.png" -> "a/b@2x.png" (the suffix goes before the last extension).
    static std::string twinName(const std::string& name);
    // The texture cached under a key (a path or add()'s key), or nullptr; never loads.
    std::shared_ptr<Texture> cached(const std::string& key);
    // A texture made from memory, cached under a key (embedded particle pictures).
    std::shared_ptr<Texture> add(const std::string& key, Image image);
    // Decodes asked for (a picture dropped and loaded again counts again).
    size_t decodedCount() const { return decodes_; }
    // Finishes every decode asked for so far (and warns about unreadable ones).
    void settle();
    // Decodes asked for and not yet settled.
    size_t pendingCount() const { return pending_.size(); }
    // Forgets everything. Decodes still pending are dropped unfinished, unwarned.
    void clear();

    // The bound on decoded bytes; setting it trims at once.
    void setByteBound(size_t bytes);
    size_t byteBound() const { return bound_; }
    // Decoded bytes of every texture the cache holds, in use or not (a picture being
    // decoded counts with its header's size, one found unreadable with none).
    size_t heldBytes() const { return held_; }
    size_t textureCount() const { return byKey_.size(); }
    // Drops unused textures, least recently used first, until within the bound.
    // Runs by itself after every load and whenever a texture's last user lets go.
    void trim();

private:
    TextureCache() = default;
    ~TextureCache() = delete;  // lives to the end of the process (see shared())
    struct Entry {
        std::shared_ptr<Texture> own;  // the cache's own reference
        std::weak_ptr<Texture> users;  // what was handed out; expired when unused
        size_t bytes = 0;
        uint64_t lastUse = 0;  // asked for, or let go by its last user
    };
    struct LastUserGone;
    friend class Texture;
    // A texture whose data turned out unreadable: warned once; it holds no pixels.
    void unreadable(const std::string& path, const Texture* tex);
    std::shared_ptr<Texture> handOut(const std::string& key, Entry& e);
    void letGo(const std::string& key, const Texture* tex);
    Entry* find(const std::string& key);
    std::shared_ptr<Texture> insert(const std::string& key, std::shared_ptr<Texture> tex, size_t bytes);
    std::shared_ptr<Texture> loadFile(const std::string& path, float scale);
    void erase(const std::string& key);

    std::unordered_map<std::string, Entry> byKey_;
    std::unordered_map<std::string, std::string> pathOf_;  // name -> the path it resolved to
    std::unordered_map<std::string, bool> failed_;         // warned once already
    std::unordered_set<std::string> unreadable_;           // header fine, data not: warned once
    std::unordered_map<std::string, std::string> twinOf_;  // path -> its @2x twin's path ("" for none)
    float contentScale_ = 1;
    std::vector<std::shared_ptr<Texture>> pending_;  // decodes not yet settled
    size_t decodes_ = 0;
    size_t bound_ = kDefaultByteBound;
    size_t held_ = 0;
    uint64_t clock_ = 0;
    bool trimming_ = false;
};

}  // namespace yard
