// The GPU renderer without a window: a headless context (GlContext.h), a target of
// the frame's size and the renderer, replaying recorded frames for tests, the
// benchmarks and the headless runner's shots.
#pragma once
#include <memory>
#include <string>

#include "base/Math.h"
#include "render/DrawCommand.h"
#include "render/Image.h"

namespace yard {

class GlContext;
class GlRenderer;
class GlTarget;
class Renderer;
class Surface;

class HeadlessGl {
public:
    // nullptr, with the reason in `why`, when no GLES 3 context can be made (or the
    // build has no GL).
    static std::unique_ptr<HeadlessGl> create(std::string& why);
    ~HeadlessGl();
    HeadlessGl(const HeadlessGl&) = delete;
    HeadlessGl& operator=(const HeadlessGl&) = delete;

    // Replays a recorded frame into a target of the frame's pixel size.
    void draw(const Surface& frame, Color4B background, const RecordedFrame& draws);
    // From now on every frame `r` records is also drawn here (Renderer::onFrameRecorded),
    // and every pass into a render target (Renderer::onTargetPass, readTargetPixel),
    // until detach(), which must come before `r` goes.
    void attach(Renderer& r);
    void detach();
    // Waits until every pixel of the frames drawn so far is there.
    void finish();
    // The last frame drawn, premultiplied RGBA8, top row first; empty before the first.
    Image read() const;
    GlRenderer& renderer() { return *renderer_; }
    const std::string& description() const;
    // Frames drawn so far.
    uint64_t frames() const { return frames_; }

private:
    HeadlessGl();
    std::unique_ptr<GlContext> context_;
    std::unique_ptr<GlRenderer> renderer_;
    std::unique_ptr<GlTarget> target_;
    Renderer* attached_ = nullptr;
    uint64_t frames_ = 0;
};

}  // namespace yard
