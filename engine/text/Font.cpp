/*
 * Turns UTF-8 text into a coverage picture in two stages: layout() decodes the string and gives
 * glyphs their pen positions, then renderText() copies their bitmaps into an image, while
 * measureText() stops after the first stage. Glyph bitmaps come from a GlyphSet, which rasterizes
 * a character when it is first asked for. Sets of one font at different sizes share one FontFace,
 * so the face's current size is shared state and useSize() must come before size-dependent calls.
 * FontCache owns the sets and hands out raw pointers, good until clear().
 */
#include "text/Font.h"

#include <ft2build.h>
#include FT_FREETYPE_H

#include <algorithm>
#include <cmath>
#include <map>
#include <vector>

#include "io/FileUtils.h"

namespace yard {

namespace {

// If FreeType fails to start, the handle stays null and FontFace leaves its face null too.
struct Library {
    FT_Library ft = nullptr;
    Library() { FT_Init_FreeType(&ft); }
    ~Library() {
        if (ft) FT_Done_FreeType(ft);
    }
};

// Decodes one UTF-8 sequence at s[i], advancing i; malformed input gives U+FFFD
// and skips one byte.
char32_t nextCodepoint(std::string_view s, size_t& i) {
    unsigned char c = static_cast<unsigned char>(s[i]);
    if (c < 0x80) {
        ++i;
        return c;
    }
    // The top bits of the lead byte tell how many bytes follow: 0xE2 >> 4 is 14, so two. A stray
    // continuation byte matches no pattern and gives -1.
    int extra = (c >> 5) == 6 ? 1 : (c >> 4) == 14 ? 2 : (c >> 3) == 30 ? 3 : -1;
    // The last byte of the sequence must lie inside the string, so one cut off at the end counts
    // as malformed.
    if (extra < 0 || i + size_t(extra) >= s.size()) {
        ++i;
        return 0xFFFD;
    }
    // The mask keeps the payload bits of the lead byte. For E2 82 AC it is 0x0F, giving 2; the
    // loop then makes 2 * 64 + 2 = 130 and 130 * 64 + 44 = 8364, which is U+20AC.
    char32_t cp = c & (0x3F >> extra);
    for (int k = 1; k <= extra; ++k) {
        unsigned char d = static_cast<unsigned char>(s[i + size_t(k)]);
        if ((d & 0xC0) != 0x80) {
            // Stepping over the lead byte alone lets the byte that broke the sequence be decoded
            // by itself: C3 41 gives U+FFFD and then 'A'.
            ++i;
            return 0xFFFD;
        }
        cp = (cp << 6) | (d & 0x3F);
    }
    static const char32_t kMin[4] = {0, 0x80, 0x800, 0x10000};
    // Rejects overlong forms (C0 80 would decode to 0, below the two-byte minimum 0x80), values
    // past the Unicode range and UTF-16 surrogates.
    if (cp < kMin[extra] || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) {
        ++i;
        return 0xFFFD;
    }
    i += size_t(extra) + 1;
    return cp;
}

}  // namespace

class FontFace {
public:
    // The bytes are moved into the member before the face is opened, because FreeType keeps
    // pointing into that buffer. On failure face() is null, which FontCache::glyphs() checks.
    FontFace(std::shared_ptr<Library> lib, std::string bytes) : lib_(std::move(lib)), bytes_(std::move(bytes)) {
        if (!lib_->ft) return;
        if (FT_New_Memory_Face(lib_->ft, reinterpret_cast<const FT_Byte*>(bytes_.data()), FT_Long(bytes_.size()), 0,
                               &face_) != 0)
            face_ = nullptr;
        else FT_Select_Charmap(face_, FT_ENCODING_UNICODE);
    }
    // The body runs before the members are destroyed, so the face closes while its bytes and
    // library still exist.
    ~FontFace() {
        if (face_) FT_Done_Face(face_);
    }
    // A copy would release the same FT_Face twice.
    FontFace(const FontFace&) = delete;
    FontFace& operator=(const FontFace&) = delete;
    FT_Face face() const { return face_; }
    // One FreeType face serves every size: set it before each use.
    bool useSize(int px) {
        if (!face_) return false;
        // Switching is skipped when the face already has this size; -1 at the start makes the
        // first call set it.
        if (current_ == px) return true;
        if (FT_Set_Pixel_Sizes(face_, 0, FT_UInt(px)) != 0) return false;
        current_ = px;
        return true;
    }

private:
    std::shared_ptr<Library> lib_;  // outlives the face
    std::string bytes_;             // FreeType reads the font from here
    FT_Face face_ = nullptr;
    int current_ = -1;
};

GlyphSet::GlyphSet(std::shared_ptr<FontFace> face, int pixelSize) : face_(std::move(face)), size_(pixelSize) {
    if (face_->useSize(size_)) {
        const FT_Size_Metrics& m = face_->face()->size->metrics;
        // FreeType metrics are in 1/64 pixel: 1216 means 19 pixels.
        ascender_ = float(m.ascender) / 64.0f;
        lineHeight_ = float(m.height) / 64.0f;
    }
    // Without usable metrics the pixel size stands in, so lines still advance.
    if (lineHeight_ <= 0) lineHeight_ = float(size_);
}

// layout() keeps pointers to the returned glyphs. That works because growing an unordered_map does
// not move its elements. A glyph that fails to load is cached as well, empty and with no advance,
// so it is not tried again.
const Glyph& GlyphSet::glyph(char32_t cp) {
    auto it = glyphs_.find(cp);
    if (it != glyphs_.end()) return it->second;
    Glyph g;
    if (face_->useSize(size_)) {
        FT_Face f = face_->face();
        // A character the font lacks gives index 0, the font's missing-glyph shape.
        FT_UInt index = FT_Get_Char_Index(f, FT_ULong(cp));
        if (FT_Load_Glyph(f, index, FT_LOAD_DEFAULT) == 0 && FT_Render_Glyph(f->glyph, FT_RENDER_MODE_NORMAL) == 0) {
            const FT_Bitmap& bm = f->glyph->bitmap;
            g.index = index;
            g.advance = float(f->glyph->advance.x) / 64.0f;
            g.left = f->glyph->bitmap_left;
            g.top = f->glyph->bitmap_top;
            // Only 8-bit gray bitmaps are copied. Other results, such as a space without pixels,
            // keep their advance but no coverage.
            if (bm.pixel_mode == FT_PIXEL_MODE_GRAY && bm.buffer) {
                g.width = int(bm.width);
                g.height = int(bm.rows);
                g.coverage.resize(size_t(g.width) * size_t(g.height));
                for (int y = 0; y < g.height; ++y) {
                    // A negative pitch means the rows are stored bottom first.
                    const unsigned char* row = bm.pitch >= 0 ? bm.buffer + size_t(y) * size_t(bm.pitch)
                                                             : bm.buffer + size_t(g.height - 1 - y) * size_t(-bm.pitch);
                    std::copy(row, row + g.width, g.coverage.begin() + ptrdiff_t(y) * g.width);
                }
            }
        }
    }
    return glyphs_.emplace(cp, std::move(g)).first->second;
}

// Index 0 marks the start of a line or a missing glyph and gets no kerning. The size is set again
// because another set may have changed the shared face; a result of -64 pulls the pair one pixel
// closer.
float GlyphSet::kerning(unsigned left, unsigned right) const {
    FT_Face f = face_->face();
    if (!f || !FT_HAS_KERNING(f) || !left || !right || !face_->useSize(size_)) return 0;
    FT_Vector k{};
    if (FT_Get_Kerning(f, left, right, FT_KERNING_DEFAULT, &k) != 0) return 0;
    return float(k.x) / 64.0f;
}

struct FontCache::Impl {
    std::shared_ptr<Library> lib = std::make_shared<Library>();
    std::map<std::string, std::shared_ptr<FontFace>> faces;  // by full path
    std::map<std::pair<std::string, int>, std::unique_ptr<GlyphSet>> sets;
};

FontCache::FontCache() : impl_(std::make_unique<Impl>()) {}
FontCache::~FontCache() = default;

FontCache& FontCache::shared() {
    static FontCache cache;
    return cache;
}

// Destroys the sets, so pointers from glyphs() and references to their glyphs must not be used
// afterwards. The FreeType library stays open.
void FontCache::clear() {
    impl_->sets.clear();
    impl_->faces.clear();
}

// Keys use the resolved path, so two names for one file share a face. On success *why is left
// untouched.
GlyphSet* FontCache::glyphs(const std::string& fontFile, int pixelSize, std::string* why) {
    std::string path = FileUtils::shared().fullPath(fontFile);
    if (path.empty()) {
        if (why) *why = "not found";
        return nullptr;
    }
    auto key = std::make_pair(path, pixelSize);
    auto it = impl_->sets.find(key);
    if (it != impl_->sets.end()) return it->second.get();

    // Indexing inserts a null entry at once. The failure paths below erase it, and must not use
    // this reference after that.
    std::shared_ptr<FontFace>& face = impl_->faces[path];
    if (!face) {
        auto bytes = FileUtils::shared().readFile(path);
        if (!bytes) {
            impl_->faces.erase(path);
            if (why) *why = "cannot be read";
            return nullptr;
        }
        auto made = std::make_shared<FontFace>(impl_->lib, std::move(*bytes));
        if (!made->face()) {
            impl_->faces.erase(path);
            if (why) *why = "is not a font FreeType can read";
            return nullptr;
        }
        face = std::move(made);
    }
    auto set = std::make_unique<GlyphSet>(face, pixelSize);
    GlyphSet* raw = set.get();
    impl_->sets.emplace(key, std::move(set));
    return raw;
}

namespace {

// Both bounds start at 0, so the extent includes the pen's starting point even when the ink begins
// to its right.
struct LineLayout {
    std::vector<std::pair<const Glyph*, float>> glyphs;  // glyph and its pen x
    float minX = 0, maxX = 0;
};

// Starts with one line, so empty text has one and "a\n" has two. Dropping '\r' makes "\r\n" a
// single break.
std::vector<LineLayout> layout(GlyphSet& gs, std::string_view text) {
    std::vector<LineLayout> lines(1);
    float pen = 0;
    unsigned previous = 0;
    for (size_t i = 0; i < text.size();) {
        char32_t cp = nextCodepoint(text, i);
        if (cp == '\n') {
            lines.emplace_back();
            pen = 0;
            previous = 0;
            continue;
        }
        if (cp == '\r') continue;
        const Glyph& g = gs.glyph(cp);
        pen += gs.kerning(previous, g.index);
        LineLayout& line = lines.back();
        line.glyphs.emplace_back(&g, pen);
        if (g.width > 0) {
            // Ink may reach outside the pen's path: a glyph with left -2 at pen 0 moves minX to
            // -2.
            line.minX = std::min(line.minX, pen + float(g.left));
            line.maxX = std::max(line.maxX, pen + float(g.left + g.width));
        }
        pen += g.advance;
        // Counting the advance too gives trailing spaces their width.
        line.maxX = std::max(line.maxX, pen);
        previous = g.index;
    }
    return lines;
}

}  // namespace

// Must use the same width and height formulas as renderText(). Two lines of 18.4 pixels give
// ceil(36.8) = 37.
void measureText(GlyphSet& gs, std::string_view text, int& width, int& height) {
    auto lines = layout(gs, text);
    float w = 0;
    for (const auto& l : lines) w = std::max(w, l.maxX - l.minX);
    width = int(std::ceil(w));
    height = int(std::ceil(gs.lineHeight() * float(lines.size())));
}

Image renderText(GlyphSet& gs, std::string_view text) {
    auto lines = layout(gs, text);
    float w = 0;
    for (const auto& l : lines) w = std::max(w, l.maxX - l.minX);
    Image img;
    img.width = int(std::ceil(w));
    img.height = int(std::ceil(gs.lineHeight() * float(lines.size())));
    img.pixels.assign(size_t(img.width) * size_t(img.height) * 4, 0);
    if (img.width == 0) return img;

    for (size_t li = 0; li < lines.size(); ++li) {
        const LineLayout& line = lines[li];
        // Centres the line's extent, not its pen origin. In a picture 100 wide, a line from -2 to
        // 58 gets x0 = 20 + 2 = 22, so it covers 20 to 80.
        float x0 = (float(img.width) - (line.maxX - line.minX)) * 0.5f - line.minX;
        int baseline = int(std::lround(gs.lineHeight() * float(li) + gs.ascender()));
        for (const auto& [g, penX] : line.glyphs) {
            int gx = int(std::lround(x0 + penX)) + g->left;
            // Bitmap tops are measured upwards: with the baseline at 35, a top of 12 starts at row
            // 23.
            int gy = baseline - g->top;
            for (int y = 0; y < g->height; ++y) {
                int py = gy + y;
                // Rounding, or a glyph taller than the ascender, can put pixels outside the
                // picture; they are cut off.
                if (py < 0 || py >= img.height) continue;
                uint8_t* row = img.row(py);
                for (int x = 0; x < g->width; ++x) {
                    int px = gx + x;
                    if (px < 0 || px >= img.width) continue;
                    uint8_t a = g->coverage[size_t(y) * size_t(g->width) + size_t(x)];
                    uint8_t* p = row + size_t(px) * 4;
                    // Overlapping glyphs keep the stronger coverage.
                    uint8_t v = std::max(p[3], a);
                    // Equal channels are white premultiplied by the coverage.
                    p[0] = p[1] = p[2] = p[3] = v;
                }
            }
        }
    }
    return img;
}

}  // namespace yard
