// Scene graph, director, timers and input: the semantics scenes lean on.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "action/Action.h"
#include "action/ActionManager.h"
#include "event/Events.h"
#include "scene/Director.h"
#include "scene/Layer.h"
#include "scene/Node.h"
#include "schedule/Scheduler.h"

using namespace yard;

namespace {

// Steps scenes frame by frame and checks node lifetimes, draw order, geometry, timer frames, scene
// changes and who hears input. A typical test builds a scene with one layer, hands it to the
// shared Director, schedules callbacks or queues input, then steps 1/60 s at a time and compares
// frame numbers, counts or logs. New nodes are pooled, so one that must survive a step needs a
// parent first. Timers, actions and listeners are reached through the Director, which is reset
// around each test so that none carry over.
constexpr double kFrame = 1.0 / 60;

// Equal steps turn seconds into frame numbers: a delay of d seconds is d × 60 frames, and the
// first step after a reset is frame 1.
struct SceneTest : ::testing::Test {
    void SetUp() override { Director::resetShared(); }
    void TearDown() override { Director::resetShared(); }
    static void frames(int n) {
        for (int i = 0; i < n; ++i) Director::shared().step(kFrame);
    }
};

// Counts live instances so tests can see what a scene change destroyed.
struct Tracked : Node {
    // Shared by all instances and not set back between tests, so a test that expects an exact
    // count relies on earlier ones having destroyed their nodes.
    static int alive;
    Tracked() { ++alive; }
    ~Tracked() override { --alive; }
    static Tracked* create() { return makeObject<Tracked>(); }
};
int Tracked::alive = 0;

// The layer belongs to the scene; the pointer handed out through out is only good while that scene
// lives. Pass nothing when the layer itself is not needed.
Scene* sceneWithLayer(Layer** out = nullptr) {
    Scene* s = Scene::create();
    Layer* l = Layer::create();
    s->addChild(l);
    if (out) *out = l;
    return s;
}

// Takes design units and converts them with the window mapping in force at the time of the call,
// so build the event after any reset or change of frame size. The default id makes successive
// events belong to the same finger.
InputEvent touch(InputEvent::Type type, float x, float y, int id = 0) {
    InputEvent e{};
    e.type = type;
    e.id = id;
    e.view = Director::shared().designToView({x, y});
    return e;
}

}  // namespace

// The first node gets no parent and goes with the first step, while the second is held by the
// layer. Removal does not destroy on the spot: the count drops from 1 to 0 only once the next step
// has ended, so code may still use a node it has just removed.
TEST_F(SceneTest, UnaddedNodeIsFreedAtTheEndOfTheFrame) {
    Tracked::create();
    Tracked* kept = Tracked::create();
    Layer* layer = nullptr;
    Director::shared().runWithScene(sceneWithLayer(&layer));
    layer->addChild(kept);
    EXPECT_EQ(Tracked::alive, 2);
    frames(1);
    EXPECT_EQ(Tracked::alive, 1);
    kept->removeFromParent();
    EXPECT_EQ(Tracked::alive, 1) << "a removed node lives until the end of the step";
    frames(1);
    EXPECT_EQ(Tracked::alive, 0);
}

TEST_F(SceneTest, DrawOrderFollowsZThenAddition) {
    Node* root = Node::create();
    std::vector<Node*> n;
    // Sorted by z with ties in order of addition, these give indices 1, 4 (z -1), 0, 3 (z 0) and 2
    // (z 2).
    int zs[] = {0, -1, 2, 0, -1};
    for (int z : zs) {
        n.push_back(Node::create());
        root->addChild(n.back(), z);
    }
    // No frame runs here, so the sort is asked for explicitly before the order is read.
    root->sortChildren();
    std::vector<Node*> want = {n[1], n[4], n[0], n[3], n[2]};
    EXPECT_EQ(root->getChildren(), want);
    // Node 0 was added first, so it goes ahead of 1 and 4 although it got z -1 last: changing z
    // does not renew a node's place in the order of addition.
    n[0]->setLocalZOrder(-1);  // joins the -1 group by its order of addition
    root->sortChildren();
    want = {n[0], n[1], n[4], n[3], n[2]};
    EXPECT_EQ(root->getChildren(), want);
    ReleasePool::shared().drain();
}

