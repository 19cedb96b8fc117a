#include "render/Texture.h"

#include <pixman.h>

#include <algorithm>
#include <atomic>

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
    static TextureCache cache;
    return cache;
}

std::shared_ptr<Texture> TextureCache::load(const std::string& name) {
    if (auto it = byKey_.find(name); it != byKey_.end()) return it->second;
    if (failed_.count(name)) return nullptr;
    std::string path = FileUtils::shared().fullPath(name);
    if (path.empty()) {
        logWarning("picture %s: not found", name.c_str());
        failed_[name] = true;
        return nullptr;
    }
    auto tex = loadPath(path);
    if (tex)
        byKey_[name] = tex;
    else
        failed_[name] = true;   // loadPath has warned, naming the file
    return tex;
}

std::shared_ptr<Texture> TextureCache::loadPath(const std::string& path) {
    if (auto it = byKey_.find(path); it != byKey_.end()) return it->second;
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
    auto tex = std::make_shared<Texture>(std::move(*image), path);
    byKey_[path] = tex;
    return tex;
}

std::shared_ptr<Texture> TextureCache::add(const std::string& key, Image image) {
    if (image.empty()) {
        logWarning("picture %s: empty image", key.c_str());
        return nullptr;
    }
    auto tex = std::make_shared<Texture>(std::move(image), key);
    byKey_[key] = tex;
    failed_.erase(key);
    return tex;
}

void TextureCache::clear() {
    byKey_.clear();
    failed_.clear();
}

}  // namespace yard
