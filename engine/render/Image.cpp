#include "render/Image.h"

#include <spng.h>
#ifdef FARM_HAVE_LIBDEFLATE
#include <libdeflate.h>
#endif
#include <zlib.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <vector>

namespace yard {
namespace {

// Larger pictures than this are refused before any pixel memory is reserved: no
// picture of the game comes near, and a forged header must not cost 16 GB.
constexpr uint32_t kMaxImageSide = 8192;
// Chunks are limited to this size by the decoder; the ones it is not given (text and
// the other ancillary chunks, below) have no limit: they are only checked.
constexpr size_t kMaxChunkBytes = 16u << 20;
constexpr size_t kMaxChunkCacheBytes = 64u << 20;
// A deflate stream makes at most 1032 bytes of every byte of it (258 bytes for a
// match of two bits), so image data of n bytes can hold no more than this.
constexpr uint64_t kMaxInflateRatio = 1032;
// Pixel memory may be set aside before the image data is known to be all there for
// pictures of up to this many decoded bytes per file byte: no more than a real RGB or
// RGBA picture of the file's size can need (see kMaxInflateRatio), so a forged file
// costs no more than a real one. The pack's pictures are all below 260. A picture that
// claims more (a flat one of few bits per pixel, or a forged one) has its image data
// inflated once, counting, before its room is made.
constexpr uint64_t kTrustedRatio = 1024;

struct SpngFree {
    void operator()(spng_ctx* ctx) const { spng_ctx_free(ctx); }
};
using SpngCtx = std::unique_ptr<spng_ctx, SpngFree>;

inline uint8_t mulDiv255(unsigned a, unsigned b) {
    unsigned t = a * b + 128;
    return uint8_t((t + (t >> 8)) >> 8);
}

void premultiply(uint8_t* p, size_t bytes) {
    for (size_t i = 0; i + 3 < bytes; i += 4) {
        const unsigned a = p[i + 3];
        if (a == 255) continue;
        p[i] = mulDiv255(p[i], a);
        p[i + 1] = mulDiv255(p[i + 1], a);
        p[i + 2] = mulDiv255(p[i + 2], a);
    }
}

// The nearest 8-bit value of a 16-bit sample: v / 257 rounded.
inline uint8_t round16(unsigned v) { return uint8_t((v * 255u + 32895u) >> 16); }

uint32_t bigEndian32(const uint8_t* p) {
    return uint32_t(p[0]) << 24 | uint32_t(p[1]) << 16 | uint32_t(p[2]) << 8 | uint32_t(p[3]);
}

constexpr uint32_t chunkType(const char (&name)[5]) {
    return uint32_t(uint8_t(name[0])) << 24 | uint32_t(uint8_t(name[1])) << 16 | uint32_t(uint8_t(name[2])) << 8 |
           uint32_t(uint8_t(name[3]));
}

// What the walk over a file's chunks found.
struct PngLayout {
    PngHeader header;
    unsigned depth = 0, colour = 0, interlace = 0;
    uint64_t imageDataBytes = 0;  // the IDAT chunks' lengths
    uint64_t rgbaBytes = 0;       // the decoded picture's
    uint64_t filteredBytes = 0;   // the inflated image data the header asks for
    // Where the decoder's chunks end; the file is given to the decoder as it stands
    // unless some chunk is left out, then `kept` holds the chunks it gets.
    size_t end = 0;
    bool skipped = false;
    std::string kept;
    // Only the header, one run of image data chunks and the end among the chunks the
    // decoder reads (no palette, no transparency chunk, nothing unknown).
    bool plain = true;
};

unsigned channelsOf(unsigned colour) {
    switch (colour) {
    case 0: return 1;
    case 2: return 3;
    case 3: return 1;
    case 4: return 2;
    default: return 4;
    }
}

// The bytes of filtered scanlines (a filter byte before each) of a w x h picture,
// over the seven passes when it is interlaced.
uint64_t filteredSize(uint64_t w, uint64_t h, unsigned bitsPerPixel, bool interlaced) {
    auto rows = [&](uint64_t pw, uint64_t ph) { return pw && ph ? ph * (1 + (pw * bitsPerPixel + 7) / 8) : 0; };
    if (!interlaced) return rows(w, h);
    static const unsigned kX0[7] = {0, 4, 0, 2, 0, 1, 0}, kDx[7] = {8, 8, 4, 4, 2, 2, 1};
    static const unsigned kY0[7] = {0, 0, 4, 0, 2, 0, 1}, kDy[7] = {8, 8, 8, 4, 4, 2, 2};
    uint64_t total = 0;
    for (int p = 0; p < 7; ++p) {
        uint64_t pw = w > kX0[p] ? (w - kX0[p] + kDx[p] - 1) / kDx[p] : 0;
        uint64_t ph = h > kY0[p] ? (h - kY0[p] + kDy[p] - 1) / kDy[p] : 0;
        total += rows(pw, ph);
    }
    return total;
}

// Walks the chunks from the header to IEND: every chunk must be whole, IEND there,
// and the image data long enough to inflate to what the header promises; nothing is
// decoded. With `sortOut`, the chunks the decoder needs (the critical ones and tRNS)
// are sorted from the others (text, profiles, anything unknown: never read, so never
// over a limit), whose checksums are checked here.
bool walkChunks(const void* data, size_t size, bool sortOut, PngLayout& out) {
    auto header = readPngHeader(data, size);
    if (!header) return false;
    const auto* p = static_cast<const uint8_t*>(data);
    out.header = *header;
    out.depth = p[24];
    out.colour = p[25];
    out.interlace = p[28];
    size_t at = 8;
    bool ended = false, lastWasData = false;
    while (!ended) {
        if (size - at < 12) return false;
        const uint32_t length = bigEndian32(p + at);
        if (length > 0x7fffffffu || size - at - 12 < length) return false;
        const uint32_t type = bigEndian32(p + at + 4);
        const size_t next = at + 12 + length;
        const bool critical = !(p[at + 4] & 0x20);
        if (type == chunkType("IDAT")) {
            if (out.imageDataBytes > 0 && !lastWasData) out.plain = false;  // image data in two runs
            out.imageDataBytes += length;
        }
        if (type == chunkType("IEND")) ended = true;
        if ((critical && type != chunkType("IHDR") && type != chunkType("IDAT") && type != chunkType("IEND")) ||
            type == chunkType("tRNS"))
            out.plain = false;
        lastWasData = type == chunkType("IDAT");
        if (sortOut) {
            if (critical || type == chunkType("tRNS")) {
                if (out.skipped) out.kept.append(reinterpret_cast<const char*>(p + at), next - at);
            } else {
                if (uint32_t(crc32(0L, p + at + 4, length + 4)) != bigEndian32(p + at + 8 + length)) return false;
                if (!out.skipped) out.kept.assign(reinterpret_cast<const char*>(p), at);
                out.skipped = true;
            }
        }
        at = next;
    }
    out.end = at;
    const uint64_t w = uint64_t(header->width), h = uint64_t(header->height);
    out.rgbaBytes = w * h * 4;
    out.filteredBytes = filteredSize(w, h, out.depth * channelsOf(out.colour), out.interlace == 1);
    return out.filteredBytes <= kMaxInflateRatio * out.imageDataBytes;
}

// Inflates the image data into a small buffer and counts: whether it holds at least
// `needed` bytes. The zlib stream's checksum is not looked at (the decoder skips it too).
bool imageDataHolds(const uint8_t* p, size_t end, uint64_t needed) {
    z_stream z{};
    if (inflateInit(&z) != Z_OK) return false;
    uint8_t sink[16384];
    uint64_t produced = 0;
    int ret = Z_OK;
    for (size_t at = 8; at + 12 <= end && ret == Z_OK && produced < needed;) {
        const uint32_t length = bigEndian32(p + at);
        if (bigEndian32(p + at + 4) == chunkType("IDAT")) {
            z.next_in = const_cast<uint8_t*>(p + at + 8);
            z.avail_in = length;
            while (z.avail_in > 0 && ret == Z_OK && produced < needed) {
                z.next_out = sink;
                z.avail_out = sizeof sink;
                ret = inflate(&z, Z_NO_FLUSH);
                produced += sizeof sink - z.avail_out;
                if (ret == Z_BUF_ERROR) ret = Z_OK;  // no progress without more input
            }
        }
        at += 12 + length;
    }
    inflateEnd(&z);
    return produced >= needed;
}

// 16-bit pictures: rows decoded at 16 bits, each sample rounded to the nearest 8-bit
// value (the decoder's own RGBA8 output drops the low byte). Grey ones (without an
// alpha channel) as grey and alpha, half the samples. A row of an interlaced picture's pass holds only that
// pass's pixels.
bool decodeRounded(spng_ctx* ctx, const PngLayout& layout, uint8_t* pixels) {
    const bool grey = layout.colour == 0;  // grey and alpha pictures are not taken as GA16
    const size_t channels = grey ? 2 : 4;
    if (spng_decode_image(ctx, nullptr, 0, grey ? SPNG_FMT_GA16 : SPNG_FMT_RGBA16,
                          SPNG_DECODE_TRNS | SPNG_DECODE_PROGRESSIVE) != 0)
        return false;
    const size_t w = size_t(layout.header.width);
    std::vector<uint16_t> row(w * channels);
    static const unsigned kX0[7] = {0, 4, 0, 2, 0, 1, 0}, kDx[7] = {8, 8, 4, 4, 2, 2, 1};
    for (;;) {
        spng_row_info info{};
        if (spng_get_row_info(ctx, &info) != 0) return false;
        const int ret = spng_decode_row(ctx, row.data(), row.size() * 2);
        if (ret != 0 && ret != SPNG_EOI) return false;
        if (info.row_num >= uint32_t(layout.header.height)) return false;
        const bool interlaced = layout.interlace == 1 && info.pass >= 0 && info.pass < 7;
        const size_t x0 = interlaced ? kX0[info.pass] : 0, dx = interlaced ? kDx[info.pass] : 1;
        uint8_t* to = pixels + size_t(info.row_num) * w * 4;
        const uint16_t* from = row.data();
        if (grey) {
            for (size_t x = x0; x < w; x += dx) {
                const uint8_t g = round16(from[x * 2]);
                to[x * 4] = to[x * 4 + 1] = to[x * 4 + 2] = g;
                to[x * 4 + 3] = round16(from[x * 2 + 1]);
            }
        } else if (dx == 1) {
            for (size_t i = 0; i < w * 4; ++i) to[i] = round16(from[i]);  // one straight run: vectorised
        } else {
            for (size_t x = x0; x < w; x += dx)
                for (int k = 0; k < 4; ++k) to[x * 4 + k] = round16(from[x * 4 + k]);
        }
        if (ret == SPNG_EOI) return true;
    }
}

#ifdef FARM_HAVE_LIBDEFLATE
// The Paeth filter's rows (a third of the pack's) a pixel at a time, its channels side
// by side in 16-bit lanes: each pixel needs the one before it, but its channels are
// independent. From the second pixel on; the first is the row above's plus its own.
void paethRow(uint8_t* cur, const uint8_t* prev, size_t bytes, size_t bpp) {
    typedef int16_t Lanes __attribute__((vector_size(8)));
    auto load = [bpp](const uint8_t* p) {
        return Lanes{int16_t(p[0]), int16_t(p[1]), int16_t(p[2]), int16_t(bpp == 4 ? p[3] : 0)};
    };
    auto absolute = [](Lanes v) {
        const Lanes sign = v >> 15;
        return (v ^ sign) - sign;
    };
    Lanes a = load(cur), c = load(prev);
    for (size_t i = bpp; i + bpp <= bytes; i += bpp) {
        const Lanes b = load(prev + i), x = load(cur + i);
        const Lanes p = b - c, q = a - c;
        const Lanes pa = absolute(p), pb = absolute(q), pc = absolute(p + q);
        const Lanes takeA = (pa <= pb) & (pa <= pc), takeB = ~takeA & (pb <= pc);
        const Lanes predicted = (a & takeA) | (b & takeB) | (c & ~(takeA | takeB));
        a = (x + predicted) & 0xff;
        for (size_t k = 0; k < bpp; ++k) cur[i + k] = uint8_t(a[k]);
        c = b;
    }
}

// Undoes one row's filter in place; `prev` is the row above, already undone (nullptr
// for the first row). False for an unknown filter.
bool unfilterRow(uint8_t filter, uint8_t* cur, const uint8_t* prev, size_t bytes, size_t bpp) {
    switch (filter) {
    case 0: return true;
    case 1:
        for (size_t i = bpp; i < bytes; ++i) cur[i] = uint8_t(cur[i] + cur[i - bpp]);
        return true;
    case 2:
        if (prev)
            for (size_t i = 0; i < bytes; ++i) cur[i] = uint8_t(cur[i] + prev[i]);
        return true;
    case 3:
        for (size_t i = 0; i < bytes; ++i) {
            const unsigned left = i >= bpp ? cur[i - bpp] : 0, up = prev ? prev[i] : 0;
            cur[i] = uint8_t(cur[i] + ((left + up) >> 1));
        }
        return true;
    case 4:
        if (!prev) return unfilterRow(1, cur, nullptr, bytes, bpp);  // above the top is 0: the left one
        for (size_t i = 0; i < bpp; ++i) cur[i] = uint8_t(cur[i] + prev[i]);
        paethRow(cur, prev, bytes, bpp);
        return true;
    default: return false;
    }
}

// 8-bit RGB and RGBA pictures, not interlaced, with nothing else for the decoder to
// read (what the pack's pictures are): every chunk's checksum checked, the image data
// inflated in one go by libdeflate (a tenth of zlib's time on the pack's large
// pictures) straight into the pixels' memory, the rows unfiltered there in place and
// then moved to their RGBA places, premultiplied. The same pixels as the general decoder.
bool plainPicture(const PngLayout& layout) {
    return layout.plain && layout.depth == 8 && (layout.colour == 2 || layout.colour == 6) && layout.interlace == 0;
}

bool decodePlain(const uint8_t* p, const PngLayout& layout, std::vector<uint8_t>& pixels) {
    const size_t w = size_t(layout.header.width), h = size_t(layout.header.height);
    const size_t bpp = layout.colour == 6 ? 4 : 3, bytes = w * bpp, filtered = h * (bytes + 1);
    std::vector<uint8_t> data;
    data.reserve(size_t(layout.imageDataBytes));
    for (size_t at = 8; at < layout.end;) {
        const uint32_t length = bigEndian32(p + at), type = bigEndian32(p + at + 4);
        const bool critical = !(p[at + 4] & 0x20);
        // The others were checked while the chunks were walked, the header when it was read.
        if (critical && type != chunkType("IHDR") &&
            uint32_t(crc32(0L, p + at + 4, length + 4)) != bigEndian32(p + at + 8 + length))
            return false;
        if (type == chunkType("IDAT")) data.insert(data.end(), p + at + 8, p + at + 8 + length);
        at += 12 + size_t(length);
    }
    pixels.resize(std::max(filtered, size_t(layout.rgbaBytes)));  // within its room if it has enough
    libdeflate_decompressor* inflater = libdeflate_alloc_decompressor();
    if (!inflater) return false;
    size_t got = 0;
    const libdeflate_result r = libdeflate_zlib_decompress(inflater, data.data(), data.size(), pixels.data(), filtered,
                                                           &got);
    libdeflate_free_decompressor(inflater);
    if (r != LIBDEFLATE_SUCCESS || got != filtered) return false;

    const uint8_t* prev = nullptr;
    for (size_t y = 0; y < h; ++y) {
        uint8_t* row = pixels.data() + y * (bytes + 1);
        if (!unfilterRow(row[0], row + 1, prev, bytes, bpp)) return false;
        prev = row + 1;
    }
    // Row y moves from y * (bytes + 1) + 1 to y * w * 4: down for RGBA, in order, and up
    // for RGB (wider pixels), from the last pixel back.
    if (bpp == 4) {
        for (size_t y = 0; y < h; ++y) {
            uint8_t* to = pixels.data() + y * bytes;
            std::memmove(to, pixels.data() + y * (bytes + 1) + 1, bytes);
            premultiply(to, bytes);  // while the row is at hand
        }
    } else {
        for (size_t y = h; y-- > 0;) {
            const uint8_t* from = pixels.data() + y * (bytes + 1) + 1;
            uint8_t* to = pixels.data() + y * w * 4;
            for (size_t x = w; x-- > 0;) {
                const uint8_t r0 = from[x * 3], g0 = from[x * 3 + 1], b0 = from[x * 3 + 2];
                to[x * 4] = r0;
                to[x * 4 + 1] = g0;
                to[x * 4 + 2] = b0;
                to[x * 4 + 3] = 255;
            }
        }
    }
    pixels.resize(size_t(layout.rgbaBytes));
    return true;
}
#endif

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

std::optional<size_t> pngBytesToReserve(const void* data, size_t size) {
    PngLayout layout;
    if (!walkChunks(data, size, false, layout)) return std::nullopt;
    size_t room = size_t(layout.rgbaBytes);
#ifdef FARM_HAVE_LIBDEFLATE
    if (plainPicture(layout)) room = std::max(room, size_t(layout.filteredBytes));  // inflated in place
#endif
    return layout.rgbaBytes <= kTrustedRatio * size ? room : 0;
}

std::optional<Image> decodePng(const void* data, size_t size) {
    Image img;
    if (!decodePngInto(data, size, img)) return std::nullopt;
    return img;
}

bool decodePngInto(const void* data, size_t size, Image& out) {
    out.width = out.height = 0;
    out.pixels.clear();  // keeps its room
    // Nothing is reserved for a file that cannot hold its picture, and a picture far
    // bigger than its file only once its image data has been counted.
    PngLayout layout;
    if (!walkChunks(data, size, true, layout)) return false;
    const auto* bytes = static_cast<const uint8_t*>(data);
    if (layout.rgbaBytes > kTrustedRatio * size && !imageDataHolds(bytes, layout.end, layout.filteredBytes))
        return false;

    std::vector<uint8_t>& pixels = out.pixels;
#ifdef FARM_HAVE_LIBDEFLATE
    if (plainPicture(layout)) {
        if (!decodePlain(bytes, layout, pixels)) {
            pixels.clear();
            return false;
        }
        out.width = layout.header.width;
        out.height = layout.header.height;
        return true;
    }
#endif

    // Every chunk's CRC is checked (the image data's through the end of the stream), so
    // damaged data is found without the zlib stream's own checksum, which costs a pass
    // over every decoded byte.
    SpngCtx ctx(spng_ctx_new(SPNG_CTX_IGNORE_ADLER32));
    if (!ctx) return false;
    spng_set_image_limits(ctx.get(), kMaxImageSide, kMaxImageSide);
    spng_set_chunk_limits(ctx.get(), kMaxChunkBytes, kMaxChunkCacheBytes);
    const int given = layout.skipped ? spng_set_png_buffer(ctx.get(), layout.kept.data(), layout.kept.size())
                                     : spng_set_png_buffer(ctx.get(), data, layout.end);
    if (given != 0) return false;

    spng_ihdr ihdr{};
    if (spng_get_ihdr(ctx.get(), &ihdr) != 0) return false;
    if (ihdr.width != uint32_t(layout.header.width) || ihdr.height != uint32_t(layout.header.height)) return false;

    size_t rgba = 0;
    if (spng_decoded_image_size(ctx.get(), SPNG_FMT_RGBA8, &rgba) != 0 || rgba != layout.rgbaBytes) return false;

    pixels.resize(rgba);  // within its room if it has enough
    const bool decoded = ihdr.bit_depth == 16
                             ? decodeRounded(ctx.get(), layout, pixels.data())
                             : spng_decode_image(ctx.get(), pixels.data(), rgba, SPNG_FMT_RGBA8, SPNG_DECODE_TRNS) == 0;
    // The rest of the stream: the last image data chunk's checksum is only looked at
    // here, when the chunk after it is read.
    if (!decoded || spng_decode_chunks(ctx.get()) != 0) {
        pixels.clear();
        return false;
    }

    premultiply(pixels.data(), pixels.size());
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
