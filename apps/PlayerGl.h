// The desktop player's GL presenter: the GPU renderer draws each frame straight
// into the window's framebuffer inside the viewport, the border is cleared around
// it, and the player's own notes (the toast, the grown-up's hold ring) are drawn
// over it with a small shader of their own. Needs the window's GLES 3 context
// current; a build without GL has none of it (FARM_HAVE_GL).
#pragma once
#include <SDL.h>

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "base/Math.h"
#include "render/DrawCommand.h"

namespace yard {
class GlRenderer;
class Surface;
}  // namespace yard

class PlayerGl {
public:
    // nullptr with the reason in `why` when the renderer's or the notes' shaders
    // cannot be built in the current context.
    static std::unique_ptr<PlayerGl> create(std::string& why);
    ~PlayerGl();
    PlayerGl(const PlayerGl&) = delete;
    PlayerGl& operator=(const PlayerGl&) = delete;

    // The frame into framebuffer 0, its top-left corner at `picture` (drawable
    // pixels, rows from the top) of a drawable `drawableH` pixels high.
    void drawFrame(const yard::Surface& frame, yard::Color4B background, const yard::RecordedFrame& draws,
                   const SDL_Rect& picture, int drawableH);
    // The border: everything of the drawable outside `picture`, in the meadow green.
    void clearBorder(const SDL_Rect& picture, int drawableW, int drawableH);
    // The toast's card, straight-alpha RGBA rows of w × h pixels.
    void setToast(const std::vector<uint8_t>& rgba, int w, int h);
    void dropToast();
    // The card into `to` (drawable pixels) at `alpha` (0-255).
    void drawToast(const SDL_Rect& to, uint8_t alpha, int drawableW, int drawableH);
    // Flat triangles (straight-alpha colours, drawable pixels), blended over.
    void drawTriangles(const std::vector<SDL_Vertex>& v, int drawableW, int drawableH);
    const std::string& description() const { return description_; }

private:
    PlayerGl() = default;
    void drawWith(unsigned texture, const SDL_Vertex* v, size_t count, int drawableW, int drawableH);

    std::unique_ptr<yard::GlRenderer> renderer_;
    unsigned program_ = 0, vao_ = 0, vbo_ = 0, white_ = 0, toast_ = 0;
    int sizeUniform_ = -1;
    std::string description_;
};
