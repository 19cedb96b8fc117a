// Atlas text through the reader (pictures not loaded), then every region looked up.
#include <string_view>

#include "skeleton/Atlas.h"
#include "targets.h"

namespace farmfuzz {

int atlas(const uint8_t* data, size_t size) {
    std::string_view text(reinterpret_cast<const char*>(data), size);
    auto atlas = yard::Atlas::parse(text, "", false);
    if (!atlas) return 0;
    for (const yard::AtlasRegion& r : atlas->regions()) {
        // A region must name one of the pages the atlas has.
        if (r.page < 0 || size_t(r.page) >= atlas->pages().size()) __builtin_trap();
        if (!atlas->findRegion(r.name)) __builtin_trap();
    }
    return 0;
}

}  // namespace farmfuzz
