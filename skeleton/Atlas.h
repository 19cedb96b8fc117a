// A texture atlas: page pictures and the named regions packed into them, read from
// the plain-text atlas format (both the older and the newer region keys).
#pragma once
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace yard {

class Texture;

struct AtlasPage {
    std::string name;           // picture file, beside the atlas
    std::string path;           // where it was found; empty when missing (or not looked for)
    int width = 0, height = 0;  // as the atlas declares them (0 = unknown)
    bool premultiplied = false;
};

struct AtlasRegion {
    std::string name;
    int page = 0;
    // Where the picture lies on the page, pixels from the top-left; width and height
    // are the upright size (a rotated region covers height × width on the page).
    int x = 0, y = 0, width = 0, height = 0;
    // Quarter turns clockwise the picture is stored with (0 or 1..3).
    int quarterTurns = 0;
    // Whitespace stripping: the full picture size and where the packed part sits in
    // it, from the bottom-left.
    int origWidth = 0, origHeight = 0, offsetX = 0, offsetY = 0;
    int index = -1;
    bool rotated() const { return quarterTurns % 2 != 0; }
};

class Atlas {
public:
    // Reads an atlas through the search path and loads its page pictures beside it.
    // nullptr and one warning naming the file when it is missing or has no region.
    static std::shared_ptr<const Atlas> load(const std::string& fileName);
    // Parses atlas text; `path` (may be empty) is where page pictures are looked for.
    // With loadPages false no picture is read (tests, tools).
    static std::shared_ptr<const Atlas> parse(std::string_view text, const std::string& path, bool loadPages = true);

    const std::vector<AtlasPage>& pages() const { return pages_; }
    // A page's picture, from the texture cache. The atlas holds its pictures only while
    // someone else does (a skeleton node drawing them): an atlas kept for the process
    // leaves them to the cache's bound. nullptr when missing or unreadable.
    std::shared_ptr<Texture> pageTexture(size_t page) const;
    const std::vector<AtlasRegion>& regions() const { return regions_; }
    // The first region of that name, or nullptr.
    const AtlasRegion* findRegion(std::string_view name) const;
    const std::string& fileName() const { return fileName_; }

private:
    std::string fileName_;
    std::vector<AtlasPage> pages_;
    mutable std::vector<std::weak_ptr<Texture>> textures_;  // by page
    mutable std::vector<bool> refused_;                     // by page: warned about once, never read again
    std::vector<AtlasRegion> regions_;
    std::unordered_map<std::string, size_t> byName_;
};

}  // namespace yard
