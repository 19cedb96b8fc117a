// The software renderer, textures and PNG files: where a picture is the behaviour,
// surfaces are compared with a tolerance and the actual picture and a diff are
// written to $FARM_TEST_OUT when they differ.
#include <gtest/gtest.h>
#include <pixman.h>
#include <spng.h>
#include <zlib.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <optional>
#include <random>
#include <string>
#include <vector>

#include "base/Log.h"
#include "io/FileUtils.h"
#include "render/Image.h"
#include "render/Renderer.h"
#include "render/Texture.h"
#include "support/pictures.h"

using namespace yard;

namespace {

// Stores the four bytes as given, with no blending and no premultiplying. Rows count from the top,
// and the caller keeps x and y inside the picture.
void put(Image& img, int x, int y, Color4B c) {
    uint8_t* p = img.row(y) + size_t(x) * 4;
    p[0] = c.r;
    p[1] = c.g;
    p[2] = c.b;
    p[3] = c.a;
}

// The counterpart of put: the raw premultiplied bytes at column x of row y, counted from the top.
Color4B at(const Image& img, int x, int y) {
    const uint8_t* p = img.row(y) + size_t(x) * 4;
    return {p[0], p[1], p[2], p[3]};
}

// An opaque picture whose every pixel is different, to see where each one lands.
Image pattern(int w, int h) {
    // Red carries the column and green the row, so pixel (2, 1) is (50, 30, 99). A wrong colour in
    // a failure message tells which source pixel landed there.
    Image img = test::solidPicture(w, h, {});
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) put(img, x, y, {uint8_t(10 + x * 20), uint8_t(10 + y * 20), 99, 255});
    return img;
}

std::string describe(Color4B c) {
    char buf[32];
    std::snprintf(buf, sizeof buf, "(%d,%d,%d,%d)", c.r, c.g, c.b, c.a);
    return buf;
}

// Binary mode keeps the bytes as they are. The stream is a temporary, so the file is closed, and
// complete, by the time the function returns.
void writeFile(const std::filesystem::path& p, const std::string& bytes) {
    std::ofstream(p, std::ios::binary).write(bytes.data(), std::streamsize(bytes.size()));
}

// Compares the surface with the expected colour of each pixel (x, y from the top).
// On failure saves <name>-actual.png, <name>-expected.png and <name>-diff.png.
void expectPicture(const Surface& s, const std::function<Color4B(int, int)>& expected, int tolerance,
                   const std::string& name) {
    const Image& actual = s.image();
    // The expected picture is filled in during the comparison, so it can be saved beside the
    // actual one if anything differs.
    Image want = test::solidPicture(actual.width, actual.height, {});
    Image diff = test::solidPicture(actual.width, actual.height, {0, 0, 0, 255});
    int bad = 0;
    std::string first;
    for (int y = 0; y < actual.height; ++y)
        for (int x = 0; x < actual.width; ++x) {
            Color4B e = expected(x, y), a = at(actual, x, y);
            put(want, x, y, e);
            // The channels are widened to int before the subtraction, so a negative difference
            // does not wrap. The worst of the four channels decides, alpha included.
            int d = std::max({std::abs(e.r - a.r), std::abs(e.g - a.g), std::abs(e.b - a.b), std::abs(e.a - a.a)});
            if (d > tolerance) {
                // Only the first mismatch is described; the others are just counted, so a wholly
                // wrong picture gives one readable message.
                if (bad++ == 0) {
                    char buf[96];
                    std::snprintf(buf, sizeof buf, "(%d,%d) is %s, expected %s", x, y, describe(a).c_str(),
                                  describe(e).c_str());
                    first = buf;
                }
                // Mismatches are red on black, with green rising by four times the difference: 10
                // gives 40, and from 64 on it is full, which shows as yellow.
                put(diff, x, y, {255, uint8_t(std::min(255, d * 4)), 0, 255});
            }
        }
    if (bad == 0) return;
    // A non-fatal failure, so the function goes on to save the pictures and the test goes on to
    // its next case.
    ADD_FAILURE() << name << ": " << bad << " pixels differ by more than " << tolerance << "; first at " << first;
    const char* out = std::getenv("FARM_TEST_OUT");
    // Without the variable nothing is written, and the message above is all there is.
    if (!out) return;
    std::filesystem::create_directories(out);
    std::filesystem::path dir(out);
    if (auto png = encodePng(actual)) writeFile(dir / (name + "-actual.png"), *png);
    if (auto png = encodePng(want)) writeFile(dir / (name + "-expected.png"), *png);
    if (auto png = encodePng(diff)) writeFile(dir / (name + "-diff.png"), *png);
}

// Every channel has to be within the tolerance, alpha as well as colour.
bool near(Color4B a, Color4B b, int tol) {
    return std::abs(a.r - b.r) <= tol && std::abs(a.g - b.g) <= tol && std::abs(a.b - b.b) <= tol &&
           std::abs(a.a - b.a) <= tol;
}

// A PNG written straight by libspng, for colour types our encoder never makes.
struct RawPng {
    uint8_t colorType, bitDepth;
    int width, height;
    // The samples as the PNG format lays them out for this colour type, row after row without
    // filter bytes. For indexed pictures these are palette indices.
    std::vector<uint8_t> rows;
    std::vector<spng_plte_entry> palette = {};
    // The alpha of palette entry i is at index i. Both lists may stay empty, and then the matching
    // chunk is not written.
    std::vector<uint8_t> paletteAlpha = {};
};

// libspng takes 16-bit samples in host byte order.
std::vector<uint8_t> samples16(std::initializer_list<uint16_t> values) {
    std::vector<uint8_t> bytes(values.size() * 2);
    std::memcpy(bytes.data(), std::data(values), bytes.size());
    return bytes;
}

std::string encodeRaw(const RawPng& raw) {
    spng_ctx* ctx = spng_ctx_new(SPNG_CTX_ENCODER);
    // libspng then collects the file in memory of its own, which is fetched after encoding.
    spng_set_option(ctx, SPNG_ENCODE_TO_BUFFER, 1);
    spng_ihdr ihdr{};
    ihdr.width = uint32_t(raw.width);
    ihdr.height = uint32_t(raw.height);
    ihdr.bit_depth = raw.bitDepth;
    ihdr.color_type = raw.colorType;
    spng_set_ihdr(ctx, &ihdr);
    if (!raw.palette.empty()) {
        spng_plte plte{};
        plte.n_entries = uint32_t(raw.palette.size());
        for (size_t i = 0; i < raw.palette.size(); ++i) plte.entries[i] = raw.palette[i];
        spng_set_plte(ctx, &plte);
    }
    // A palette's transparency refers to its entries by position, so it is set after the palette.
    if (!raw.paletteAlpha.empty()) {
        spng_trns trns{};
        trns.n_type3_entries = uint32_t(raw.paletteAlpha.size());
        for (size_t i = 0; i < raw.paletteAlpha.size(); ++i) trns.type3_alpha[i] = raw.paletteAlpha[i];
        spng_set_trns(ctx, &trns);
    }
    // SPNG_FMT_PNG says that the rows already have the format given in the header, so nothing is
    // converted. Finalizing also writes the closing chunk.
    int rc = spng_encode_image(ctx, raw.rows.data(), raw.rows.size(), SPNG_FMT_PNG, SPNG_ENCODE_FINALIZE);
    size_t len = 0;
    int err = 0;
    void* buf = spng_get_png_buffer(ctx, &len, &err);
    // Copied into a string before the buffer is freed. A failed encode gives an empty string,
    // which the caller has to check for.
    std::string out = rc == 0 && buf ? std::string(static_cast<char*>(buf), len) : std::string();
    // spng_get_png_buffer hands the buffer over to its caller, so freeing the context would not
    // release it.
    std::free(buf);
    spng_ctx_free(ctx);
    return out;
}

// The header of `png` rewritten to claim another size, with a valid checksum.
std::string withClaimedSize(std::string png, uint32_t w, uint32_t h) {
    auto be = [&](size_t off, uint32_t v) {
        for (int i = 0; i < 4; ++i) png[off + i] = char((v >> (24 - 8 * i)) & 0xff);
    };
    // The signature takes 8 bytes and the chunk's length and type 4 each, so the width is at 16,
    // the height at 20 and the checksum at 29.
    be(16, w);
    be(20, h);
    // The checksum covers the type and the 13 header bytes, 17 in all from offset 12. Without a
    // new one a reader could refuse the file for its checksum and never look at the size.
    be(29, uint32_t(crc32(0, reinterpret_cast<const Bytef*>(png.data() + 12), 17)));
    return png;
}

Affine translate(float x, float y) { return Affine::translation(x, y); }

// PNG files put together chunk by chunk, for damage no encoder makes.
std::string bigEndian(uint32_t v) { return {char(v >> 24), char(v >> 16), char(v >> 8), char(v)}; }

// A chunk is its length, its type, its data and a checksum. The length counts the data alone,
// while the checksum covers the type too. Inverting every bit makes a checksum that is certain to
// be wrong.
std::string pngChunk(const std::string& type, const std::string& data, bool badChecksum = false) {
    std::string body = type + data;
    uint32_t crc = uint32_t(crc32(0L, reinterpret_cast<const Bytef*>(body.data()), uInt(body.size())));
    return bigEndian(uint32_t(data.size())) + body + bigEndian(badChecksum ? ~crc : crc);
}

