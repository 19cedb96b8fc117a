// Pictures carried inside particle files (`textureImageData`): base64 text of a
// gzip- or zlib-packed PNG. Each step refuses bad input with nullopt instead of
// guessing; unpacking stops at kEmbeddedPictureLimit (16 MB).
#pragma once
#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

#include "render/Image.h"

namespace yard {

// Standard base64; whitespace is skipped, padding optional; nullopt on any other
// character or a dangling final symbol.
std::optional<std::string> decodeBase64(std::string_view text);

// Unpacks gzip or zlib data (told apart by its header). Output larger than `limit`
// bytes is refused, so a tiny file cannot unpack into gigabytes.
std::optional<std::string> inflateBytes(std::string_view packed, size_t limit);
constexpr size_t kEmbeddedPictureLimit = 16u << 20;

// The whole chain: base64 → unpack → PNG. Bytes that are not packed are tried as a
// PNG directly. `why` tells which step failed.
std::optional<Image> decodeEmbeddedPicture(std::string_view base64, std::string* why = nullptr);

}  // namespace yard
