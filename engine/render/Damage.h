// What changed between two frames. Each frame's draws are written down as a list
// of entries (the bytes that decide what a draw puts on the screen, and the pixel
// box it may touch); the damage of a frame is the boxes of the entries that are
// not common to both lists in the same order, merged into a few rectangles.
//
// Why that is exact: a pixel's colour depends only on the background and the
// ordered draws whose boxes cover it. Entries that both lists share, in one common
// order, put the same bytes on every pixel that no other entry covers.
#pragma once
#include <cstddef>
#include <cstdint>
#include <vector>

namespace yard {

// Pixels [x, x + w) × [y, y + h) of a surface, rows counted from the top.
struct PixelRect {
    int x = 0, y = 0, w = 0, h = 0;
    bool empty() const { return w <= 0 || h <= 0; }
    bool operator==(const PixelRect& o) const { return x == o.x && y == o.y && w == o.w && h == o.h; }
};

class DrawList {
public:
    // Starts an entry touching at most `box`; add() its bytes before the next one.
    void begin(PixelRect box);
    void add(const void* bytes, size_t n);
    template <class T>
    void add(const T& v) {
        add(&v, sizeof v);
    }

    // The pixels the current entry paints fully opaque over anything (a part of its
    // box): what was drawn before it does not show there.
    void setCover(PixelRect cover);

    size_t size() const { return entries_.size(); }
    PixelRect box(size_t i) const { return entries_[i].box; }
    PixelRect cover(size_t i) const { return entries_[i].cover; }
    uint64_t hash(size_t i) const { return entries_[i].hash; }
    bool same(size_t i, const DrawList& other, size_t j) const;
    void clear();
    // Becomes a copy of the first `count` entries of `from`.
    void assignPrefix(const DrawList& from, size_t count);

private:
    struct Entry {
        PixelRect box, cover;
        size_t offset = 0, length = 0;
        uint64_t hash = 0;
    };
    std::vector<Entry> entries_;
    std::vector<uint8_t> bytes_;
};

// Boxes of the entries of `before` and `after` outside a common subsequence of both,
// less the covers of common entries drawn after them in their own list (where one
// of those paints opaque, the entry cannot show in either frame).
std::vector<PixelRect> changedBoxes(const DrawList& before, const DrawList& after);

// The parts of `r` outside `hole`: at most four rectangles.
void subtractRect(const PixelRect& r, const PixelRect& hole, std::vector<PixelRect>& out);

// At most `maxRects` rectangles covering every pixel of `rects` inside a w × h
// surface, and few others: rectangles are joined where that adds few pixels. They
// may overlap.
std::vector<PixelRect> mergeDamage(const std::vector<PixelRect>& rects, int w, int h, size_t maxRects = 24);

// The smallest rectangle holding all of `rects` (empty for none).
PixelRect damageBounds(const std::vector<PixelRect>& rects);

// The pixels of `rects` added up (overlaps counted twice).
int64_t totalArea(const std::vector<PixelRect>& rects);

// Copies `rect` of a w × h picture of 4-byte pixels (rows `w * 4` bytes apart) into
// a picture of the same pixels whose rows are `toStride` bytes apart (a window's
// buffer). Only the rows and columns of `rect` inside the picture are touched.
void copyRect(const uint8_t* from, int w, int h, PixelRect rect, uint8_t* to, size_t toStride);

}  // namespace yard
