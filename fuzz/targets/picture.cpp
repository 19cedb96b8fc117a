// A picture file looked up and loaded the way the game does: the first line of the
// input is a name as an asset file would give it, the rest the file's bytes, put in
// a pack folder. The name goes through the search path (FileUtils::fullPath) and the
// asset-relative resolution (resolveRelative), which must never leave the folders;
// the bytes through the texture cache's loading path (header, decode pool, the
// fallback of a file whose data is bad), which must give a texture of the header's
// size whose pixels are all there or not there at all.
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "io/FileUtils.h"
#include "render/DecodePool.h"
#include "render/Image.h"
#include "render/Texture.h"
#include "targets.h"

namespace farmfuzz {
namespace {

namespace fs = std::filesystem;

struct Folders {
    fs::path root, pack, search;
    Folders() {
        char pattern[] = "/tmp/farm-fuzz-picture-XXXXXX";
        const char* made = ::mkdtemp(pattern);
        root = made ? made : "/tmp/farm-fuzz-picture";
        pack = root / "pack";
        search = root / "search";
        fs::create_directories(pack / "sub");
        fs::create_directories(search);
        std::ofstream(root / "outside.png") << "outside";
        yard::FileUtils::shared().setAssetRoot(pack.string());
        yard::FileUtils::shared().setSearchPaths({search.string()});
        yard::DecodePool::shared().setWorkerLimit(0);  // decoded where asked: one thread, repeatable
    }
};

Folders& folders() {
    static Folders* f = [] {
        auto* made = new Folders;
        std::atexit([] {
            std::error_code ec;
            fs::remove_all(folders().root, ec);
        });
        return made;
    }();
    return *f;
}

bool inside(const std::string& path, const fs::path& root) {
    std::error_code ec;
    const fs::path real = fs::canonical(path, ec);
    if (ec) return true;  // gone or never there: nothing was reached
    const std::string r = fs::canonical(root, ec).string();
    return real.string().compare(0, r.size() + 1, r + "/") == 0;
}

void write(const fs::path& path, const uint8_t* data, size_t size) {
    std::ofstream(path, std::ios::binary | std::ios::trunc).write(reinterpret_cast<const char*>(data), long(size));
}

// The texture must be of the header's size, with every pixel or none.
void checkTexture(const std::shared_ptr<yard::Texture>& tex, const uint8_t* data, size_t size) {
    auto header = yard::readPngHeader(data, size);
    if (!header) {
        if (tex) __builtin_trap();
        return;
    }
    if (!tex || tex->width() != header->width || tex->height() != header->height) __builtin_trap();
    const yard::Image& image = tex->image();
    if (image.empty()) {
        if (image.pixels.capacity() != 0 || tex->pixman() || !tex->visibleRect().empty()) __builtin_trap();
    } else if (image.width != header->width || image.height != header->height ||
               image.pixels.size() != size_t(image.width) * size_t(image.height) * 4) {
        __builtin_trap();
    }
    (void)tex->alphaAt(header->width / 2, header->height / 2);
    (void)tex->opaqueRows();
}

}  // namespace

int picture(const uint8_t* data, size_t size) {
    Folders& f = folders();
    size_t line = 0;
    while (line < size && line < 64 && data[line] != '\n') ++line;
    const std::string name(reinterpret_cast<const char*>(data), line);
    const uint8_t* png = data + (line < size ? line + 1 : size);
    const size_t pngSize = size - size_t(png - data);
    write(f.pack / "pic.png", png, pngSize);
    write(f.pack / "sub" / "pic.png", png, pngSize);

    yard::FileUtils& files = yard::FileUtils::shared();
    const std::string relative = files.resolveRelative("sub/page.atlas", name);
    if (!relative.empty() && !inside(relative, f.pack) && !inside(relative, f.search)) __builtin_trap();
    if (!relative.empty() && !yard::FileUtils::isSafeRelativeName(name)) __builtin_trap();
    const std::string found = files.fullPath(name);

    yard::TextureCache& cache = yard::TextureCache::shared();
    cache.clear();
    auto byPath = cache.loadPath((f.pack / "pic.png").string());
    std::shared_ptr<yard::Texture> byName;
    if (!found.empty() && found.find('\0') == std::string::npos) byName = cache.load(name);
    cache.settle();
    checkTexture(byPath, png, pngSize);
    if (byName && (found == (f.pack / "pic.png").string() || found == (f.pack / "sub/pic.png").string()))
        checkTexture(byName, png, pngSize);
    byPath.reset();
    byName.reset();
    cache.clear();
    return 0;
}

}  // namespace farmfuzz
