// The software renderer: draws textured quads and triangles into the current target
// surface with pixman, premultiplied RGBA8. Coordinates handed in are design units
// of the target, origin bottom-left, y up; the target maps them to its pixels.
#pragma once
#include <functional>
#include <memory>
#include <optional>
#include <utility>
#include <vector>

#include "base/Math.h"
#include "render/Damage.h"
#include "render/DrawCommand.h"
#include "render/Surface.h"

typedef union pixman_image pixman_image_t;

namespace yard {

class Texture;
namespace raster {
struct Clip;
}

// The draws made into a render target from its first draw (or clear) after it is
// pushed until it is popped, for another renderer that keeps a copy of the target
// (engine/render/gl). With `cleared` the pass began by clearing the target to
// `clearColour` (straight alpha), and what it held before does not matter; without,
// its draws go over the target as it was at `fromVersion`. Afterwards the target is
// at `toVersion`. Not `replayable` when a draw cannot be made again elsewhere (a
// pixman picture the caller owns, the target drawn into itself): the copy then
// takes the target's pixels. The pictures the draws name live until the pass ends.
struct TargetPass {
    const Surface* target = nullptr;
    uint64_t fromVersion = 0, toVersion = 0;
    bool cleared = false;
    Color4B clearColour;
    bool replayable = true;
    RecordedFrame draws;
};

class Renderer {
public:
    Renderer();
    ~Renderer();

    // Targets form a stack; drawing goes to the top one.
    void pushTarget(Surface* s);
    void popTarget();
    Surface* target() const;

    // Draws the rectangle `srcPx` of the texture (pixels, rows from the top) as a quad
    // covering `localRect` (units) under `toTarget`; `color` multiplies each channel
    // and its alpha is the node opacity (straight alpha, 255 = unchanged).
    // flipX/flipY mirror the picture inside the quad.
    void drawTexture(const Texture& tex, Rect srcPx, Rect localRect, const Affine& toTarget, Color4B color,
                     BlendFunc blend, bool flipX = false, bool flipY = false);
    // The same for any pixman picture of w × h pixels (render targets drawn as nodes).
    void drawPixman(pixman_image_t* src, int w, int h, Rect srcPx, Rect localRect, const Affine& toTarget,
                    Color4B color, BlendFunc blend, bool flipX = false, bool flipY = false);
    // A render target drawn as a node: drawPixman of its pixels, with its content
    // version known to the damage tracking.
    void drawSurface(const Surface& src, Rect srcPx, Rect localRect, const Affine& toTarget, Color4B color,
                     BlendFunc blend);
    // Textured triangles (meshes, particles): `count` vertices, three per triangle;
    // no texture draws flat colour.
    void drawTriangles(const Texture* tex, const Vertex* v, size_t count, BlendFunc blend);
    // A solid rectangle (units) under a transform.
    void fillRect(Rect localRect, const Affine& toTarget, Color4B color, BlendFunc blend);

    // The frame with damage tracking (Damage.h). Between beginFrame and endFrame
    // the frame is the target and draws into it are written down, not drawn;
    // endFrame then redraws, clipped, only the pixels where this frame's draws
    // differ from the last tracked frame's (all of them when `full`, or when the
    // last frame was another surface or not tracked) and returns those rectangles.
    // The pixels come out exactly as a full redraw would make them.
    void beginFrame(Surface* frame, Color4B background);
    std::vector<PixelRect> endFrame(bool full);
    // The next endFrame redraws all (the frame was drawn some other way).
    void forgetFrame();
    // Handed every recorded frame at endFrame, before the software replay, so that
    // another renderer (engine/render/gl) can replay the same draws. Empty: none.
    std::function<void(const Surface& frame, Color4B background, const RecordedFrame& draws)> onFrameRecorded;
    // Whether endFrame replays the recorded frame into the frame surface (on at
    // first). Where another renderer shows the frame (onFrameRecorded), off saves the
    // software replay: the draws are still recorded and handed on, endFrame returns
    // no damage, the frame surface keeps its old pixels (readers take the picture
    // from the one who draws it) and the damage state is forgotten, so the first
    // frame replayed again is drawn in full. Draws into other targets (render
    // textures) and untracked frames are drawn as ever.
    void setFrameReplay(bool on) { frameReplay_ = on; }
    bool frameReplay() const { return frameReplay_; }

    // Render targets on another renderer. While `onTargetPass` is set, the draws into
    // every target other than a recorded frame are written down as well as drawn, and
    // handed over as a pass when the target is popped; a clear through clearTarget
    // outside a pass is a pass of its own. Unset, nothing is written down.
    std::function<void(const TargetPass& pass)> onTargetPass;
    // That renderer's pixel of its copy of `s` (premultiplied), while the copy shows
    // the surface's current version; nullopt otherwise. Empty: none.
    std::function<std::optional<Color4B>(const Surface& s, int x, int yFromBottom)> readTargetPixel;
    // Clears `s` (Surface::clear) so that a copy kept elsewhere is cleared too.
    void clearTarget(Surface& s, Color4B c);

    // Counters for benchmarks and tests.
    size_t drawCalls() const { return drawCalls_; }
    void resetCounters() { drawCalls_ = 0; }

private:
    struct Tracking;
    Tracking* tracking();
    bool recording() const;
    // The clip of a replay into `t`, if one is going on.
    const raster::Clip* clipFor(const Surface* t) const;
    void replay(const DrawCommand& c);
    void drawTextureNow(const Texture& tex, Rect srcPx, Rect localRect, const Affine& toTarget, Color4B color,
                        BlendFunc blend, bool flipX, bool flipY);
    void drawPixmanNow(pixman_image_t* src, int w, int h, Rect srcPx, Rect localRect, const Affine& toTarget,
                       Color4B color, BlendFunc blend, bool flipX, bool flipY);
    // With `pieces`, nothing is drawn: the runs of triangles drawn as one piece are listed.
    void drawTrianglesNow(const Texture* tex, const Vertex* v, size_t count, BlendFunc blend,
                          std::vector<std::pair<size_t, size_t>>* pieces = nullptr);
    void fillRectNow(Rect localRect, const Affine& toTarget, Color4B color, BlendFunc blend);
    size_t backdropLength(int W, int H) const;
    void replayInto(Surface& s, const std::vector<PixelRect>& rects, size_t from, size_t to);
    void updateBackdrop(Surface& frame, size_t length, bool whole);
    // The pass being written down for the current target, opened on its first draw;
    // null when nobody takes passes or the target is a recorded frame.
    TargetPass* openPass();
    void passDraw(const DrawCommand& c, const Vertex* v);
    void passTexture(const Texture& tex, Rect srcPx, Rect localRect, const Affine& toTarget, Color4B color,
                     BlendFunc blend, bool flipX, bool flipY);
    // A pixman picture: replayable only when it is another render target's
    // (drawSurface says which in `passSource_`).
    void passPixman(int w, int h, Rect srcPx, Rect localRect, const Affine& toTarget, Color4B color, BlendFunc blend,
                    bool flipX, bool flipY);
    void passTriangles(const Texture* tex, const Vertex* v, size_t count, BlendFunc blend);
    void passFill(Rect localRect, const Affine& toTarget, Color4B color, BlendFunc blend);

    std::vector<Surface*> targets_;
    struct OpenPass {
        size_t depth = 0;  // the target's place in the stack, counted from one
        TargetPass pass;
    };
    std::vector<OpenPass> passes_;
    const Surface* passSource_ = nullptr;
    size_t drawCalls_ = 0;
    std::unique_ptr<Tracking> tracking_;
    bool frameReplay_ = true;
};

}  // namespace yard
