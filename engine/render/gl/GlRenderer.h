// The GPU renderer: replays a frame's recorded draws (RecordedFrame, DrawCommand.h),
// the same list the software renderer replays, with OpenGL ES 3.0 (the subset that
// is also WebGL 2: no extensions, no client-side arrays, no buffer mapping).
//
// It draws what the software renderer draws, as closely as a GPU can:
// - pictures are sampled in the shader with texelFetch, as pixman does: nearest
//   where a draw maps whole pixels onto whole pixels, else bilinear with 7-bit
//   weights; an upright quad repeats its region's edge pixels, a turned one fades
//   to transparent outside it (within the pixel box the software renderer walks);
// - the tint is multiplied in premultiplied (colour × alpha, alpha the opacity),
//   and the blends map as the software renderer maps them (source-alpha factors
//   read as one, pictures being premultiplied): normal, additive, the erasing
//   stamp, multiply and screen;
// - skeleton meshes are cut into the same pieces (one colour per triangle; two
//   halves of an upright picture rectangle drawn as a quad).
// Textures are uploaded once, when first drawn, and let go when the Texture is
// destroyed (Texture::addDropListener). Every render target (Surface) drawn or
// drawn into has a framebuffer object of its own, let go when the Surface is
// destroyed (Surface::addDropListener): the passes drawn into the target
// (TargetPass, Renderer::onTargetPass) are replayed into it, and where a pass
// cannot be (the copy missed a change, or a draw names a picture only the caller
// has) the target's pixels are uploaded into it instead, as they are for a target
// drawn before any pass was seen. The software renderer draws the targets as well.
// Other pixman pictures are uploaded for the draw. Consecutive draws of the same
// blend share one draw call, with up to eight pictures bound at once.
//
// Everything here needs a current GLES 3 context (GlContext.h, or the host's).
#pragma once
#include <cstddef>
#include <cstdint>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <unordered_map>
#include <vector>

#include "base/Math.h"
#include "render/DrawCommand.h"
#include "render/Image.h"

namespace yard {

class Surface;
struct TargetPass;
namespace raster {
struct Map;
}

// A framebuffer object with an RGBA8 colour buffer of w × h pixels.
class GlTarget {
public:
    GlTarget(int width, int height);
    ~GlTarget();
    GlTarget(const GlTarget&) = delete;
    GlTarget& operator=(const GlTarget&) = delete;
    bool ok() const { return ok_; }
    int width() const { return width_; }
    int height() const { return height_; }
    unsigned framebuffer() const { return fbo_; }
    unsigned texture() const { return colour_; }
    void bind() const;
    // Its pixels, premultiplied RGBA8, top row first (as the frame Surface's).
    Image read() const;

private:
    unsigned fbo_ = 0, colour_ = 0;
    int width_ = 0, height_ = 0;
    bool ok_ = false;
};

class GlRenderer {
public:
    GlRenderer();
    ~GlRenderer();
    GlRenderer(const GlRenderer&) = delete;
    GlRenderer& operator=(const GlRenderer&) = delete;
    // False when the shaders could not be built (error() says why).
    bool ok() const { return program_ != 0; }
    const std::string& error() const { return error_; }

    // Replays `draws`, recorded into `frame` (whose unitsToPixels maps the draws'
    // units to its pixels), into the framebuffer bound now, which has the frame's
    // pixel size: cleared to `background` (straight alpha), then every draw in order.
    // Frame row 0 lands at the top (the last row of the GL framebuffer).
    void drawFrame(const Surface& frame, Color4B background, const RecordedFrame& draws);
    // Where the frame's bottom-left corner lands in the bound framebuffer (GL's
    // coordinates, rows from the bottom): a window draws the frame inside its
    // viewport. Only the frame's own rectangle is cleared and drawn. Default (0, 0).
    void setOrigin(int x, int y) {
        originX_ = x;
        originY_ = y;
    }

    // Replays a pass drawn into a render target into that target's framebuffer
    // (rows top first, as the Surface's, so that it is sampled as a picture), or
    // takes the target's pixels when it cannot. The bound framebuffer, viewport,
    // scissor and blend are as they were when it returns.
    void drawPass(const TargetPass& pass);
    // A pixel of the GPU's copy of `s` (premultiplied, transparent outside it), read
    // back at once; nullopt unless the copy shows the surface's current version.
    std::optional<Color4B> targetPixel(const Surface& s, int x, int yFromBottom);
    // All of the copy, top row first, on the same condition.
    std::optional<Image> readTarget(const Surface& s);

