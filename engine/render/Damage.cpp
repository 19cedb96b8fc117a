#include "render/Damage.h"

#include <algorithm>
#include <cstdint>
#include <cstring>

namespace yard {
namespace {

constexpr uint64_t kHashStart = 0xcbf29ce484222325ull;   // FNV-1a, fed as bytes come

uint64_t hashBytes(uint64_t h, const uint8_t* p, size_t n) {
    for (size_t i = 0; i < n; ++i) h = (h ^ p[i]) * 0x100000001b3ull;
    return h;
}

int64_t area(const PixelRect& r) { return r.empty() ? 0 : int64_t(r.w) * int64_t(r.h); }

PixelRect unite(const PixelRect& a, const PixelRect& b) {
    int x0 = std::min(a.x, b.x), y0 = std::min(a.y, b.y);
    int x1 = std::max(a.x + a.w, b.x + b.w), y1 = std::max(a.y + a.h, b.y + b.h);
    return {x0, y0, x1 - x0, y1 - y0};
}

bool overlap(const PixelRect& a, const PixelRect& b) {
    return a.x < b.x + b.w && b.x < a.x + a.w && a.y < b.y + b.h && b.y < a.y + a.h;
}

// Joins overlapping rectangles until none overlap.
void joinOverlapping(std::vector<PixelRect>& r) {
    bool joined = true;
    while (joined) {
        joined = false;
        for (size_t i = 0; i < r.size(); ++i)
            for (size_t j = i + 1; j < r.size(); ++j)
                if (overlap(r[i], r[j])) {
                    r[i] = unite(r[i], r[j]);
                    r[j] = r.back();
                    r.pop_back();
                    joined = true;
                    --j;
                }
    }
}

// Past this many rectangles the pairwise search is cut short by joining neighbours.
constexpr size_t kSearchLimit = 48;

}  // namespace

void DrawList::begin(PixelRect box) { entries_.push_back({box, bytes_.size(), 0, kHashStart}); }

void DrawList::add(const void* bytes, size_t n) {
    if (entries_.empty() || n == 0) return;
    const auto* p = static_cast<const uint8_t*>(bytes);
    bytes_.insert(bytes_.end(), p, p + n);
    entries_.back().length += n;
    entries_.back().hash = hashBytes(entries_.back().hash, p, n);
}

bool DrawList::same(size_t i, const DrawList& other, size_t j) const {
    const Entry& a = entries_[i];
    const Entry& b = other.entries_[j];
    return a.hash == b.hash && a.length == b.length && a.box == b.box &&
           std::memcmp(bytes_.data() + a.offset, other.bytes_.data() + b.offset, a.length) == 0;
}

void DrawList::clear() {
    entries_.clear();
    bytes_.clear();
}

std::vector<PixelRect> changedBoxes(const DrawList& before, const DrawList& after) {
    std::vector<PixelRect> out;
    const size_t n = before.size(), m = after.size();
    size_t head = 0;
    while (head < n && head < m && before.same(head, after, head)) ++head;
    size_t tail = 0;
    while (tail < n - head && tail < m - head && before.same(n - 1 - tail, after, m - 1 - tail)) ++tail;
    const size_t bn = n - head - tail, an = m - head - tail;
    if (bn == 0 && an == 0) return out;

    // Which entries of the middles belong to the common subsequence.
    std::vector<char> keepBefore(bn, 0), keepAfter(an, 0);
    if (bn * an <= (1u << 16)) {
        // Longest common subsequence, from the ends backwards.
        std::vector<uint16_t> t((bn + 1) * (an + 1), 0);
        auto at = [&](size_t i, size_t j) -> uint16_t& { return t[i * (an + 1) + j]; };
        for (size_t i = bn; i-- > 0;)
            for (size_t j = an; j-- > 0;)
                at(i, j) = before.same(head + i, after, head + j) ? uint16_t(at(i + 1, j + 1) + 1)
                                                                  : std::max(at(i + 1, j), at(i, j + 1));
        size_t i = 0, j = 0;
        while (i < bn && j < an) {
            if (before.same(head + i, after, head + j)) keepBefore[i++] = keepAfter[j++] = 1;
            else if (at(i + 1, j) >= at(i, j + 1)) ++i;
            else ++j;
        }
    } else {
        // Too long to search: entries that are equal at the same place are kept.
        for (size_t k = 0; k < std::min(bn, an); ++k)
            if (before.same(head + k, after, head + k)) keepBefore[k] = keepAfter[k] = 1;
    }
    for (size_t k = 0; k < bn; ++k)
        if (!keepBefore[k]) out.push_back(before.box(head + k));
    for (size_t k = 0; k < an; ++k)
        if (!keepAfter[k]) out.push_back(after.box(head + k));
    return out;
}

std::vector<PixelRect> mergeDamage(std::vector<PixelRect> rects, int w, int h, size_t maxRects) {
    maxRects = std::max<size_t>(maxRects, 1);
    std::vector<PixelRect> r;
    r.reserve(rects.size());
    for (PixelRect q : rects) {
        if (q.empty()) continue;
        int64_t x0 = std::max<int64_t>(q.x, 0), y0 = std::max<int64_t>(q.y, 0);
        int64_t x1 = std::min<int64_t>(int64_t(q.x) + q.w, w), y1 = std::min<int64_t>(int64_t(q.y) + q.h, h);
        if (x1 > x0 && y1 > y0) r.push_back({int(x0), int(y0), int(x1 - x0), int(y1 - y0)});
    }
    joinOverlapping(r);
    while (r.size() > kSearchLimit) {
        std::sort(r.begin(), r.end(), [](const PixelRect& a, const PixelRect& b) {
            return a.y != b.y ? a.y < b.y : a.x < b.x;
        });
        std::vector<PixelRect> halved;
        for (size_t i = 0; i < r.size(); i += 2)
            halved.push_back(i + 1 < r.size() ? unite(r[i], r[i + 1]) : r[i]);
        r.swap(halved);
        joinOverlapping(r);
    }
    while (r.size() > maxRects) {
        size_t bi = 0, bj = 1;
        int64_t best = INT64_MAX;
        for (size_t i = 0; i < r.size(); ++i)
            for (size_t j = i + 1; j < r.size(); ++j) {
                int64_t cost = area(unite(r[i], r[j])) - area(r[i]) - area(r[j]);
                if (cost < best) best = cost, bi = i, bj = j;
            }
        r[bi] = unite(r[bi], r[bj]);
        r[bj] = r.back();
        r.pop_back();
        joinOverlapping(r);
    }
    return r;
}

}  // namespace yard
