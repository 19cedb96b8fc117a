// The stand-in of a build without EGL and GLES headers: no context can be made, so
// everything draws with the software renderer. The page builds the renderer itself
// (FARM_GL_RENDERER_BUILT) and only the headless parts come from here.
#include "render/gl/GlContext.h"
#include "render/gl/GlRenderer.h"
#include "render/gl/GlWindow.h"
#include "render/gl/HeadlessGl.h"

namespace yard {

std::unique_ptr<GlContext> GlContext::createHeadless(std::string& why) {
    why = "built without EGL and OpenGL ES (libegl-dev, libgles-dev)";
    return nullptr;
}
GlContext::~GlContext() = default;
bool GlContext::makeCurrent() { return false; }
#ifndef FARM_GL_RENDERER_BUILT
GlRenderer::~GlRenderer() = default;
GlTarget::~GlTarget() = default;
#endif

HeadlessGl::HeadlessGl() = default;
HeadlessGl::~HeadlessGl() = default;
std::unique_ptr<HeadlessGl> HeadlessGl::create(std::string& why) {
    why = "built without EGL and OpenGL ES (libegl-dev, libgles-dev)";
    return nullptr;
}
void HeadlessGl::draw(const Surface&, Color4B, const RecordedFrame&) {}
void HeadlessGl::attach(Renderer&) {}
void HeadlessGl::detach() {}
void HeadlessGl::finish() {}
Image HeadlessGl::read() const { return {}; }
const std::string& HeadlessGl::description() const {
    static const std::string none = "no GL";
    return none;
}

std::unique_ptr<GlWindow> GlWindow::create(std::string& why) {
    why = "built without EGL and OpenGL ES (libegl-dev, libgles-dev)";
    return nullptr;
}
GlWindow::~GlWindow() = default;
void GlWindow::drawFrame(const Surface&, Color4B, const RecordedFrame&, const PixelRect&, int) {}
void GlWindow::drawPass(const TargetPass&) {}
void GlWindow::clearAround(const PixelRect&, int, int, Color4B) {}
void GlWindow::setCard(const std::vector<uint8_t>&, int, int) {}
void GlWindow::drawCard(const PixelRect&, uint8_t, int, int) {}
void GlWindow::drawTriangles(const std::vector<Vertex>&, int, int) {}

}  // namespace yard
