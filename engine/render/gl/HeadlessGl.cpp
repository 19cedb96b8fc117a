/*
 * Replays frames into an offscreen target through a context of its own, either by direct calls to
 * draw() or from the hooks that attach() sets on a Renderer. Methods that use GL make the context
 * current first, so several contexts can take turns on a thread. The target is kept between frames
 * and made anew when the frame's size changes.
 */
#include "render/gl/HeadlessGl.h"

#include <GLES3/gl3.h>

#include "render/Renderer.h"
#include "render/Surface.h"
#include "render/gl/GlContext.h"
#include "render/gl/GlRenderer.h"

namespace yard {

HeadlessGl::HeadlessGl() = default;

// The hooks hold a bare `this`, so they go first. The GL objects must then be freed with their
// context current, before it goes too.
HeadlessGl::~HeadlessGl() {
    detach();
    if (context_) context_->makeCurrent();
    target_.reset();
    renderer_.reset();
    context_.reset();
}

std::unique_ptr<HeadlessGl> HeadlessGl::create(std::string& why) {
    std::unique_ptr<HeadlessGl> gl(new HeadlessGl);
    gl->context_ = GlContext::createHeadless(why);
    if (!gl->context_) return nullptr;
    gl->renderer_ = std::make_unique<GlRenderer>();
    if (!gl->renderer_->ok()) {
        why = "the GPU renderer could not be set up: " + gl->renderer_->error();
        return nullptr;
    }
    return gl;
}

const std::string& HeadlessGl::description() const { return context_->description(); }

void HeadlessGl::draw(const Surface& frame, Color4B background, const RecordedFrame& draws) {
    context_->makeCurrent();
    if (!target_ || target_->width() != frame.width() || target_->height() != frame.height()) {
        target_.reset();
        target_ = std::make_unique<GlTarget>(frame.width(), frame.height());
    }
    // A frame whose target could not be made is neither drawn nor counted.
    if (!target_->ok()) return;
    target_->bind();
    renderer_->drawFrame(frame, background, draws);
    ++frames_;
}

// Replaces whatever hooks `r` had; detach() clears them and does not bring the former ones back.
void HeadlessGl::attach(Renderer& r) {
    detach();
    attached_ = &r;
    r.onFrameRecorded = [this](const Surface& frame, Color4B background, const RecordedFrame& draws) {
        draw(frame, background, draws);
    };
    r.onTargetPass = [this](const TargetPass& pass) {
        context_->makeCurrent();
        renderer_->drawPass(pass);
    };
    r.readTargetPixel = [this](const Surface& s, int x, int yFromBottom) {
        context_->makeCurrent();
        return renderer_->targetPixel(s, x, yFromBottom);
    };
}

void HeadlessGl::detach() {
    if (attached_) {
        attached_->onFrameRecorded = nullptr;
        attached_->onTargetPass = nullptr;
        attached_->readTargetPixel = nullptr;
    }
    attached_ = nullptr;
}

void HeadlessGl::finish() {
    context_->makeCurrent();
    glFinish();
}

Image HeadlessGl::read() const {
    if (!target_) return {};
    context_->makeCurrent();
    return target_->read();
}

}  // namespace yard
