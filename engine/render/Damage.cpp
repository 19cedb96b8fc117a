#include "render/Damage.h"

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <map>

namespace yard {
namespace {

constexpr uint64_t kHashStart = 0xcbf29ce484222325ull;

// A quick mix of the bytes, eight at a time (equal hashes are checked byte for byte).
uint64_t hashBytes(uint64_t h, const uint8_t* p, size_t n) {
    constexpr uint64_t k = 0x9e3779b97f4a7c15ull;
    for (; n >= 8; p += 8, n -= 8) {
        uint64_t w;
        std::memcpy(&w, p, 8);
        h = (h ^ w) * k;
        h ^= h >> 29;
    }
    for (; n > 0; ++p, --n) h = (h ^ *p) * 0x100000001b3ull;
    return h;
}

int64_t area(const PixelRect& r) { return r.empty() ? 0 : int64_t(r.w) * int64_t(r.h); }

PixelRect unite(const PixelRect& a, const PixelRect& b) {
    int x0 = std::min(a.x, b.x), y0 = std::min(a.y, b.y);
    int x1 = std::max(a.x + a.w, b.x + b.w), y1 = std::max(a.y + a.h, b.y + b.h);
    return {x0, y0, x1 - x0, y1 - y0};
}

PixelRect intersection(const PixelRect& a, const PixelRect& b) {
    int x0 = std::max(a.x, b.x), y0 = std::max(a.y, b.y);
    int x1 = std::min(a.x + a.w, b.x + b.w), y1 = std::min(a.y + a.h, b.y + b.h);
    return x1 > x0 && y1 > y0 ? PixelRect{x0, y0, x1 - x0, y1 - y0} : PixelRect{};
}

// Joining two rectangles is worth it while it adds fewer pixels than this: a clipped
// draw pays about as much for each rectangle it is cut into as for that many pixels.
constexpr int64_t kCheapPixels = 2048;
constexpr size_t kBucketAbove = 128;
constexpr int kTile = 64;

}  // namespace

void DrawList::begin(PixelRect box) { entries_.push_back({box, PixelRect{}, bytes_.size(), 0, kHashStart}); }

void DrawList::setCover(PixelRect cover) {
    if (!entries_.empty()) entries_.back().cover = cover;
}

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

void DrawList::assignPrefix(const DrawList& from, size_t count) {
    count = std::min(count, from.entries_.size());
    entries_.assign(from.entries_.begin(), from.entries_.begin() + std::ptrdiff_t(count));
    const size_t bytes = count ? entries_.back().offset + entries_.back().length : 0;
    bytes_.assign(from.bytes_.begin(), from.bytes_.begin() + std::ptrdiff_t(bytes));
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
    // Mostly the same draws in the same places (things moved, nothing came or went):
    // the entries equal at the same place are kept, without a search.
    size_t inPlace = 0;
    if (bn == an)
        for (size_t k = 0; k < bn; ++k)
            if (before.same(head + k, after, head + k)) keepBefore[k] = keepAfter[k] = 1, ++inPlace;
    if (bn == an && inPlace * 4 >= bn * 3) {
        // kept as they are
    } else {
        std::fill(keepBefore.begin(), keepBefore.end(), 0);
        std::fill(keepAfter.begin(), keepAfter.end(), 0);
        // Entries are matched by their bytes where a draw occurs once in `before`
        // (two equal draws are rare and are left unmatched: they count as damage),
        // then the longest run of matches in the same order in both is kept.
        std::vector<std::pair<uint64_t, size_t>> byHash(bn);
        for (size_t i = 0; i < bn; ++i) byHash[i] = {before.hash(head + i), i};
        std::sort(byHash.begin(), byHash.end());
        std::vector<std::pair<size_t, size_t>> matches;  // (before, after), after rising
        for (size_t j = 0; j < an; ++j) {
            const uint64_t h = after.hash(head + j);
            auto it = std::lower_bound(byHash.begin(), byHash.end(), std::make_pair(h, size_t(0)));
            if (it == byHash.end() || it->first != h) continue;
            if (it + 1 != byHash.end() && (it + 1)->first == h) continue;  // not once
            if (before.same(head + it->second, after, head + j)) matches.push_back({it->second, j});
        }
        // Longest strictly rising run of `before` positions (patience sorting).
        std::vector<size_t> tops, from(matches.size(), SIZE_MAX), topAt;
        for (size_t m = 0; m < matches.size(); ++m) {
            auto pos = std::lower_bound(tops.begin(), tops.end(), matches[m].first);
            const size_t k = size_t(pos - tops.begin());
            if (k > 0) from[m] = topAt[k - 1];
            if (pos == tops.end()) {
                tops.push_back(matches[m].first);
                topAt.push_back(m);
            } else {
                *pos = matches[m].first;
                topAt[k] = m;
            }
        }
        for (size_t m = topAt.empty() ? SIZE_MAX : topAt.back(); m != SIZE_MAX; m = from[m])
            keepBefore[matches[m].first] = keepAfter[matches[m].second] = 1;
    }
    // A changed entry shows only where no common entry after it in its list paints
    // opaque: there both frames have the same pixels (those of the common draws).
    auto add = [&out](const DrawList& list, size_t head, const std::vector<char>& kept) {
        const size_t middle = kept.size(), n = list.size();
        std::vector<std::pair<size_t, PixelRect>> covers;  // of common entries, in order
        for (size_t i = 0; i < n; ++i)
            if (!list.cover(i).empty() && (i < head || i >= head + middle || kept[i - head]))
                covers.push_back({i, list.cover(i)});
        std::vector<PixelRect> pieces, cut;
        for (size_t k = 0; k < middle; ++k) {
            if (kept[k]) continue;
            pieces.assign(1, list.box(head + k));
            for (const auto& [at, cover] : covers) {
                if (at <= head + k) continue;
                cut.clear();
                for (const PixelRect& p : pieces) subtractRect(p, cover, cut);
                pieces.swap(cut);
                if (pieces.empty()) break;
            }
            out.insert(out.end(), pieces.begin(), pieces.end());
        }
    };
    add(before, head, keepBefore);
    add(after, head, keepAfter);
    return out;
}

void subtractRect(const PixelRect& r, const PixelRect& hole, std::vector<PixelRect>& out) {
    if (r.empty()) return;
    const PixelRect i = intersection(r, hole);
    if (i.empty()) {
        out.push_back(r);
        return;
    }
    if (i.y > r.y) out.push_back({r.x, r.y, r.w, i.y - r.y});
    if (i.y + i.h < r.y + r.h) out.push_back({r.x, i.y + i.h, r.w, r.y + r.h - i.y - i.h});
    if (i.x > r.x) out.push_back({r.x, i.y, i.x - r.x, i.h});
    if (i.x + i.w < r.x + r.w) out.push_back({i.x + i.w, i.y, r.x + r.w - i.x - i.w, i.h});
}

std::vector<PixelRect> mergeDamage(const std::vector<PixelRect>& rects, int w, int h, size_t maxRects) {
    maxRects = std::max<size_t>(maxRects, 1);
    std::vector<PixelRect> r;
    r.reserve(rects.size());
    for (PixelRect q : rects) {
        if (q.empty()) continue;
        int64_t x0 = std::max<int64_t>(q.x, 0), y0 = std::max<int64_t>(q.y, 0);
        int64_t x1 = std::min<int64_t>(int64_t(q.x) + q.w, w), y1 = std::min<int64_t>(int64_t(q.y) + q.h, h);
        if (x1 > x0 && y1 > y0) r.push_back({int(x0), int(y0), int(x1 - x0), int(y1 - y0)});
    }
    if (r.size() > kBucketAbove) {
        // Very many (a shower of particles): first one rectangle per tile their centres fall in.
        std::map<std::pair<int, int>, PixelRect> tiles;
        for (const PixelRect& q : r) {
            auto key = std::make_pair((q.y + q.h / 2) / kTile, (q.x + q.w / 2) / kTile);
            auto [it, fresh] = tiles.emplace(key, q);
            if (!fresh) it->second = unite(it->second, q);
        }
        r.clear();
        for (const auto& t : tiles) r.push_back(t.second);
    }
    // Rectangles are joined when the joined one covers few pixels that neither
    // covers; the allowance grows until few enough remain.
    for (int64_t allowance = kCheapPixels;; allowance *= 4) {
        bool joined = true;
        while (joined) {
            joined = false;
            for (size_t i = 0; i < r.size(); ++i)
                for (size_t j = i + 1; j < r.size();) {
                    const int64_t both = area(r[i]) + area(r[j]) - area(intersection(r[i], r[j]));
                    if (area(unite(r[i], r[j])) - both > allowance) {
                        ++j;
                        continue;
                    }
                    r[i] = unite(r[i], r[j]);
                    r[j] = r.back();
                    r.pop_back();
                    joined = true;  // r[i] grew: another pass looks at the others again
                }
        }
        if (r.size() <= maxRects || r.size() <= 1) return r;
    }
}

int64_t totalArea(const std::vector<PixelRect>& rects) {
    int64_t a = 0;
    for (const PixelRect& r : rects) a += area(r);
    return a;
}

PixelRect damageBounds(const std::vector<PixelRect>& rects) {
    PixelRect b;
    for (const PixelRect& r : rects)
        if (!r.empty()) b = b.empty() ? r : unite(b, r);
    return b;
}

void copyRect(const uint8_t* from, int w, int h, PixelRect rect, uint8_t* to, size_t toStride) {
    const int x0 = std::max(rect.x, 0), y0 = std::max(rect.y, 0);
    const int x1 = int(std::min<int64_t>(int64_t(rect.x) + rect.w, w));
    const int y1 = int(std::min<int64_t>(int64_t(rect.y) + rect.h, h));
    if (!from || !to || rect.empty() || x1 <= x0 || y1 <= y0) return;
    for (int y = y0; y < y1; ++y)
        std::memcpy(to + size_t(y) * toStride + size_t(x0) * 4, from + (size_t(y) * size_t(w) + size_t(x0)) * 4,
                    size_t(x1 - x0) * 4);
}

}  // namespace yard
