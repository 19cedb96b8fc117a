// Decoded pictures in memory: premultiplied RGBA8, rows top to bottom, and PNG
// decoding and encoding (libspng).
#pragma once
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace yard {

struct Image {
    int width = 0, height = 0;
    std::vector<uint8_t> pixels;  // width*height*4 bytes, premultiplied R,G,B,A, top row first
    bool empty() const { return width <= 0 || height <= 0; }
    uint8_t* row(int y) { return pixels.data() + size_t(y) * size_t(width) * 4; }
    const uint8_t* row(int y) const { return pixels.data() + size_t(y) * size_t(width) * 4; }
};

// What a PNG's header chunk says, read without decoding anything.
struct PngHeader {
    int width = 0, height = 0;
};
// Checks the signature and the header chunk (its checksum, a known colour type and bit
// depth, sides within what decodePng accepts); nullopt when any of it is wrong. Good
// header, bad data is only found by decoding.
std::optional<PngHeader> readPngHeader(const void* data, size_t size);
// Decodes PNG bytes (any colour type) to premultiplied RGBA8; nullopt on bad data.
// Safe to call from any thread.
std::optional<Image> decodePng(const void* data, size_t size);
// The same into `out`, whose pixel memory is used when it has room (so memory set
// aside by one thread and filled by another stays with the first one's allocator).
// False on bad data, and `out` is left empty.
bool decodePngInto(const void* data, size_t size, Image& out);
// Encodes premultiplied RGBA8 as a straight-alpha RGBA PNG.
std::optional<std::string> encodePng(const Image& image);

}  // namespace yard
