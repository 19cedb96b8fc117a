// An OpenGL ES 3 context without a window: EGL on Mesa's surfaceless platform
// (llvmpipe where there is no GPU), for tests, benchmarks and the headless runner.
// Drawing goes into framebuffer objects (GlTarget in GlRenderer.h).
#pragma once
#include <memory>
#include <string>

namespace yard {

class GlContext {
public:
    // A GLES 3 context made current on this thread; nullptr with the reason in `why`
    // when the platform, a display or a context cannot be had.
    static std::unique_ptr<GlContext> createHeadless(std::string& why);
    ~GlContext();
    GlContext(const GlContext&) = delete;
    GlContext& operator=(const GlContext&) = delete;

    bool makeCurrent();
    // The GL version and renderer strings ("OpenGL ES 3.2 Mesa ... / llvmpipe ...").
    const std::string& description() const { return description_; }

private:
    GlContext() = default;
    void* display_ = nullptr;
    void* context_ = nullptr;
    std::string description_;
};

}  // namespace yard
