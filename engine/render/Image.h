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
// The pixel memory (bytes) a PNG's picture may be given before it is decoded, found
// by walking its chunks without decoding anything: the picture's, or its filtered rows'
// (a byte more a row) for one inflated in place. Nullopt when the chunks cannot hold
// the picture the header promises (a chunk cut short, no IEND, too little image data
// to inflate to it); 0 for a picture more than 1024 times the size of its file, whose
// room is made only once the decode has counted its image data.
std::optional<size_t> pngBytesToReserve(const void* data, size_t size);
// Decodes PNG bytes (any colour type) to premultiplied RGBA8; 16-bit samples are
// rounded to the nearest 8-bit value. Nullopt on bad data: any chunk's checksum wrong
// (the ones after the image data included), the image data short or damaged, a
// critical chunk unknown. Text and the other ancillary chunks but tRNS are never
// read (only their checksums checked), so no size of theirs is fatal. Safe to call
// from any thread.
std::optional<Image> decodePng(const void* data, size_t size);
// The same into `out`, whose pixel memory is used when it has room (so memory set
// aside by one thread and filled by another stays with the first one's allocator).
// False on bad data, and `out` is left empty. No pixel memory is reserved for a file
// that cannot hold its picture (see pngBytesToReserve).
bool decodePngInto(const void* data, size_t size, Image& out);
// Encodes premultiplied RGBA8 as a straight-alpha RGBA PNG.
std::optional<std::string> encodePng(const Image& image);

}  // namespace yard