std::string deflated(const std::string& bytes) {
    // compress2 reads this as the room in the output and overwrites it with the length used, hence
    // the resize afterwards.
    uLongf size = compressBound(uLong(bytes.size()));
    std::string out(size, '\0');
    compress2(reinterpret_cast<Bytef*>(out.data()), &size, reinterpret_cast<const Bytef*>(bytes.data()),
              uLong(bytes.size()), 9);
    out.resize(size);
    return out;
}

// Describes a file to be put together by handPng. Nothing checks that the fields agree, so the
// header can claim a size that the rows do not fill.
struct HandPng {
    uint32_t width = 16, height = 16;
    uint8_t depth = 8, colour = 6, interlace = 0;
    std::string rows;    // filtered scanlines (filter 0 before each), not yet deflated
    int dataChunks = 1;  // the deflated rows split over this many IDAT chunks
    bool lastDataChunkBad = false;
    std::string before, after;  // chunks before the image data and after it
    bool ended = true;          // IEND
};

// Puts the chunks in file order: signature, header, the extra chunks before the data, the IDATs,
// the extra chunks after it, the end. Each chunk gets a fitting checksum unless it is the last
// IDAT and that one is to be bad.
std::string handPng(const HandPng& p) {
    std::string out = "\x89PNG\r\n\x1a\n";
    out += pngChunk("IHDR", bigEndian(p.width) + bigEndian(p.height) +
                                std::string{char(p.depth), char(p.colour), 0, 0, char(p.interlace)});
    out += p.before;
    const std::string data = deflated(p.rows);
    for (int i = 0; i < p.dataChunks; ++i) {
        // Cutting at i/n of the length leaves no gap and no overlap: 10 bytes in 3 chunks are cut
        // at 0, 3, 6 and 10. The parts joined again are the whole deflate stream.
        size_t from = data.size() * size_t(i) / size_t(p.dataChunks);
        size_t to = data.size() * size_t(i + 1) / size_t(p.dataChunks);
        out += pngChunk("IDAT", data.substr(from, to - from), p.lastDataChunkBad && i + 1 == p.dataChunks);
    }
    out += p.after;
    if (p.ended) out += pngChunk("IEND", "");
    return out;
}

// Scanlines of a w x h picture of `bytesPerPixel`, every byte from `byte(x, y, k)`.
std::string scanlines(int w, int h, int bytesPerPixel, const std::function<uint8_t(int, int, int)>& byte) {
    std::string rows;
    for (int y = 0; y < h; ++y) {
        // Each row starts with its filter byte. Zero means that the bytes are stored as they are,
        // so a 16 x 16 RGBA picture takes 16 * 65 = 1040 bytes.
        rows += '\0';
        for (int x = 0; x < w; ++x)
            for (int k = 0; k < bytesPerPixel; ++k) rows += char(byte(x, y, k));
    }
    return rows;
}

// The same pixels as seven Adam7 passes.
std::string interlacedScanlines(int w, int h, int bytesPerPixel, const std::function<uint8_t(int, int, int)>& byte) {
    // The first column and the column step of each pass, and below them the same for rows.
    // Together the seven passes visit every pixel once.
    static const int x0[7] = {0, 4, 0, 2, 0, 1, 0}, dx[7] = {8, 8, 4, 4, 2, 2, 1};
    static const int y0[7] = {0, 0, 4, 0, 2, 0, 1}, dy[7] = {8, 8, 8, 4, 4, 2, 2};
    std::string rows;
    for (int p = 0; p < 7; ++p) {
        // A pass that has no column inside the picture contributes nothing, not even filter bytes.
        // At width 4, for instance, the second pass starts outside. A pass without rows needs no
        // test, as its loop does not run.
        if (x0[p] >= w) continue;
        for (int y = y0[p]; y < h; y += dy[p]) {
            rows += '\0';
            for (int x = x0[p]; x < w; x += dx[p])
                for (int k = 0; k < bytesPerPixel; ++k) rows += char(byte(x, y, k));
        }
    }
    return rows;
}

// An opaque 16 x 16 RGBA picture whose pixels all differ, as a hand-made file.
HandPng handPicture() {
    HandPng p;
    // For x and y below 16 the red byte x * 16 + y takes each value from 0 to 255 once, so no two
    // pixels are alike. Alpha is 255, which leaves the colours unchanged by premultiplying.
    p.rows = scanlines(16, 16, 4, [](int x, int y, int k) { return k == 3 ? 255 : uint8_t(x * 16 + y + k * 50); });
    return p;
}

// A text chunk whose text inflates to `bytes` bytes.
std::string compressedText(const char* type, size_t bytes) {
    // The lengths are given because the texts contain zero bytes. For iTXt the keyword is followed
    // by the compression flag, the method, and an empty language and translated keyword; for other
    // types by the method alone.
    std::string head = std::string(type) == "iTXt" ? std::string("Comment\0\1\0\0\0", 12)
                                                   : std::string("Comment\0\0", 9);
    return pngChunk(type, head + deflated(std::string(bytes, 'a')));
}

}  // namespace

// ---- PNG files

TEST(Png, RoundTripKeepsPremultipliedPixelsExactly) {
    Image img = test::solidPicture(5, 3, {});
    put(img, 0, 0, {255, 0, 0, 255});
    put(img, 1, 0, {0, 0, 0, 0});
    // The file stores straight alpha, so every pixel is divided by its alpha on writing and
    // multiplied again on reading. The small alphas are the hard ones: 3 at alpha 7 becomes 109
    // and has to come back as 3.
    put(img, 2, 0, {100, 50, 25, 128});  // premultiplied half-transparent orange
    put(img, 3, 0, {1, 1, 1, 1});
    put(img, 4, 0, {3, 2, 0, 7});
    put(img, 0, 2, {0, 10, 200, 200});
    auto png = encodePng(img);
    ASSERT_TRUE(png);
    EXPECT_EQ(png->substr(1, 3), "PNG");
    auto back = decodePng(png->data(), png->size());
    ASSERT_TRUE(back);
    EXPECT_EQ(back->width, 5);
    EXPECT_EQ(back->height, 3);
    // Exact equality is possible because no colour here is above its alpha, so the straight value
    // has finer steps than the premultiplied one and rounding loses nothing.
    EXPECT_EQ(back->pixels, img.pixels);
}

TEST(Png, FileHoldsStraightAlpha) {
    Image img = test::solidPicture(1, 1, {100, 50, 25, 128});
    auto png = encodePng(img);
    ASSERT_TRUE(png);
    // Read with libspng directly, since decodePng would premultiply again and hide what the file
    // holds.
    spng_ctx* ctx = spng_ctx_new(0);
    spng_set_png_buffer(ctx, png->data(), png->size());
    uint8_t px[4] = {};
    ASSERT_EQ(spng_decode_image(ctx, px, 4, SPNG_FMT_RGBA8, 0), 0);
    spng_ctx_free(ctx);
    // 100 * 255 / 128 is 199.2, and the other two come to 99.6 and 49.8, rounded to 100 and 50.
    EXPECT_EQ(px[0], 199);
    EXPECT_EQ(px[1], 100);
    EXPECT_EQ(px[2], 50);
    EXPECT_EQ(px[3], 128);
}