    struct Stats {
        size_t drawCalls = 0;  // draw calls of the last frame
        size_t vertices = 0, indices = 0;
        // Pictures uploaded for it and for the passes since the frame before.
        size_t uploads = 0;
        size_t targetPasses = 0;   // passes into render targets since the frame before
        size_t targetUploads = 0;  // of the uploads, render targets' pixels
        size_t targetDrawCalls = 0;
    };
    const Stats& lastFrame() const { return stats_; }
    // Pictures of textures held on the GPU now.
    size_t residentTextures() const { return textures_.size(); }
    // Render targets with a framebuffer on the GPU now.
    size_t residentTargets() const { return surfaces_.size(); }

    struct GlVertex {
        float x, y;         // target pixels, rows from the top
        float u, v;         // source pixels
        int16_t region[4];  // the source pixels sampled: [x0, x1) × [y0, y1)
        int16_t box[4];     // turned draws: the target pixels they may touch
        uint8_t color[4];   // premultiplied tint
        uint8_t mode, unit, pad[2];
    };

private:
    struct Picture {
        unsigned tex = 0;
        int w = 0, h = 0;
        uint64_t version = 0;
        uint64_t lastFrame = 0;
    };
    struct Batch {
        uint16_t src = 0, dst = 0, srcAlpha = 0, dstAlpha = 0;
        unsigned units[8] = {};
        int unitCount = 0;
        size_t firstIndex = 0, count = 0;
    };
    struct Source {
        unsigned tex = 0;
        int w = 0, h = 0;
    };
    // A render target's framebuffer, and which of its versions it shows.
    struct TargetCopy {
        std::unique_ptr<GlTarget> target;
        uint64_t version = 0;
        bool synced = false;
        uint64_t lastFrame = 0;
    };
    static void textureDropped(void* self, uint64_t id);
    static void surfaceDropped(void* self, uint64_t id);
    void letGoOfDropped();
    Source pictureOf(const Texture& tex);
    Source pictureOf(const Surface& s);
    // The framebuffer of `s`, made when needed; null when it cannot be had.
    TargetCopy* copyOf(const Surface& s);
    void uploadInto(TargetCopy& copy, const Surface& s);
    // Builds the vertices and batches of `draws` into a target of W_ × H_ pixels.
    void emitDraws(const RecordedFrame& draws, const raster::Map& units);
    // Draws the batches into the bound framebuffer: frame rows from the top land at
    // its top (`rowsDown`, the frame) or at its bottom (render targets).
    void submit(bool rowsDown);
    Source uploadPixman(pixman_image_t* pix, int w, int h);
    unsigned upload(const uint8_t* pixels, int w, int h, int strideBytes, unsigned reuse);
    // The unit of `tex` in the current batch of this blend, starting a new batch when needed.
    int use(unsigned tex, BlendFunc blend);
    void emitMapped(const Source& src, double sx0, double sy0, double sx1, double sy1, const raster::Map& toPx,
                    Color4B tint, BlendFunc blend);
    void emitTriangles(const Texture* tex, const Vertex* v, size_t count, BlendFunc blend, const raster::Map& toPx);
    void emitFill(Rect localRect, const raster::Map& toPx, Color4B color, BlendFunc blend);
    void pushVertex(float x, float y, float u, float v, const int16_t region[4], const int16_t box[4],
                    const uint8_t color[4], uint8_t mode, uint8_t unit);

    unsigned program_ = 0, vao_ = 0, vbo_ = 0, ibo_ = 0;
    int sizeUniform_ = -1, originUniform_ = -1, ySignUniform_ = -1;
    int maxTextureSize_ = 0;
    std::string error_;
    int W_ = 0, H_ = 0;
    int originX_ = 0, originY_ = 0;
    uint64_t frames_ = 0;
    std::unordered_map<uint64_t, Picture> textures_;     // by Texture::id()
    std::unordered_map<uint64_t, TargetCopy> surfaces_;  // by Surface::id()
    std::vector<unsigned> scratchTextures_;              // pixman pictures of this frame
    std::mutex droppedMutex_;
    std::vector<uint64_t> dropped_, droppedSurfaces_;
    std::vector<GlVertex> vertices_;
    std::vector<uint32_t> indices_;
    std::vector<Batch> batches_;
    Stats stats_, current_;  // the last frame's; the one under way
    bool warnedTooBig_ = false;
};

}  // namespace yard
