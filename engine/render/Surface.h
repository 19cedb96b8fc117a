// The surface the renderer draws into, premultiplied RGBA8 (PixelFormat.h).
#pragma once
#include <cstdint>

#include "base/Math.h"
#include "render/Image.h"

typedef union pixman_image pixman_image_t;

namespace yard {

// A pixel buffer that can be drawn into: the frame or an off-screen render target.
// Its pixels cover the design rectangle `view` (units), stretched to its pixel size.
class Surface {
public:
    Surface(int widthPx, int heightPx, Rect view);
    ~Surface();
    Surface(const Surface&) = delete;
    Surface& operator=(const Surface&) = delete;

    int width() const { return image_.width; }
    int height() const { return image_.height; }
    const Rect& view() const { return view_; }
    void setView(Rect view) { view_ = view; }
    // Units of the view to pixels of this surface (y flipped: pixel rows run down).
    Affine unitsToPixels() const;

    void clear(Color4B c);  // c is straight alpha
    // Tells pictures apart across frames: no other surface of the process has this
    // id, and the version moves on with every clear() and every draw into it
    // through the renderer (pixels written straight into image() do not count).
    uint64_t id() const { return id_; }
    uint64_t version() const { return version_; }
    void touch() { ++version_; }
    Color4B pixel(int x, int yFromBottom) const;  // premultiplied; transparent outside
    const Image& image() const { return image_; }
    Image& image() { return image_; }
    // For the renderer (its pixel labelling is its own: draw through Renderer).
    pixman_image_t* pixman() const { return pix_; }

    // Told the id of every surface as it is destroyed, so that a copy kept elsewhere
    // (a GPU renderer's framebuffer) is let go with it. One listener per owner.
    using DropListener = void (*)(void* owner, uint64_t id);
    static void addDropListener(void* owner, DropListener listener);
    static void removeDropListener(void* owner);

private:
    Image image_;
    Rect view_;
    pixman_image_t* pix_ = nullptr;
    uint64_t id_ = 0, version_ = 0;
};

}  // namespace yard
