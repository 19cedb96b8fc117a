// The frame drawn by the GPU renderer into the host's GL surface (a GLSurfaceView's):
// framebuffer 0 of the context the host has made current on the game's thread. The
// director's recorded frames go to the GPU while a draw is going on (beginFrame to
// endFrame), into the picture's rectangle; the rest of the surface is the meadow.
//
// Made with the host's context current; a build without GL (no FARM_HAVE_GL) makes
// none, and the host puts the frame up through uploadFrame (FrameUpload.cpp).
#pragma once
#include <memory>
#include <string>

#include "render/Damage.h"

namespace yard {
class GlWindow;
class Renderer;
}  // namespace yard

namespace yard::jni {

class GlSurface {
public:
    // Takes the frames `renderer` records (it must outlive this). nullptr with the
    // reason in `why` when no GPU renderer can be made in the current context.
    static std::unique_ptr<GlSurface> create(Renderer& renderer, std::string& why);
    // Gives the frames back and deletes its GL objects, in the context current now
    // (the one they were made in, or none: then nothing is deleted).
    ~GlSurface();
    GlSurface(const GlSurface&) = delete;
    GlSurface& operator=(const GlSurface&) = delete;

    // The context this was made in is gone and the host has made another one current
    // (GLSurfaceView does when the app was paused): `dead` goes without deleting a
    // GL name, as its names may now be the new context's, the host's own included.
    static void abandon(std::unique_ptr<GlSurface> dead);

    // The surface's size in pixels and where the frame stands in it (rows from the top).
    void place(int surfaceW, int surfaceH, PixelRect picture);

    // Frames recorded from now on are drawn into framebuffer 0, at the picture.
    void beginFrame();
    // Whether a frame has been drawn since beginFrame.
    bool frameDrawn() const { return drawn_; }
    // Clears what no frame covered (the border; all of the surface without a frame)
    // to the meadow, and stops taking frames. Whether a frame was drawn.
    bool endFrame();

    // "OpenGL ES 3.2 ... / llvmpipe ..." or the device's GPU.
    const std::string& description() const;

private:
    GlSurface() = default;
    // Whether the recorded frames come here: the one place that says the GPU
    // presents the director's frames.
    void present(bool on);

    Renderer* renderer_ = nullptr;
    std::unique_ptr<GlWindow> window_;
    int surfaceW_ = 0, surfaceH_ = 0;
    PixelRect picture_{0, 0, 0, 0};
    bool taking_ = false, drawn_ = false;
};

}  // namespace yard::jni
