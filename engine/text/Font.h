// TrueType fonts through FreeType: each font file is read once per process and
// opened from memory, and each font and pixel size keeps its own cache of rendered
// glyphs. Text is laid out line by line, each line centred (kerned when the font
// has a kern table), into a white coverage picture.
#pragma once
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>

#include "render/Image.h"

namespace yard {

struct Glyph {
    int width = 0, height = 0;      // bitmap, pixels
    int left = 0, top = 0;          // bitmap origin from the pen: right, and up from the baseline
    float advance = 0;              // pen step, pixels
    unsigned index = 0;             // glyph index in the font (for kerning)
    std::vector<uint8_t> coverage;  // width*height, top row first
};

class FontFace;

// One font at one pixel size.
class GlyphSet {
public:
    GlyphSet(std::shared_ptr<FontFace> face, int pixelSize);
    const Glyph& glyph(char32_t codepoint);  // rendered on first use, then cached
    float kerning(unsigned leftIndex, unsigned rightIndex) const;
    int pixelSize() const { return size_; }
    float ascender() const { return ascender_; }
    float lineHeight() const { return lineHeight_; }
    size_t cachedGlyphs() const { return glyphs_.size(); }

private:
    std::shared_ptr<FontFace> face_;
    int size_;
    float ascender_ = 0, lineHeight_ = 0;
    std::unordered_map<char32_t, Glyph> glyphs_;
};

class FontCache {
public:
    static FontCache& shared();
    // A font file (looked up through the search path) at a pixel size; nullptr when
    // the file is missing or not a font (no warning: the caller names its use).
    GlyphSet* glyphs(const std::string& fontFile, int pixelSize, std::string* why = nullptr);
    void clear();
    FontCache();
    ~FontCache();

private:
    struct Impl;
    std::unique_ptr<Impl> impl_;
};

// Text as a picture: white, premultiplied, alpha = glyph coverage; '\n' breaks
// lines; invalid UTF-8 shows as U+FFFD. Width and height are whole pixels; an
// empty text gives a 0-wide picture one line high.
Image renderText(GlyphSet& glyphs, std::string_view utf8);
// The size renderText would produce, without drawing.
void measureText(GlyphSet& glyphs, std::string_view utf8, int& width, int& height);

}  // namespace yard