// The box is that of the transformed corners in the parent's space. Turning 90 clockwise about the
// corner takes the far corner (100, 50) to (50, -100), so the box runs from (200, 200) and
// measures 50 × 100. Mirroring flips the 100 units of width to the left of x = 200, and the size
// stays positive.
TEST_F(SceneTest, BoundingBoxes) {
    struct Case {
        const char* what;
        Vec2 anchor;
        float sx, sy, rot;
        Rect want;
    };
    // A 100 × 50 node at (200, 300).
    const Case cases[] = {
        {"centred", {0.5f, 0.5f}, 1, 1, 0, {150, 275, 100, 50}},
        {"corner anchor", {0, 0}, 1, 1, 0, {200, 300, 100, 50}},
        {"scaled", {0.5f, 0.5f}, 2, 0.5f, 0, {100, 287.5f, 200, 25}},
        {"mirrored", {0, 0}, -1, 1, 0, {100, 300, 100, 50}},
        {"rotated 90", {0.5f, 0.5f}, 1, 1, 90, {175, 250, 50, 100}},
        {"rotated 90 about corner", {0, 0}, 1, 1, 90, {200, 200, 50, 100}},
        {"scale 0", {0.5f, 0.5f}, 0, 0, 0, {200, 300, 0, 0}},
    };
    for (const Case& c : cases) {
        Node* n = Node::create();
        n->setContentSize({100, 50});
        n->setPosition(200, 300);
        n->setAnchorPoint(c.anchor);
        n->setScale(c.sx, c.sy);
        n->setRotation(c.rot);
        Rect b = n->getBoundingBox();
        EXPECT_NEAR(b.minX(), c.want.minX(), 1e-3) << c.what;
        EXPECT_NEAR(b.minY(), c.want.minY(), 1e-3) << c.what;
        EXPECT_NEAR(b.size.width, c.want.size.width, 1e-3) << c.what;
        EXPECT_NEAR(b.size.height, c.want.size.height, 1e-3) << c.what;
        // Scale 0 collapses the node to a point. Its box keeps the position but counts as empty
        // and does not contain even that point.
        if (c.sx == 0) {
            EXPECT_TRUE(b.empty());
            EXPECT_FALSE(b.containsPoint({200, 300}));
        }
    }
    ReleasePool::shared().drain();
}

TEST_F(SceneTest, ClockwiseRotationAndSpaceConversion) {
    Layer* layer = nullptr;
    Director::shared().runWithScene(sceneWithLayer(&layer));
    layer->setScaleX(0.75f);  // the wide layout squeezes the layer about the centre
    Node* n = Node::create();
    n->setPosition(100, 100);
    n->setRotation(90);
    layer->addChild(n);
    Vec2 w = n->convertToWorldSpace({10, 0});  // local x axis points down after 90° clockwise
    // Inside the layer the point is (100, 90). Only x is squeezed about the centre at 512: 512 -
    // 412 × 0.75 = 203, and y stays 90.
    EXPECT_NEAR(w.x, 512 + (100 - 512) * 0.75f, 1e-3);
    EXPECT_NEAR(w.y, 90, 1e-3);
    Vec2 back = n->convertToNodeSpace(w);
    EXPECT_NEAR(back.x, 10, 1e-3);
    EXPECT_NEAR(back.y, 0, 1e-3);
    // The inverse divides by the scale: 512 + (40.07 - 512) / 0.75 = -117.24. Layer coordinates
    // can thus be negative for a point that is inside the window.
    EXPECT_NEAR(layer->convertToNodeSpace({40.07f, 0}).x, -117.24f, 0.01f);
}

