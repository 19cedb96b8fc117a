#include "render/Texture.h"

#include <pixman.h>
#ifdef __GLIBC__
#include <malloc.h>
#endif

#include <algorithm>
#include <atomic>
#include <cstring>
#include <utility>
#include <vector>

#include "base/Log.h"
#include "io/FileUtils.h"
#include "render/DecodePool.h"
#include "render/DropListeners.h"
#include "render/PixelFormat.h"

namespace yard {

namespace {
std::atomic<uint64_t> gTextureIds{0};

// The alpha bytes of two RGBA pixels read as one 64-bit word.
const uint64_t kAlphas = [] {
    const uint8_t bytes[8] = {0, 0, 0, 0xff, 0, 0, 0, 0xff};
    uint64_t m;
    std::memcpy(&m, bytes, 8);
    return m;
}();

// The first pixel of the row, from the left, whose alpha is not 0; -1 for none. Two
// pixels at a time: clear rows are most of a scenery layer.
int firstVisible(const uint8_t* row, int width) {
    int x = 0;
    for (; x + 2 <= width; x += 2) {
        uint64_t two;
        std::memcpy(&two, row + size_t(x) * 4, 8);
        if (two & kAlphas) break;
    }
    for (; x < width; ++x)
        if (row[size_t(x) * 4 + 3]) return x;
    return -1;
}

// Whether every pixel of the row has alpha 255, two pixels at a time (an opaque sky
// is millions of them, looked at on its first draw).
bool rowOpaque(const uint8_t* row, int width) {
    int x = 0;
    for (; x + 2 <= width; x += 2) {
        uint64_t two;
        std::memcpy(&two, row + size_t(x) * 4, 8);
        if ((two & kAlphas) != kAlphas) return false;
    }
    return x == width || row[size_t(x) * 4 + 3] == 255;
}

// Scenery layers are mostly clear; the margin keeps filtering at the cut exact.
Rect visibleRectOf(const Image& image) {
    int x0 = image.width, y0 = image.height, x1 = -1, y1 = -1;
    for (int y = 0; y < image.height; ++y) {
        const uint8_t* row = image.row(y);
        int first = firstVisible(row, image.width);
        if (first < 0) continue;
        int last = image.width - 1;
        while (!row[size_t(last) * 4 + 3]) --last;
        y0 = std::min(y0, y);
        y1 = y;
        x0 = std::min(x0, first);
        x1 = std::max(x1, last);
    }
    if (x1 < 0) return Rect();
    x0 = std::max(x0 - 1, 0);
    y0 = std::max(y0 - 1, 0);
    x1 = std::min(x1 + 2, image.width);
    y1 = std::min(y1 + 2, image.height);
    return Rect(float(x0), float(y0), float(x1 - x0), float(y1 - y0));
}

bool wellFormed(const Image& image) {
    return !image.empty() && image.pixels.size() == size_t(image.width) * size_t(image.height) * 4;
}

}  // namespace

// One file's decode: the bytes in, the pixels and their visible rectangle out. Owned
// jointly by the texture and the pool's queue, so either may let go first.
struct PictureDecode final : PoolJob {
    std::string bytes;
    int width = 0, height = 0;  // from the header: the data must agree
    Image image;
    Rect visible;
    bool ok = false;

    // The pixels' room is set aside by the thread that asks for the decode: big
    // blocks then come from, and go back to, that thread's allocator instead of
    // staying behind in the workers' (which kept the process 15-20 MB bigger). Only
    // for a file that can hold its picture, and not far bigger than the file: the
    // rest get their room from the decode, once the data is known to be there.
    // False when the file cannot hold its picture at all.
    bool reserve() {
        std::optional<size_t> room = pngBytesToReserve(bytes.data(), bytes.size());
        if (room) image.pixels.reserve(*room);
        return room.has_value();
    }

