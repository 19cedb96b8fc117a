/*
 * Holds a render target's pixels in one block of premultiplied RGBA8 that a pixman image wraps
 * without copying, so clears and reads here see the same memory pixman draws into. Destruction
 * reports the id to the drop listeners before the pixman image is released.
 */
#include "render/Surface.h"

#include <pixman.h>

#include <algorithm>
#include <atomic>
#include <cstring>
#include <utility>
#include <vector>

#include "render/DropListeners.h"
#include "render/PixelFormat.h"

namespace yard {

namespace {
std::atomic<uint64_t> gSurfaceIds{0};

DropListeners& dropListeners() {
    // Never destroyed: surfaces may outlive static destruction.
    static auto* listeners = new DropListeners;
    return *listeners;
}
}  // namespace

void Surface::addDropListener(void* owner, DropListener listener) { dropListeners().add(owner, listener); }

void Surface::removeDropListener(void* owner) { dropListeners().remove(owner); }

// Negative sizes become 0, and a surface without pixels keeps a null pix_. Ids start at 1.
Surface::Surface(int widthPx, int heightPx, Rect view) : view_(view), id_(++gSurfaceIds) {
    image_.width = std::max(widthPx, 0);
    image_.height = std::max(heightPx, 0);
    if (image_.empty()) {
        image_ = Image{};
        return;
    }
    image_.pixels.assign(size_t(image_.width) * size_t(image_.height) * 4, 0);
    // Pixman borrows this buffer: reallocating image_.pixels later would leave pix_ pointing at
    // freed memory.
    pix_ = pixman_image_create_bits(kPixmanRGBA, image_.width, image_.height,
                                    reinterpret_cast<uint32_t*>(image_.pixels.data()), image_.width * 4);
}

Surface::~Surface() {
    dropListeners().dropped(id_);
    if (pix_) pixman_image_unref(pix_);
}

Affine Surface::unitsToPixels() const {
    Rect v = view_.empty() ? Rect(0, 0, float(width()), float(height())) : view_;
    float sx = float(width()) / v.size.width, sy = float(height()) / v.size.height;
    Affine m;
    m.a = sx;
    m.d = -sy;
    m.tx = -v.minX() * sx;
    // The view's bottom edge lands on the height: a 100 × 50 view at the origin on 200 × 100
    // pixels sends y 0 to 100 and y 50 to 0.
    m.ty = float(height()) + v.minY() * sy;
    return m;
}

void Surface::clear(Color4B c) {
    ++version_;
    if (image_.empty()) return;
    // Adding 127 rounds to nearest: 255 at alpha 128 gives 128.
    auto mul = [](unsigned v, unsigned a) { return uint8_t((v * a + 127) / 255); };
    uint8_t px[4] = {mul(c.r, c.a), mul(c.g, c.a), mul(c.b, c.a), c.a};
    uint32_t word;
    std::memcpy(&word, px, 4);
    auto* p = reinterpret_cast<uint32_t*>(image_.pixels.data());
    std::fill(p, p + size_t(image_.width) * size_t(image_.height), word);
}

Color4B Surface::pixel(int x, int yFromBottom) const {
    int y = image_.height - 1 - yFromBottom;
    // A yFromBottom at or past the height shows up as a negative y.
    if (x < 0 || x >= image_.width || yFromBottom < 0 || y < 0) return {};
    const uint8_t* p = image_.row(y) + size_t(x) * 4;
    return {p[0], p[1], p[2], p[3]};
}

}  // namespace yard
