// What every activity scene stands on: construction and scene wrapping, the touch
// point, the Back key, and the common set-up pieces each activity composes in its
// own order with its own values (gate, sky, next button, hand hint, ring hint, idle
// queue), and the scene's looping sound, stopped when the scene leaves the stage.
//
//     class Cow_Milk : public ActivityScene<Cow_Milk> { ... };   // in Cow_Milk.cpp:
//     FARM_REGISTER_SCENE(Cow_Milk);
//
// An activity class declares no constructor: the factory value-initialises it, so
// every member without an initialiser starts at zero. Its init() is the set-up: it
// begins with ActivityFrame::init() and addSettingPanel(), and ends with
// addListenersAndLayout() (docs/ARCHITECTURE.md: "A new activity, step by step").
#pragma once
#include <functional>
#include <string>

#include "base/Math.h"
#include "kit/LoopSound.h"
#include "scene/Layer.h"

namespace yard {
class Action;
class ParticleSystem;
class ProgressBar;
class Scene;
class SkeletonNode;
class Sprite;
struct Touch;
class TouchListener;
}  // namespace yard

class Setting_panel;

// How a scene's next button differs from the common tap.
struct NextPress {
    bool silent = false;     // effects are only stopped, "button_pressed.mp3" not played
    bool keepPulse = false;  // the pulse is not stopped and runs on alongside
};

class ActivityFrame : public yard::Layer {
public:
    // The base layer's set-up; also takes the window size into W and H.
    bool init() override;

    // ---- touch and keys (bound by addListenersAndLayout)
    // Defaults: began updates the touch point and claims the touch; moved and
    // ended update the touch point; a released Back key leads to the level board.
    virtual bool onTouchBegan(yard::Touch* touch);
    virtual void onTouchMoved(yard::Touch* touch);
    virtual void onTouchEnded(yard::Touch* touch);
    virtual void onKeyReleased(int keyCode);

    // Leaving the stage (Back, the next scene, Back from a close-up pushed over it;
    // a pushed scene only pauses this one) also stops the scene's looping sound:
    // nothing else would once the scene has gone.
    void onExit() override;

    // The completion celebration: "2_menu_toggle_click.mp3", "FullScreen.plist" at
    // the window centre (z 50), then the settings panel unfolds.
    void FullScreen();

    // The activity's class name as the game names it ("Cow_Milk").
    std::string className() const override;

    // Wraps a layer in a new scene (nullptr stays nullptr); every screen's factory.
    static yard::Scene* wrapInScene(yard::Node* layer);

    // True while the left gate half still runs actions (the first 2.05 s of a gate
    // scene): touch-began handlers refuse touches meanwhile.
    bool isGateOpening() const;

    // What the frame keeps, for tools and tests (nullptr when not built).
    yard::Vec2 touchPoint() const { return touchPoint_; }
    Setting_panel* settingPanel() const { return settingPanel_; }
    yard::Sprite* nextButton() const { return nextButton_; }
    yard::Sprite* hand() const { return hand_; }
    yard::Sprite* gateLeft() const { return gateLeft_; }
    yard::Sprite* gateRight() const { return gateRight_; }
    const LoopSound& sceneLoop() const { return loopSound_; }

    // ---- helpers without state
    // A name from a printf pattern with one number: ("Bubble_%d", 3) gives
    // "Bubble_3" (at most 63 characters).
    static std::string numbered(const char* pattern, int n);
    // A sprite of the picture at a point, added to the parent at z.
    static yard::Sprite* addSpriteTo(yard::Node* parent, const std::string& file, yard::Vec2 at, int z = 0);
    // What a screen does with its touches and keys; an unset cancel is ignored.
    struct ScreenHandlers {
        std::function<bool(yard::Touch*)> began;
        std::function<void(yard::Touch*)> moved, ended, cancelled;
        std::function<void(int keyCode)> keyReleased;
    };
    // Registers a swallowing one-by-one touch listener and a key listener at the
    // owner's scene-graph priority; returns the touch listener.
    static yard::TouchListener* addScreenListeners(yard::Node* owner, ScreenHandlers handlers);
    // Window scale of full-window pictures: W ÷ 1024 and H ÷ 768 (1 at the design
    // size; the divisors swap on a portrait window).
    static yard::Vec2 windowScale();
    // Sets a node's scale to the window scale × factor.
    static void setWindowScaled(yard::Node* node, float factor = 1);
    // One-shot effect, pitch 1, pan 0, gain 1; returns its id.
    static unsigned playEffect(const std::string& file, bool loop = false);
    // Repeats {scale to low in half seconds, scale to high in half seconds} forever.
    static yard::Action* pulseForever(float low = 0.8f, float high = 1.0f, float half = 0.2f);
    // How long a released tool takes to slide home: 0.001 s per unit of distance.
    static float toolReturnTime(yard::Vec2 from, yard::Vec2 home) { return from.distance(home) * 0.001f; }
    // A character's idle queue: clears all its tracks, then queues `entries` one-shot
    // entries on `track`, entry i (from 1) "Idle_EB" when i is a multiple of
    // `ebEvery`, else "Idle".
    static void queueIdle(yard::SkeletonNode* character, int entries, int track, int ebEvery = 3);
    // Appends `entries` one-shot entries on `track` named by nameOf(i), i from 1,
    // without clearing anything (for idle queues of another shape).
    static void appendIdle(yard::SkeletonNode* character, int entries, int track,
                           const std::function<const char*(int i)>& nameOf);
    // The hand's stroke: jump to `from` at once, show, move to `to`, wait, hide.
    static yard::Action* handStroke(yard::Vec2 from, yard::Vec2 to, float moveSeconds, float waitSeconds);
    // A finite particle effect from the file at a point of the parent, at z; it
    // removes itself once its emission has ended and its last particle can have died
    // (an endless effect stays).
    static yard::ParticleSystem* addBurst(yard::Node* parent, const std::string& plistFile, yard::Vec2 at, int z);

protected:
    // ---- set-up pieces, in the order activities use them
    // The settings panel at z 90: its gear shows at all times.
    void addSettingPanel();
    // The gate intro: two "Play_gate.png" halves at z 90 slide apart in 2 s after
    // 0.05 s and hide; the left one sounds "door_open.mp3" meanwhile.
    void addGate();
    // Sky at `at` (window-scaled), glitter, and the two drifting clouds of the frame:
    // A from (1300, 690) × a with legs of 16..18 s, B from (−300, 720) × b with legs
    // of 17..19 s, all at z 0. Returns the sky.
    yard::Sprite* addSkyBackdrop(const std::string& skyFile, yard::Vec2 at, float a, float b);
    // The same pieces one by one, for scenes with their own clouds or parents.
    yard::Sprite* addSky(const std::string& skyFile, yard::Vec2 at);
    void addGlitter(yard::Node* parent);
    yard::Sprite* addCloud(yard::Vec2 start, float factor);
    // Drifts a cloud forever: to (farX, y) in base + (r mod spread) s, mirror, back to
    // its start x in base + (r' mod spread) s, unmirror; r and r' are drawn now, so
    // each leg keeps its length for the life of the scene.
    static void driftCloud(yard::Sprite* cloud, float farX, unsigned baseSeconds, unsigned spread);