    void run() override {
        bool decoded = decodePngInto(bytes.data(), bytes.size(), image);
        std::string().swap(bytes);
        if (!decoded || image.width != width || image.height != height || !wellFormed(image)) {
            image = Image{};
            return;
        }
        visible = visibleRectOf(image);
        ok = true;
    }
};

Texture::Texture(Image image, std::string name) : name_(std::move(name)), id_(++gTextureIds) {
    if (!wellFormed(image)) return;
    width_ = image.width;
    height_ = image.height;
    Rect visible = visibleRectOf(image);
    adopt(std::move(image), visible);
}

Texture::Texture(std::shared_ptr<PictureDecode> decode, int width, int height, std::string name)
    : decode_(std::move(decode)), width_(width), height_(height), name_(std::move(name)), id_(++gTextureIds) {}

namespace {
DropListeners& dropListeners() {
    // Never destroyed: textures may outlive static destruction.
    static auto* listeners = new DropListeners;
    return *listeners;
}
}  // namespace

void Texture::addDropListener(void* owner, DropListener listener) { dropListeners().add(owner, listener); }

void Texture::removeDropListener(void* owner) { dropListeners().remove(owner); }

Texture::~Texture() {
    dropListeners().dropped(id_);
    // A decode nobody has started is given up; one under way finishes into its own
    // memory, which the worker lets go of.
    if (decode_) decode_->cancel();
    if (pix_) pixman_image_unref(pix_);
}

void Texture::adopt(Image image, Rect visible) const {
    image_ = std::move(image);
    visible_ = visible;
    pix_ = pixman_image_create_bits(kPixmanRGBA, image_.width, image_.height,
                                    reinterpret_cast<uint32_t*>(image_.pixels.data()), image_.width * 4);
}

void Texture::finishDecode() const {
    std::shared_ptr<PictureDecode> decode = std::move(decode_);
    decode->finish();
    if (decode->ok) {
        adopt(std::move(decode->image), decode->visible);
        return;
    }
    // The header was fine, the data not: the texture keeps the header's size for
    // layout, but no pixels (nothing is drawn of it, its alpha is 0 everywhere), so a
    // forged header costs no memory.
    decode.reset();
    TextureCache::shared().unreadable(name_, this);
}

Rect Texture::opaqueRows() const {
    ready();
    if (opaqueKnown_) return opaque_;
    opaqueKnown_ = true;
    int best = 0, bestTop = 0, run = 0;
    for (int y = 0; y < image_.height; ++y) {
        const bool opaque = image_.width > 0 && rowOpaque(image_.row(y), image_.width);
        run = opaque ? run + 1 : 0;
        if (run > best) best = run, bestTop = y + 1 - run;
    }
    if (best > 0) opaque_ = Rect(0, float(bestTop), float(image_.width), float(best));
    return opaque_;
}

uint8_t Texture::alphaAt(int x, int y) const {
    ready();
    if (x < 0 || y < 0 || x >= image_.width || y >= image_.height) return 0;
    return image_.row(y)[size_t(x) * 4 + 3];
}

TextureCache& TextureCache::shared() {
    // Never destroyed: textures handed out may be let go after this function's statics
    // are gone at process exit, and letting go calls back into the cache.
    static TextureCache* cache = [] {
#ifdef __GLIBC__
        // Pictures are big blocks let go in any order. Left to itself, glibc raises its
        // threshold for giving a block its own mapping to the size of the last such
        // block freed (up to 32 MB), so after the first scene most pictures came from
        // the heap, whose freed holes stayed resident: 27 MB more at the peak of a
        // playthrough at 2x. A fixed threshold gives every block of 1 MB or more (the
        // frame, render targets, most pictures) a mapping of its own, returned when freed.
        constexpr int kOwnMappingBytes = 1 << 20;
        mallopt(M_MMAP_THRESHOLD, kOwnMappingBytes);
#endif
        return new TextureCache;
    }();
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

std::shared_ptr<Texture> TextureCache::insert(const std::string& key, std::shared_ptr<Texture> tex, size_t bytes) {
    erase(key);  // a texture added again under its key replaces the old one
    Entry& e = byKey_[key];
    e.bytes = bytes;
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
    if (tex) pathOf_[name] = path;
    else failed_[name] = true;  // loadPath has warned, naming the file
    return tex;
}

std::string TextureCache::twinName(const std::string& name) {
    const size_t slash = name.find_last_of('/');
    const size_t dot = name.find_last_of('.');
    if (dot == std::string::npos || (slash != std::string::npos && dot < slash)) return name + "@2x";
    return name.substr(0, dot) + "@2x" + name.substr(dot);
}

std::shared_ptr<Texture> TextureCache::loadPath(const std::string& path) {
    const size_t base = path.find_last_of('/') + 1;
    if (path.find("@2x.", base) != std::string::npos) return loadFile(path, 2);  // a twin asked for by name
    if (!wantsTwins()) return loadFile(path, 1);
    auto known = twinOf_.find(path);
    if (known == twinOf_.end()) {
        const std::string twin = twinName(path);
        const bool found = FileUtils::shared().exists(twin);
        if (!found) logWarning("picture %s: no @2x twin; drawn from the 1x picture", path.c_str());
        known = twinOf_.emplace(path, found ? twin : std::string()).first;
    }
    if (!known->second.empty())
        if (auto tex = loadFile(known->second, 2)) return tex;
    return loadFile(path, 1);
}

std::shared_ptr<Texture> TextureCache::loadFile(const std::string& path, float scale) {
    if (Entry* e = find(path)) return handOut(path, *e);
    if (failed_.count(path)) return nullptr;
    auto bytes = FileUtils::shared().readFile(path);
    if (!bytes) {
        logWarning("picture %s: cannot be read", path.c_str());
        failed_[path] = true;
        return nullptr;
    }
    auto header = readPngHeader(bytes->data(), bytes->size());
    if (!header) {
        logWarning("picture %s: not a readable PNG", path.c_str());
        failed_[path] = true;
        return nullptr;
    }
    ++decodes_;
    auto decode = std::make_shared<PictureDecode>();
    decode->bytes = std::move(*bytes);
    decode->width = header->width;
    decode->height = header->height;
    // A file that cannot hold its picture counts for none of the bound: it will get
    // no pixels.
    const bool canHold = decode->reserve();
    auto tex = std::make_shared<Texture>(decode, header->width, header->height, path);
    tex->setScale(scale);
    pending_.push_back(tex);
    DecodePool::shared().submit(std::move(decode));
    return insert(path, std::move(tex), canHold ? size_t(header->width) * size_t(header->height) * 4 : 0);
}

void TextureCache::settle() {
    // Finishing may warn, and a warning's sink may load: take the list as it is now.
    while (!pending_.empty()) {
        std::vector<std::shared_ptr<Texture>> pending;
        pending.swap(pending_);
        for (auto& tex : pending) tex->ready();
    }
}

void TextureCache::unreadable(const std::string& path, const Texture* tex) {
    if (Entry* e = find(path); e && e->own.get() == tex) {
        held_ -= e->bytes;
        e->bytes = 0;
    }
    if (unreadable_.insert(path).second) logWarning("picture %s: not a readable PNG", path.c_str());
}

std::shared_ptr<Texture> TextureCache::cached(const std::string& key) {
    Entry* e = find(key);
    return e ? handOut(key, *e) : nullptr;
}

std::shared_ptr<Texture> TextureCache::add(const std::string& key, Image image) {
    if (image.empty()) {
        logWarning("picture %s: empty image", key.c_str());
        return nullptr;
    }
    failed_.erase(key);
    auto tex = std::make_shared<Texture>(std::move(image), key);
    const size_t bytes = size_t(tex->pixelWidth()) * size_t(tex->pixelHeight()) * 4;
    return insert(key, std::move(tex), bytes);
}

void TextureCache::clear() {
    byKey_.clear();
    pathOf_.clear();
    failed_.clear();
    unreadable_.clear();
    twinOf_.clear();
    pending_.clear();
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
