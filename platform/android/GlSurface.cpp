#include "platform/android/GlSurface.h"

#include "apps/Viewport.h"
#include "base/Log.h"
#include "render/Renderer.h"
#include "render/Surface.h"
#include "render/gl/GlWindow.h"

#if defined(FARM_HAVE_GL)
#include <EGL/egl.h>
#endif

namespace yard::jni {

#if defined(FARM_HAVE_GL)

std::unique_ptr<GlSurface> GlSurface::create(Renderer& renderer, std::string& why) {
    if (eglGetCurrentContext() == EGL_NO_CONTEXT) {
        why = "no GL context is current on this thread";
        return nullptr;
    }
    std::unique_ptr<GlSurface> s(new GlSurface);
    s->window_ = GlWindow::create(why);
    if (!s->window_) return nullptr;
    s->renderer_ = &renderer;
    s->present(true);
    return s;
}

GlSurface::~GlSurface() { present(false); }

void GlSurface::abandon(std::unique_ptr<GlSurface> dead) {
    if (!dead) return;
    dead->present(false);
    // Without a current context GL calls do nothing: the renderer's deletes go
    // nowhere, and the host's context comes back as it was.
    const EGLDisplay display = eglGetCurrentDisplay();
    const EGLContext context = eglGetCurrentContext();
    const EGLSurface draw = eglGetCurrentSurface(EGL_DRAW), read = eglGetCurrentSurface(EGL_READ);
    const bool current = context != EGL_NO_CONTEXT;
    if (current) eglMakeCurrent(display, EGL_NO_SURFACE, EGL_NO_SURFACE, EGL_NO_CONTEXT);
    dead.reset();
    if (current && !eglMakeCurrent(display, draw, read, context))
        logError("farm: the host's GL context could not be made current again (EGL error 0x%x)",
                 unsigned(eglGetError()));
}

void GlSurface::present(bool on) {
    if (!renderer_) return;
    if (!on) {
        renderer_->onFrameRecorded = nullptr;
        renderer_->onTargetPass = nullptr;
        renderer_->setFrameReplay(true);  // the frame upload reads the software frame
        return;
    }
    // While the GPU presents, the software renderer only records the frame.
    renderer_->setFrameReplay(false);
    // Render targets go into framebuffers as they are drawn (on the GL thread, the
    // game's, with the host's context current).
    renderer_->onTargetPass = [this](const TargetPass& pass) { window_->drawPass(pass); };
    renderer_->onFrameRecorded = [this](const Surface& frame, Color4B background, const RecordedFrame& draws) {
        // Frames stepped outside a draw (the upload path's frame call) stay off the surface.
        if (!taking_ || picture_.empty()) return;
        window_->drawFrame(frame, background, draws, picture_, surfaceH_);
        drawn_ = true;
    };
}

void GlSurface::place(int surfaceW, int surfaceH, PixelRect picture) {
    surfaceW_ = surfaceW;
    surfaceH_ = surfaceH;
    picture_ = picture;
}

void GlSurface::beginFrame() {
    taking_ = true;
    drawn_ = false;
}

bool GlSurface::endFrame() {
    taking_ = false;
    if (surfaceW_ <= 0 || surfaceH_ <= 0) return false;
    const Color4B meadow(BorderColour::r, BorderColour::g, BorderColour::b, 255);
    // No frame: the picture's rectangle is cleared with the rest.
    window_->clearAround(drawn_ ? picture_ : PixelRect{0, 0, 0, 0}, surfaceW_, surfaceH_, meadow);
    return drawn_;
}

const std::string& GlSurface::description() const { return window_->description(); }

#else  // no GL in this build: no surface is ever made

std::unique_ptr<GlSurface> GlSurface::create(Renderer&, std::string& why) {
    why = "this build has no OpenGL ES";
    return nullptr;
}
GlSurface::~GlSurface() = default;
void GlSurface::abandon(std::unique_ptr<GlSurface>) {}
void GlSurface::present(bool) {}
void GlSurface::place(int, int, PixelRect) {}
void GlSurface::beginFrame() {}
bool GlSurface::endFrame() { return false; }
const std::string& GlSurface::description() const {
    static const std::string none = "no GL";
    return none;
}

#endif

}  // namespace yard::jni
