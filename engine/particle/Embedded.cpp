/*
 * Turns the text of an embedded picture into an Image by chaining the functions below: text to
 * bytes, packed bytes to PNG bytes, PNG bytes to pixels. Bytes that already start as a PNG skip
 * the middle step. A failed step ends the chain with nullopt, so partly decoded data is not handed
 * on. The functions share no state.
 */
#include "particle/Embedded.h"

#include <zlib.h>

namespace yard {

std::optional<std::string> decodeBase64(std::string_view text) {
    auto sextet = [](char c) -> int {
        if (c >= 'A' && c <= 'Z') return c - 'A';
        if (c >= 'a' && c <= 'z') return c - 'a' + 26;
        if (c >= '0' && c <= '9') return c - '0' + 52;
        if (c == '+' || c == '-') return 62;  // '-' and '_' from the URL-safe alphabet
        if (c == '/' || c == '_') return 63;
        return -1;
    };
    std::string out;
    out.reserve(text.size() / 4 * 3);
    uint32_t acc = 0;
    int bits = 0, symbols = 0;
    bool padding = false;
    for (char c : text) {
        if (c == ' ' || c == '\n' || c == '\r' || c == '\t') continue;
        if (c == '=') {
            padding = true;
            continue;
        }
        int v = sextet(c);
        if (v < 0 || padding) return std::nullopt;  // data after padding is not base64
        // Old bits may fall off the top of acc, since at most 6 are still waiting here. For
        // "TWFu", T (19) and W (22) make 1238 in 12 bits; 1238 >> 4 is 77, 'M', and 4 bits wait
        // for the next byte.
        acc = (acc << 6) | uint32_t(v);
        bits += 6;
        ++symbols;
        if (bits >= 8) {
            bits -= 8;
            out += char((acc >> bits) & 0xFF);
        }
    }
    // One symbol left over has only 6 bits, too few for a byte; two or three have already given
    // one or two bytes.
    if (symbols % 4 == 1) return std::nullopt;
    return out;
}

std::optional<std::string> inflateBytes(std::string_view packed, size_t limit) {
    z_stream zs{};
    // 15 + 32: a zlib or a gzip header, whichever the data starts with.
    if (inflateInit2(&zs, 15 + 32) != Z_OK) return std::nullopt;
    zs.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(packed.data()));
    zs.avail_in = uInt(packed.size());
    std::string out;
    char buf[16384];
    int rc = Z_OK;
    while (rc != Z_STREAM_END) {
        zs.next_out = reinterpret_cast<Bytef*>(buf);
        zs.avail_out = sizeof buf;
        rc = inflate(&zs, Z_NO_FLUSH);
        if (rc != Z_OK && rc != Z_STREAM_END) break;
        size_t got = sizeof buf - zs.avail_out;
        // Tested before the append, so out never grows past limit. Setting rc matters when this
        // chunk also ended the stream: the check after inflateEnd would otherwise accept it.
        if (out.size() + got > limit) {
            rc = Z_MEM_ERROR;
            break;
        }
        out.append(buf, got);
        // No progress with input left means the stream is cut short.
        if (rc == Z_OK && got == 0 && zs.avail_in == 0) {
            rc = Z_DATA_ERROR;
            break;
        }
    }
    inflateEnd(&zs);
    if (rc != Z_STREAM_END) return std::nullopt;
    return out;
}

std::optional<Image> decodeEmbeddedPicture(std::string_view base64, std::string* why) {
    auto fail = [&](const char* w) -> std::optional<Image> {
        if (why) *why = w;
        return std::nullopt;
    };
    auto raw = decodeBase64(base64);
    if (!raw || raw->empty()) return fail("textureImageData is not base64");
    static constexpr char kPng[] = "\x89PNG";
    // The PNG's first byte, 0x89, starts neither gzip (0x1f) nor zlib (low four bits 8), so packed
    // data does not take this branch.
    if (raw->compare(0, 4, kPng, 4) == 0) {
        if (auto img = decodePng(raw->data(), raw->size())) return img;
        return fail("textureImageData holds a broken PNG");
    }
    auto bytes = inflateBytes(*raw, kEmbeddedPictureLimit);
    if (!bytes) return fail("textureImageData does not unpack (not gzip/zlib, cut short, or too large)");
    auto img = decodePng(bytes->data(), bytes->size());
    if (!img || img->empty()) return fail("textureImageData does not hold a PNG");
    return img;
}

}  // namespace yard
