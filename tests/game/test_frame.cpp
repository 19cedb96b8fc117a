// The activity frame and the settings panel, played frame by frame on a small
// activity built only from frame pieces: gate, sky, next button, hand, panel.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "Globals.h"
#include "SceneRegistry.h"
#include "base/Log.h"
#include "base/Random.h"
#include "event/Events.h"
#include "game_test_support.h"
#include "io/FileUtils.h"
#include "kit/ActivityFrame.h"
#include "kit/Setting_panel.h"
#include "platform/desktop/DesktopHost.h"
#include "render/Image.h"
#include "scene/Director.h"
#include "scene/Sprite.h"
#include "skeleton/SkeletonData.h"
#include "skeleton/SkeletonNode.h"
#include "ui/Menu.h"

using namespace yard;

// The test activity: a gate scene with the sky backdrop over its own two pictures
// (written by the fixture), a left-edge marker, the next button and the hand. It
// counts what reaches its handlers.
class Frame_Yard : public ActivityScene<Frame_Yard> {
public:
    // Builds the pieces in order on top of the base class and gives up if the base fails. The
    // listeners and layout come last, after all the children have been added.
    bool init() override {
        if (!ActivityFrame::init()) return false;
        addSettingPanel();
        addGate();
        addSkyBackdrop("test_sky.png", {W / 2, 634}, 0.8f, 0.6f);
        ground_ = addWindowSprite("test_ground.png", {W / 2, 125});
        // The shift moves the post out with the window edge: x is 70 when iphonPos is 0, and 70 -
        // 167 = -97 on the wide layout.
        marker_ = addSprite("test_post.png", {70.0f - float(iphonPos), H / 2});
        addNextButton();
        addHand({370, 284.63f});
        // A first delay of 0.5 s, a stroke from (200, 200) to (400, 300) lasting 1 s, then 0.2 s
        // of rest before it repeats. The hand test below works out its positions from these
        // numbers.
        runHandHint(0.5f, {200, 200}, {400, 300}, 1.0f, 0.2f);
        addListenersAndLayout();
        return true;
    }

    // Returning false leaves the touch unclaimed, so its later moves and its end do not reach this
    // layer. The counter goes up after that check and therefore counts claimed touches.
    bool onTouchBegan(Touch* touch) override {
        updateTouchPoint(touch);
        if (isGateOpening()) return false;
        ++began;
        return true;
    }
    void onTouchMoved(Touch* touch) override {
        updateTouchPoint(touch);
        ++moved;
    }
    // The next button is asked first, and the post just when the button was not hit, so one touch
    // cannot count for both. The touch point must be updated before either test, as both work from
    // it.
    void onTouchEnded(Touch* touch) override {
        updateTouchPoint(touch);
        ++ended;
        if (isNextButtonHit()) pressNextButton([this] { ++followOns; }, press);
        else if (marker_->getBoundingBox().containsPoint(touchPoint_)) ++markerHits;
    }

    using ActivityFrame::changeScene;
    using ActivityFrame::offerNextButton;
    using ActivityFrame::stopHand;

    int began = 0, moved = 0, ended = 0, followOns = 0, markerHits = 0;
    // Read at the moment the button is hit, so a test may set it after the scene has started.
    NextPress press;
    // Public so that the sharing tests can hide the ground and get a visibly different picture.
    Sprite* ground_ = nullptr;
    Sprite* marker_ = nullptr;
};

namespace {

constexpr double kDt = 1.0 / 60;

// Takes the folder from FARM_TEST_OUT; unset and empty both fall back to /tmp. The folder is
// created if needed, so callers can write into it straight away.
std::string outDir() {
    const char* out = std::getenv("FARM_TEST_OUT");
    std::string dir = out && *out ? out : "/tmp";
    std::filesystem::create_directories(dir);
    return dir;
}

// An opaque picture shaded from `top` to `bottom`, with a darker band every 64 rows
// so that a shifted copy would not match.
std::string shadedPng(int w, int h, Color4B top, Color4B bottom) {
    Image img;
    img.width = w;
    img.height = h;
    img.pixels.resize(size_t(w) * size_t(h) * 4);
    for (int y = 0; y < h; ++y) {
        // Runs from 0 on the first row to 1 on the last, so h must be at least 2.
        const float t = float(y) / float(h - 1);
        // Rows 0 to 63 keep full brightness, rows 64 to 127 get 0.92, and so on. Row 64 of the sky
        // has t = 64 / 767 = 0.083, so its red is (90 + 110 × 0.083) × 0.92, stored as 91.
        const float band = (y / 64) % 2 ? 0.92f : 1.0f;
        const uint8_t px[4] = {uint8_t((top.r + (bottom.r - top.r) * t) * band),
                               uint8_t((top.g + (bottom.g - top.g) * t) * band),
                               uint8_t((top.b + (bottom.b - top.b) * t) * band), 255};
        for (int x = 0; x < w; ++x) std::copy(px, px + 4, img.row(y) + size_t(x) * 4);
    }
    return *encodePng(img);
}

class FrameTest : public game::test::GameWorld {
protected:
    // Writes the pictures and points the file search at them before a scene is made, because
    // Frame_Yard loads them by bare name in init().
    void SetUp() override {
        GameWorld::SetUp();
        // Steps then advance the game without painting; tests that need pixels call drawFrame()
        // themselves.
        Director::shared().setFrameDrawing(false);
        // A fixed seed makes random choices, such as the length of the clouds' legs, repeat from
        // run to run.
        Random::shared().seed(7);
        writable_ = writable.path();
        game::test::writeFile(pictures_ / "test_sky.png",
                              shadedPng(1024, 768, {90, 160, 230, 255}, {200, 230, 250, 255}));
        game::test::writeFile(pictures_ / "test_ground.png",
                              shadedPng(1024, 250, {120, 190, 80, 255}, {70, 130, 50, 255}));
        game::test::writeFile(pictures_ / "test_post.png", shadedPng(60, 160, {150, 100, 60, 255}, {110, 70, 40, 255}));
        FileUtils::shared().setSearchPaths({pictures_.path()});
    }

