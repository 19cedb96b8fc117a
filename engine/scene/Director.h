// Runs one scene at a time and the frame loop: `step(dt)` handles pending input,
// timers, actions, animated nodes, then draws the frame at the window's pixels.
// Scene changes take effect before the next frame; push keeps the scene below
// alive and paused.
#pragma once
#include <functional>
#include <memory>
#include <vector>

#include "base/Math.h"
#include "event/Events.h"
#include "render/Damage.h"

namespace yard {

class ActionManager;
class EventDispatcher;
class Node;
class Renderer;
class Scene;
class Scheduler;
class Surface;

enum class ResolutionPolicy { ExactFit };

class Director {
public:
    static Director& shared();
    // Destroys every scene, timer, action and listener and starts over (tests).
    static void resetShared();
    // The director if one exists (nodes that die after it ask this).
    static Director* instanceOrNull();

    // ---- window and design resolution
    // The window, in pixels: the frame is drawn at this size.
    void setFrameSize(Size pixels);
    Size getFrameSize() const { return frame_; }
    void setDesignResolution(Size units, ResolutionPolicy p = ResolutionPolicy::ExactFit);
    Size getDesignSize() const { return design_; }  // W × H
    Size getWinSize() const { return design_; }
    // Pixels per design unit along x and y (exact fit: each axis on its own).
    Vec2 getPixelScale() const;
    // The scale pictures are drawn at: the smaller of the two (1 at the design size).
    float getContentScale() const;
    Vec2 viewToDesign(Vec2 viewPx) const;  // origin top-left → bottom-left, y up
    Vec2 designToView(Vec2 units) const;
    void setAnimationInterval(double seconds) { interval_ = seconds; }
    double getAnimationInterval() const { return interval_; }
    void setDisplayStats(bool on) { stats_ = on; }
    bool isDisplayStats() const { return stats_; }

    // ---- scenes
    void runWithScene(Scene* s);
    void replaceScene(Scene* s);          // takes effect before the next frame
    void pushScene(Scene* s);             // the one below pauses
    void popScene();                      // destroys the top, resumes the one below
    void popToSceneAndReplace(Scene* s);  // leaves the whole stack for a new scene
    Scene* getRunningScene() const;
    const std::vector<Scene*>& sceneStack() const { return stack_; }  // bottom first

    // ---- frame loop
    void queueInput(const InputEvent& e);  // delivered at the start of the next step
    void step(double dt);
    void stopAnimation() { animating_ = false; }
    void startAnimation() { animating_ = true; }
    bool isAnimating() const { return animating_; }
    double getTime() const { return time_; }
    uint64_t getFrameCount() const { return frames_; }
    // Called at the end of every step, after drawing (players present the frame).
    std::function<void()> onFrameDrawn;

    Scheduler& scheduler() { return *scheduler_; }
    ActionManager& actions() { return *actions_; }
    EventDispatcher& events() { return *events_; }
    Renderer& renderer() { return *renderer_; }
    // The window's pixels, showing the design rectangle (exact fit).
    Surface& frame() { return *surface_; }
    // Draws the running scene into the frame (step does it; tools may call it again).
    void drawFrame();
    // Whether step() draws the frame. Runs that only look at state (tests, the
    // headless runner between shots) switch it off and call drawFrame() when needed.
    void setFrameDrawing(bool on) { drawing_ = on; }
    bool isFrameDrawing() const { return drawing_; }
    // Damage tracking: a frame redraws only the pixels whose draws changed since the
    // last frame (a scene or window change redraws all). Off, every frame is drawn
    // in full; FARM_FULL_REDRAW=1 in the environment starts with it off.
    void setDamageTracking(bool on) { tracking_ = on; }
    bool isDamageTracking() const { return tracking_; }
    // The frame's pixel rectangles (rows from the top) redrawn since the last call,
    // for uploading only those; the whole frame when it was drawn in full.
    std::vector<PixelRect> takeFrameDamage();
    // Draws the running scene into `target` in full, leaving the frame and its
    // damage tracking as they are (tests compare the two pictures).
    void drawFrameInto(Surface& target);

    Director();
    ~Director();

private:
    void applySceneChange();
    void fitFrame();
    void destroyScene(Scene* s);
    Size frame_{1024, 768}, design_{1024, 768};
    double interval_ = 1.0 / 60, time_ = 0;
    uint64_t frames_ = 0;
    bool stats_ = false, animating_ = true, drawing_ = true;
    bool tracking_ = true, redrawAll_ = true;
    std::vector<PixelRect> damage_;  // since the last takeFrameDamage()
    std::vector<Scene*> stack_;      // retained
    enum class Change { Replace, Push, Pop, PopAllAndReplace };
    struct PendingChange {
        Change change;
        Scene* scene;
    };  // scene retained while pending
    std::vector<PendingChange> pending_;
    std::vector<InputEvent> input_;
    std::unique_ptr<Scheduler> scheduler_;
    std::unique_ptr<ActionManager> actions_;
    std::unique_ptr<EventDispatcher> events_;
    std::unique_ptr<Renderer> renderer_;
    std::unique_ptr<Surface> surface_;
};

}  // namespace yard
