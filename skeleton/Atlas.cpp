/*
 * Reads a text atlas into pages and named regions and hands out page textures on demand. load
 * finds and reads the file, then parse walks it line by line, fills in sizes that were left out
 * and resolves the page pictures to paths. No picture is decoded at that point: pageTexture does
 * it when a page is first asked for, and remembers failures.
 */
#include "skeleton/Atlas.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <optional>

#include "base/Log.h"
#include "io/FileUtils.h"
#include "render/Image.h"
#include "render/Texture.h"

namespace yard {
namespace {

// Dropping '\r' as well lets files with Windows line ends parse the same way, and makes a line
// holding just '\r' count as blank.
std::string_view trim(std::string_view s) {
    size_t a = 0, b = s.size();
    while (a < b && (s[a] == ' ' || s[a] == '\t' || s[a] == '\r')) ++a;
    while (b > a && (s[b - 1] == ' ' || s[b - 1] == '\t' || s[b - 1] == '\r')) --b;
    return s.substr(a, b - a);
}

// "2, 4" -> {2, 4}; missing or unreadable fields stay 0. Fractions are rounded.
int readInts(std::string_view value, int* out, int count) {
    int got = 0;
    while (got < count) {
        // For "2, 4" the first pass reads "2" and cuts the value to " 4"; the second finds no
        // comma, reads 4 and stops.
        size_t comma = value.find(',');
        std::string_view field = trim(value.substr(0, comma));
        double v = 0;
        auto [end, ec] = std::from_chars(field.data(), field.data() + field.size(), v);
        // The 1e7 limit keeps the rounded value well inside an int.
        if (ec == std::errc() && std::isfinite(v) && std::fabs(v) < 1e7) out[got] = int(std::lround(v));
        else out[got] = 0;
        ++got;
        if (comma == std::string_view::npos) break;
        value.remove_prefix(comma + 1);
    }
    return got;
}

int quarterTurnsOf(std::string_view v) {
    if (v == "true") return 1;
    if (v == "false") return 0;
    double deg = 0;
    auto [end, ec] = std::from_chars(v.data(), v.data() + v.size(), deg);
    if (ec != std::errc() || !std::isfinite(deg)) return 0;
    // Angles go to the nearest quarter turn and wrap into 0 to 3: 270 gives 3, 450 gives 1, and
    // -90 gives -1, which the next line turns into 3.
    long q = std::lround(deg / 90.0) % 4;
    return int(q < 0 ? q + 4 : q);
}

// A page whose file already holds premultiplied colour: decoding premultiplies once
// more, so divide the alpha back out.
std::shared_ptr<Texture> loadPremultipliedPage(const std::string& full) {
    // The suffix gives the corrected pixels a cache key of their own, apart from the file's plain
    // path.
    const std::string key = full + "#premultiplied";
    if (auto cached = TextureCache::shared().cached(key)) return cached;
    auto bytes = FileUtils::shared().readFile(full);
    std::optional<Image> image;
    if (bytes) image = decodePng(bytes->data(), bytes->size());
    if (!image) {
        logWarning("picture %s: not a readable PNG", full.c_str());
        return nullptr;
    }
    for (size_t i = 0; i + 3 < image->pixels.size(); i += 4) {
        uint8_t* px = &image->pixels[i];
        unsigned a = px[3];
        // Alpha 0 would divide by zero, and at 255 the colour is unchanged.
        if (a == 0 || a == 255) continue;
        // With alpha 128, a stored 100 has been decoded to 50; (50 × 255 + 64) / 128 gives 100
        // again. Adding a / 2 rounds to nearest, and the cap keeps colour from exceeding alpha, as
        // premultiplied pixels require.
        for (int c = 0; c < 3; ++c) px[c] = uint8_t(std::min(a, (px[c] * 255u + a / 2) / a));
    }
    return TextureCache::shared().add(key, std::move(*image));
}

}  // namespace

std::shared_ptr<const Atlas> Atlas::parse(std::string_view text, const std::string& path, bool loadPages) {
    auto atlas = std::make_shared<Atlas>();
    atlas->fileName_ = path;
    // A name line opens a page at the start of the text or after a blank line; other name lines
    // open a region on the latest page.
    bool expectPage = true;
    enum { None, InPage, InRegion } target = None;
    // Regions whose size was never given fall back to their orig size, and the
    // reverse: track which keys each region had.
    std::vector<uint8_t> hadSize, hadOrig;

    size_t start = 0;
    // The last line needs no newline: nl is then the text's size, so start moves one past it and
    // the loop ends.
    while (start <= text.size()) {
        size_t nl = text.find('\n', start);
        if (nl == std::string_view::npos) nl = text.size();
        std::string_view line = trim(text.substr(start, nl - start));
        start = nl + 1;
        if (line.empty()) {
            expectPage = true;
            continue;
        }
        size_t colon = line.find(':');
        // A line without a colon is a name, and one with a colon sets a key of the page or region
        // named last. Key lines before the first page match no target and are skipped, as are
        // unknown keys.
        if (colon == std::string_view::npos) {
            if (expectPage || atlas->pages_.empty()) {
                atlas->pages_.push_back(AtlasPage{std::string(line), {}, 0, 0, false});
                target = InPage;
            } else {
                AtlasRegion r;
                r.name = std::string(line);
                r.page = int(atlas->pages_.size() - 1);
                atlas->regions_.push_back(std::move(r));
                // These two lists grow together with regions_, so index i means the same region in
                // all three.
                hadSize.push_back(0);
                hadOrig.push_back(0);
                target = InRegion;
            }
            expectPage = false;
            continue;
        }
        std::string_view key = trim(line.substr(0, colon));
        std::string_view value = trim(line.substr(colon + 1));
        int v[4] = {0, 0, 0, 0};
        if (target == InPage) {
            AtlasPage& p = atlas->pages_.back();
            if (key == "size") {
                readInts(value, v, 2);
                // Negative sizes become 0 here and in the region keys below, while positions and
                // offsets may stay negative.
                p.width = std::max(0, v[0]);
                p.height = std::max(0, v[1]);
            } else if (key == "pma") {
                p.premultiplied = value == "true";
            }
        } else if (target == InRegion) {
            AtlasRegion& r = atlas->regions_.back();
            if (key == "rotate") {
                r.quarterTurns = quarterTurnsOf(value);
            } else if (key == "xy") {
                readInts(value, v, 2);
                r.x = v[0];
                r.y = v[1];
            } else if (key == "size") {
                readInts(value, v, 2);
                r.width = std::max(0, v[0]);
                r.height = std::max(0, v[1]);
                hadSize.back() = 1;
            } else if (key == "bounds") {
                // "bounds" carries xy and size in one line, as "offsets" further down carries
                // offset and orig, so each must also set the matching flag.
                readInts(value, v, 4);
                r.x = v[0];
                r.y = v[1];
                r.width = std::max(0, v[2]);
                r.height = std::max(0, v[3]);
                hadSize.back() = 1;
            } else if (key == "orig") {
                readInts(value, v, 2);
                r.origWidth = std::max(0, v[0]);
                r.origHeight = std::max(0, v[1]);
                hadOrig.back() = 1;
            } else if (key == "offset") {
                readInts(value, v, 2);
                r.offsetX = v[0];
                r.offsetY = v[1];
            } else if (key == "offsets") {
                readInts(value, v, 4);
                r.offsetX = v[0];
                r.offsetY = v[1];
                r.origWidth = std::max(0, v[2]);
                r.origHeight = std::max(0, v[3]);
                hadOrig.back() = 1;
            } else if (key == "index") {
                readInts(value, v, 1);
                r.index = v[0];
            }
        }
    }

    size_t sized = 0;
    for (size_t i = 0; i < atlas->regions_.size(); ++i) {
        AtlasRegion& r = atlas->regions_[i];
        // A region given just "size: 30, 40" gets an orig size of 30 by 40, and one given just
        // orig takes its size from that.
        if (!hadOrig[i]) {
            r.origWidth = r.width;
            r.origHeight = r.height;
        }
        if (!hadSize[i]) {
            r.width = r.origWidth;
            r.height = r.origHeight;
        }
        if (r.width > 0 && r.height > 0) ++sized;
        atlas->byName_.emplace(r.name, i);  // the first of a name wins
    }
    // One region with an area is enough to keep the atlas; empty ones stay in the list beside it.
    if (sized == 0) return nullptr;

    if (loadPages) {
        FileUtils& files = FileUtils::shared();
        // Missing pages are gathered into a single warning that names the first three. They do not
        // fail the parse, so the regions can still be looked up.
        std::string missing;
        size_t missingCount = 0;
        for (AtlasPage& p : atlas->pages_) {
            std::string full = files.resolveRelative(path, p.name);
            if (full.empty()) {
                // Pictures that exist but do not decode are reported by the texture cache.
                if (missingCount++ < 3) missing += (missing.empty() ? "" : ", ") + p.name;
                continue;
            }
            p.path = full;
        }
        if (missingCount)
            logWarning("atlas %s: %zu page picture(s) missing or refused (%s%s)", path.c_str(), missingCount,
                       missing.c_str(), missingCount > 3 ? ", ..." : "");
    }
    // pageTexture indexes both lists by page number, so they are sized even when loadPages is
    // false.
    atlas->textures_.resize(atlas->pages_.size());
    atlas->refused_.resize(atlas->pages_.size());
    return atlas;
}

std::shared_ptr<Texture> Atlas::pageTexture(size_t page) const {
    if (page >= pages_.size() || pages_[page].path.empty() || refused_[page]) return nullptr;
    // The atlas holds its textures weakly: once nobody else keeps one alive, lock() comes back
    // empty and the page is fetched again.
    if (auto held = textures_[page].lock()) return held;
    const AtlasPage& p = pages_[page];
    auto tex = p.premultiplied ? loadPremultipliedPage(p.path) : TextureCache::shared().loadPath(p.path);
    textures_[page] = tex;
    // A failed page is marked so that later calls return nullptr at once, without reading the file
    // or warning again.
    refused_[page] = !tex;
    return tex;
}

std::shared_ptr<const Atlas> Atlas::load(const std::string& fileName) {
    FileUtils& files = FileUtils::shared();
    std::string full = files.fullPath(fileName);
    std::optional<std::string> text;
    if (!full.empty()) text = files.readFile(full);
    if (!text) {
        logWarning("atlas %s: file not found", fileName.c_str());
        return nullptr;
    }
    // The resolved path is passed on, not fileName, because page names are looked up relative to
    // it.
    auto atlas = parse(*text, full, true);
    if (!atlas) logWarning("atlas %s: no usable region in the file", fileName.c_str());
    return atlas;
}

const AtlasRegion* Atlas::findRegion(std::string_view name) const {
    // The map holds an index into regions_. The pointer returned belongs to the atlas and must not
    // outlive it.
    auto it = byName_.find(std::string(name));
    return it == byName_.end() ? nullptr : &regions_[it->second];
}

}  // namespace yard