    // Starts a new test activity as the running scene.
    Frame_Yard* start() {
        // The step is what makes the new scene the running one, so a started activity is already
        // one frame old. A null scene is recorded as a failure without ending the test, hence the
        // null checks in some callers.
        Scene* scene = Frame_Yard::createScene();
        EXPECT_NE(scene, nullptr);
        Director::shared().runWithScene(scene);
        step();
        return runningActivity();
    }
    // The activity is the first child of its scene. When another class is running, such as
    // LevelScreen, the cast gives null.
    static Frame_Yard* runningActivity() {
        Scene* s = Director::shared().getRunningScene();
        return s && !s->getChildren().empty() ? dynamic_cast<Frame_Yard*>(s->getChildren()[0]) : nullptr;
    }
    // Works for scenes of other classes too, and gives an empty name when there is no scene or it
    // has no children.
    static std::string runningClass() {
        Scene* s = Director::shared().getRunningScene();
        return s && !s->getChildren().empty() ? s->getChildren()[0]->className() : "";
    }

    static void step(int frames = 1) {
        for (int i = 0; i < frames; ++i) Director::shared().step(kDt);
    }
    // Rounds to the nearest whole frame: 0.45 s is 27 frames and 2.05 s is 123. Cutting off the
    // fraction could lose a frame when the division lands just below a whole number.
    static void wait(double seconds) { step(int(std::lround(seconds / kDt))); }

    // Touches at window design units, fed as a device would feed view pixels.
    static void touch(InputEvent::Type type, Vec2 world) {
        InputEvent e;
        e.type = type;
        e.id = 1;
        e.view = Director::shared().designToView(world);
        // The event is just queued; it takes effect at the next step, so callers must step after
        // each touch.
        Director::shared().queueInput(e);
    }
    // Press and release get a frame each, so a tap moves the clock on by 2 frames, which the timed
    // tests have to allow for.
    static void tap(Vec2 world) {
        touch(InputEvent::TouchBegan, world);
        step();
        touch(InputEvent::TouchEnded, world);
        step();
    }
    // Both events are queued for the same frame, so a key stroke costs one frame where a tap costs
    // two.
    static void key(int code) {
        InputEvent down, up;
        down.type = InputEvent::KeyPressed;
        up.type = InputEvent::KeyReleased;
        down.keyCode = up.keyCode = code;
        Director::shared().queueInput(down);
        Director::shared().queueInput(up);
        step();
    }

    // Where a panel button is drawn, in window design units.
    static Vec2 onScreen(Setting_panel* panel, int tag) {
        // Uses the item's present position, so a button can be tapped while it is still moving,
        // and the squeeze of the wide layout is included.
        return panel->menu()->convertToWorldSpace(panel->item(tag)->getPosition());
    }
    static void tapButton(Setting_panel* panel, int tag) { tap(onScreen(panel, tag)); }

    // Rest positions of menu, sound, music, share relative to the gear.
    static std::vector<float> rowOffsets(Setting_panel* panel) {
        // Measuring from the gear keeps the expected numbers the same wherever the window shape
        // puts the gear.
        const float gearX = panel->item(Setting_panel::kGearTag)->getPositionX();
        std::vector<float> out;
        for (int tag :
             {Setting_panel::kMenuTag, Setting_panel::kSoundTag, Setting_panel::kMusicTag, Setting_panel::kShareTag})
            out.push_back(panel->item(tag)->getPositionX() - gearX);
        return out;
    }

    // Counts entries in the audio log since it was last cleared, so tests with several cases clear
    // it or compare with an earlier count.
    int plays(const std::string& file) const {
        int n = 0;
        for (const auto& c : calls("play")) n += c.file == file;
        return n;
    }
    int ops(const std::string& op) const { return int(calls(op).size()); }
    int hostCalls(const std::string& call) const {
        int n = 0;
        for (const auto& c : host->calls())
            if (c.call == call) ++n;
        return n;
    }

