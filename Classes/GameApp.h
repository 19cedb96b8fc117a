// The application object: what the game does when it is launched, sent to the
// background and brought back, and the layout decision made once at launch.
// The player or runner sets the window size, the asset and writable folders and the
// audio and host backends first, then calls applicationDidFinishLaunching().
#pragma once
#include <string>

#include "base/Math.h"

// What the rendering surface must offer, asked for before it is created.
struct SurfaceAttributes {
    int red, green, blue, alpha, depth, stencil;
};

// The layout decision for a window of w × h pixels: wide unless the short side is
// more than 0.7 of the long one (the ratio taken in single precision).
struct Layout {
    bool wide;          // isIphone5
    int32_t edgeShift;  // iphonPos
};
Layout decideLayout(yard::Size windowPx);
// 1024 × 768 landscape, 768 × 1024 portrait, 1024 × 1024 square.
yard::Size designResolutionFor(yard::Size windowPx);

class GameApp {
public:
    // The title of the window the player opens for the game.
    static constexpr const char* kWindowName = "SampleProject";

    static SurfaceAttributes surfaceAttributes();

    // Starts in this scene class instead of the main menu (the runner's --scene).
    void setFirstScene(std::string className) { firstScene_ = std::move(className); }

    // The launch sequence; returns true.
    bool applicationDidFinishLaunching();
    // Stops the frame loop and pauses the music and all effects.
    void applicationDidEnterBackground();
    // Restarts the frame loop and resumes the music and all effects.
    void applicationWillEnterForeground();

    // Requests to the host activity (see mHelper for the scene-side wrappers).
    static void ShowFullAd();
    static void MoreApps();

private:
    std::string firstScene_ = "MainScreen";
};