// A timer starts counting in the first frame that sees it (here frame 1), as an
// action does: scheduled in frame k with delay d, it fires in frame k + d × 60.
TEST_F(SceneTest, TimersFollowTheFrameClock) {
    struct Case {
        const char* what;
        float delay, interval;
        // Counts the calls after the first, so 2 means three calls in all.
        unsigned repeat;
        std::vector<int> wantFrames;
    };
    const Case cases[] = {
        {"once after 1 s", 1.0f, 0, 0, {61}},
        {"once after 2.05 s", 2.05f, 0, 0, {124}},
        {"once with no delay", 0, 0, 0, {2}},
        {"every frame, 3 calls", 0, 0, 2, {2, 3, 4}},
        {"every 0.5 s after 1 s, 3 calls", 1.0f, 0.5f, 2, {61, 91, 121}},
    };
    for (const Case& c : cases) {
        // A fresh Director starts the frame count again, which lets every row state absolute frame
        // numbers.
        Director::resetShared();
        Director::shared().runWithScene(sceneWithLayer());
        Node* target = Director::shared().getRunningScene();
        std::vector<int> got;
        auto cb = [&](float) { got.push_back(int(Director::shared().getFrameCount())); };
        // One-shot rows go through scheduleOnce and the others through schedule, so both entry
        // points face the same clock. With no delay the first call still comes in frame 2, as
        // frame 1 only starts the count.
        if (c.repeat == 0 && c.interval == 0) target->scheduleOnce(cb, c.delay, "t");
        else target->schedule(cb, "t", c.interval, c.repeat, c.delay);
        // Runs well past the last expected frame, 124, so a surplus call would show up in the
        // list.
        frames(200);
        EXPECT_EQ(got, c.wantFrames) << c.what;
    }
}

// A second request under a pending key does not restart the count: the call comes at 61, not at
// 91, and only once.
TEST_F(SceneTest, PendingOnceCallKeepsItsEarlierDueTime) {
    Director::shared().runWithScene(sceneWithLayer());
    Node* target = Director::shared().getRunningScene();
    std::vector<int> got;
    auto cb = [&](float) { got.push_back(int(Director::shared().getFrameCount())); };
    target->scheduleOnce(cb, 1.0f, "Idel");
    frames(30);
    target->scheduleOnce(cb, 1.0f, "Idel");  // asked again halfway: still due at frame 61
    frames(100);
    EXPECT_EQ(got, std::vector<int>{61});
    // 130 frames have passed, so frame 131 is the first to see this timer, and 30 frames later is
    // 161.
    target->scheduleOnce(cb, 0.5f, "Idel");  // after it fired, a new request counts again
    frames(40);
    EXPECT_EQ(got, (std::vector<int>{61, 161}));
}

// The touch is handled in frame 10 and the timer it starts already counts from that frame. Were
// input handled after the timers, frame 11 would be the first to see it and the call would slip to
// 71.
TEST_F(SceneTest, TimerFromATouchCountsFromThatFrame) {
    Director& d = Director::shared();
    Layer* layer = nullptr;
    d.runWithScene(sceneWithLayer(&layer));
    int fired = 0;
    TouchListener* l = TouchListener::create();
    l->onTouchBegan = [&](Touch*) {
        layer->scheduleOnce([&](float) { fired = int(d.getFrameCount()); }, 1.0f, "later");
        return true;
    };
    d.events().addListener(l, layer);
    frames(9);
    d.queueInput(touch(InputEvent::TouchBegan, 5, 5));
    frames(100);
    EXPECT_EQ(fired, 10 + 60);
}

TEST_F(SceneTest, TimerFromAnActionCountsFromThatFrame) {
    Director& d = Director::shared();
    Layer* layer = nullptr;
    d.runWithScene(sceneWithLayer(&layer));
    int fired = 0;
    // The delay starts in frame 1 and is over in frame 11, where the sequence moves straight on to
    // the callback. The timer set there counts from frame 11, so it fires at 71.
    layer->runAction(Sequence::create(
        DelayTime::create(10 / 60.0f),
        CallFunc::create([&] { layer->scheduleOnce([&](float) { fired = int(d.getFrameCount()); }, 1.0f, "later"); })));
    frames(100);
    EXPECT_EQ(fired, 11 + 60) << "scheduled in frame 11's action pass";
}

// Changes the timer list and the running scene from inside timer callbacks. The first timer
// removes itself while it is being called; the second swaps the scene in frame 7, when the scene
// that owns it is still in use.
TEST_F(SceneTest, CallbacksMayCancelOrReplaceTheScene) {
    Director::shared().runWithScene(sceneWithLayer());
    Node* target = Director::shared().getRunningScene();
    int calls = 0;
    target->schedule(
        [&](float) {
            ++calls;
            target->unschedule("tick");
        },
        "tick", 0);
    target->scheduleOnce([&](float) { Director::shared().replaceScene(sceneWithLayer()); }, 0.1f, "go");
    // Kept for comparing addresses only; it must not be dereferenced once the scene has been
    // replaced.
    Scene* before = Director::shared().getRunningScene();
    frames(10);
    EXPECT_EQ(calls, 1);
    EXPECT_NE(Director::shared().getRunningScene(), before);
    EXPECT_EQ(Director::shared().scheduler().timerCount(), 0u);
}