    std::string writable_;
    game::test::TempDir pictures_;
};

void expectOffsets(const std::vector<float>& got, const std::vector<float>& want, const char* when) {
    // The sizes must agree before the loop indexes both lists. A failed assertion here leaves this
    // helper, not the test that called it.
    ASSERT_EQ(got.size(), want.size());
    for (size_t i = 0; i < want.size(); ++i) EXPECT_NEAR(got[i], want[i], 0.01f) << when << ", button " << i;
}

// ---- the frame

TEST_F(FrameTest, GateRefusesTouchesUntilItHasOpened) {
    Frame_Yard* act = start();
    ASSERT_NE(act, nullptr);
    EXPECT_EQ(act->className(), "Frame_Yard");
    // One half is w wide. Closed, the halves meet at x = 512 with their centres w / 2 to either
    // side; opening moves each one outward by a whole w.
    const float w = act->gateLeft()->getContentSize().width;
    EXPECT_FLOAT_EQ(act->gateLeft()->getPositionX(), 512 - w / 2);
    // The negative scale mirrors the right half.
    EXPECT_FLOAT_EQ(act->gateRight()->getScaleX(), -1);

    // A touch at 1 s is not claimed: its moves and its end never arrive.
    wait(1.0);
    touch(InputEvent::TouchBegan, {500, 400});
    step();
    touch(InputEvent::TouchMoved, {520, 400});
    step();
    touch(InputEvent::TouchEnded, {540, 400});
    step();
    EXPECT_EQ(act->began + act->moved + act->ended, 0);
    EXPECT_TRUE(act->isGateOpening());

    // The gate is open at 2.05 s: both halves moved apart by w and hidden.
    wait(2.05 - Director::shared().getTime() + kDt);
    EXPECT_FALSE(act->isGateOpening());
    EXPECT_FLOAT_EQ(act->gateLeft()->getPositionX(), 512 - w / 2 - w);
    EXPECT_FLOAT_EQ(act->gateRight()->getPositionX(), 512 + w / 2 + w);
    EXPECT_FALSE(act->gateLeft()->isVisible());
    EXPECT_FALSE(act->gateRight()->isVisible()) << "on the wide layout it would cover the right edge";
    touch(InputEvent::TouchBegan, {500, 400});
    step();
    touch(InputEvent::TouchMoved, {520, 400});
    step();
    touch(InputEvent::TouchEnded, {540, 400});
    step();
    EXPECT_EQ(act->began, 1);
    EXPECT_EQ(act->moved, 1);
    EXPECT_EQ(act->ended, 1);

    // The door sounds from 0.05 s and is cut at 2.05 s.
    ASSERT_EQ(plays("door_open.mp3"), 1);
    for (const auto& c : calls("play")) {
        if (c.file != "door_open.mp3") continue;
        // Actions finish on frame boundaries, so a time may be late by up to one frame; the tiny
        // addition absorbs rounding.
        EXPECT_NEAR(c.t, 0.05, kDt + 1e-9);
    }
    ASSERT_EQ(ops("stop"), 1);
    EXPECT_NEAR(calls("stop")[0].t, 2.05, kDt + 1e-9);
}

TEST_F(FrameTest, BackKeyLeadsToTheLevelBoardInEveryState) {
    struct Case {
        const char* when;
        double at;        // seconds after the scene started
        bool offerNext;   // the next button pulses meanwhile
        bool celebrated;  // FullScreen has run
    };
    const Case cases[] = {
        {"during the gate", 0.5, false, false},
        {"while the next button pulses", 3.0, true, false},
        {"after the celebration", 3.0, false, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.when);
        // A new Director for each case restarts the clock and drops the scene left by the case
        // before. Its settings go too, so drawing has to be turned off again.
        Director::resetShared();
        Director::shared().setFrameDrawing(false);
        Frame_Yard* act = start();
        if (c.offerNext) act->offerNextButton();
        if (c.celebrated) act->FullScreen();
        wait(c.at);
        // Cleared here so that the count of tap sounds below covers the two key strokes and
        // nothing from the scene's earlier life.
        audio->clearLog();
        key(5);  // only Back counts
        EXPECT_EQ(runningClass(), "Frame_Yard");
        key(kKeyBack);
        EXPECT_EQ(runningClass(), "LevelScreen");
        // Exactly one sound shows that the other key was silent and that Back was handled once.
        EXPECT_EQ(plays("tap.mp3"), 1);
    }
}

TEST_F(FrameTest, BackFromAPushedSceneLeavesNothingBelow) {
    start();
    Director::shared().pushScene(Frame_Yard::createScene());
    step();
    ASSERT_EQ(Director::shared().sceneStack().size(), 2u);
    key(kKeyBack);
    // Back must replace the whole stack: if it had just popped the pushed scene, the first
    // Frame_Yard would be running, and if it had replaced just the top, the stack would still hold
    // two.
    ASSERT_EQ(Director::shared().sceneStack().size(), 1u);
    EXPECT_EQ(runningClass(), "LevelScreen");
}

TEST_F(FrameTest, EveryVisitStartsFromScratch) {
    Frame_Yard* act = start();
    // Makes the first visit as used as possible, with the gate open, the next button offered and
    // the panel celebrated, so that any state carried over would show in the second.
    wait(2.2);
    act->offerNextButton();
    act->FullScreen();
    wait(1.5);
    key(kKeyBack);
    Director::shared().replaceScene(Frame_Yard::createScene());
    step();
    Frame_Yard* again = runningActivity();
    ASSERT_NE(again, nullptr);
    // The old visit is freed, so the new one may well reuse its address: what tells
    // them apart is the fresh state.
    EXPECT_TRUE(again->isGateOpening());
    EXPECT_EQ(again->nextButton()->getScale(), 0);
    EXPECT_EQ(again->settingPanel()->openState(), 0);
    EXPECT_FALSE(again->settingPanel()->isCelebrated());
}

TEST_F(FrameTest, UnknownFollowOnSceneKeepsTheSceneWithOneWarning) {
    Frame_Yard* act = start();
    std::vector<std::string> warnings;
    // The sink holds a reference to the local list, so it has to be removed before the test ends.
    setLogSink([&](LogLevel level, const std::string& text) {
        if (level == LogLevel::Warning) warnings.push_back(text);
    });
    EXPECT_FALSE(act->changeScene("No_Such_Scene"));
    step();
    setLogSink(nullptr);
    EXPECT_EQ(runningClass(), "Frame_Yard");
    // The failed change is reported once, and the frame stepped in between adds no second warning.
    ASSERT_EQ(warnings.size(), 1u);
    EXPECT_NE(warnings[0].find("No_Such_Scene"), std::string::npos);
}

TEST_F(FrameTest, NextButtonIgnoresTapsUntilOfferedAndFiresOnce) {
    Frame_Yard* act = start();
    wait(2.1);
    Sprite* next = act->nextButton();
    EXPECT_FLOAT_EQ(next->getPositionX(), 960);
    EXPECT_FLOAT_EQ(next->getPositionY(), 710);
    EXPECT_EQ(next->getLocalZOrder(), 10);

    // Not offered yet: scale 0, an empty box.
    tap({960, 710});
    wait(0.5);
    EXPECT_EQ(act->followOns, 0);
    // Opacity doubles as the used mark: 255 is unused, 254 is pressed. The difference cannot be
    // seen but stops a second press.
    EXPECT_EQ(next->getOpacity(), 255);
    EXPECT_EQ(plays("button_pressed.mp3"), 0);

    // The argument is a delay of 0.3 s. After 0.25 s the button must still have scale 0, and after
    // 0.55 s it must have grown.
    act->offerNextButton(0.3f);
    wait(0.25);
    EXPECT_EQ(next->getScale(), 0) << "still waiting";
    wait(0.3);
    EXPECT_GT(next->getScale(), 0.5f) << "grown and pulsing";

    // Two quick taps: the second finds the button used (opacity 254).
    tap({960, 710});
    EXPECT_EQ(next->getOpacity(), 254);
    tap({960, 710});
    // Counting from the first release, the second tap and this wait make 20 frames, or 0.33 s, and
    // the shrink is still going. The next 9 frames bring it to 0.48 s, by which time the follow-on
    // has run.
    wait(0.3);
    EXPECT_EQ(act->followOns, 0) << "the follow-on waits for the shrink";
    wait(0.15);
    EXPECT_EQ(act->followOns, 1);
    wait(1.0);
    EXPECT_EQ(act->followOns, 1);
    EXPECT_EQ(plays("button_pressed.mp3"), 1);
    // Pressing stops all sounds once; the ignored second tap must not do so again.
    EXPECT_EQ(ops("stopAll"), 1);
    EXPECT_FALSE(next->isVisible());
    EXPECT_EQ(next->getScale(), 0);
    EXPECT_EQ(next->getNumberOfRunningActions(), 0) << "the pulse was stopped";
}

// Runs one press with each set of options. Sound and pulse differ between the rows, while the
// follow-on and the stopping of sounds must happen once in all three.
TEST_F(FrameTest, NextButtonVariants) {
    struct Case {
        const char* scene;
        NextPress press;
        int pressedSounds;
        bool pulseRunsOn;
    };
    const Case cases[] = {
        {"common", {}, 1, false},
        {"silent (milk truck)", {.silent = true}, 0, false},
        {"pulse kept (sheep)", {.keepPulse = true}, 1, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.scene);
        Director::resetShared();
        Director::shared().setFrameDrawing(false);
        audio->clearLog();
        Frame_Yard* act = start();
        // Set before the tap, which is when the activity reads it.
        act->press = c.press;
        wait(2.1);
        act->offerNextButton();
        wait(0.5);
        tap({960, 710});
        wait(0.1);
        // Looked at 0.1 s into the shrink: one action is the shrink itself, and a second means
        // that the pulse was kept running beside it.
        EXPECT_EQ(act->nextButton()->getNumberOfRunningActions(), c.pulseRunsOn ? 2 : 1);
        wait(0.5);
        EXPECT_EQ(act->followOns, 1);
        EXPECT_EQ(plays("button_pressed.mp3"), c.pressedSounds);
        EXPECT_EQ(ops("stopAll"), 1);
    }
}

TEST_F(FrameTest, WideLayoutHitsEdgeItemsInTheLayersOwnSpace) {
    Director::shared().setFrameSize({1280, 720});
    Director::shared().setDesignResolution({1024, 768});
    // The layout globals must be set before start(), because init() places the edge items with
    // iphonPos.
    isIphone5 = true;
    iphonPos = 167;
    Frame_Yard* act = start();
    wait(2.1);
    EXPECT_FLOAT_EQ(act->getScaleX(), 0.75f);
    EXPECT_FLOAT_EQ(act->getScaleY(), 1);

    // A layer point x is drawn at 512 + (x − 512) × 0.75.
    auto drawnAt = [](float layerX, float y) { return Vec2(512 + (layerX - 512) * 0.75f, y); };
    act->offerNextButton();
    wait(0.5);
    tap(drawnAt(960 + 167, 710));
    // The touch made at 973.25 must come back as 1127. A hit test in window units would miss the
    // button.
    EXPECT_NEAR(act->touchPoint().x, 1127, 0.05f);
    EXPECT_NEAR(act->touchPoint().y, 710, 0.05f);
    wait(0.5);
    EXPECT_EQ(act->followOns, 1);

    // The post's layer x of -97 lies outside the design area, but is drawn at 55.25 and so can be
    // touched.
    tap(drawnAt(70 - 167, 384));
    EXPECT_EQ(act->markerHits, 1);

    // The gear sits at −460 − 167 from the centre and still answers there.
    Setting_panel* panel = act->settingPanel();
    EXPECT_FLOAT_EQ(panel->item(Setting_panel::kGearTag)->getPositionX(), -627);
    // The menu's centre is at layer x 512, so the gear stands at -115 there and is drawn at 41.75.
    tap(drawnAt(512 - 627, 714));
    EXPECT_EQ(panel->openState(), 1);
}

TEST_F(FrameTest, CloudsDriftOnLegsDrawnOnce) {
    Frame_Yard* act = start();
    std::vector<Sprite*> clouds;
    // The clouds have no accessor, so they are found by picture name; the count is checked before
    // both are indexed.
    for (Node* n : act->getChildren())
        if (n->fileName() == "rbtbgcloud.png") clouds.push_back(static_cast<Sprite*>(n));
    ASSERT_EQ(clouds.size(), 2u);
    // Tells the clouds apart by where they begin. The one called a begins on the right and first
    // drifts left; b does the opposite.
    Sprite* a = clouds[0]->getPositionX() > 0 ? clouds[0] : clouds[1];
    Sprite* b = a == clouds[0] ? clouds[1] : clouds[0];
    EXPECT_FLOAT_EQ(a->getScaleX(), 0.8f);
    EXPECT_FLOAT_EQ(b->getScaleY(), 0.6f);

    // Times at which each cloud reaches a turning point, over two round trips.
    struct Turns {
        Sprite* cloud;
        int lastEnd;  // -1 left turn, +1 right turn
        std::vector<double> at;
    };
    // Each cloud begins with its own starting side as the last end reached, so the start is not
    // taken for a turn.
    Turns turns[] = {{a, +1, {}}, {b, -1, {}}};
    const double start = Director::shared().getTime();
    // Four legs of the longest allowed length, 19 s, take 76 s, so 80 s holds two full round trips
    // of either cloud.
    while (Director::shared().getTime() - start < 80) {
        step();
        for (Turns& t : turns) {
            const float x = t.cloud->getPositionX();
            // The turning points are -300 and 1300, with a slack of 0.1 for rounding. A cloud
            // resting at an end for several frames counts once, thanks to lastEnd.
            const int end = x <= -299.9f ? -1 : x >= 1299.9f ? +1 : 0;
            if (end != 0 && end != t.lastEnd) {
                t.at.push_back(Director::shared().getTime() - start);
                t.lastEnd = end;
                // The turn has just been added, so an odd count is the end of an outward leg,
                // where the picture flips, and an even one is back at the start.
                EXPECT_EQ(t.cloud->isFlippedX(), t.at.size() % 2 == 1) << "mirrored on the way back";
            }
        }
    }
    struct Want {
        Turns* t;
        double lo, hi;
    };
    for (Want w : {Want{&turns[0], 16, 18}, Want{&turns[1], 17, 19}}) {
        // The third turn is indexed below, so fewer than three must end the test here.
        ASSERT_GE(w.t->at.size(), 3u);
        const double leg1 = w.t->at[0], leg2 = w.t->at[1] - w.t->at[0], leg3 = w.t->at[2] - w.t->at[1];
        for (double leg : {leg1, leg2}) {
            EXPECT_GE(leg, w.lo - 2 * kDt);
            EXPECT_LE(leg, w.hi + 2 * kDt);
            // Leg lengths are random whole seconds. Both ends of a leg are seen on frame
            // boundaries, hence the slack of two frames.
            EXPECT_NEAR(leg, std::round(leg), 2 * kDt) << "whole seconds";
        }
        // The third leg runs the same way as the first. Equal times show that the length was
        // chosen once, not anew on each round.
        EXPECT_NEAR(leg3, leg1, 2 * kDt) << "a leg keeps its length";
    }
}

TEST_F(FrameTest, HandHintRepeatsItsStrokeUntilStopped) {
    Frame_Yard* act = start();
    Sprite* hand = act->hand();
    EXPECT_FALSE(hand->isVisible());
    // With the frame used by start(), this is 28 frames or 0.47 s, just short of the first delay.
    wait(0.45);
    EXPECT_FALSE(hand->isVisible()) << "first delay";
    wait(0.1);
    EXPECT_TRUE(hand->isVisible());
    // About 0.55 s after the start the hand is 0.05 s into its stroke, so near x = 210. One frame
    // moves it 3.3 units, which the tolerance of 4 covers.
    EXPECT_NEAR(hand->getPositionX(), 200 + 200 * (0.05 / 1.0), 4);
    wait(1.0);
    // The stroke ended at 1.5 s and the hand now rests at its goal for 0.2 s.
    EXPECT_FLOAT_EQ(hand->getPositionX(), 400);
    wait(0.2);
    EXPECT_TRUE(hand->isVisible()) << "jumped back to the start and shown again";
    // At about 1.75 s the second stroke has just begun. The first delay is not repeated, or the
    // hand would not be moving yet.
    EXPECT_LT(hand->getPositionX(), 220);
    // Two seconds is longer than a whole cycle, so a hint still running would have shown the hand
    // again.
    act->stopHand();
    wait(2.0);
    EXPECT_FALSE(hand->isVisible());
    EXPECT_EQ(hand->getNumberOfRunningActions(), 0);
}

TEST_F(FrameTest, FullScreenCelebratesAndUnfoldsThePanel) {
    Frame_Yard* act = start();
    act->FullScreen();
    step();
    EXPECT_EQ(plays("2_menu_toggle_click.mp3"), 1);
    // The burst is an ordinary child found by its file name, and counting the matches also catches
    // one added twice.
    int bursts = 0;
    for (Node* n : act->getChildren())
        if (n->fileName() == "FullScreen.plist") {
            ++bursts;
            EXPECT_EQ(n->getLocalZOrder(), 50);
            EXPECT_FLOAT_EQ(n->getPositionX(), 512);
        }
    EXPECT_EQ(bursts, 1);
    EXPECT_EQ(act->settingPanel()->openState(), 1);
    EXPECT_TRUE(act->settingPanel()->isCelebrated());
}

// A character with three animations of known lengths and nothing to draw.
SkeletonNode* idleCharacter() {
    // An animation lasts until its latest key, so these take 0.5, 0.25 and 1 s. The different
    // lengths let the test below step exactly from entry to entry.
    const char* json = R"({
        "skeleton": {"hash": "idle-fixture", "version": "4.0"},
        "bones": [{"name": "root"}],
        "animations": {
            "Idle": {"bones": {"root": {"rotate": [{"time": 0, "angle": 0}, {"time": 0.5, "angle": 10}]}}},
            "Idle_EB": {"bones": {"root": {"rotate": [{"time": 0, "angle": 0}, {"time": 0.25, "angle": 20}]}}},
            "Tap": {"bones": {"root": {"rotate": [{"time": 0, "angle": 0}, {"time": 1, "angle": 30}]}}}
        }
    })";
    return SkeletonNode::createWithData(SkeletonData::parse(json, nullptr, 1, "idle-fixture.json"));
}

