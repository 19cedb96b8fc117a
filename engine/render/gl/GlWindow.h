// The GPU renderer in a window (the desktop player): each frame drawn straight into
// the window's framebuffer inside its viewport, the border cleared around it, and
// the host's own notes (a card, flat triangles) drawn over it with a small shader of
// their own. Needs the window's OpenGL ES 3 (or desktop OpenGL 3.3 core) context
// current; a build without GL makes none (GlUnavailable.cpp).
#pragma once
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "base/Math.h"
#include "render/Damage.h"
#include "render/DrawCommand.h"

namespace yard {

class GlRenderer;
class Surface;
struct TargetPass;

class GlWindow {
public:
    // A note's vertex: drawable pixels (rows from the top), a straight-alpha colour,
    // the card's coordinate (0-1).
    struct Vertex {
        float x, y;
        uint8_t rgba[4];
        float u, v;
    };

    // nullptr with the reason in `why` when the renderer's or the notes' shaders
    // cannot be built in the current context.
    static std::unique_ptr<GlWindow> create(std::string& why);
    ~GlWindow();
    GlWindow(const GlWindow&) = delete;
    GlWindow& operator=(const GlWindow&) = delete;

    // The frame into framebuffer 0, its top-left corner at `picture`'s (drawable
    // pixels, rows from the top) of a drawable `drawableH` pixels high.
    void drawFrame(const Surface& frame, Color4B background, const RecordedFrame& draws, const PixelRect& picture,
                   int drawableH);
    // A render target's draws (Renderer::onTargetPass) into its framebuffer, so a frame
    // that shows the target takes it from there instead of uploading its pixels.
    void drawPass(const TargetPass& pass);
    // Everything of the drawable outside `picture` in `colour`.
    void clearAround(const PixelRect& picture, int drawableW, int drawableH, Color4B colour);
    // The card: straight-alpha RGBA rows of w × h pixels.
    void setCard(const std::vector<uint8_t>& rgba, int w, int h);
    // The card into `to` (drawable pixels) at `alpha` (0-255).
    void drawCard(const PixelRect& to, uint8_t alpha, int drawableW, int drawableH);
    // Flat triangles, blended over.
    void drawTriangles(const std::vector<Vertex>& v, int drawableW, int drawableH);
    // "OpenGL ES 3.2 Mesa ... / llvmpipe ..."
    const std::string& description() const { return description_; }
    // Whether the context rasterises on the CPU (Mesa's llvmpipe or softpipe, a
    // software rasteriser): there the software renderer, which redraws only what
    // changed, costs less than the GPU renderer, which draws every frame whole.
    bool drawsOnTheCpu() const { return cpu_; }

private:
    GlWindow() = default;
    void drawWith(unsigned texture, const Vertex* v, size_t count, int drawableW, int drawableH);

    std::unique_ptr<GlRenderer> renderer_;
    unsigned program_ = 0, vao_ = 0, vbo_ = 0, white_ = 0, card_ = 0;
    int sizeUniform_ = -1;
    std::string description_;
    bool cpu_ = false;
};

}  // namespace yard
