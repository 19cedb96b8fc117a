#include "render/Image.h"

#include <spng.h>
#include <zlib.h>

#include <cstdlib>
#include <cstring>
#include <memory>

namespace yard {
namespace {

// Larger pictures than this are refused before any pixel memory is reserved: no
// picture of the game comes near, and a forged header must not cost 16 GB.
constexpr uint32_t kMaxImageSide = 8192;
// Ancillary chunks (text, profiles) are skipped beyond these sizes.
constexpr size_t kMaxChunkBytes = 16u << 20;
constexpr size_t kMaxChunkCacheBytes = 64u << 20;

struct SpngFree {
    void operator()(spng_ctx* ctx) const { spng_ctx_free(ctx); }
};
using SpngCtx = std::unique_ptr<spng_ctx, SpngFree>;

inline uint8_t mulDiv255(unsigned a, unsigned b) {
    unsigned t = a * b + 128;
    return uint8_t((t + (t >> 8)) >> 8);
}

uint32_t bigEndian32(const uint8_t* p) {
    return uint32_t(p[0]) << 24 | uint32_t(p[1]) << 16 | uint32_t(p[2]) << 8 | uint32_t(p[3]);
}

}  // namespace

std::optional<PngHeader> readPngHeader(const void* data, size_t size) {
    // Signature (8), then the header chunk: length (4), "IHDR", 13 bytes, checksum (4).
    static const uint8_t kSignature[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1a, '\n'};
    if (!data || size < 33) return std::nullopt;
    const auto* p = static_cast<const uint8_t*>(data);
    if (std::memcmp(p, kSignature, 8) != 0) return std::nullopt;
    if (bigEndian32(p + 8) != 13 || std::memcmp(p + 12, "IHDR", 4) != 0) return std::nullopt;
    const uint8_t* ihdr = p + 16;
    if (uint32_t(crc32(0L, p + 12, 17)) != bigEndian32(p + 29)) return std::nullopt;
    uint32_t w = bigEndian32(ihdr), h = bigEndian32(ihdr + 4);
    if (w == 0 || h == 0 || w > kMaxImageSide || h > kMaxImageSide) return std::nullopt;
    const unsigned depth = ihdr[8], colour = ihdr[9];
    bool known = false;
    switch (colour) {
    case 0: known = depth == 1 || depth == 2 || depth == 4 || depth == 8 || depth == 16; break;
    case 3: known = depth == 1 || depth == 2 || depth == 4 || depth == 8; break;
    case 2:
    case 4:
    case 6: known = depth == 8 || depth == 16; break;
    default: break;
    }
    // Compression and filter method 0 are the only ones there are; interlace 0 or 1.
    if (!known || ihdr[10] != 0 || ihdr[11] != 0 || ihdr[12] > 1) return std::nullopt;
    return PngHeader{int(w), int(h)};
}

std::optional<Image> decodePng(const void* data, size_t size) {
    Image img;
    if (!decodePngInto(data, size, img)) return std::nullopt;
    return img;
}

bool decodePngInto(const void* data, size_t size, Image& out) {
    out.width = out.height = 0;
    out.pixels.clear();  // keeps its room
    if (!data || size == 0) return false;
    // Every chunk's CRC is still checked, so damaged data is found without the zlib
    // stream's own checksum, which costs a pass over every decoded byte.
    SpngCtx ctx(spng_ctx_new(SPNG_CTX_IGNORE_ADLER32));
    if (!ctx) return false;
    spng_set_image_limits(ctx.get(), kMaxImageSide, kMaxImageSide);
    spng_set_chunk_limits(ctx.get(), kMaxChunkBytes, kMaxChunkCacheBytes);
    if (spng_set_png_buffer(ctx.get(), data, size) != 0) return false;

    spng_ihdr ihdr{};
    if (spng_get_ihdr(ctx.get(), &ihdr) != 0) return false;
    if (ihdr.width == 0 || ihdr.height == 0 || ihdr.width > kMaxImageSide || ihdr.height > kMaxImageSide) return false;

    size_t bytes = 0;
    if (spng_decoded_image_size(ctx.get(), SPNG_FMT_RGBA8, &bytes) != 0) return false;
    if (bytes != size_t(ihdr.width) * ihdr.height * 4) return false;

    std::vector<uint8_t>& pixels = out.pixels;
    pixels.resize(bytes);  // within its room if it has enough
    if (spng_decode_image(ctx.get(), pixels.data(), bytes, SPNG_FMT_RGBA8, SPNG_DECODE_TRNS) != 0) {
        pixels.clear();
        return false;
    }

    uint8_t* p = pixels.data();
    for (size_t i = 0; i < bytes; i += 4) {
        unsigned a = p[i + 3];
        if (a == 255) continue;
        p[i] = mulDiv255(p[i], a);
        p[i + 1] = mulDiv255(p[i + 1], a);
        p[i + 2] = mulDiv255(p[i + 2], a);
    }
    out.width = int(ihdr.width);
    out.height = int(ihdr.height);
    return true;
}

std::optional<std::string> encodePng(const Image& image) {
    if (image.empty() || uint32_t(image.width) > kMaxImageSide || uint32_t(image.height) > kMaxImageSide ||
        image.pixels.size() != size_t(image.width) * size_t(image.height) * 4)
        return std::nullopt;

    // Straight alpha for the file; premultiplied values never exceed alpha, so the
    // rounding here is undone exactly by the premultiplication on decoding.
    std::vector<uint8_t> straight(image.pixels);
    for (size_t i = 0; i < straight.size(); i += 4) {
        unsigned a = straight[i + 3];
        if (a == 255) continue;
        if (a == 0) {
            straight[i] = straight[i + 1] = straight[i + 2] = 0;
            continue;
        }
        for (int k = 0; k < 3; ++k) {
            unsigned c = (straight[i + k] * 255u + a / 2) / a;
            straight[i + k] = uint8_t(c > 255 ? 255 : c);
        }
    }

    SpngCtx ctx(spng_ctx_new(SPNG_CTX_ENCODER));
    if (!ctx) return std::nullopt;
    spng_set_option(ctx.get(), SPNG_ENCODE_TO_BUFFER, 1);
    spng_ihdr ihdr{};
    ihdr.width = uint32_t(image.width);
    ihdr.height = uint32_t(image.height);
    ihdr.bit_depth = 8;
    ihdr.color_type = SPNG_COLOR_TYPE_TRUECOLOR_ALPHA;
    if (spng_set_ihdr(ctx.get(), &ihdr) != 0) return std::nullopt;
    if (spng_encode_image(ctx.get(), straight.data(), straight.size(), SPNG_FMT_PNG, SPNG_ENCODE_FINALIZE) != 0)
        return std::nullopt;

    size_t len = 0;
    int err = 0;
    void* buf = spng_get_png_buffer(ctx.get(), &len, &err);
    if (!buf || err != 0) {
        std::free(buf);
        return std::nullopt;
    }
    std::string out(static_cast<const char*>(buf), len);
    std::free(buf);
    return out;
}

}  // namespace yard
