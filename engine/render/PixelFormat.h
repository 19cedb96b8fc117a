// Inside the renderer only: how our R,G,B,A bytes are labelled for pixman.
//
// Pixman's fast bilinear paths for turned and scaled pictures exist only for its
// a8r8g8b8 layout, which differs from ours only by swapping the red and blue bytes.
// Every blend the renderer uses treats the colour channels alike, so all pictures
// and surfaces are labelled a8r8g8b8 and only the colours handed to pixman as
// numbers (fills, tints) are swapped to match.
#pragma once
#include <bit>

#include <pixman.h>

namespace yard {

inline constexpr pixman_format_code_t kPixmanRGBA = std::endian::native == std::endian::little ? PIXMAN_a8r8g8b8
                                                                                               : PIXMAN_b8g8r8a8;
// The label a true R,G,B,A picture from elsewhere carries.
inline constexpr pixman_format_code_t kPixmanTrueRGBA = std::endian::native == std::endian::little ? PIXMAN_a8b8g8r8
                                                                                                   : PIXMAN_r8g8b8a8;

}  // namespace yard
