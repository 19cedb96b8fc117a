// PNG bytes decoded and made into a texture, as a picture file is loaded; a small
// picture is also written back and read again. What decodes must have a header the
// loader accepts, of the same size (the loader makes the texture from the header).
#include "render/Image.h"
#include "render/Texture.h"
#include "targets.h"

namespace farmfuzz {

int png(const uint8_t* data, size_t size) {
    auto header = yard::readPngHeader(data, size);
    auto image = yard::decodePng(data, size);
    if (!image) return 0;
    if (image->empty() || image->pixels.size() != size_t(image->width) * size_t(image->height) * 4) __builtin_trap();
    if (!header || header->width != image->width || header->height != image->height) __builtin_trap();
    const int w = image->width, h = image->height;
    if (w * h <= 4096) {
        auto encoded = yard::encodePng(*image);
        if (!encoded) __builtin_trap();
        auto again = yard::decodePng(encoded->data(), encoded->size());
        if (!again || again->width != w || again->height != h) __builtin_trap();
    }
    yard::Texture texture(std::move(*image), "fuzz.png");
    (void)texture.alphaAt(0, 0);
    (void)texture.alphaAt(w - 1, h - 1);
    (void)texture.alphaAt(w / 2, h / 2);
    (void)texture.visibleRect();
    return 0;
}

}  // namespace farmfuzz