TEST_F(FrameTest, IdleQueuePlaysIdleWithEveryKthEntryIdleEB) {
    Frame_Yard* act = start();
    SkeletonNode* cow = idleCharacter();
    ASSERT_NE(cow, nullptr);
    act->addChild(cow);
    // Tracks on either side of track 1 are kept busy with loops, to show that queueing the idles
    // clears them.
    cow->setAnimation(0, "Tap", true);
    cow->setAnimation(2, "Tap", true);

    // Seven entries on track 1, with every third one being "Idle_EB".
    ActivityFrame::queueIdle(cow, 7, 1, 3);
    step();
    // Everything else is cleared; track 1 holds all seven entries.
    ASSERT_EQ(cow->playingTracks().size(), 1u);
    EXPECT_EQ(cow->playingTracks()[0].first, 1);
    // One of the seven is already playing, which leaves six waiting.
    EXPECT_EQ(cow->queuedEntries(1), 6u);

    // Entry by entry: 0.5 s for "Idle", 0.25 s for "Idle_EB".
    std::vector<std::string> seen;
    for (int i = 0; i < 7; ++i) {
        // The name is noted before waiting out that entry's length, so each round samples near the
        // start of an entry. Entries 3 and 6 come out as "Idle_EB".
        seen.push_back(cow->playingTracks()[0].second);
        wait(seen.back() == "Idle" ? 0.5 : 0.25);
    }
    EXPECT_EQ(seen, (std::vector<std::string>{"Idle", "Idle", "Idle_EB", "Idle", "Idle", "Idle_EB", "Idle"}));
}