TEST(Png, DecodesEveryColourTypeToPremultipliedRgba) {
    struct Case {
        const char* what;
        RawPng png;
        Color4B first, second;
    };
    // Expected colours are premultiplied: grey 200 at alpha 51 is 40, and 16-bit 0x8000 becomes
    // 128, which at alpha 128 is 64. The palette picture uses entry 1 first, yellow at alpha 102,
    // so its order differs from the palette's.
    const Case cases[] = {
        {"grey", {SPNG_COLOR_TYPE_GRAYSCALE, 8, 2, 1, {0, 200}}, {0, 0, 0, 255}, {200, 200, 200, 255}},
        {"grey and alpha",
         {SPNG_COLOR_TYPE_GRAYSCALE_ALPHA, 8, 2, 1, {200, 255, 200, 51}},
         {200, 200, 200, 255},
         {40, 40, 40, 51}},
        {"rgb", {SPNG_COLOR_TYPE_TRUECOLOR, 8, 2, 1, {255, 0, 0, 1, 2, 3}}, {255, 0, 0, 255}, {1, 2, 3, 255}},
        {"rgba",
         {SPNG_COLOR_TYPE_TRUECOLOR_ALPHA, 8, 2, 1, {200, 100, 50, 128, 9, 9, 9, 0}},
         {100, 50, 25, 128},
         {0, 0, 0, 0}},
        {"rgba 16 bit",
         {SPNG_COLOR_TYPE_TRUECOLOR_ALPHA, 16, 2, 1, samples16({0xffff, 0, 0, 0xffff, 0x8000, 0x8000, 0x8000, 0x8000})},
         {255, 0, 0, 255},
         {64, 64, 64, 128}},
        {"palette with transparency",
         {SPNG_COLOR_TYPE_INDEXED, 8, 2, 1, {1, 0}, {{10, 20, 30, 0}, {255, 255, 0, 0}}, {255, 102}},
         {102, 102, 0, 102},
         {10, 20, 30, 255}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        std::string bytes = encodeRaw(c.png);
        // An empty string means that the test's own encoder failed, which would otherwise look
        // like a fault of the decoder.
        ASSERT_FALSE(bytes.empty());
        auto img = decodePng(bytes.data(), bytes.size());
        ASSERT_TRUE(img);
        ASSERT_EQ(img->width, 2);
        // One step of tolerance leaves room for different rounding when colours are scaled by
        // alpha.
        EXPECT_TRUE(near(at(*img, 0, 0), c.first, 1)) << describe(at(*img, 0, 0));
        EXPECT_TRUE(near(at(*img, 1, 0), c.second, 1)) << describe(at(*img, 1, 0));
    }
}

TEST(Png, BadBytesFailCleanly) {
    Image noise = test::solidPicture(64, 64, {});
    // Varied bytes compress poorly, so the pixel data makes up nearly the whole file and its
    // middle lies within that data.
    for (size_t i = 0; i < noise.pixels.size(); ++i) noise.pixels[i] = uint8_t(i * 7919 % 251);
    // Full alpha makes the noise valid premultiplied colour, in which no channel may exceed the
    // alpha.
    for (size_t i = 3; i < noise.pixels.size(); i += 4) noise.pixels[i] = 255;
    std::string good = *encodePng(noise);
    std::string flipped = good;
    flipped[good.size() / 2] ^= 0x55;  // inside the compressed pixels: checksum fails

    struct Case {
        const char* what;
        std::string bytes;
    };
    // 33 bytes are the signature and the complete header chunk, 8 + 25. The files with a false
    // size have a valid header checksum, so the size itself, or the data that does not fill it,
    // has to be the ground for refusal.
    const Case cases[] = {
        {"empty", ""},
        {"text", "this is not a picture at all, only words"},
        {"signature only", good.substr(0, 8)},
        {"header only", good.substr(0, 33)},
        {"cut in the pixels", good.substr(0, good.size() / 2)},
        {"damaged pixels", flipped},
        {"claims to be too wide", withClaimedSize(good, 100000, 64)},
        {"claims to be too tall", withClaimedSize(good, 64, 9000)},
        {"claims a zero width", withClaimedSize(good, 0, 64)},
        {"claims more rows than it has", withClaimedSize(good, 64, 4000)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_FALSE(decodePng(c.bytes.data(), c.bytes.size()));
    }
    // A null pointer with a length is refused and not read.
    EXPECT_FALSE(decodePng(nullptr, 10));
    // The undamaged file decodes, so the refusals above are due to the damage and not to the
    // picture.
    EXPECT_TRUE(decodePng(good.data(), good.size()));
    EXPECT_FALSE(encodePng(Image{}));
}

// A file whose data does not check is refused, even when only the checksum read
// after the image (the last IDAT's) is wrong; no pixel memory goes to a file that
// cannot hold its picture.
// What libspng itself makes of a file, premultiplied as decodePng premultiplies.
std::optional<std::vector<uint8_t>> spngPixels(const std::string& png) {
    spng_ctx* ctx = spng_ctx_new(0);
    spng_set_png_buffer(ctx, png.data(), png.size());
    size_t size = 0;
    std::vector<uint8_t> px;
    // The size comes from the header. If it cannot be had, the steps below are skipped, the
    // context is still freed, and the caller gets nothing.
    bool ok = spng_decoded_image_size(ctx, SPNG_FMT_RGBA8, &size) == 0;
    if (ok) px.resize(size);
    // SPNG_DECODE_TRNS makes libspng apply the transparency chunk; without it such pixels would
    // come out opaque.
    ok = ok && spng_decode_image(ctx, px.data(), size, SPNG_FMT_RGBA8, SPNG_DECODE_TRNS) == 0;
    spng_ctx_free(ctx);
    if (!ok) return std::nullopt;
    for (size_t i = 0; i < px.size(); i += 4)
        for (int k = 0; k < 3; ++k) {
            // A rounded division by 255 done with shifts: 200 at alpha 128 gives t = 25728, t >> 8
            // is 100, and 25828 >> 8 is 100.
            const unsigned t = px[i + k] * px[i + 3] + 128u;
            px[i + k] = uint8_t((t + (t >> 8)) >> 8);
        }
    return px;
}

// Every row filter (the first row's included, whose row above is nothing), odd and even
// widths, RGB and RGBA, with and without a transparency chunk: the same pixels as
// libspng's own decode, whichever way decodePng takes.
TEST(Png, EveryFilterDecodesAsLibspngDoes) {
    // A fixed seed, so a failing size and filter can be run again with the same bytes.
    std::mt19937 rng(5);
    for (uint8_t colour : {uint8_t(2), uint8_t(6)})
        for (int w : {1, 2, 3, 7, 64})
            for (int h : {1, 2, 9}) {
                const int bpp = colour == 6 ? 4 : 3;
                HandPng p;
                p.width = uint32_t(w);
                p.height = uint32_t(h);
                p.colour = colour;
                // The taller pictures are split over two IDAT chunks, so the decoder has to carry
                // on across the border between them.
                p.dataChunks = h > 2 ? 2 : 1;
                for (int y = 0; y < h; ++y) {
                    // Nine-row pictures alternate between filter 0 and filter 4. In the others the
                    // filter moves on with the row and the width, so that the widths between them
                    // start a picture with each of filters 1 to 4.
                    p.rows += char(h == 9 ? y % 2 * 4 : (y + w) % 5);
                    // Pictures of small values under plain and Paeth rows as well: the Paeth
                    // filter's ties between neighbours.
                    for (int i = 0; i < w * bpp; ++i) p.rows += char(rng() & (h == 9 ? 3 : 0xff));
                }
                // The key names the one colour (7, 8, 9) as transparent, as three 16-bit samples.
                // PNG allows no such chunk beside an alpha channel, so for RGBA both rounds use
                // the same file.
                for (bool keyed : {false, true}) {
                    SCOPED_TRACE(std::to_string(colour) + " " + std::to_string(w) + "x" + std::to_string(h) +
                                 (keyed ? " with tRNS" : ""));
                    HandPng q = p;
                    if (keyed && colour == 2) q.before = pngChunk("tRNS", std::string{0, 7, 0, 8, 0, 9});
                    const std::string png = handPng(q);
                    auto ours = decodePng(png.data(), png.size());
                    auto theirs = spngPixels(png);
                    // Both decoders have to accept the file before their pixels are compared.
                    ASSERT_TRUE(ours && theirs);
                    EXPECT_TRUE(ours->pixels == *theirs);
                }
            }
    HandPng bad = handPicture();
    // The first byte of the rows is the first row's filter, and PNG defines 0 to 4. The data is
    // deflated after this change, so its checksums are right and the filter is the only thing
    // wrong.
    bad.rows[0] = 5;  // no such filter
    const std::string png = handPng(bad);
    EXPECT_FALSE(decodePng(png.data(), png.size()));
}

TEST(Png, DataThatDoesNotCheckIsRefused) {
    const std::string good = handPng(handPicture());
    // The unchanged picture has to decode, or the refusals below would prove nothing.
    ASSERT_TRUE(decodePng(good.data(), good.size()));
    struct Case {
        const char* what;
        // Each case spoils a fresh copy of the good picture in one respect.
        std::function<void(HandPng&)> change;
        bool reservesNothing;  // found before any pixel memory is reserved
    };
    // The row cut off is 65 bytes: the filter byte and 16 pixels of 4. "CRIT" begins with a
    // capital, which in PNG marks a chunk that a decoder must understand to show the picture.
    const Case cases[] = {
        {"the only IDAT's checksum wrong", [](HandPng& p) { p.lastDataChunkBad = true; }, false},
        {"the last of three IDATs' checksum wrong",
         [](HandPng& p) {
             p.dataChunks = 3;
             p.lastDataChunkBad = true;
         },
         false},
        {"a text chunk after the image data damaged",
         [](HandPng& p) { p.after = pngChunk("tEXt", std::string("Comment\0hen", 11), true); }, true},
        {"a text chunk before it damaged",
         [](HandPng& p) { p.before = pngChunk("tEXt", std::string("Comment\0hen", 11), true); }, true},
        {"no IEND", [](HandPng& p) { p.ended = false; }, true},
        {"a row short", [](HandPng& p) { p.rows.resize(p.rows.size() - 65); }, false},
        {"an unknown critical chunk", [](HandPng& p) { p.before = pngChunk("CRIT", "x"); }, false},
        // 8192 x 8192 (256 MiB decoded) from a file of about 60 bytes.
        {"8192 x 8192 claimed",
         [](HandPng& p) {
             p.width = p.height = 8192;
             // A thousand zero bytes deflate to almost nothing, so the file is tiny while its
             // header asks for 8192 rows of 32769 bytes.
             p.rows = std::string(1000, '\0');
         },
         true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        HandPng p = handPicture();
        c.change(p);
        const std::string bytes = handPng(p);
        // The header is good in every case. What fails is the data behind it.
        EXPECT_TRUE(readPngHeader(bytes.data(), bytes.size()));
        EXPECT_FALSE(decodePng(bytes.data(), bytes.size()));
        Image out;
        EXPECT_FALSE(decodePngInto(bytes.data(), bytes.size(), out));
        // A failed decode leaves no half-filled picture behind in the caller's image.
        EXPECT_TRUE(out.pixels.empty());
        if (c.reservesNothing) {
            // A vector that was merely cleared keeps its capacity, so zero here tells more than
            // emptiness does: the file was turned down before its pixels were given room.
            EXPECT_EQ(out.pixels.capacity(), 0u);
        }
    }
    const std::string forged = [] {
        HandPng p;
        p.width = p.height = 8192;
        p.rows = std::string(1000, '\0');
        return handPng(p);
    }();
    EXPECT_LT(forged.size(), 100u);
    // Deflate cannot expand fewer than a hundred bytes to 256 MiB, so the claim can be rejected
    // from the size of the file, before anything is inflated.
    EXPECT_FALSE(pngBytesToReserve(forged.data(), forged.size()));
    // The picture, or its filtered rows where they are inflated in its memory (a byte more a row).
    const size_t room = pngBytesToReserve(good.data(), good.size()).value_or(0);
    EXPECT_TRUE(room == 16 * 16 * 4 || room == 16 * (16 * 4 + 1)) << room;
}

// Text, profiles and chunks of nobody's are never read: over any limit, they are
// skipped and the picture decodes as without them.
TEST(Png, AncillaryChunksOverTheLimitsAreSkipped) {
    const std::string plain = handPng(handPicture());
    // The picture without any extra chunks is the reference for every case.
    const Image want = *decodePng(plain.data(), plain.size());
    // A profile chunk holds a name, a zero byte, the compression method and then the deflated
    // profile. Nine MiB of one letter pack into a small chunk.
    std::string profile = pngChunk("iCCP", std::string("icc\0\0", 5) + deflated(std::string(9 << 20, 'p')));
    struct Case {
        const char* what;
        std::string before, after;
    };
    // The names all begin with a small letter, which in PNG marks chunks that a decoder may pass
    // over. They stand before the image data, after it, or on both sides, and some are large in
    // the file while others grow only when inflated.
    const Case cases[] = {
        {"zTXt inflating to 9 MiB", compressedText("zTXt", 9 << 20), ""},
        {"the same after the image data", "", compressedText("zTXt", 9 << 20)},
        {"iTXt inflating to 9 MiB", compressedText("iTXt", 9 << 20), ""},
        {"tEXt of 17 MiB", pngChunk("tEXt", "Comment" + std::string(1, '\0') + std::string(17 << 20, 't')), ""},
        {"a colour profile inflating to 9 MiB", profile, ""},
        {"a chunk of nobody's", pngChunk("prVt", std::string(100, '\x7f')), pngChunk("zzZz", "")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        HandPng p = handPicture();
        p.before = c.before;
        p.after = c.after;
        const std::string bytes = handPng(p);
        auto img = decodePng(bytes.data(), bytes.size());
        ASSERT_TRUE(img);
        EXPECT_EQ(img->pixels, want.pixels);
    }
}

// 16-bit samples come out as the nearest 8-bit value (v / 257 rounded), interlaced
// or not; dropping the low byte would give the second column.
TEST(Png, SixteenBitSamplesAreRounded) {
    struct Case {
        uint16_t sample;
        uint8_t rounded, truncated;
    };
    // 0x0081 is 129, and 129 / 257 is 0.502, so it rounds to 1. 0x8100 is 33024 and gives 128.498,
    // so it rounds to 128, although its high byte is 129: rounding can end up below truncation as
    // well as above it.
    const Case cases[] = {
        {0x0080, 0, 0},     {0x0081, 1, 0},     {0x01ff, 2, 1},     {0x8100, 128, 129},
        {0xfe00, 253, 254}, {0xff00, 254, 255}, {0xffff, 255, 255},
    };
    const int n = int(std::size(cases));
    // Grey 16-bit, 13 x 11 so every pass of the interlaced form has an odd shape.
    auto sample = [&](int x, int y) { return cases[(x + y * 13) % n].sample; };
    // PNG stores 16-bit samples with the high byte first.
    auto byte = [&](int x, int y, int k) { return uint8_t(k == 0 ? sample(x, y) >> 8 : sample(x, y) & 0xff); };
    for (int interlace : {0, 1}) {
        SCOPED_TRACE(interlace ? "interlaced" : "not interlaced");
        HandPng p;
        p.width = 13;
        p.height = 11;
        p.depth = 16;
        p.colour = 0;
        p.interlace = uint8_t(interlace);
        // Both forms hold the same pixels, two bytes each, and differ in their order in the file,
        // so one set of expected values serves both.
        p.rows = interlace ? interlacedScanlines(13, 11, 2, byte) : scanlines(13, 11, 2, byte);
        const std::string bytes = handPng(p);
        auto img = decodePng(bytes.data(), bytes.size());
        ASSERT_TRUE(img);
        for (int y = 0; y < 11; ++y)
            for (int x = 0; x < 13; ++x) {
                const Case& c = cases[(x + y * 13) % n];
                // Grey spreads to three equal channels with full alpha. The assertion stops at the
                // first wrong pixel.
                ASSERT_EQ(at(*img, x, y), Color4B(c.rounded, c.rounded, c.rounded, 255))
                    << x << "," << y << " from " << c.sample << ", truncated " << int(c.truncated);
            }
    }
}

// ---- Textures and the cache

struct TextureCacheTest : ::testing::Test {
    std::filesystem::path dir;
    std::vector<std::string> warnings;
    // The search paths belong to a shared object that outlives the test, so they are kept here and
    // put back at the end.
    std::vector<std::string> savedSearch;

    void SetUp() override {
        // The process id and the test name keep tests that run at the same time out of each
        // other's directories.
        dir = std::filesystem::temp_directory_path() /
              ("farm-render-" + std::to_string(::getpid()) + "-" +
               ::testing::UnitTest::GetInstance()->current_test_info()->name());
        std::filesystem::create_directories(dir);
        savedSearch = FileUtils::shared().searchPaths();
        FileUtils::shared().setSearchPaths({dir.string()});
        // The cache is shared by all tests in the process. A picture cached under the same name
        // earlier would be returned in place of the file written here.
        TextureCache::shared().clear();
        // The sink keeps a pointer to this fixture, so it has to be taken out before the fixture
        // goes away. Only warnings are collected.
        setLogSink([this](LogLevel level, const std::string& text) {
            if (level == LogLevel::Warning) warnings.push_back(text);
        });
    }
    void TearDown() override {
        // The sink goes first, while the list it writes to still exists.
        setLogSink(nullptr);
        TextureCache::shared().clear();
        FileUtils::shared().setSearchPaths(savedSearch);
        std::filesystem::remove_all(dir);
    }
};

TEST_F(TextureCacheTest, DecodesEachPictureOnce) {
    writeFile(dir / "hen.png", *encodePng(pattern(3, 2)));
    // The counter runs on over the life of the cache, so the test looks at the increase.
    size_t before = TextureCache::shared().decodedCount();
    auto a = TextureCache::shared().load("hen.png");
    auto b = TextureCache::shared().load("hen.png");
    // A full path has to lead to the same cache entry as the bare name found through the search
    // paths.
    auto c = TextureCache::shared().loadPath((dir / "hen.png").string());
    ASSERT_TRUE(a);
    EXPECT_EQ(a, b);
    EXPECT_EQ(a, c);
    EXPECT_EQ(TextureCache::shared().decodedCount(), before + 1);
    EXPECT_EQ(a->width(), 3);
    EXPECT_EQ(a->height(), 2);
    // Column 2 of row 1 is the last pixel of the 3 x 2 picture. Columns 3 and -1 lie outside and
    // read as transparent.
    EXPECT_EQ(a->alphaAt(2, 1), 255);
    EXPECT_EQ(a->alphaAt(3, 0), 0);
    EXPECT_EQ(a->alphaAt(-1, 0), 0);
    EXPECT_TRUE(warnings.empty());
}

TEST_F(TextureCacheTest, MissingOrBadPictureWarnsOnceNamingIt) {
    // The file begins with a good signature, so the decoder gets past it and fails at the header.
    writeFile(dir / "broken.png", "\x89PNG\r\n\x1a\n but nothing after");
    for (const char* name : {"nowhere.png", "broken.png"}) {
        SCOPED_TRACE(name);
        warnings.clear();
        EXPECT_EQ(TextureCache::shared().load(name), nullptr);
        // The second load fails silently: a failure is remembered, so a picture asked for again
        // and again does not fill the log.
        EXPECT_EQ(TextureCache::shared().load(name), nullptr);
        ASSERT_EQ(warnings.size(), 1u);
        EXPECT_NE(warnings[0].find(name), std::string::npos) << warnings[0];
    }
}

// A file whose header is fine but whose data is not keeps the header's size for
// layout, and no pixels: nothing drawn, no memory, one warning.
TEST_F(TextureCacheTest, PictureWhoseDataIsBadKeepsItsSizeButNoMemory) {
    struct Case {
        const char* name;
        HandPng png;
    };
    // Three ways to be bad behind a good header: data far too small for the claimed size, a wrong
    // checksum on the last data chunk, and no closing chunk.
    HandPng forged, badLast = handPicture(), cut = handPicture();
    forged.width = forged.height = 8192;
    forged.rows = std::string(1000, '\0');
    badLast.lastDataChunkBad = true;
    cut.ended = false;
    const Case cases[] = {{"forged.png", forged}, {"bad-last-checksum.png", badLast}, {"no-end.png", cut}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        writeFile(dir / c.name, handPng(c.png));
        warnings.clear();
        auto tex = TextureCache::shared().load(c.name);
        // Unlike a file with a broken header, this one gives a texture, so layout that depends on
        // its size still works.
        ASSERT_TRUE(tex);
        TextureCache::shared().settle();
        EXPECT_EQ(tex->width(), int(c.png.width));
        EXPECT_EQ(tex->height(), int(c.png.height));
        // Capacity, not size, shows that no memory is held for the pixels.
        EXPECT_EQ(tex->image().pixels.capacity(), 0u);
        EXPECT_EQ(tex->pixman(), nullptr);
        EXPECT_TRUE(tex->visibleRect().empty());
        EXPECT_TRUE(tex->opaqueRows().empty());
        EXPECT_EQ(tex->alphaAt(1, 1), 0);
        // The whole cache holds nothing, which can be asked only because it is emptied after each
        // case.
        EXPECT_EQ(TextureCache::shared().heldBytes(), 0u);
        ASSERT_EQ(warnings.size(), 1u);
        EXPECT_NE(warnings[0].find(c.name), std::string::npos) << warnings[0];

        Surface s(8, 8, Rect(0, 0, 8, 8));
        Renderer r;
        r.pushTarget(&s);
        // Drawing a texture without pixels is allowed and leaves the surface as it was.
        r.drawTexture(*tex, Rect(0, 0, tex->size().width, tex->size().height), Rect(0, 0, 8, 8), Affine::identity(),
                      {255, 255, 255, 255}, BlendFunc::normal());
        EXPECT_EQ(s.pixel(4, 4), Color4B());
        TextureCache::shared().clear();
    }
}

TEST_F(TextureCacheTest, PictureFromMemoryIsKeptUnderItsKey) {
    auto t = TextureCache::shared().add("smoke#embedded", test::solidPicture(4, 4, {9, 9, 9, 9}));
    ASSERT_TRUE(t);
    // No file of this name was written to the search directory, so the texture has to come from
    // the cache under its key.
    EXPECT_EQ(TextureCache::shared().load("smoke#embedded"), t);
    // An empty image makes no texture, and the caller has to expect null.
    EXPECT_EQ(TextureCache::shared().add("empty", Image{}), nullptr);
}

// ---- Surfaces

TEST(Surface, ClearPremultipliesAndReadsFromTheBottom) {
    Surface s(4, 3, Rect(0, 0, 4, 3));
    // The colour is given with straight alpha and stored premultiplied: 200 * 128 / 255 is 100.
    s.clear({200, 100, 0, 128});
    EXPECT_EQ(s.pixel(0, 0), Color4B(100, 50, 0, 128));
    EXPECT_EQ(s.pixel(3, 2), Color4B(100, 50, 0, 128));
    // The first column and the first row past the edge, and a negative one, read as transparent
    // black.
    EXPECT_EQ(s.pixel(4, 0), Color4B());
    EXPECT_EQ(s.pixel(0, 3), Color4B());
    EXPECT_EQ(s.pixel(-1, 0), Color4B());

    // Unit (0, 0) is the bottom-left pixel, which is the last row of the image.
    Renderer r;
    r.pushTarget(&s);
    r.fillRect(Rect(0, 0, 1, 1), Affine::identity(), {0, 255, 0, 255}, BlendFunc::normal());
    EXPECT_EQ(s.pixel(0, 0), Color4B(0, 255, 0, 255));
    // Row 2 is the last of the image's three rows. Surface coordinates count up from the bottom,
    // image rows down from the top.
    EXPECT_EQ(at(s.image(), 0, 2), Color4B(0, 255, 0, 255));
    EXPECT_EQ(s.pixel(0, 2), Color4B(100, 50, 0, 128));
}

TEST(Surface, ViewIsStretchedOverThePixels) {
    // Eight units by eight over four pixels by four, starting at unit (2, 2).
    Surface s(4, 4, Rect(2, 2, 8, 8));
    // Units go up and pixel rows go down, so the view's lower left corner (2, 2) lands at pixel
    // (0, 4) and its upper right one at (4, 0). Each pixel is two units wide.
    Affine m = s.unitsToPixels();
    Vec2 bottomLeft = m.apply({2, 2}), topRight = m.apply({10, 10});
    EXPECT_FLOAT_EQ(bottomLeft.x, 0);
    EXPECT_FLOAT_EQ(bottomLeft.y, 4);
    EXPECT_FLOAT_EQ(topRight.x, 4);
    EXPECT_FLOAT_EQ(topRight.y, 0);

    Renderer r;
    r.pushTarget(&s);
    // Four units by four from the corner of the view cover two pixels by two, at the bottom left
    // of the image.
    r.fillRect(Rect(2, 2, 4, 4), Affine::identity(), {255, 255, 255, 255}, BlendFunc::normal());
    expectPicture(
        s, [](int x, int y) { return x < 2 && y >= 2 ? Color4B(255, 255, 255, 255) : Color4B(); }, 0, "view-stretch");
}

TEST(Renderer, TargetsFormAStackAndDrawsAreCounted) {
    Surface a(2, 2, Rect(0, 0, 2, 2)), b(2, 2, Rect(0, 0, 2, 2));
    Renderer r;
    EXPECT_EQ(r.target(), nullptr);
    // Without a target the draw has nowhere to go: it does nothing and is not counted.
    r.fillRect(Rect(0, 0, 2, 2), Affine::identity(), {255, 0, 0, 255}, BlendFunc::normal());
    EXPECT_EQ(r.drawCalls(), 0u);
    r.pushTarget(&a);
    r.pushTarget(&b);
    r.fillRect(Rect(0, 0, 2, 2), Affine::identity(), {255, 0, 0, 255}, BlendFunc::normal());
    r.popTarget();
    r.fillRect(Rect(0, 0, 1, 1), Affine::identity(), {0, 0, 255, 255}, BlendFunc::normal());
    EXPECT_EQ(r.target(), &a);
    EXPECT_EQ(b.pixel(1, 1), Color4B(255, 0, 0, 255));
    // This pixel is outside the small blue square, so red here would mean that the first draw had
    // also reached the lower target.
    EXPECT_EQ(a.pixel(1, 1), Color4B());
    EXPECT_EQ(a.pixel(0, 0), Color4B(0, 0, 255, 255));
    // One draw into each surface; the counter belongs to the renderer and runs over all targets.
    EXPECT_EQ(r.drawCalls(), 2u);
    r.resetCounters();
    EXPECT_EQ(r.drawCalls(), 0u);
    r.popTarget();
    r.popTarget();  // popping an empty stack is harmless
    EXPECT_EQ(r.target(), nullptr);
}

// ---- Placement and filtering

TEST(Renderer, PictureAtScaleOneOnWholeUnitsLandsPixelForPixel) {
    Texture tex(pattern(7, 5));
    Surface s(32, 32, Rect(0, 0, 32, 32));
    Renderer r;
    r.pushTarget(&s);
    // The quad covers units x 10..17, y 20..25; its top row is pixel row 32 - 25 = 7.
    r.drawTexture(tex, Rect(0, 0, 7, 5), Rect(0, 0, 7, 5), translate(10, 20), {255, 255, 255, 255},
                  BlendFunc::normal());
    const Image& p = tex.image();
    // Zero tolerance: at scale one on whole units every pixel has to be an exact copy, with no
    // filtering between neighbours.
    expectPicture(
        s, [&](int x, int y) { return x >= 10 && x < 17 && y >= 7 && y < 12 ? at(p, x - 10, y - 7) : Color4B(); }, 0,
        "scale-one");
}

TEST(Renderer, RegionOfATextureDoesNotBleedItsNeighbours) {
    // A 2 × 2 green region inside a red picture, drawn four times larger.
    Image atlas = test::solidPicture(6, 6, {255, 0, 0, 255});
    for (int y = 2; y < 4; ++y)
        for (int x = 2; x < 4; ++x) put(atlas, x, y, {0, 255, 0, 255});
    Texture tex(std::move(atlas));
    Surface s(12, 12, Rect(0, 0, 12, 12));
    Renderer r;
    r.pushTarget(&s);
    // Enlarging by four makes the filter look beyond the outermost green pixels. It has to stop at
    // the edge of the region, as any red taken in would show at zero tolerance.
    r.drawTexture(tex, Rect(2, 2, 2, 2), Rect(0, 0, 8, 8), translate(2, 2), {255, 255, 255, 255}, BlendFunc::normal());
    expectPicture(
        s, [](int x, int y) { return x >= 2 && x < 10 && y >= 2 && y < 10 ? Color4B(0, 255, 0, 255) : Color4B(); }, 0,
        "region");
}

TEST(Renderer, BilinearAtScaleTwo) {
    // Black and white pixels side by side, twice as large: a ramp between them.
    Image img = test::solidPicture(2, 1, {0, 0, 0, 255});
    put(img, 1, 0, {255, 255, 255, 255});
    Texture tex(std::move(img));
    Surface s(4, 2, Rect(0, 0, 4, 2));
    Renderer r;
    r.pushTarget(&s);
    r.drawTexture(tex, Rect(0, 0, 2, 1), Rect(0, 0, 4, 2), Affine::identity(), {255, 255, 255, 255},
                  BlendFunc::normal());
    // The four pixel centres fall at 0.25, 0.75, 1.25 and 1.75 in the picture, whose own centres
    // are at 0.5 and 1.5. The outer two are clamped to the edge colour; the inner ones mix a
    // quarter and three quarters of white, 64 and 191.
    const uint8_t ramp[4] = {0, 64, 191, 255};
    expectPicture(
        s, [&](int x, int) { return Color4B(ramp[x], ramp[x], ramp[x], 255); }, 2, "bilinear");
}

TEST(Renderer, FlipMirrorsInsideTheQuad) {
    Texture tex(pattern(2, 2));
    const Image& p = tex.image();
    struct Case {
        bool x, y;
    };
    for (Case c : {Case{false, false}, Case{true, false}, Case{false, true}, Case{true, true}}) {
        SCOPED_TRACE(std::string("flip x ") + (c.x ? "on" : "off") + ", y " + (c.y ? "on" : "off"));
        Surface s(4, 4, Rect(0, 0, 4, 4));
        Renderer r;
        r.pushTarget(&s);
        // The quad keeps its place whichever flip is set; only the picture inside it is mirrored.
        r.drawTexture(tex, Rect(0, 0, 2, 2), Rect(0, 0, 2, 2), translate(1, 1), {255, 255, 255, 255},
                      BlendFunc::normal(), c.x, c.y);
        expectPicture(
            s,
            [&](int x, int y) {
                if (x < 1 || x > 2 || y < 1 || y > 2) return Color4B();
                // The quad covers pixels 1 and 2. Unflipped, x = 1 shows column 0; flipped, 2 - x
                // makes it show column 1. Rows work the same way.
                int u = c.x ? 2 - x : x - 1, v = c.y ? 2 - y : y - 1;
                return at(p, u, v);
            },
            0, std::string("flip") + (c.x ? "X" : "") + (c.y ? "Y" : ""));
    }
}

TEST(Renderer, QuarterTurnMapsTheCorners) {
    // Clockwise by 90° in y-up units: (x, y) -> (y, -x), then moved back into view.
    Texture tex(pattern(3, 2));
    const Image& p = tex.image();
    Surface s(8, 8, Rect(0, 0, 8, 8));
    Renderer r;
    r.pushTarget(&s);
    // x becomes a*x + c*y + tx and y becomes b*x + d*y + ty, here y + 2 and 6 - x. The picture's
    // top left corner, local (0, 2), goes to (4, 6).
    Affine turn{0, -1, 1, 0, 2, 6};  // a=cos, b=-sin, c=sin, d=cos at 90°
    r.drawTexture(tex, Rect(0, 0, 3, 2), Rect(0, 0, 3, 2), turn, {255, 255, 255, 255}, BlendFunc::normal());
    // Local (0..3, 0..2) goes to units x 2..4, y 3..6; the picture's top-left pixel
    // (local top-left) now sits at the top-right.
    EXPECT_EQ(s.pixel(3, 5), at(p, 0, 0));  // top-left -> top-right
    EXPECT_EQ(s.pixel(3, 3), at(p, 2, 0));  // top-right -> bottom-right
    EXPECT_EQ(s.pixel(2, 3), at(p, 2, 1));  // bottom-right -> bottom-left
    EXPECT_EQ(s.pixel(2, 5), at(p, 0, 1));  // bottom-left -> top-left
    // The pixels just outside the turned quad, to the right, to the left and above, stay empty, so
    // it has the right size and no extra edge.
    EXPECT_EQ(s.pixel(4, 4), Color4B());
    EXPECT_EQ(s.pixel(1, 4), Color4B());
    EXPECT_EQ(s.pixel(2, 6), Color4B());
}

TEST(Renderer, TurnedPictureKeepsItsShape) {
    Texture tex(test::solidPicture(20, 20, {255, 255, 255, 255}));
    Surface s(40, 40, Rect(0, 0, 40, 40));
    Renderer r;
    r.pushTarget(&s);
    float c = std::cos(degToRad(45)), sn = std::sin(degToRad(45));
    Affine turn{c, -sn, sn, c, 20, 20};
    // The quad is centred on the origin, so the turn goes round the picture's middle, and the
    // translation then puts that middle at (20, 20).
    r.drawTexture(tex, Rect(0, 0, 20, 20), Rect(-10, -10, 20, 20), turn, {255, 255, 255, 255}, BlendFunc::normal());
    // A diamond of half-diagonal 14.1 around (20, 20); its soft edge is not checked.
    expectPicture(
        s,
        [&](int x, int y) {
            // The sum of the two distances is constant along the edge of a diamond. Adding 0.5
            // measures from the pixel's centre.
            double d = std::fabs(x + 0.5 - 20) + std::fabs(y + 0.5 - 20);
            if (d < 12.5) return Color4B(255, 255, 255, 255);
            if (d > 15.5) return Color4B();
            // In the band round the edge the surface is compared with itself, which always
            // matches; this is how the soft edge is left out.
            return at(s.image(), x, y);
        },
        0, "turned");
}

TEST(Renderer, TurnedPicturesMatchPixmansBilinearFiltering) {
    // Turned pictures take the renderer's own bilinear walk; pixman's general path
    // over the same bytes is the reference, edges and all.
    Image img = test::solidPicture(24, 20, {});
    for (int y = 0; y < 20; ++y)
        for (int x = 0; x < 24; ++x) {
            double d = std::hypot((x + 0.5 - 12) / 12, (y + 0.5 - 10) / 10);
            // An oval that is opaque up to about 0.72 of the way to the edge and fades to nothing
            // at 1.05, so the picture has soft parts as well as cut edges.
            double a = std::clamp((1.05 - d) * 3, 0.0, 1.0);
            // Colours are scaled by the same coverage as the alpha, which keeps them valid as
            // premultiplied values.
            auto ch = [&](double v) { return uint8_t(std::lround(v * a)); };
            put(img, x, y, {ch(40 + x * 8), ch(200 - y * 6), ch(120), uint8_t(std::lround(255 * a))});
        }
    Texture tex(std::move(img));
    // pixman uses these bytes in place and does not copy them, so the texture has to outlive this
    // image. The const is cast away for the sake of the interface; the image serves only as a
    // source.
    pixman_image_t* src = pixman_image_create_bits(
        PIXMAN_a8b8g8r8, 24, 20, reinterpret_cast<uint32_t*>(const_cast<uint8_t*>(tex.image().pixels.data())), 24 * 4);
    pixman_image_set_filter(src, PIXMAN_FILTER_BILINEAR, nullptr, 0);

    struct Blend {
        BlendFunc func;
        pixman_op_t op;
        const char* name;
    };
    // Each blend of the renderer beside the pixman operator that does the same to premultiplied
    // colours.
    const Blend blends[] = {{BlendFunc::normal(), PIXMAN_OP_OVER, "normal"},
                            {BlendFunc::additive(), PIXMAN_OP_ADD, "additive"},
                            {BlendFunc::erase(), PIXMAN_OP_OUT_REVERSE, "erase"}};
    const int side = 64;
    for (float degrees : {30.f, 45.f, 100.f, 200.f, 333.f})
        for (float scale : {0.6f, 1.0f, 1.7f})
            for (const Blend& blend : blends)
                for (uint8_t opacity : {uint8_t(255), uint8_t(160)}) {
                    std::string name = std::string("turned-") + blend.name + "-" + std::to_string(int(degrees)) + "-" +
                                       std::to_string(int(scale * 10)) + "-" + std::to_string(opacity);
                    SCOPED_TRACE(name);
                    float c = std::cos(degToRad(degrees)) * scale, sn = std::sin(degToRad(degrees)) * scale;
                    // The shift by half the picture's size applies first, so it turns and scales
                    // round its own centre. The centre lands between pixels at (31.3, 32.6), so no
                    // sample falls neatly on a texel.
                    Affine toTarget = Affine{c, -sn, sn, c, 31.3f, 32.6f} * translate(-12, -10);

                    Surface ours(side, side, Rect(0, 0, side, side));
                    Image ref = test::solidPicture(side, side, {90, 60, 30, 200});
                    // Both pictures start from the same half-covered background, because the
                    // blends depend on what is underneath.
                    ours.image().pixels = ref.pixels;
                    Renderer r;
                    r.pushTarget(&ours);
                    r.drawTexture(tex, Rect(0, 0, 24, 20), Rect(0, 0, 24, 20), toTarget, {255, 255, 255, opacity},
                                  blend.func);

                    // Texture pixel (u, v) -> local (u, 20 - v) -> units -> pixels (y down).
                    pixman_f_transform fwd, inv;
                    pixman_f_transform_init_identity(&fwd);
                    fwd.m[0][0] = toTarget.a;
                    fwd.m[0][1] = -toTarget.c;
                    // With the local point (u, 20 - v), x is a*u + c*(20 - v) + tx. Sorted by u
                    // and v, this gives a, -c and the constant 20c + tx.
                    fwd.m[0][2] = toTarget.c * 20 + toTarget.tx;
                    fwd.m[1][0] = -toTarget.b;
                    fwd.m[1][1] = toTarget.d;
                    // Pixel rows run down, so y is taken from the height of the surface. That
                    // turns the sign of b, while the flipped picture and the flipped rows cancel
                    // out for d.
                    fwd.m[1][2] = side - (toTarget.d * 20 + toTarget.ty);
                    // pixman asks for the way from a destination pixel back to the source, so the
                    // matrix is inverted before it is set.
                    pixman_f_transform_invert(&inv, &fwd);
                    pixman_transform_t t;
                    pixman_transform_from_pixman_f_transform(&t, &inv);
                    pixman_image_set_transform(src, &t);
                    pixman_image_t* dst = pixman_image_create_bits(
                        PIXMAN_a8b8g8r8, side, side, reinterpret_cast<uint32_t*>(ref.pixels.data()), side * 4);
                    // Multiplying by 257 spreads 8 bits over 16, so 255 becomes 65535. Only the
                    // alpha of the mask counts.
                    pixman_color_t o{0, 0, 0, uint16_t(opacity * 257)};
                    pixman_image_t* mask = pixman_image_create_solid_fill(&o);
                    // At full opacity no mask is passed. The transparent surroundings of the
                    // source are part of the comparison, since the whole target is composited.
                    pixman_image_composite32(blend.op, src, opacity == 255 ? nullptr : mask, dst, 0, 0, 0, 0, 0, 0,
                                             side, side);
                    pixman_image_unref(mask);
                    pixman_image_unref(dst);
                    // Two steps of tolerance for rounding; the two walks need not round alike at
                    // every stage.
                    expectPicture(
                        ours, [&](int x, int y) { return at(ref, x, y); }, 2, name);
                }
    pixman_image_unref(src);
}

// ---- Blending, tint and opacity

TEST(Renderer, ErasingBlendCutsADiscOutOfAnOpaqueSurface) {
    // A soft-edged disc of radius 8 in a 20 × 20 picture, stamped as the eraser does.
    Image brush = test::solidPicture(20, 20, {});
    // Full up to 7.5 from the centre, then falling to nothing at 8.5, so the edge is one pixel
    // wide and half covered at radius 8.
    auto coverage = [](double d) { return std::clamp(8.5 - d, 0.0, 1.0); };
    for (int y = 0; y < 20; ++y)
        for (int x = 0; x < 20; ++x) {
            double d = std::hypot(x + 0.5 - 10, y + 0.5 - 10);
            uint8_t a = uint8_t(std::lround(255 * coverage(d)));
            // White with coverage as alpha, premultiplied, so all four bytes are the same.
            put(brush, x, y, {a, a, a, a});
        }
    Texture tex(std::move(brush));
    Surface wool(48, 48, Rect(0, 0, 48, 48));
    wool.clear({250, 250, 240, 255});
    Renderer r;
    r.pushTarget(&wool);
    r.drawTexture(tex, Rect(0, 0, 20, 20), Rect(-10, -10, 20, 20), translate(24, 24), {255, 255, 255, 255},
                  BlendFunc::erase());
    expectPicture(
        wool,
        [&](int x, int y) {
            // Erasing multiplies what is there by one minus the brush's alpha, in every channel,
            // and so leaves a valid premultiplied surface.
            double keep = 1 - coverage(std::hypot(x + 0.5 - 24, y + 0.5 - 24));
            auto m = [&](double v) { return uint8_t(std::lround(v * keep)); };
            return Color4B(m(250), m(250), m(240), m(255));
        },
        1, "erase");
    EXPECT_EQ(wool.pixel(24, 24), Color4B());
    // The corner lies outside the stamp, and an erasing draw must not touch anything beyond its
    // quad.
    EXPECT_EQ(wool.pixel(0, 0), Color4B(250, 250, 240, 255));

    // At half opacity the same stamp leaves half of the wool.
    wool.clear({250, 250, 240, 255});
    r.drawTexture(tex, Rect(0, 0, 20, 20), Rect(-10, -10, 20, 20), translate(24, 24), {255, 255, 255, 128},
                  BlendFunc::erase());
    // An opacity of 128 keeps 127/255 of the surface: alpha 255 becomes 127 and 250 becomes about
    // 125.
    EXPECT_TRUE(near(wool.pixel(24, 24), {125, 125, 120, 127}, 1)) << describe(wool.pixel(24, 24));
}

TEST(Renderer, BlendTintAndOpacity) {
    struct Case {
        const char* what;
        Color4B under;    // premultiplied surface colour
        Color4B picture;  // premultiplied texture colour
        Color4B color;    // straight tint, alpha = opacity
        BlendFunc blend;
        Color4B expected;
    };
    // Some by hand: green at opacity 128 over blue leaves 255 - 128 = 127 of the blue. Additive
    // with tint and opacity takes blue 200 down to 100 for the tint and to 50 for the opacity.
    // Screen adds to 100 another 100 * (1 - 100/255), which makes 161.
    const Case cases[] = {
        {"normal",
         {0, 0, 255, 255},
         {255, 255, 255, 255},
         {255, 255, 255, 255},
         BlendFunc::normal(),
         {255, 255, 255, 255}},
        {"half opacity",
         {0, 0, 0, 255},
         {255, 255, 255, 255},
         {255, 255, 255, 128},
         BlendFunc::normal(),
         {128, 128, 128, 255}},
        {"red tint covers the blue",
         {0, 0, 255, 255},
         {255, 255, 255, 255},
         {255, 0, 0, 255},
         BlendFunc::normal(),
         {255, 0, 0, 255}},
        {"green tint at half opacity",
         {0, 0, 255, 255},
         {255, 255, 255, 255},
         {0, 255, 0, 128},
         BlendFunc::normal(),
         {0, 128, 127, 255}},
        {"tint of a half-transparent picture",
         {0, 0, 0, 0},
         {128, 128, 128, 128},
         {255, 0, 0, 255},
         BlendFunc::normal(),
         {128, 0, 0, 128}},
        {"straight-alpha blend treated as premultiplied",
         {0, 0, 0, 255},
         {100, 100, 100, 128},
         {255, 255, 255, 255},
         BlendFunc::alphaNonPremultiplied(),
         {100, 100, 100, 255}},
        {"additive",
         {100, 50, 0, 255},
         {100, 100, 100, 255},
         {255, 255, 255, 255},
         BlendFunc::additive(),
         {200, 150, 100, 255}},
        {"additive saturates",
         {200, 0, 0, 255},
         {100, 0, 0, 255},
         {255, 255, 255, 255},
         BlendFunc::additive(),
         {255, 0, 0, 255}},
        {"additive with tint and opacity",
         {0, 0, 0, 255},
         {200, 200, 200, 255},
         {255, 0, 128, 128},
         BlendFunc::additive(),
         {100, 0, 50, 255}},
        {"one plus one", {10, 10, 10, 255}, {20, 20, 20, 255}, {255, 255, 255, 255}, {kOne, kOne}, {30, 30, 30, 255}},
        {"erase ignores the tint",
         {100, 100, 100, 255},
         {255, 255, 255, 255},
         {255, 0, 0, 128},
         BlendFunc::erase(),
         {50, 50, 50, 127}},
        {"multiply",
         {200, 100, 50, 255},
         {128, 255, 0, 255},
         {255, 255, 255, 255},
         {kDstColor, kOneMinusSrcAlpha},
         {100, 100, 0, 255}},
        {"multiply with tint",
         {200, 100, 50, 255},
         {255, 255, 255, 255},
         {128, 255, 0, 255},
         {kDstColor, kOneMinusSrcAlpha},
         {100, 100, 0, 255}},
        {"screen",
         {100, 0, 0, 255},
         {100, 100, 0, 255},
         {255, 255, 255, 255},
         {kOne, kOneMinusSrcColor},
         {161, 100, 0, 255}},
        {"unknown factors draw as normal",
         {0, 0, 0, 255},
         {50, 60, 70, 255},
         {255, 255, 255, 255},
         {kDstAlpha, kZero},
         {50, 60, 70, 255}},
        {"zero opacity draws nothing",
         {1, 2, 3, 255},
         {255, 255, 255, 255},
         {255, 255, 255, 0},
         BlendFunc::normal(),
         {1, 2, 3, 255}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Texture tex(test::solidPicture(4, 4, c.picture));
        Surface s(4, 4, Rect(0, 0, 4, 4));
        Image under = test::solidPicture(4, 4, c.under);
        // Written directly because the colour is already premultiplied, whereas clear() takes a
        // straight one and would multiply it by its alpha.
        s.image().pixels = under.pixels;
        Renderer r;
        r.pushTarget(&s);
        r.drawTexture(tex, Rect(0, 0, 4, 4), Rect(0, 0, 4, 4), Affine::identity(), c.color, c.blend);
        // An inner pixel of a picture in a single colour, so edges and filtering play no part.
        EXPECT_TRUE(near(s.pixel(1, 1), c.expected, 1)) << describe(s.pixel(1, 1));
    }
}

TEST(Renderer, TintedPictureMatchesTheTintAppliedAfterwards) {
    // Tinting a filtered, half-opaque draw equals drawing untinted and multiplying,
    // upright (pixman's path) and turned (the renderer's own).
    Texture tex(pattern(5, 5));
    float c = std::cos(degToRad(30)), sn = std::sin(degToRad(30));
    // The first placement is off by half a pixel, so the upright draw has to filter too. The
    // second turns by 30 degrees and is partly cut off by the surface.
    const Affine placements[] = {Affine::translation(0.5f, 0.5f), Affine{c, -sn, sn, c, 8, 2}};
    for (const Affine& at0 : placements) {
        // Both surfaces start out transparent, so after a draw they hold the premultiplied picture
        // itself and the tint can be applied to it by hand.
        Surface plain(16, 16, Rect(0, 0, 16, 16)), tinted(16, 16, Rect(0, 0, 16, 16));
        Renderer r;
        r.pushTarget(&plain);
        r.drawTexture(tex, Rect(0, 0, 5, 5), Rect(0, 0, 9, 9), at0, {255, 255, 255, 255}, BlendFunc::normal());
        r.popTarget();
        r.pushTarget(&tinted);
        r.drawTexture(tex, Rect(0, 0, 5, 5), Rect(0, 0, 9, 9), at0, {255, 128, 0, 200}, BlendFunc::normal());
        expectPicture(
            tinted,
            [&](int x, int y) {
                Color4B p = at(plain.image(), x, y);
                auto m = [](int v, int t) { return uint8_t(std::lround(v * t / 255.0)); };
                // The colours take the tint and the opacity, the alpha takes the opacity alone.
                // Each product is rounded separately, hence the tolerance of 2.
                return Color4B(m(m(p.r, 255), 200), m(m(p.g, 128), 200), m(m(p.b, 0), 200), m(p.a, 200));
            },
            2, at0.b == 0 ? "tint-upright" : "tint-turned");
    }
}

// ---- Triangles and solid rectangles

TEST(Renderer, ParticleQuadOfTwoTrianglesMatchesTheSprite) {
    Texture tex(pattern(4, 4));
    Surface sprite(12, 12, Rect(0, 0, 12, 12)), quad(12, 12, Rect(0, 0, 12, 12));
    Renderer r;
    r.pushTarget(&sprite);
    r.drawTexture(tex, Rect(0, 0, 4, 4), Rect(0, 0, 8, 8), translate(2, 2), {255, 200, 100, 180},
                  BlendFunc::additive());
    r.popTarget();
    r.pushTarget(&quad);
    Color4B col{255, 200, 100, 180};
    // Bottom-left, bottom-right, top-left, top-right; uv rows from the top.
    Vertex bl{{2, 2}, {0, 4}, col}, br{{10, 2}, {4, 4}, col}, tl{{2, 10}, {0, 0}, col}, tr{{10, 10}, {4, 0}, col};
    // The two triangles share the diagonal from bottom right to top left. The blend is additive,
    // so a pixel on it that was drawn twice would come out brighter and one left out would stay
    // empty.
    Vertex v[6] = {bl, br, tl, br, tr, tl};
    // Position, size, texture area and colour are the same as in the sprite, so the results may
    // not differ at all.
    r.drawTriangles(&tex, v, 6, BlendFunc::additive());
    expectPicture(
        quad, [&](int x, int y) { return at(sprite.image(), x, y); }, 0, "particle-quad");
}

TEST(Renderer, MeshTrianglesMapTheirUvs) {
    // A fan of four triangles round the centre, each with its own mapping, must
    // tile into the upright picture without seams.
    Texture tex(pattern(8, 8));
    Surface mesh(16, 16, Rect(0, 0, 16, 16)), sprite(16, 16, Rect(0, 0, 16, 16));
    Renderer r;
    r.pushTarget(&sprite);
    r.drawTexture(tex, Rect(0, 0, 8, 8), Rect(4, 4, 8, 8), Affine::identity(), {255, 255, 255, 255},
                  BlendFunc::normal());
    r.popTarget();
    // Reset after the sprite is drawn, so that the count at the end covers the mesh alone.
    r.resetCounters();
    r.pushTarget(&mesh);
    Color4B w{255, 255, 255, 255};
    Vertex c{{8, 8}, {4, 4}, w}, bl{{4, 4}, {0, 8}, w}, br{{12, 4}, {8, 8}, w}, tr{{12, 12}, {8, 0}, w},
        tl{{4, 12}, {0, 0}, w};
    // Every triangle begins at the centre and goes on to two neighbouring corners, each side of
    // the square being used once. Texture rows count from the top, so the lower corners have v =
    // 8.
    Vertex v[12] = {c, bl, br, c, br, tr, c, tr, tl, c, tl, bl};
    r.drawTriangles(&tex, v, 12, BlendFunc::normal());
    expectPicture(
        mesh, [&](int x, int y) { return at(sprite.image(), x, y); }, 0, "mesh");
    // Four triangles passed together are one draw call.
    EXPECT_EQ(r.drawCalls(), 1u);
}

TEST(Renderer, FlatTrianglesAndTurnedRectangles) {
    Surface s(20, 20, Rect(0, 0, 20, 20));
    Renderer r;
    r.pushTarget(&s);
    Color4B red{255, 0, 0, 255};
    // With no texture the uv values are unused, and the vertex colour fills the triangle.
    Vertex v[3] = {{{0, 0}, {}, red}, {{20, 0}, {}, red}, {{0, 20}, {}, red}};
    r.drawTriangles(nullptr, v, 3, BlendFunc::normal());
    EXPECT_EQ(s.pixel(2, 2), Color4B(255, 0, 0, 255));
    EXPECT_EQ(s.pixel(17, 17), Color4B());
    // Triangles far outside the surface or folded flat are skipped, not misdrawn.
    Vertex far[6] = {{{-1e6f, 0}, {}, red}, {{1e6f, 0}, {}, red}, {{0, 1e6f}, {}, red},
                     {{5, 5}, {}, red},     {{5, 5}, {}, red},    {{6, 6}, {}, red}};
    r.drawTriangles(nullptr, far, 6, BlendFunc::normal());

    s.clear({});
    float c = std::cos(degToRad(45)), sn = std::sin(degToRad(45));
    // The square's half-diagonal is 5.7 round (10, 10). Pixel (10, 13) is inside, while (14, 14),
    // which an unturned square would also miss by little, and (10, 17) are outside.
    r.fillRect(Rect(-4, -4, 8, 8), Affine{c, -sn, sn, c, 10, 10}, {0, 0, 255, 128}, BlendFunc::normal());
    // Blue 255 at alpha 128 over nothing is stored premultiplied as 128.
    EXPECT_EQ(s.pixel(10, 10), Color4B(0, 0, 128, 128));
    EXPECT_EQ(s.pixel(10, 13), Color4B(0, 0, 128, 128));
    EXPECT_EQ(s.pixel(14, 14), Color4B());
    EXPECT_EQ(s.pixel(10, 17), Color4B());
}

TEST(Renderer, RenderTargetDrawnAsAPicture) {
    // A small off-screen surface, drawn at twice its size into the frame.
    Surface rt(4, 4, Rect(0, 0, 4, 4));
    rt.clear({0, 0, 0, 0});
    Renderer r;
    r.pushTarget(&rt);
    r.fillRect(Rect(0, 0, 2, 2), Affine::identity(), {255, 0, 0, 255}, BlendFunc::normal());
    // Drawing into the small surface ends here, before it is used as a source.
    r.popTarget();
    Surface frame(8, 8, Rect(0, 0, 8, 8));
    frame.clear({0, 0, 255, 255});
    r.pushTarget(&frame);
    // The red quarter of 2 x 2 units grows to 4 x 4. The checks stay away from its border, where
    // the filter mixes red with transparent.
    r.drawPixman(rt.pixman(), rt.width(), rt.height(), Rect(0, 0, 4, 4), Rect(0, 0, 8, 8), Affine::identity(),
                 {255, 255, 255, 255}, BlendFunc::normal());
    EXPECT_EQ(frame.pixel(0, 0), Color4B(255, 0, 0, 255));
    EXPECT_EQ(frame.pixel(2, 2), Color4B(255, 0, 0, 255));
    EXPECT_EQ(frame.pixel(6, 6), Color4B(0, 0, 255, 255));
    // The top left stays blue: red here would mean that the surface had been drawn upside down.
    EXPECT_EQ(frame.pixel(0, 7), Color4B(0, 0, 255, 255));
}