// Each of the two scenes holds one tracked node, so the count tells which scenes exist: 2 while
// one covers the other, 1 after the pop, 0 when the stack is swapped for an untracked scene. The
// tick counter shows whether the lower scene runs.
TEST_F(SceneTest, ReplacePushAndPopLifetimes) {
    Director& d = Director::shared();
    Layer* a = nullptr;
    d.runWithScene(sceneWithLayer(&a));
    a->addChild(Tracked::create());
    int aTicks = 0;
    a->schedule([&](float) { ++aTicks; }, "tick", 0);
    frames(1);

    Layer* b = nullptr;
    d.pushScene(sceneWithLayer(&b));
    b->addChild(Tracked::create());
    frames(5);
    EXPECT_EQ(d.sceneStack().size(), 2u);
    EXPECT_EQ(Tracked::alive, 2) << "the scene below stays alive";
    // Read after the upper scene has been running, so any later growth would come from a timer
    // that should be paused.
    int ticksWhilePaused = aTicks;
    frames(5);
    EXPECT_EQ(aTicks, ticksWhilePaused) << "the scene below is paused";

    d.popScene();
    frames(1);
    EXPECT_EQ(Tracked::alive, 1) << "pop destroys the top";
    frames(3);
    EXPECT_GT(aTicks, ticksWhilePaused) << "and resumes the one below";

    d.pushScene(sceneWithLayer(&b));
    b->addChild(Tracked::create());
    frames(1);
    d.popToSceneAndReplace(sceneWithLayer());
    frames(1);
    EXPECT_EQ(Tracked::alive, 0) << "leaving the whole stack destroys every scene";
    EXPECT_EQ(d.sceneStack().size(), 1u);
    EXPECT_EQ(d.scheduler().timerCount(), 0u);
    EXPECT_EQ(d.events().listenerCount(), 0u);
}

TEST_F(SceneTest, ReplaceDestroysActionsTimersAndListeners) {
    Director& d = Director::shared();
    Layer* a = nullptr;
    d.runWithScene(sceneWithLayer(&a));
    Tracked* t = Tracked::create();
    a->addChild(t);
    // This action never ends by itself, so a total of 0 later shows that it went with its node.
    t->runAction(RepeatForever::create(MoveBy::create(1, {10, 0})));
    t->scheduleOnce([](float) { FAIL() << "a destroyed scene's timer fired"; }, 1.0f, "late");
    TouchListener* l = TouchListener::create();
    // ADD_FAILURE is used because FAIL returns from the function without a value, which does not
    // compile in a callback that returns bool.
    l->onTouchBegan = [](Touch*) {
        ADD_FAILURE() << "a destroyed scene got a touch";
        return true;
    };
    d.events().addListener(l, a);
    frames(1);
    d.replaceScene(sceneWithLayer());
    frames(1);
    EXPECT_EQ(Tracked::alive, 0);
    EXPECT_EQ(d.actions().totalActions(), 0u);
    d.queueInput(touch(InputEvent::TouchBegan, 10, 10));
    // The late timer would be due at frame 61; these steps run to frame 92 and also deliver the
    // queued touch.
    frames(90);
}

// Puts the events of several listeners into one list, so their relative order can be compared. The
// callbacks capture this, so a Recorder must stay in place for as long as input can reach its
// listeners.
struct Recorder {
    std::vector<std::string> log;
    TouchListener* add(Node* node, const std::string& name, bool claim, bool swallow) {
        TouchListener* l = TouchListener::create();
        l->setSwallowTouches(swallow);
        // The name and the claim are copied, because the callback runs long after the parameters
        // of add are gone.
        l->onTouchBegan = [this, name, claim](Touch*) {
            log.push_back(name + ":began");
            return claim;
        };
        l->onTouchMoved = [this, name](Touch*) { log.push_back(name + ":moved"); };
        l->onTouchEnded = [this, name](Touch* t) {
            log.push_back(name + ":ended");
            last = t->getLocation();
        };
        Director::shared().events().addListener(l, node);
        return l;
    }
    Vec2 last;
};