// ---- the settings panel

TEST_F(FrameTest, PanelRowRestsAtTheDistancesOfEachWayOfUnfolding) {
    Frame_Yard* act = start();
    Setting_panel* panel = act->settingPanel();
    EXPECT_EQ(panel->getLocalZOrder(), 90);
    // The gear's offset of (-460, 330) from the window centre (512, 384) gives (52, 714).
    const Vec2 gear = onScreen(panel, Setting_panel::kGearTag);
    EXPECT_FLOAT_EQ(gear.x, 52);
    EXPECT_FLOAT_EQ(gear.y, 714);
    for (int tag :
         {Setting_panel::kMenuTag, Setting_panel::kSoundTag, Setting_panel::kMusicTag, Setting_panel::kShareTag}) {
        // Folded buttons lie on top of the gear, so they must be disabled as well as hidden, or
        // they could take its taps.
        EXPECT_FALSE(panel->item(tag)->isVisible());
        EXPECT_FALSE(panel->item(tag)->isEnabled());
    }
    wait(2.1);

    // Gear, then fold again: back on the gear, hidden.
    tapButton(panel, Setting_panel::kGearTag);
    // 1.1 s is long enough for the row to finish moving. Positions read earlier would be somewhere
    // on the way.
    wait(1.1);
    expectOffsets(rowOffsets(panel), {96, 192, 288, 384}, "gear unfold");
    EXPECT_TRUE(panel->item(Setting_panel::kShareTag)->isVisible());
    tapButton(panel, Setting_panel::kGearTag);
    wait(1.1);
    expectOffsets(rowOffsets(panel), {0, 0, 0, 0}, "gear fold");
    EXPECT_FALSE(panel->item(Setting_panel::kMenuTag)->isVisible());

    // The celebration unfolds shorter; a gear fold then overshoots the gear.
    panel->OpenSettingPanel();
    wait(1.1);
    // The gaps are 88, 88, 88 and 84, against an even 96 when the gear unfolds the row.
    expectOffsets(rowOffsets(panel), {88, 176, 264, 348}, "OpenSettingPanel");
    panel->OpenSettingPanel();  // acts once
    wait(1.1);
    expectOffsets(rowOffsets(panel), {88, 176, 264, 348}, "second OpenSettingPanel");
    tapButton(panel, Setting_panel::kGearTag);
    wait(1.1);
    // A fold takes back the gear's distances whichever way the row was unfolded: 88 - 96 = -8, 176
    // - 192 = -16, 264 - 288 = -24 and 348 - 384 = -36.
    expectOffsets(rowOffsets(panel), {-8, -16, -24, -36}, "fold after OpenSettingPanel");
    EXPECT_FALSE(panel->item(Setting_panel::kShareTag)->isVisible());
    EXPECT_GT(panel->item(Setting_panel::kMenuTag)->getNumberOfRunningActions(), 0) << "the pulse runs on";
    tapButton(panel, Setting_panel::kGearTag);
    wait(1.1);
    // Moves are relative, so unfolding from -8 by 96 ends at 88 again, and from -36 by 384 at 348.
    // The row keeps the celebration's distances from then on.
    expectOffsets(rowOffsets(panel), {88, 176, 264, 348}, "gear unfold after that");
}

