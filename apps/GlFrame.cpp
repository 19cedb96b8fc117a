#include "GlFrame.h"

#include <memory>
#include <string>

#include "base/Log.h"
#include "render/Renderer.h"
#include "render/Surface.h"
#include "render/gl/HeadlessGl.h"
#include "scene/Director.h"

namespace {

std::unique_ptr<yard::HeadlessGl>& glFrame() {
    static std::unique_ptr<yard::HeadlessGl> gl;
    return gl;
}

}  // namespace

bool startGlFrame() {
    std::string why;
    auto gl = yard::HeadlessGl::create(why);
    if (!gl) {
        yard::logWarning("no OpenGL ES 3 context (%s); drawing with the software renderer", why.c_str());
        return false;
    }
    yard::Director& d = yard::Director::shared();
    // The GPU renderer replays the recorded frame, which only a tracked frame has.
    d.setDamageTracking(true);
    gl->attach(d.renderer());
    // The shots come from the GPU: the software renderer no longer draws the frame.
    d.renderer().setFrameReplay(false);
    yard::logInfo("drawing with OpenGL ES: %s", gl->description().c_str());
    glFrame() = std::move(gl);
    return true;
}

void stopGlFrame() {
    if (!glFrame()) return;
    yard::Director::shared().renderer().setFrameReplay(true);
    glFrame().reset();
}

bool glFrameActive() { return glFrame() != nullptr; }

yard::Image shotImage() {
    yard::Director& d = yard::Director::shared();
    if (!glFrame()) return d.frame().image();
    if (glFrame()->frames() > 0) return glFrame()->read();
    // The GPU has drawn nothing yet: this one frame is drawn by the software renderer.
    yard::Renderer& r = d.renderer();
    r.setFrameReplay(true);
    d.drawFrame();
    r.setFrameReplay(false);
    return d.frame().image();
}
