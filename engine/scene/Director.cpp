/*
 * Runs the game's frame loop and owns the scene stack, the managers and the frame's surface. Each
 * step applies scene changes, delivers queued input, advances timers, actions and updates, then
 * draws the top scene and gathers the damaged rectangles until takeFrameDamage() collects them.
 * Apart from the very first scene, scene changes are only queued when asked for and carried out at
 * fixed points of the step, so a scene isn't destroyed while its own handler is running. The stack
 * and the queue each hold a reference to their scenes.
 */
#include "scene/Director.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>

#include "action/ActionManager.h"
#include "base/Log.h"
#include "base/Object.h"
#include "event/Events.h"
#include "render/Renderer.h"
#include "render/Texture.h"
#include "scene/Layer.h"
#include "schedule/Scheduler.h"

namespace yard {

namespace {
// Set by the constructor, not by shared(), so a Director made directly is found too and shared()
// makes no second one.
Director* g_current = nullptr;
std::unique_ptr<Director>& holder() {
    static std::unique_ptr<Director> d;
    return d;
}
}  // namespace

Director& Director::shared() {
    if (!g_current) holder() = std::make_unique<Director>();
    return *g_current;
}

Director* Director::instanceOrNull() { return g_current; }

void Director::resetShared() {
    holder().reset();
    // The destructor drains the pool as well; this covers the case where holder() was empty.
    ReleasePool::shared().drain();
}

Director::Director()
    : scheduler_(std::make_unique<Scheduler>()),
      actions_(std::make_unique<ActionManager>()),
      events_(std::make_unique<EventDispatcher>()),
      renderer_(std::make_unique<Renderer>()),
      surface_(std::make_unique<Surface>(1024, 768, Rect(0, 0, 1024, 768))) {
    g_current = this;
    TextureCache::shared().setContentScale(1);
    const char* full = std::getenv("FARM_FULL_REDRAW");
    // Only the exact value "1" turns tracking off, after which every frame is drawn whole.
    if (full && std::strcmp(full, "1") == 0) tracking_ = false;
}

Director::~Director() {
    // Scenes go first, while the managers can still forget their nodes.
    for (auto& p : pending_)
        if (p.scene) p.scene->release();
    // Queued scenes were never entered, so they only give back the queue's reference, without
    // onExit() or cleanup().
    pending_.clear();
    while (!stack_.empty()) {
        Scene* s = stack_.back();
        stack_.pop_back();
        destroyScene(s);
    }
    ReleasePool::shared().drain();
    // Cleared last, so that code run by the scenes' exit and by the drain still finds this
    // director.
    g_current = nullptr;
}

void Director::setFrameSize(Size pixels) {
    // Put as a negated test so that NaN, which fails every comparison, is turned away too.
    if (!(pixels.width > 0 && pixels.height > 0)) return;
    if (!(pixels == frame_)) redrawAll_ = true;
    frame_ = pixels;
    fitFrame();
}

void Director::setDesignResolution(Size units, ResolutionPolicy) {
    if (units.width <= 0 || units.height <= 0) return;
    design_ = units;
    redrawAll_ = true;
    fitFrame();
}

void Director::fitFrame() {
    // The frame of the size already there is kept (it is redrawn whole): a new one
    // costs its zeroing and page faults, a few milliseconds of the start.
    const Rect view(0, 0, design_.width, design_.height);
    // A side that rounds to 0 becomes 1, so the surface always has a pixel.
    const int w = std::max(1, int(std::lround(frame_.width))), h = std::max(1, int(std::lround(frame_.height)));
    if (surface_ && surface_->width() == w && surface_->height() == h) {
        surface_->setView(view);
    } else {
        surface_ = std::make_unique<Surface>(w, h, view);
    }
    // Pictures are loaded for the scale they are drawn at.
    TextureCache::shared().setContentScale(getContentScale());
}

Vec2 Director::getPixelScale() const { return {frame_.width / design_.width, frame_.height / design_.height}; }

// The smaller axis decides: a frame of 2048 × 1152 over a design of 1024 × 768 has scales 2 and
// 1.5 and gives 1.5.
float Director::getContentScale() const {
    const Vec2 s = getPixelScale();
    return std::min(s.x, s.y);
}

// Pixels count down from the top and design units up from the bottom. With a frame of 2048 × 1536
// over 1024 × 768, pixel (512, 384) becomes (256, 768 - 192) = (256, 576); designToView() takes it
// back.
Vec2 Director::viewToDesign(Vec2 px) const {
    // Exact fit: each axis stretched on its own.
    float sx = frame_.width / design_.width, sy = frame_.height / design_.height;
    return {px.x / sx, design_.height - px.y / sy};
}

Vec2 Director::designToView(Vec2 u) const {
    float sx = frame_.width / design_.width, sy = frame_.height / design_.height;
    return {u.x * sx, (design_.height - u.y) * sy};
}

// ---- scenes

void Director::runWithScene(Scene* s) {
    // Only the first scene is entered at once; with one on the stack the call becomes a queued
    // replacement.
    if (!s) return;
    if (!stack_.empty()) {
        replaceScene(s);
        return;
    }
    s->retain();
    stack_.push_back(s);
    s->onEnter();
}

void Director::replaceScene(Scene* s) {
    if (!s) return;
    if (stack_.empty() && pending_.empty()) {
        runWithScene(s);
        return;
    }
    // This reference passes from the queue to the stack when the change is applied, and
    // destroyScene() releases it.
    s->retain();
    pending_.push_back({Change::Replace, s});
}

void Director::pushScene(Scene* s) {
    if (!s) return;
    s->retain();
    pending_.push_back({Change::Push, s});
}

void Director::popScene() { pending_.push_back({Change::Pop, nullptr}); }

void Director::popToSceneAndReplace(Scene* s) {
    if (!s) return;
    s->retain();
    pending_.push_back({Change::PopAllAndReplace, s});
}

Scene* Director::getRunningScene() const { return stack_.empty() ? nullptr : stack_.back(); }

// Takes up the stack's reference, so `s` may be gone on return. A paused or never entered scene
// need not be running, hence the test before onExit().
void Director::destroyScene(Scene* s) {
    if (s->isRunning()) s->onExit();
    s->cleanup();
    s->release();
}

void Director::applySceneChange() {
    // Changes asked for by this batch's handlers are applied in order.
    if (!pending_.empty()) redrawAll_ = true;
    // Each change is copied and removed before it is applied, because onEnter() and onExit() may
    // queue more; those are applied in this same loop.
    while (!pending_.empty()) {
        PendingChange p = pending_.front();
        pending_.erase(pending_.begin());
        switch (p.change) {
        case Change::Replace:
            if (!stack_.empty()) {
                Scene* old = stack_.back();
                stack_.pop_back();
                destroyScene(old);
            }
            stack_.push_back(p.scene);
            p.scene->onEnter();
            break;
        case Change::Push:
            // The scene below is paused, not exited, and keeps its reference until a pop resumes
            // it.
            if (!stack_.empty()) stack_.back()->pause();
            stack_.push_back(p.scene);
            p.scene->onEnter();
            break;
        case Change::Pop:
            // The last scene can't be popped, so there is always one beneath to resume.
            if (stack_.size() <= 1) {
                logWarning("pop of the only scene ignored");
                break;
            }
            destroyScene(stack_.back());
            stack_.pop_back();
            stack_.back()->resume();
            break;
        case Change::PopAllAndReplace:
            while (!stack_.empty()) {
                Scene* old = stack_.back();
                stack_.pop_back();
                destroyScene(old);
            }
            stack_.push_back(p.scene);
            p.scene->onEnter();
            break;
        }
    }
}

// ---- frame loop

void Director::queueInput(const InputEvent& e) { input_.push_back(e); }

// While not animating, time stands still and queued input waits, but the pool is still drained.
void Director::step(double dt) {
    if (!animating_) {
        ReleasePool::shared().drain();
        return;
    }
    time_ += dt;
    ++frames_;
    applySceneChange();
    std::vector<InputEvent> input;
    // Swapped out first, so input queued by a handler waits for the next step instead of growing
    // the list being walked.
    input.swap(input_);
    for (const InputEvent& e : input) {
        events_->dispatch(e, getRunningScene());
        // A scene replaced by a touch takes effect before the next event reaches it.
        applySceneChange();
    }
    scheduler_->tickTimers(float(dt));
    actions_->update(float(dt));
    scheduler_->tickUpdates(float(dt));
    // Changes asked for by timers, actions or updates take effect before drawing, so this frame
    // already shows the new scene.
    applySceneChange();
    if (drawing_) drawFrame();
    // Called on every animated step, even when drawing is off.
    if (onFrameDrawn) onFrameDrawn();
    scheduler_->endFrame();
    // Pictures asked for during the step are decoded by its end (drawing waited only
    // for the ones it used): every step ends the same, threads or not.
    TextureCache::shared().settle();
    // Drained last, so objects put in the pool during the step stay valid to its end.
    ReleasePool::shared().drain();
}

void Director::drawFrame() {
    const Color4B black(0, 0, 0, 255);
    Scene* s = getRunningScene();
    std::vector<PixelRect> drawn;
    if (tracking_) {
        renderer_->beginFrame(surface_.get(), black);
        if (s) s->visit(*renderer_, Affine::identity(), 255);
        drawn = renderer_->endFrame(redrawAll_);
    } else {
        renderer_->forgetFrame();
        drawFrameInto(*surface_);
        // Without tracking nothing says what changed, so the whole surface counts as damaged.
        drawn.push_back({0, 0, surface_->width(), surface_->height()});
    }
    redrawAll_ = false;
    if (drawn.empty()) return;
    // Damage adds up over steps until it is taken, so a host that skips frames still learns of
    // every changed area.
    damage_.insert(damage_.end(), drawn.begin(), drawn.end());
    damage_ = mergeDamage(damage_, surface_->width(), surface_->height());
}

// With no scene running the target is just cleared to opaque black.
void Director::drawFrameInto(Surface& target) {
    target.clear(Color4B(0, 0, 0, 255));
    Scene* s = getRunningScene();
    if (!s) return;
    renderer_->pushTarget(&target);
    s->visit(*renderer_, Affine::identity(), 255);
    renderer_->popTarget();
}

std::vector<PixelRect> Director::takeFrameDamage() {
    std::vector<PixelRect> d;
    d.swap(damage_);
    return d;
}

}  // namespace yard