// The wide layout shifts the gear along the longer side: by 167 to the left in landscape, and by
// 167 upward in portrait, from 467 to 634.
TEST_F(FrameTest, GearPlacementFollowsTheWindow) {
    struct Case {
        const char* window;
        Size pixels, design;
        bool wide;
        Vec2 fromCentre;  // the gear's offset in the menu
    };
    const Case cases[] = {
        {"4:3 landscape", {1024, 768}, {1024, 768}, false, {-460, 330}},
        {"16:9 landscape, wide layout", {1280, 720}, {1024, 768}, true, {-460 - 167, 330}},
        {"portrait", {768, 1024}, {768, 1024}, false, {-320, 452 + 15}},
        {"tall portrait, wide layout", {720, 1280}, {768, 1024}, true, {-320, 452 + 15 + 167}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.window);
        Director::resetShared();
        Director::shared().setFrameDrawing(false);
        Director::shared().setFrameSize(c.pixels);
        Director::shared().setDesignResolution(c.design);
        isIphone5 = c.wide;
        // Set to 0 explicitly for the other shapes, because the global would otherwise keep 167
        // from the case before.
        iphonPos = c.wide ? 167 : 0;
        Setting_panel* panel = start()->settingPanel();
        const Vec2 gear = panel->item(Setting_panel::kGearTag)->getPosition();
        EXPECT_NEAR(gear.x, c.fromCentre.x, 0.01f);
        EXPECT_NEAR(gear.y, c.fromCentre.y, 0.01f);
    }
}

TEST_F(FrameTest, OpenSettingPanelOnAnUnfoldedRowOnlyStartsThePulse) {
    Frame_Yard* act = start();
    Setting_panel* panel = act->settingPanel();
    wait(2.1);
    tapButton(panel, Setting_panel::kGearTag);
    wait(1.1);
    panel->OpenSettingPanel();
    wait(1.1);
    // The row keeps the gear's distances. Unfolding a second time would have added 88 to the first
    // button's 96.
    expectOffsets(rowOffsets(panel), {96, 192, 288, 384}, "after OpenSettingPanel");
    EXPECT_TRUE(panel->isCelebrated());
    MenuItemImage* menu = panel->item(Setting_panel::kMenuTag);
    // One running action is the pulse alone; a move of the row would still have counted here if it
    // had not ended.
    EXPECT_EQ(menu->getNumberOfRunningActions(), 1);
    float low = 1;
    // Follows the pulse frame by frame for half a second and keeps the smallest scale, since the
    // moment of the lowest point is not known in advance.
    for (int i = 0; i < 30; ++i) {
        step();
        low = std::min(low, menu->getScale());
    }
    EXPECT_NEAR(low, 0.8f, 0.02f);
}

TEST_F(FrameTest, PanelIgnoresTapsWhileTheSoundButtonMoves) {
    Frame_Yard* act = start();
    Setting_panel* panel = act->settingPanel();
    wait(2.1);
    tapButton(panel, Setting_panel::kGearTag);
    // Later checks compare with this count, because the gear's own accepted tap has already
    // sounded.
    const int tapsAfterGear = plays("tap.mp3");

    // 0.5 s in, the sound button still hops: the gear is ignored, silently.
    wait(0.5);
    tapButton(panel, Setting_panel::kGearTag);
    EXPECT_EQ(panel->openState(), 1);
    EXPECT_EQ(plays("tap.mp3"), tapsAfterGear);
    wait(0.6);

    // During the sound button's press animation the music button does nothing.
    tapButton(panel, Setting_panel::kSoundTag);
    // True means off, so this tap was accepted and its press animation is now running.
    EXPECT_TRUE(isSoundOnOff);
    wait(0.1);
    tapButton(panel, Setting_panel::kMusicTag);
    // The flag is still false, so the tap was dropped. The same tap half a second later gets
    // through.
    EXPECT_FALSE(isMusicOnOff);
    wait(0.5);
    tapButton(panel, Setting_panel::kMusicTag);
    EXPECT_TRUE(isMusicOnOff);

    // While the share button moves only the gear is ignored (the tap still sounds).
    wait(0.5);
    tapButton(panel, Setting_panel::kShareTag);
    const int tapsAfterShare = plays("tap.mp3");
    wait(0.1);
    tapButton(panel, Setting_panel::kGearTag);
    EXPECT_EQ(panel->openState(), 1);
    // Here the refused tap does sound, unlike the one during the sound button's hop, so the two
    // refusals happen at different points.
    EXPECT_EQ(plays("tap.mp3"), tapsAfterShare + 1);
    wait(0.5);
    tapButton(panel, Setting_panel::kGearTag);
    EXPECT_EQ(panel->openState(), 0);
}