// The node drawn on top is asked first. Swallowing counts only together with a claim: a top
// listener that refuses lets the touch through even when set to swallow. Whoever refused the
// beginning hears nothing more of that touch.
TEST_F(SceneTest, TouchClaimSwallowAndPriority) {
    struct Case {
        const char* what;
        bool topClaims, topSwallows, bottomClaims;
        std::vector<std::string> want;
    };
    const Case cases[] = {
        {"top claims and swallows", true, true, true, {"top:began", "top:moved", "top:ended"}},
        {"top claims without swallowing",
         true,
         false,
         true,
         {"top:began", "bottom:began", "top:moved", "bottom:moved", "top:ended", "bottom:ended"}},
        {"top refuses", false, true, true, {"top:began", "bottom:began", "bottom:moved", "bottom:ended"}},
        {"nobody claims", false, true, false, {"top:began", "bottom:began"}},
    };
    for (const Case& c : cases) {
        Director::resetShared();
        Layer* layer = nullptr;
        Director::shared().runWithScene(sceneWithLayer(&layer));
        Node* bottom = Node::create();
        Node* top = Node::create();
        layer->addChild(top, 5);  // added first but drawn on top
        layer->addChild(bottom, 1);
        Recorder r;
        // The bottom listener is registered first on purpose: draw order has to decide, not
        // registration.
        r.add(bottom, "bottom", c.bottomClaims, true);
        r.add(top, "top", c.topClaims, c.topSwallows);
        Director& d = Director::shared();
        d.queueInput(touch(InputEvent::TouchBegan, 100, 200));
        d.queueInput(touch(InputEvent::TouchMoved, 110, 200));
        d.queueInput(touch(InputEvent::TouchEnded, 120, 210));
        frames(1);
        EXPECT_EQ(r.log, c.want) << c.what;
    }
}

TEST_F(SceneTest, TouchLocationIsInDesignUnitsWhateverTheWindow) {
    Director& d = Director::shared();
    d.setFrameSize({1280, 720});
    Layer* layer = nullptr;
    d.runWithScene(sceneWithLayer(&layer));
    Recorder r;
    r.add(layer, "layer", true, true);
    InputEvent down{};
    down.type = InputEvent::TouchBegan;
    // Half of 1280 across gives 512 of 1024 design units. A quarter of 720 down from the top
    // leaves three quarters of 768 counted from the bottom, which is 576.
    down.view = {640, 180};  // pixels, from the top-left
    InputEvent up = down;
    up.type = InputEvent::TouchEnded;
    d.queueInput(down);
    d.queueInput(up);
    frames(1);
    EXPECT_NEAR(r.last.x, 512, 1e-3);
    EXPECT_NEAR(r.last.y, 576, 1e-3);
}

TEST_F(SceneTest, DisabledAndPausedListenersGetNothing) {
    Director& d = Director::shared();
    Layer* layer = nullptr;
    d.runWithScene(sceneWithLayer(&layer));
    Recorder r;
    TouchListener* l = r.add(layer, "layer", true, true);
    l->setEnabled(false);
    d.queueInput(touch(InputEvent::TouchBegan, 1, 1));
    d.queueInput(touch(InputEvent::TouchEnded, 1, 1));
    frames(1);
    l->setEnabled(true);
    // The listener is enabled again here, so only the pause of its node keeps this beginning away.
    layer->pause();
    d.queueInput(touch(InputEvent::TouchBegan, 1, 1));
    frames(1);
    EXPECT_TRUE(r.log.empty());
    layer->resume();
    d.queueInput(touch(InputEvent::TouchEnded, 1, 1));  // its beginning went nowhere
    frames(1);
    EXPECT_TRUE(r.log.empty());
}

// The same key release is sent twice, before and after another scene covers the first. Exactly one
// entry shows that the listener hears it while its scene runs and not from underneath.
TEST_F(SceneTest, BackKeyReachesTheRunningSceneOnly) {
    Director& d = Director::shared();
    Layer* a = nullptr;
    d.runWithScene(sceneWithLayer(&a));
    std::vector<int> keys;
    KeyListener* k = KeyListener::create();
    k->onKeyReleased = [&](int code) { keys.push_back(code); };
    d.events().addListener(k, a);
    InputEvent back{};
    back.type = InputEvent::KeyReleased;
    back.keyCode = kKeyBack;
    d.queueInput(back);
    frames(1);
    d.pushScene(sceneWithLayer());
    frames(1);
    d.queueInput(back);
    frames(1);
    EXPECT_EQ(keys, std::vector<int>{kKeyBack});
}