    // A sprite added to the layer at z; window-scaled in the second form.
    yard::Sprite* addSprite(const std::string& file, yard::Vec2 at, int z = 0);
    yard::Sprite* addWindowSprite(const std::string& file, yard::Vec2 at, int z = 0);

    // The next button: "View_Next.png" at (960 + iphonPos, 710), scale 0 (not
    // offered), opacity 255 (live).
    void addNextButton(int z = 10);
    // Grows the button from 0 and keeps it pulsing, after an optional wait.
    void offerNextButton(float delay = 0);
    // The touch point lies on the button and the button is live (an unoffered
    // button has an empty box, a used one mark::kUsed).
    bool isNextButtonHit() const;
    // The tap: stop all effects, "button_pressed.mp3", stop the pulse, then
    // mark::kUsed at once, scale 0.8 and 1.0 in 0.2 s each, hide, scale 0, then `followOn`.
    void pressNextButton(std::function<void()> followOn = nullptr, NextPress how = {});

    // The vertical progress bar: frame "Cow_progressbar1.png", the bar over
    // "Cow_progressbar2.png" filling upwards from 0 %, cover "Cow_progressbar3.png",
    // all three at `at` and z in that order. Returns the bar.
    // The frame and cover sprites are handed out too when asked for.
    yard::ProgressBar* addProgressBar(yard::Vec2 at, int z = 5, yard::Sprite** frame = nullptr,
                                      yard::Sprite** cover = nullptr);

    // A ring hint: "Ring_Hint.plist" at `at`, scaled, hidden, at z. The scene shows
    // it where a held thing may go and hides it once it is there.
    yard::ParticleSystem* addRingHint(yard::Vec2 at, float scale, int z);

    // The hand hint: "hand.png" at `at`, hidden, at z.
    void addHand(yard::Vec2 at, int z = 10);
    // Waits `firstDelay`, then repeats the hand's stroke forever.
    void runHandHint(float firstDelay, yard::Vec2 from, yard::Vec2 to, float moveSeconds, float waitSeconds);
    // The child did the hinted thing: the hand stops and hides.
    void stopHand();

    // Touch listener (one by one, swallowing) and key listener on this layer; on the
    // wide layout the layer's X scale becomes 0.75.
    void addListenersAndLayout();

    // The touch's location in this layer's space, kept as the touch point.
    yard::Vec2 updateTouchPoint(yard::Touch* touch);
    // "tap.mp3" and a new level board in place of every scene on the stack.
    void backToLevels();
    // Replaces the running scene with a new scene of the class; false (the scene
    // stays, with a warning) when that class is not built.
    bool changeScene(const std::string& className);

    // The window size in design units (1024 × 768 at the design size).
    float W = 0, H = 0;

    yard::Vec2 touchPoint_;
    yard::TouchListener* touchListener_ = nullptr;
    Setting_panel* settingPanel_ = nullptr;
    yard::Sprite* nextButton_ = nullptr;
    yard::Sprite* hand_ = nullptr;
    yard::Sprite* gateLeft_ = nullptr;
    yard::Sprite* gateRight_ = nullptr;
    // The scene's one looping sound (a tool's work, munching, steps); stopped on exit.
    LoopSound loopSound_;
};

// The two factories of an activity class: the layer (two-phase: construct, set up;
// nullptr when the set-up fails) and the scene holding one new layer. A family of
// activities that shares more than the frame names its own base (derived from
// ActivityFrame) as the second argument.
template <class Self, class Base = ActivityFrame>
class ActivityScene : public Base {
public:
    static Self* create() { return yard::makeObject<Self>(); }
    static yard::Scene* createScene() { return Base::wrapInScene(create()); }
};