// Goes round the switches from both starting states: the panel takes over the flags it finds,
// flips each one, and leaves them for the next scene.
TEST_F(FrameTest, SwitchesSetVolumesAndPicturesAndTheMainMenuTakesThemOver) {
    struct Case {
        bool soundOff, musicOff;
        float effects, music;
        const char *soundPicture, *musicPicture;
    };
    const Case cases[] = {
        {false, false, 1.0f, 0.15f, "Sound_on.png", "Music_on.png"},
        {true, true, 0.0f, 0.0f, "Sound_off.png", "Music_off.png"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.soundOff ? "entered with both off" : "entered with both on");
        Director::resetShared();
        Director::shared().setFrameDrawing(false);
        // Set before start(), because the panel picks its pictures and volumes from the flags
        // while the scene is being set up.
        isSoundOnOff = c.soundOff;
        isMusicOnOff = c.musicOff;
        Setting_panel* panel = start()->settingPanel();
        EXPECT_FLOAT_EQ(audio->effectsVolume(), c.effects);
        EXPECT_FLOAT_EQ(audio->backgroundMusicVolume(), c.music);
        EXPECT_EQ(panel->item(Setting_panel::kSoundTag)->normalImage(), c.soundPicture);
        EXPECT_EQ(panel->item(Setting_panel::kMusicTag)->normalImage(), c.musicPicture);

        // Each switch flips its flag, its picture and its volume.
        wait(2.1);
        tapButton(panel, Setting_panel::kGearTag);
        wait(1.1);
        tapButton(panel, Setting_panel::kMusicTag);
        // The other switches are ignored during a press animation, so the sound tap has to wait
        // for this one to end.
        wait(0.5);
        EXPECT_EQ(isMusicOnOff, !c.musicOff);
        // Turning music on inside an activity gives 0.15. Starting from off, the expected value is
        // 0.15; starting from on, it is 0.
        EXPECT_FLOAT_EQ(audio->backgroundMusicVolume(), c.musicOff ? 0.15f : 0.0f);
        tapButton(panel, Setting_panel::kSoundTag);
        wait(0.5);
        EXPECT_EQ(isSoundOnOff, !c.soundOff);
        EXPECT_FLOAT_EQ(audio->effectsVolume(), c.soundOff ? 1.0f : 0.0f);
        EXPECT_EQ(panel->item(Setting_panel::kSoundTag)->selectedImage(),
                  c.soundOff ? "Sound_on.png" : "Sound_off.png");
        EXPECT_EQ(panel->item(Setting_panel::kMusicTag)->normalImage(), c.musicOff ? "Music_on.png" : "Music_off.png");

        // The main menu keeps the switch and uses its own volume for music on.
        ASSERT_TRUE(SceneRegistry::shared().has("MainScreen"));
        Director::shared().replaceScene(SceneRegistry::shared().createScene("MainScreen"));
        step();
        EXPECT_EQ(runningClass(), "MainScreen");
        // The flag passes between scenes but the volume does not: music that is on goes from 0.15
        // in the activity to 0.3 in the menu.
        EXPECT_FLOAT_EQ(audio->backgroundMusicVolume(), c.musicOff ? 0.3f : 0.0f);
    }
}

TEST_F(FrameTest, MenuButtonAsksForTheBackDialogAndStopsItsPulse) {
    Frame_Yard* act = start();
    Setting_panel* panel = act->settingPanel();
    wait(2.1);
    // Unfolds the row and starts the menu button's pulse in one call, which gives the press
    // something to stop.
    act->FullScreen();
    wait(1.1);
    tapButton(panel, Setting_panel::kMenuTag);
    EXPECT_EQ(hostCalls("OpenKeyBackDialog"), 1);
    EXPECT_EQ(ops("stopAll"), 1);
    // The button asks the host for a dialog and leaves the scene alone, unlike the Back key, which
    // goes to the level board at once.
    EXPECT_EQ(runningClass(), "Frame_Yard");
    EXPECT_EQ(panel->openState(), 1);
    wait(0.5);
    EXPECT_EQ(panel->item(Setting_panel::kMenuTag)->getNumberOfRunningActions(), 0);
    // The pulse may be stopped at any size, so the button has to be brought back to full scale.
    EXPECT_FLOAT_EQ(panel->item(Setting_panel::kMenuTag)->getScale(), 1);
}

// The frame as drawn now, encoded and decoded as the share file is.
Image frameAsPng() {
    Director::shared().drawFrame();
    // Going through PNG and back puts the reference through the same steps as the file it is
    // compared with.
    const std::string png = *encodePng(Director::shared().frame().image());
    return *decodePng(png.data(), png.size());
}

// Counts pixels, not channels: the first channel off by more than the tolerance ends the look at
// that pixel. Pictures of different size give -1, so a result of 0 also proves equal sizes.
int differingPixels(const Image& a, const Image& b, int tolerance) {
    if (a.width != b.width || a.height != b.height) return -1;
    int n = 0;
    for (size_t i = 0; i < a.pixels.size(); i += 4)
        for (size_t k = 0; k < 4; ++k)
            if (std::abs(int(a.pixels[i + k]) - int(b.pixels[i + k])) > tolerance) {
                ++n;
                break;
            }
    return n;
}

