#include "render/Texture.h"

#include <pixman.h>

#include <algorithm>
#include <atomic>
#include <utility>
#include <vector>

#include "base/Log.h"
#include "io/FileUtils.h"
#include "render/PixelFormat.h"

namespace yard {

namespace {
std::atomic<uint64_t> gTextureIds{0};
}

Texture::Texture(Image image, std::string name)
    : image_(std::move(image)), name_(std::move(name)), id_(++gTextureIds) {
    if (image_.empty() || image_.pixels.size() != size_t(image_.width) * size_t(image_.height) * 4) {
        image_ = Image{};
        return;
    }
    pix_ = pixman_image_create_bits(kPixmanRGBA, image_.width, image_.height,
                                    reinterpret_cast<uint32_t*>(image_.pixels.data()),
                                    image_.width * 4);

    // Scenery layers are mostly clear; the margin keeps filtering at the cut exact.
    int x0 = image_.width, y0 = image_.height, x1 = -1, y1 = -1;
    for (int y = 0; y < image_.height; ++y) {
        const uint8_t* row = image_.row(y);
        int first = -1, last = -1;
        for (int x = 0; x < image_.width; ++x)
            if (row[size_t(x) * 4 + 3]) {
                if (first < 0) first = x;
                last = x;
            }
        if (first < 0) continue;
        y0 = std::min(y0, y);
        y1 = y;
        x0 = std::min(x0, first);
        x1 = std::max(x1, last);
    }
    if (x1 >= 0) {
        x0 = std::max(x0 - 1, 0);
        y0 = std::max(y0 - 1, 0);
        x1 = std::min(x1 + 2, image_.width);
        y1 = std::min(y1 + 2, image_.height);
        visible_ = Rect(float(x0), float(y0), float(x1 - x0), float(y1 - y0));
    }
}

Texture::~Texture() {
    if (pix_) pixman_image_unref(pix_);
}

uint8_t Texture::alphaAt(int x, int y) const {
    if (x < 0 || y < 0 || x >= image_.width || y >= image_.height) return 0;
    return image_.row(y)[size_t(x) * 4 + 3];
}

TextureCache& TextureCache::shared() {
    // Never destroyed: textures handed out may be let go after this function's statics
    // are gone at process exit, and letting go calls back into the cache.
    static TextureCache* cache = new TextureCache;
    return *cache;
}

// The deleter of what the cache hands out: it keeps the texture alive while any user
// holds it, and when the last one lets go, the cache may drop it to stay in its bound.
struct TextureCache::LastUserGone {
    std::shared_ptr<Texture> own;
    std::string key;
    void operator()(Texture*) {
        const Texture* tex = own.get();
        own.reset();
        TextureCache::shared().letGo(key, tex);
    }
};

std::shared_ptr<Texture> TextureCache::handOut(const std::string& key, Entry& e) {
    e.lastUse = ++clock_;
    if (auto users = e.users.lock()) return users;
    std::shared_ptr<Texture> users(e.own.get(), LastUserGone{e.own, key});
    e.users = users;
    return users;
}

void TextureCache::letGo(const std::string& key, const Texture* tex) {
    // In use until now counts as used now: a scene's pictures go after older ones.
    if (Entry* e = find(key); e && e->own.get() == tex) e->lastUse = ++clock_;
    trim();
}

TextureCache::Entry* TextureCache::find(const std::string& key) {
    auto it = byKey_.find(key);
    return it == byKey_.end() ? nullptr : &it->second;
}

std::shared_ptr<Texture> TextureCache::insert(const std::string& key, std::shared_ptr<Texture> tex) {
    erase(key);   // a texture added again under its key replaces the old one
    Entry& e = byKey_[key];
    e.bytes = size_t(tex->width()) * size_t(tex->height()) * 4;
    e.own = std::move(tex);
    held_ += e.bytes;
    auto users = handOut(key, e);
    trim();
    return users;
}

void TextureCache::erase(const std::string& key) {
    auto it = byKey_.find(key);
    if (it == byKey_.end()) return;
    held_ -= it->second.bytes;
    byKey_.erase(it);
}

std::shared_ptr<Texture> TextureCache::load(const std::string& name) {
    if (Entry* e = find(name)) return handOut(name, *e);
    if (auto it = pathOf_.find(name); it != pathOf_.end()) return loadPath(it->second);
    if (failed_.count(name)) return nullptr;
    std::string path = FileUtils::shared().fullPath(name);
    if (path.empty()) {
        logWarning("picture %s: not found", name.c_str());
        failed_[name] = true;
        return nullptr;
    }
    auto tex = loadPath(path);
    if (tex)
        pathOf_[name] = path;
    else
        failed_[name] = true;   // loadPath has warned, naming the file
    return tex;
}

std::shared_ptr<Texture> TextureCache::loadPath(const std::string& path) {
    if (Entry* e = find(path)) return handOut(path, *e);
    if (failed_.count(path)) return nullptr;
    auto bytes = FileUtils::shared().readFile(path);
    if (!bytes) {
        logWarning("picture %s: cannot be read", path.c_str());
        failed_[path] = true;
        return nullptr;
    }
    auto image = decodePng(bytes->data(), bytes->size());
    if (!image) {
        logWarning("picture %s: not a readable PNG", path.c_str());
        failed_[path] = true;
        return nullptr;
    }
    ++decodes_;
    return insert(path, std::make_shared<Texture>(std::move(*image), path));
}

std::shared_ptr<Texture> TextureCache::add(const std::string& key, Image image) {
    if (image.empty()) {
        logWarning("picture %s: empty image", key.c_str());
        return nullptr;
    }
    failed_.erase(key);
    return insert(key, std::make_shared<Texture>(std::move(image), key));
}

void TextureCache::clear() {
    byKey_.clear();
    pathOf_.clear();
    failed_.clear();
    held_ = 0;
}

void TextureCache::setByteBound(size_t bytes) {
    bound_ = bytes;
    trim();
}

void TextureCache::trim() {
    if (trimming_ || held_ <= bound_) return;
    trimming_ = true;
    std::vector<std::pair<uint64_t, const std::string*>> unused;
    for (auto& [key, e] : byKey_)
        if (e.users.expired()) unused.push_back({e.lastUse, &key});
    std::sort(unused.begin(), unused.end());
    std::vector<std::string> drop;
    size_t held = held_;
    for (auto& [use, key] : unused) {
        if (held <= bound_) break;
        held -= byKey_.find(*key)->second.bytes;
        drop.push_back(*key);
    }
    for (const std::string& key : drop) erase(key);
    trimming_ = false;
}

}  // namespace yard