TEST_F(FrameTest, ShareWritesTheSceneWithoutThePanelAndOverwrites) {
    Frame_Yard* act = start();
    Setting_panel* panel = act->settingPanel();
    wait(2.1);
    tapButton(panel, Setting_panel::kGearTag);
    wait(1.1);
    const std::string file = writable_ + "/Image_Save.png";

    // Between frames, so the reference frame shows the very same moment.
    panel->menuItemFunction(panel->item(Setting_panel::kShareTag));
    ASSERT_TRUE(std::filesystem::exists(file));
    EXPECT_EQ(hostCalls("ShowShareDailog"), 1);
    EXPECT_EQ(host->sharedFile(), file);
    const std::string firstBytes = game::test::readFile(file);
    auto picture = decodePng(firstBytes.data(), firstBytes.size());
    ASSERT_TRUE(picture);
    EXPECT_EQ(picture->width, 1024);
    EXPECT_EQ(picture->height, 768);

    const Image withButtons = frameAsPng();
    // No step lies between the share and the two reference frames, so the menu's visibility is the
    // one thing that changes between them.
    panel->menu()->setVisible(false);
    const Image withoutButtons = frameAsPng();
    panel->menu()->setVisible(true);
    EXPECT_EQ(differingPixels(*picture, withoutButtons, 2), 0);
    EXPECT_GT(differingPixels(*picture, withButtons, 2), 1000) << "the buttons are not in the picture";

    // A later share, of a changed scene, replaces the file whole.
    wait(0.5);
    act->ground_->setVisible(false);
    tapButton(panel, Setting_panel::kShareTag);
    EXPECT_EQ(hostCalls("ShowShareDailog"), 2);
    const std::string secondBytes = game::test::readFile(file);
    EXPECT_NE(secondBytes, firstBytes);
    ASSERT_TRUE(decodePng(secondBytes.data(), secondBytes.size()));
    // A leftover of either write would show up here, as the shared picture is the one file
    // expected in the folder.
    for (const auto& entry : std::filesystem::directory_iterator(writable_))
        EXPECT_EQ(entry.path().filename(), "Image_Save.png") << "no temporary file is left";
}

// On the desktop each share is kept: a new file in the pictures folder, the very
// picture the panel wrote (the scene without the panel's buttons, checked above).
TEST_F(FrameTest, OnTheDesktopEachShareIsANewPictureInThePicturesFolder) {
    auto desktop = std::make_unique<yard::DesktopHost>();
    // Ownership goes to the bridge below, so this plain pointer is kept for asking the host
    // afterwards. It also hides the fixture's member of the same name.
    yard::DesktopHost* host = desktop.get();
    const std::string pictures = writable_ + "/Pictures/Farmyard";
    // Keeps the pictures inside the test's own folder and out of the user's real one.
    host->setPicturesDir(pictures);
    yard::HostBridge::install(std::move(desktop));
    Frame_Yard* act = start();
    Setting_panel* panel = act->settingPanel();
    wait(2.1);
    tapButton(panel, Setting_panel::kGearTag);
    wait(1.1);
    std::vector<std::string> written;
    for (int share = 0; share < 2; ++share) {
        // The second round hides the ground so that the two files must differ in content as well
        // as in name.
        if (share) act->ground_->setVisible(false);
        tapButton(panel, Setting_panel::kShareTag);
        ASSERT_FALSE(host->lastSharedFile().empty());
        const std::string bytes = game::test::readFile(host->lastSharedFile());
        // The kept picture must be a byte for byte copy of the file the panel wrote for this
        // share.
        EXPECT_EQ(bytes, game::test::readFile(writable_ + "/Image_Save.png"));
        auto picture = decodePng(bytes.data(), bytes.size());
        ASSERT_TRUE(picture);
        EXPECT_EQ(picture->width, 1024);
        written.push_back(host->lastSharedFile());
        wait(0.5);
    }
    // The shares come about half a second apart, so the names must differ even within the same
    // second.
    EXPECT_NE(written[0], written[1]);
    EXPECT_NE(game::test::readFile(written[0]), game::test::readFile(written[1]));
    size_t files = 0;
    for (const auto& entry : std::filesystem::directory_iterator(pictures)) files += entry.is_regular_file();
    EXPECT_EQ(files, 2u);
}

TEST_F(FrameTest, ShareThatCannotWriteDoesNotAskTheHost) {
    Frame_Yard* act = start();
    Setting_panel* panel = act->settingPanel();
    std::filesystem::create_directories(writable_);
    // A plain file where the folder should be makes every write below it fail. The folder above
    // must exist first, as a stream does not create folders.
    std::ofstream(writable_ + "/blocker") << "a file, not a folder";
    FileUtils::shared().setWritableDir(writable_ + "/blocker");
    std::vector<std::string> warnings;
    setLogSink([&](LogLevel level, const std::string& text) {
        if (level == LogLevel::Warning) warnings.push_back(text);
    });
    panel->menuItemFunction(panel->item(Setting_panel::kShareTag));
    setLogSink(nullptr);
    // The host must not be offered a picture that was not written; the failure shows as a warning
    // instead.
    EXPECT_EQ(hostCalls("ShowShareDailog"), 0);
    EXPECT_FALSE(warnings.empty());
}

// ---- the shot

TEST_F(FrameTest, ShotsOfAnActivityWithThePanelUnfolded) {
    // Writes pictures for a person to look at and compares none of them. It covers both ways of
    // unfolding the panel, one in the plain layout and one in the wide.
    struct Case {
        const char* name;
        Size pixels;
        bool wide;
        bool byGear;  // else by the celebration
    };
    const Case cases[] = {
        {"frame_panel_celebration", {1024, 768}, false, false},
        {"frame_panel_gear_wide", {1280, 720}, true, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Director::resetShared();
        Director::shared().setFrameSize(c.pixels);
        Director::shared().setDesignResolution({1024, 768});
        isIphone5 = c.wide;
        iphonPos = c.wide ? 167 : 0;
        Frame_Yard* act = start();
        // Past the opening of the gate, so that it neither covers the picture nor refuses the tap
        // on the gear.
        wait(2.2);
        act->offerNextButton();
        if (c.byGear) tapButton(act->settingPanel(), Setting_panel::kGearTag);
        else act->FullScreen();
        wait(1.2);
        // Paints the present state, so the saved image does not depend on whether steps have been
        // drawing.
        Director::shared().drawFrame();
        const std::string path = outDir() + "/" + c.name + ".png";
        game::test::writeFile(path, *encodePng(Director::shared().frame().image()));
        std::printf("shot: %s\n", path.c_str());

        // And the picture the share button writes of the same moment.
        tapButton(act->settingPanel(), Setting_panel::kShareTag);
        const std::string shared = outDir() + "/" + c.name + "_share.png";
        // Copied out because the next case overwrites Image_Save.png. A missing source throws and
        // fails the test, while a copy from an earlier run is replaced.
        std::filesystem::copy_file(writable_ + "/Image_Save.png", shared,
                                   std::filesystem::copy_options::overwrite_existing);
        std::printf("share picture: %s\n", shared.c_str());
    }
}

}  // namespace
