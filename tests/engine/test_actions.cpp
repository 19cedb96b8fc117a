// Timed actions and their manager: frame-exact timing, composition, and safety when a
// callback stops actions, frees the node or replaces the scene.
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <string>
#include <vector>

#include "action/Action.h"
#include "action/ActionManager.h"
#include "scene/Director.h"
#include "scene/Layer.h"
#include "scene/Node.h"
#include "scene/Sprite.h"

using namespace yard;

namespace {

// The frame numbers in the tests that advance with frames() are worked out for this step: half a
// second is 30 frames.
constexpr double kFrame = 1.0 / 60;

// Gives a test a fresh director that runs one scene with one layer, since actions move on only
// when the director steps. Tests that loop over a table call SetUp again for each case, which
// restarts the frame count and drops the nodes of the case before. The layer pointer is borrowed
// from the scene and dangles once the director is reset.
struct ActionTest : ::testing::Test {
    Layer* layer = nullptr;
    void SetUp() override {
        // Resetting here as well as in TearDown matters for the table tests, which come back to
        // SetUp with the last case's scene still running.
        Director::resetShared();
        Scene* s = Scene::create();
        layer = Layer::create();
        s->addChild(layer);
        Director::shared().runWithScene(s);
    }
    void TearDown() override { Director::resetShared(); }
    static void frames(int n) {
        for (int i = 0; i < n; ++i) Director::shared().step(kFrame);
    }
    // Read inside a callback, this is the number of the frame being run, which lets a test note
    // when an action ended.
    static int frame() { return int(Director::shared().getFrameCount()); }
    // The layer owns the node; the returned pointer is valid until the node is removed or the
    // director is reset.
    Node* addNode() {
        Node* n = Node::create();
        layer->addChild(n);
        return n;
    }
};

// Makes the moment of destruction visible: the count is static, so it can be read after the node
// itself is gone. It carries over from test to test, so a test that leaks one of these upsets the
// counts of the next.
struct Tracked : Node {
    static int alive;
    Tracked() { ++alive; }
    ~Tracked() override { --alive; }
    static Tracked* create() { return makeObject<Tracked>(); }
};
int Tracked::alive = 0;

// Counts how often it is started and stopped; does nothing else.
struct Counting : ActionInterval {
    // Both point at counters in the test, which must outlive the action's last stop.
    int* starts = nullptr;
    int* stops = nullptr;
    static Counting* create(float d, int* starts, int* stops) { return makeObject<Counting>(d, starts, stops); }
    bool init(float d, int* a, int* b) {
        starts = a;
        stops = b;
        return initWithDuration(d);
    }
    // The base call sets up the interval's own state; without it the action would not be timed as
    // a normal interval.
    void startWithTarget(Node* t) override {
        ActionInterval::startWithTarget(t);
        ++*starts;
    }
    void stop() override {
        ++*stops;
        ActionInterval::stop();
    }
    // Empty on purpose: the tests look at starts and stops, not at an effect on the node.
    void update(float) override {}
};

// Both a node and a ProgressTarget, the pairing that ProgressTo needs in order to have something
// to drive. The field is public so that a test can set the starting value directly.
struct Bar : Node, ProgressTarget {
    float percent = 0;
    static Bar* create() { return makeObject<Bar>(); }
    void setPercentage(float p) override { percent = p; }
    float getPercentage() const override { return percent; }
};

// Folds an angle into -180..180, so that equal directions compare equal: 355 becomes -5, 270
// becomes -90 and 360 becomes 0.
float normalisedAngle(float deg) { return float(std::remainder(double(deg), 360.0)); }

}  // namespace

// Every case starts before frame 1, so frame 1 is its start frame: it sets progress 0
// and runs leading instants; an action of d seconds then ends in frame 1 + d × 60.
TEST_F(ActionTest, TimingTable) {
    enum Prop { X, Y, Scale, Opacity, Angle, Visible };
    struct Probe {
        int frame;
        Prop prop;
        float want;
    };
    // One row: run starts the actions on a fresh node, and the probes then give the values
    // expected after certain frames. Probes may stand in any order, as the loop looks through the
    // whole list in each frame.
    struct Case {
        const char* what;
        std::function<void(Node*)> run;
        int doneFrame;  // first frame after which the node runs nothing; 0: still running
        std::vector<Probe> probes;
    };
    const Case cases[] = {
        {"move to in 1 s",
         [](Node* n) {
             // Frame 31 comes 30 steps after the start frame, so half the way is done; frame 60 is
             // one step short, at 59 of 60.
             n->runAction(MoveTo::create(1, {60, 30}));
         },
         61,
         {{1, X, 0}, {31, X, 30}, {31, Y, 15}, {60, X, 59}, {61, X, 60}, {61, Y, 30}}},
        {"wait 0.05 s, then move in 2 s, ends at 2.05 s",
         [](Node* n) {
             // The wait takes 3 steps and ends in frame 4, where the move starts from 0. Its 120
             // steps then end in frame 124, and frame 123 is one step of 200 / 120 short.
             n->runAction(Sequence::create(DelayTime::create(0.05f), MoveBy::create(2, {200, 0})));
         },
         124,
         {{4, X, 0}, {64, X, 100}, {123, X, 200 - 100.0f / 60}, {124, X, 200}}},
        {"instants of a sequence all run in its start frame",
         [](Node* n) {
             // The fade goes to 254 rather than 255 because a new node is already at 255, and a
             // fade that did nothing would go unseen.
             n->runAction(Sequence::create(Hide::create(), FadeTo::create(0, 254), ScaleTo::create(0, 0.5f),
                                           MoveBy::create(0, {5, 0})));
         },
         1,
         {{1, Visible, 0}, {1, Opacity, 254}, {1, Scale, 0.5f}, {1, X, 5}}},
        {"a duration-0 fade alone acts in its start frame",
         [](Node* n) { n->runAction(FadeTo::create(0, 254)); },
         1,
         {{1, Opacity, 254}}},
        {"instants after a wait run in the frame the wait ends",
         [](Node* n) {
             // Half a second is 30 steps, so frame 30 must still show the old values and frame 31
             // both new ones.
             n->runAction(Sequence::create(DelayTime::create(0.5f), FadeTo::create(0, 254), Hide::create()));
         },
         31,
         {{30, Opacity, 255}, {30, Visible, 1}, {31, Opacity, 254}, {31, Visible, 0}}},
        {"leftover time carries into the next action",
         [](Node* n) {
             // A move of 0.025 s lasts 1.5 frames. In frame 3 two steps have passed, so the second
             // move is already half a frame in, a third of its way: 10 + 10 / 3. Both end after 3
             // steps, in frame 4.
             n->runAction(Sequence::create(MoveBy::create(0.025f, {10, 0}), MoveBy::create(0.025f, {10, 0})));
         },
         4,
         {{2, X, 10 * 2 / 3.0f}, {3, X, 10 + 10 / 3.0f}, {4, X, 20}}},
        {"leftover time carries into the next round of a repeat",
         [](Node* n) {
             // Four rounds of 1.5 frames take 6 steps and end in frame 7. If each round dropped
             // its leftover half frame, it would take 2 steps and the end would slip to frame 9.
             n->runAction(Repeat::create(MoveBy::create(0.025f, {10, 0}), 4));
         },
         7,
         {{3, X, 10 + 10 / 3.0f}, {7, X, 40}}},
        {"and of a repeat forever",
         [](Node* n) {
             // By frame 61 exactly 40 rounds of 1.5 frames have passed, so a small loss in each
             // round would add up and show in the 400.
             n->runAction(RepeatForever::create(MoveBy::create(0.025f, {10, 0})));
         },
         0,
         {{3, X, 10 + 10 / 3.0f}, {7, X, 40}, {61, X, 400}}},
        {"repeat 3 times",
         [](Node* n) {
             // A round is 30 steps. Frame 46 lies in the middle of the second one, so it shows 10
             // from the first and 5 more.
             n->runAction(Repeat::create(MoveBy::create(0.5f, {10, 0}), 3));
         },
         91,
         {{31, X, 10}, {46, X, 15}, {61, X, 20}, {91, X, 30}}},
        {"repeat forever pulses without drifting",
         [](Node* n) {
             // A full pulse is 0.4 s, or 24 steps. Frame 601 is the end of the 25th pulse and
             // frame 613 the low point of the next, so errors that built up from round to round
             // would be seen there.
             n->runAction(
                 RepeatForever::create(Sequence::create(ScaleTo::create(0.2f, 0.8f), ScaleTo::create(0.2f, 1.0f))));
         },
         0,
         {{1, Scale, 1},
          {7, Scale, 0.9f},
          {13, Scale, 0.8f},
          {19, Scale, 0.9f},
          {25, Scale, 1},
          {601, Scale, 1},
          {613, Scale, 0.8f}}},
        {"spawn runs side by side for as long as the longest",
         [](Node* n) {
             // The scale takes 30 steps and is halfway in frame 16; after frame 31 it holds at 2
             // while the move goes on to frame 61.
             n->runAction(Spawn::create(MoveBy::create(1, {60, 0}), ScaleTo::create(0.5f, 2)));
         },
         61,
         {{16, X, 15}, {16, Scale, 1.5f}, {31, Scale, 2}, {61, X, 60}}},
        {"a spawn's short sequence ends inside it",
         [](Node* n) {
             // The short branch hides the node after 15 steps, in frame 16, and the spawn still
             // lasts its full second.
             n->runAction(
                 Spawn::create(Sequence::create(DelayTime::create(0.25f), Hide::create()), MoveBy::create(1, {60, 0})));
         },
         61,
         {{15, Visible, 1}, {16, Visible, 0}, {61, X, 60}}},
        {"rotate to goes the shorter way (350 to 10 through 0)",
         [](Node* n) {
             // The way is +20 degrees, so a quarter of it reaches 355, which the probe reads as
             // -5.
             n->setRotation(350);
             n->runAction(RotateTo::create(1, 10));
         },
         61,
         {{16, Angle, -5}, {31, Angle, 0}, {61, Angle, 10}}},
        {"rotate to goes the shorter way (0 to 270 through -45)",
         [](Node* n) { n->runAction(RotateTo::create(1, 270)); },
         61,
         {{31, Angle, -45}, {61, Angle, -90}}},
        {"rotate by adds to the angle",
         [](Node* n) {
             n->setRotation(30);
             n->runAction(RotateBy::create(1, 90));
         },
         61,
         {{31, Angle, 75}, {61, Angle, 120}}},
        {"jump by rises and comes back to the ground between jumps",
         [](Node* n) {
             // Two jumps in one second take 30 steps each: the peaks fall in frames 16 and 46 and
             // the landing between them in frame 31, while x moves evenly.
             n->runAction(JumpBy::create(1, {60, 0}, 40, 2));
         },
         61,
         {{16, Y, 40}, {16, X, 15}, {31, Y, 0}, {46, Y, 40}, {61, Y, 0}, {61, X, 60}}},
        {"jump to lands on its point",
         [](Node* n) {
             // Halfway, x has covered 50 of its 100, and the height of 50 is added to the starting
             // y of 20.
             n->setPosition(10, 20);
             n->runAction(JumpTo::create(0.5f, {110, 20}, 50, 1));
         },
         31,
         {{16, X, 60}, {16, Y, 70}, {31, X, 110}, {31, Y, 20}}},
        {"back-out easing overshoots, then settles",
         [](Node* n) {
             // Growing from 0 to 1 makes the scale equal to the eased fraction. Frame 41 is 40
             // steps of 60, the same 2/3 that the easing test checks for BackOut.
             n->setScale(0);
             n->runAction(EaseBackOut(ScaleTo::create(1, 1)));
         },
         61,
         {{41, Scale, 1.0890f}, {61, Scale, 1}}},
        {"an eased sequence follows the eased clock",
         [](Node* n) {
             // The easing bends the time of the whole sequence: in frame 31 half has passed, which
             // squares to 0.25. That is halfway through the first move, so x is 5 and y has not
             // begun.
             n->runAction(EaseAction::create(
                 Sequence::create(MoveBy::create(0.5f, {10, 0}), MoveBy::create(0.5f, {0, 10})), Ease::In, 2));
         },
         61,
         {{31, X, 5}, {31, Y, 0}, {61, X, 10}, {61, Y, 10}}},
        {"an easing inside a sequence keeps the sequence's timing",
         [](Node* n) {
             // Here the easing covers just its own half second. Frame 46 is halfway through it,
             // and 0.5 squared gives a quarter of 100.
             n->runAction(Sequence::create(DelayTime::create(0.5f),
                                           EaseAction::create(MoveBy::create(0.5f, {100, 0}), Ease::In, 2)));
         },
         61,
         {{31, X, 0}, {46, X, 25}, {61, X, 100}}},
        {"fade to",
         [](Node* n) { n->runAction(FadeTo::create(1, 55)); },
         61,
         {{16, Opacity, 205}, {31, Opacity, 155}, {61, Opacity, 55}}},
        {"scale by multiplies",
         [](Node* n) {
             // The target is 2 × 1.5 = 3 and the way there is linear, so halfway is 2.5.
             n->setScale(2);
             n->runAction(ScaleBy::create(0.5f, 1.5f));
         },
         31,
         {{16, Scale, 2.5f}, {31, Scale, 3}}},
        {"two moves on one node add up",
         [](Node* n) {
             // Each move has to add its own change to the position. Setting it from a remembered
             // start would wipe out what the other one did.
             n->runAction(MoveBy::create(1, {60, 0}));
             n->runAction(MoveBy::create(0.5f, {0, 30}));
         },
         61,
         {{31, X, 30}, {31, Y, 30}, {61, X, 60}, {61, Y, 30}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        SetUp();
        Node* n = addNode();
        c.run(n);
        // Endless cases have 0 here, so the probes decide how long to run; otherwise whichever
        // comes later, the end or the last probe.
        int last = c.doneFrame;
        for (const Probe& p : c.probes) last = std::max(last, p.frame);
        int doneAt = 0;
        // The extra frames let a late finish be recorded with its real frame number, and give an
        // endless case more time to stop wrongly.
        for (int f = 1; f <= last + 5; ++f) {
            frames(1);
            // Keeps the first idle frame only. An endless case leaves doneAt at 0, which matches
            // the 0 in its row.
            if (!doneAt && n->getNumberOfRunningActions() == 0) doneAt = f;
            for (const Probe& p : c.probes) {
                if (p.frame != f) continue;
                // All properties are read as floats, with visibility as 0 or 1, so that one
                // comparison and one tolerance serve the whole table.
                float got = p.prop == X         ? n->getPositionX()
                            : p.prop == Y       ? n->getPositionY()
                            : p.prop == Scale   ? n->getScale()
                            : p.prop == Opacity ? float(n->getOpacity())
                            : p.prop == Angle   ? normalisedAngle(n->getRotation())
                                                : float(n->isVisible());
                EXPECT_NEAR(got, p.want, 2e-3) << "property " << p.prop << " at frame " << f;
            }
        }
        EXPECT_EQ(doneAt, c.doneFrame);
    }
}

// Float frame times round up at some rates and down at others (1/50, 1/100): an
// action still ends in the frame its time is reached, not one later.
TEST_F(ActionTest, EndsOnTimeAtAnyFrameRate) {
    // Half a second plus two seconds is 2.5 × fps steps after the start frame: frame 61 at 24 fps,
    // 126 at 50. The rates are even numbers, so the integer division in the check loses nothing.
    for (int fps : {24, 30, 50, 60, 100}) {
        SCOPED_TRACE(fps);
        SetUp();
        Node* n = addNode();
        n->runAction(Sequence::create(DelayTime::create(0.5f), MoveBy::create(2, {10, 0})));
        int doneAt = 0;
        // The limit of four seconds ends the loop for an action that does not finish; doneAt then
        // stays 0 and the check fails.
        for (int f = 1; f <= 4 * fps && !doneAt; ++f) {
            Director::shared().step(1.0 / fps);
            if (n->getNumberOfRunningActions() == 0) doneAt = f;
        }
        EXPECT_EQ(doneAt, 1 + fps * 5 / 2);
    }
}

// "To" actions land exactly on their value, whatever the rounding on the way.
TEST_F(ActionTest, ToActionsLandExactly) {
    Node* n = addNode();
    n->setPosition(893.83f, -1072.23f);  // plain to - from misses these by a rounding step
    n->setScale(0.1f);
    // More than two full turns away from the target. The action must end on -30 itself and not on
    // an angle with the same direction, such as 690.
    n->setRotation(725.3f);
    n->runAction(MoveTo::create(2, {-691.14f, 369.15f}));
    n->runAction(ScaleTo::create(0.7f, 2.3f));
    n->runAction(RotateTo::create(0.3f, -30));
    // Longer than the 121 frames of the slowest action, so all three have ended. The checks below
    // then compare without tolerance.
    frames(150);
    EXPECT_EQ(n->getPosition(), Vec2(-691.14f, 369.15f));
    EXPECT_EQ(n->getScale(), 2.3f);
    EXPECT_EQ(n->getRotation(), -30.0f);
}

// The start frame is the first frame whose action pass sees the action: whoever
// starts it before or during that pass (set-up, a timer, another action's callback).
TEST_F(ActionTest, AnActionStartsInTheFrameItIsRun) {
    Node* bySetup = addNode();
    Node* byTimer = addNode();
    Node* byCallback = addNode();
    std::vector<std::pair<std::string, int>> ends;
    // Builds a one-second move that notes its name and the frame in which it ended. The name is
    // captured by value because the helper has returned by the time the callback runs.
    auto move = [&](const char* who) {
        return Sequence::create(MoveBy::create(1, {60, 0}), CallFunc::create([&ends, who] {
                                    ends.push_back({who, frame()});
                                }));
    };
    bySetup->runAction(move("setup"));
    byTimer->scheduleOnce([&](float) { byTimer->runAction(move("timer")); }, 0.5f, "go");
    layer->runAction(
        Sequence::create(DelayTime::create(0.5f), CallFunc::create([&] { byCallback->runAction(move("callback")); })));
    frames(120);
    // Both late starts happen in frame 31 and end 60 steps later, in 91. An action added during
    // the pass but not started until the next frame would give 92. Equal frames are listed in the
    // order the callbacks ran.
    EXPECT_EQ(ends, (std::vector<std::pair<std::string, int>>{{"setup", 61}, {"timer", 91}, {"callback", 91}}));
}

TEST_F(ActionTest, CallbackMayStopItsOwnNodesActions) {
    Node* n = addNode();
    n->runAction(RepeatForever::create(RotateBy::create(1, 360)));
    // The callback stops the sequence it belongs to while that sequence is being stepped. The move
    // behind it must not start, and the endless rotation must stop too.
    n->runAction(Sequence::create(DelayTime::create(0.5f), CallFunc::create([n] { n->stopAllActions(); }),
                                  MoveBy::create(1, {100, 0})));
    frames(31);
    EXPECT_EQ(n->getNumberOfRunningActions(), 0);
    // Remembers where the rotation stood when it was stopped, so that the later check can show it
    // did not go on.
    float angle = n->getRotation();
    frames(60);
    EXPECT_EQ(n->getPositionX(), 0);
    EXPECT_EQ(n->getRotation(), angle);
    // Asks the manager as well as the node, to show that no stopped action is left in its lists.
    EXPECT_EQ(Director::shared().actions().totalActions(), 0u);
}

TEST_F(ActionTest, CallbackMayStopItsNodeAndStartAnew) {
    Node* n = addNode();
    // Stopping everything and running a new action in the same callback must keep the new one and
    // end the old sequence, whose last move would pull x far below zero.
    n->runAction(Sequence::create(DelayTime::create(0.5f), CallFunc::create([n] {
                                      n->stopAllActions();
                                      n->runAction(MoveBy::create(1, {60, 0}));
                                  }),
                                  MoveBy::create(1, {-500, 0})));
    frames(90);
    // The new move started in frame 31, the frame of the callback. By frame 90 it has made 59
    // steps, and the next frame completes it.
    EXPECT_NEAR(n->getPositionX(), 59, 1e-3);
    EXPECT_EQ(n->getNumberOfRunningActions(), 1);
    frames(1);
    EXPECT_EQ(n->getPositionX(), 60);
    EXPECT_EQ(n->getNumberOfRunningActions(), 0);
}

TEST_F(ActionTest, CallbackMayRemoveAndFreeTheNode) {
    struct Case {
        const char* what;
        // Builds the action but does not run it. The node is passed for the case whose callback
        // captures it; the RemoveSelf cases work on their target.
        std::function<Action*(Node*)> make;
    };
    const Case cases[] = {
        {"call func removes the node",
         [](Node* n) {
             return Sequence::create(DelayTime::create(0.5f), CallFunc::create([n] { n->removeFromParent(); }),
                                     MoveBy::create(1, {100, 0}));
         }},
        {"remove self at the end of one branch of a spawn",
         [](Node*) {
             // The first branch removes the node while the second is still fading, and an instant
             // follows the removal in the same frame. Both would touch the node too late if it
             // were freed on the spot.
             return Spawn::create(Sequence::create(DelayTime::create(0.5f), RemoveSelf::create(), Show::create()),
                                  Sequence::create(DelayTime::create(0.25f), FadeTo::create(1, 0)));
         }},
        {"remove self inside a repeat",
         [](Node*) { return Repeat::create(Sequence::create(DelayTime::create(0.5f), RemoveSelf::create()), 3); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        SetUp();
        Tracked* n = Tracked::create();
        Tracked* other = Tracked::create();
        layer->addChild(n);
        layer->addChild(other);
        n->runAction(c.make(n));
        // A second action on the node that goes, to check that it leaves the manager together with
        // its node. The other node is the control and has to be left alone.
        n->runAction(RepeatForever::create(MoveBy::create(1, {10, 0})));
        other->runAction(MoveBy::create(2, {10, 0}));
        // After 30 frames the half second has not quite passed, so both nodes are still there; the
        // next frame removes one.
        frames(30);
        EXPECT_EQ(Tracked::alive, 2);
        frames(1);
        EXPECT_EQ(Tracked::alive, 1) << "freed at the end of the frame";
        EXPECT_EQ(layer->getChildren().size(), 1u);
        EXPECT_EQ(Director::shared().actions().totalActions(), 1u) << "only the other node's move is left";
        // Brings the count to 121, the exact end of the other node's two-second move, so removing
        // its sibling has cost it no frame.
        frames(90);
        EXPECT_EQ(other->getPositionX(), 10);
    }
    // The layer still holds the other node, so the scene has to go before the count can reach
    // zero.
    Director::resetShared();
    EXPECT_EQ(Tracked::alive, 0);
}

// A node whose last reference goes inside its own action's callback lives until the
// manager is done with that action's step, then takes its other actions with it.
TEST_F(ActionTest, NodeReleasedInsideItsOwnCallback) {
    // The node gets no parent, so once it is running this reference is what keeps it alive.
    Ref<Tracked> owner(Tracked::create());
    Tracked* n = owner.get();
    int after = 0;
    // Six steps of waiting put both callbacks in frame 7. The second one comes after the reference
    // is gone, so it shows that the sequence and its node are still usable there.
    n->runAction(Sequence::create(DelayTime::create(0.1f), CallFunc::create([&owner] { owner.reset(); }),
                                  CallFunc::create([&after] { ++after; })));
    n->runAction(RepeatForever::create(RotateBy::create(1, 90)));
    frames(7);
    EXPECT_EQ(Tracked::alive, 0);
    EXPECT_EQ(after, 1) << "the sequence finished its frame";
    EXPECT_EQ(Director::shared().actions().totalActions(), 0u);
}

TEST_F(ActionTest, CallbackMayReplaceTheScene) {
    Tracked* n = Tracked::create();
    layer->addChild(n);
    int later = 0;
    // The running scene is replaced from inside an action of one of its own nodes. What follows in
    // the sequence waits 0.1 s, so it belongs to later frames and has to die with the old scene.
    n->runAction(Sequence::create(DelayTime::create(0.5f), CallFunc::create([] {
                                      Scene* next = Scene::create();
                                      next->addChild(Layer::create());
                                      Director::shared().replaceScene(next);
                                  }),
                                  DelayTime::create(0.1f), CallFunc::create([&later] { ++later; })));
    frames(31);
    EXPECT_EQ(Tracked::alive, 0);
    // The last callback would have been due 6 frames after the switch; 30 frames leave ample time
    // for it to run if the action had survived.
    frames(30);
    EXPECT_EQ(later, 0);
    EXPECT_EQ(Director::shared().actions().totalActions(), 0u);
}

TEST_F(ActionTest, PausedNodeHoldsItsActions) {
    Node* n = addNode();
    n->runAction(MoveTo::create(1, {60, 0}));
    frames(31);
    EXPECT_NEAR(n->getPositionX(), 30, 1e-3);
    n->pause();
    // As many frames as the move still needs, so a pause that did not hold would leave x at 60.
    frames(30);
    EXPECT_NEAR(n->getPositionX(), 30, 1e-3);
    EXPECT_EQ(n->getNumberOfRunningActions(), 1);
    n->resume();
    // The move had 30 of its 60 steps behind it. With 29 more it stands at 59, which shows that
    // the paused time was not made up in one jump.
    frames(29);
    EXPECT_NEAR(n->getPositionX(), 59, 1e-3);
    frames(1);
    EXPECT_EQ(n->getPositionX(), 60);
    EXPECT_EQ(n->getNumberOfRunningActions(), 0);

    // An action run on a paused node starts when the node resumes.
    n->pause();
    // A leading instant shows most sharply when the action starts: it must not hide the node while
    // the pause lasts.
    n->runAction(Sequence::create(Hide::create(), MoveBy::create(0.5f, {30, 0})));
    frames(10);
    EXPECT_TRUE(n->isVisible());
    n->resume();
    // The first frame after the resume is the start frame. The instant runs in it, but the move is
    // still at progress 0.
    frames(1);
    EXPECT_FALSE(n->isVisible());
    EXPECT_EQ(n->getPositionX(), 60);
    frames(30);
    EXPECT_EQ(n->getPositionX(), 90);
}

TEST_F(ActionTest, ScenePushedOverPausesActionsBelow) {
    Node* n = addNode();
    n->runAction(MoveBy::create(1, {60, 0}));
    frames(30);
    Director::shared().pushScene(Scene::create());
    // Twice what the move has left to do, so x stays below 60 only if the covered scene's actions
    // stand still.
    frames(60);
    float held = n->getPositionX();
    EXPECT_LT(held, 60);
    Director::shared().popScene();
    // More than the move's remaining steps, and the exact 60 shows that it went on from where it
    // was held.
    frames(70);
    EXPECT_EQ(n->getPositionX(), 60);
}

TEST_F(ActionTest, CountsTagsAndStops) {
    Node* n = addNode();
    Action* a = n->runAction(MoveBy::create(1, {10, 0}));
    Action* b = n->runAction(DelayTime::create(0.5f));
    // Contains nothing but instants, so it is counted when run and gone after one frame.
    Action* c = n->runAction(Sequence::create(Show::create(), Hide::create()));
    a->setTag(1);
    b->setTag(2);
    EXPECT_EQ(n->getNumberOfRunningActions(), 3) << "counted from the moment they are run";
    EXPECT_EQ(n->getActionByTag(2), b);
    EXPECT_EQ(n->getActionByTag(7), nullptr);
    frames(1);
    EXPECT_EQ(n->getNumberOfRunningActions(), 2) << "the instant sequence finished in its start frame";
    (void)c;
    // Stopped after its start frame, where progress is 0, so the move has not changed x yet.
    n->stopActionByTag(1);
    EXPECT_EQ(n->getNumberOfRunningActions(), 1);
    EXPECT_EQ(n->getActionByTag(1), nullptr);
    // This makes 30 frames in all. The half-second wait ends in frame 31, so it is still counted
    // here and gone after the next frame.
    frames(29);
    EXPECT_EQ(n->getNumberOfRunningActions(), 1);
    frames(1);
    EXPECT_EQ(n->getNumberOfRunningActions(), 0);
    EXPECT_EQ(n->getPositionX(), 0) << "the stopped move stays where it was stopped";

    Action* d = n->runAction(MoveBy::create(1, {10, 0}));
    frames(3);
    n->stopAction(d);
    EXPECT_EQ(n->getNumberOfRunningActions(), 0);
    // Two steps of movement have been made by now. The value is kept rather than computed, because
    // the test is about x no longer changing.
    float x = n->getPositionX();
    frames(3);
    EXPECT_EQ(n->getPositionX(), x);
}

// Every action that starts is stopped exactly once, however it leaves.
TEST_F(ActionTest, StopIsCalledOnceOnEveryPath) {
    struct Case {
        const char* what;
        std::function<void(Node*, Action*)> run;  // runs something that contains the probe
        int frames;
        std::function<void(Node*)> after;  // then this
        // The expected number of starts and, as each start needs its stop, of stops too. It is 0
        // when the probe does not get its turn.
        int starts;
    };
    const Case cases[] = {
        {"finishes alone", [](Node* n, Action* p) { n->runAction(p); }, 20, nullptr, 1},
        {"finishes inside a sequence",
         [](Node* n, Action* p) { n->runAction(Sequence::create(p, DelayTime::create(0.1f))); }, 30, nullptr, 1},
        {"finishes early inside a spawn",
         [](Node* n, Action* p) { n->runAction(Spawn::create(p, DelayTime::create(0.3f))); }, 30, nullptr, 1},
        {"stopped by a sibling's callback inside a spawn",
         [](Node* n, Action* p) {
             // The callback comes after 3 steps while the probe needs 6, so the spawn is stopped
             // from within with one branch still running.
             n->runAction(Spawn::create(
                 p, Sequence::create(DelayTime::create(0.05f), CallFunc::create([n] { n->stopAllActions(); }))));
         },
         10, nullptr, 1},
        {"repeated three times", [](Node* n, Action* p) { n->runAction(Repeat::create(p, 3)); }, 40, nullptr, 3},
        {"repeated forever, node removed", [](Node* n, Action* p) { n->runAction(RepeatForever::create(p)); }, 20,
         [](Node* n) { n->removeFromParent(); }, 4},
        {"eased, stopped from outside", [](Node* n, Action* p) { n->runAction(EaseAction::create(p, Ease::SineOut)); },
         5, [](Node* n) { n->stopAllActions(); }, 1},
        {"in a sequence whose callback stops it before the probe's turn",
         [](Node* n, Action* p) { n->runAction(Sequence::create(CallFunc::create([n] { n->stopAllActions(); }), p)); },
         5, nullptr, 0},
        {"scene destroyed", [](Node* n, Action* p) { n->runAction(p); }, 5, [](Node*) { Director::resetShared(); }, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        SetUp();
        int starts = 0, stops = 0;
        Node* n = addNode();
        // The probe lasts 0.1 s, or 6 steps. Repeated forever it starts in frames 1, 7, 13 and 19,
        // which makes the 4 starts expected after 20 frames.
        c.run(n, Counting::create(0.1f, &starts, &stops));
        frames(c.frames);
        if (c.after) c.after(n);
        // Leaves time for stops that are put off to the end of a frame, and would reveal a second
        // stop coming later.
        frames(2);
        EXPECT_EQ(starts, c.starts);
        EXPECT_EQ(stops, c.starts);
    }
}

TEST_F(ActionTest, EasingsStartAtZeroAndEndAtOne) {
    const Ease all[] = {Ease::Linear,   Ease::In,        Ease::Out,        Ease::InOut,         Ease::SineIn,
                        Ease::SineOut,  Ease::SineInOut, Ease::BackIn,     Ease::BackOut,       Ease::BackInOut,
                        Ease::BounceIn, Ease::BounceOut, Ease::ElasticOut, Ease::ExponentialIn, Ease::ExponentialOut};
    // An eased action gets its progress from this value, so an offset at 0 would make it jump at
    // the start, and one at 1 would make it miss its target.
    for (Ease e : all) {
        EXPECT_NEAR(easeValue(e, 0), 0, 1e-6) << int(e);
        EXPECT_NEAR(easeValue(e, 1), 1, 1e-6) << int(e);
    }
    struct Spot {
        Ease e;
        float t, rate, want;
    };
    // With rate 2, In squares (0.5 gives 0.25) and Out takes the root (0.25 gives 0.5). InOut does
    // half of each: 0.25 gives 0.5² / 2 = 0.125, and 0.75 mirrors it to 0.875. BackIn at 1/3 is
    // likewise 1 minus BackOut at 2/3, which is why it falls below zero.
    const Spot spots[] = {
        {Ease::In, 0.5f, 2, 0.25f},
        {Ease::Out, 0.25f, 2, 0.5f},
        {Ease::InOut, 0.25f, 2, 0.125f},
        {Ease::InOut, 0.75f, 2, 0.875f},
        {Ease::SineOut, 0.5f, 2, std::sqrt(0.5f)},
        {Ease::BackOut, 2 / 3.0f, 2, 1.0890f},
        {Ease::BackIn, 1 / 3.0f, 2, -0.0890f},
        {Ease::BounceOut, 0.5f, 2, 0.765625f},
    };
    for (const Spot& s : spots) EXPECT_NEAR(easeValue(s.e, s.t, s.rate), s.want, 1e-4) << int(s.e) << " at " << s.t;
}

TEST_F(ActionTest, ProgressToDrivesProgressNodesOnly) {
    Bar* bar = Bar::create();
    layer->addChild(bar);
    // Starting at 20 shows that the action works from the current value: halfway to 70 is 45, not
    // 35.
    bar->percent = 20;
    bar->runAction(ProgressTo::create(1, 70));
    Node* plain = addNode();
    // A plain node has no percentage to drive. The action has to run out harmlessly and leave the
    // node idle.
    plain->runAction(ProgressTo::create(1, 70));
    frames(31);
    EXPECT_NEAR(bar->percent, 45, 1e-3);
    frames(30);
    EXPECT_EQ(bar->percent, 70);
    EXPECT_EQ(plain->getNumberOfRunningActions(), 0);
}

TEST_F(ActionTest, FlipXMirrorsSpritesByFlagAndNodesByScale) {
    Sprite* s = Sprite::create();
    layer->addChild(s);
    // A scale other than 1 shows whether flipping keeps the size: the sprite stays at 2, and the
    // node goes to -2 rather than -1.
    s->setScaleX(2);
    Node* n = addNode();
    n->setScaleX(2);
    s->runAction(FlipX::create(true));
    n->runAction(FlipX::create(true));
    frames(1);
    EXPECT_TRUE(s->isFlippedX());
    EXPECT_EQ(s->getScaleX(), 2);
    EXPECT_EQ(n->getScaleX(), -2);
    // The node is already mirrored, so flipping to true must change nothing and flipping to false
    // must undo it. If the action merely toggled the sign, two of them would end at -2 again.
    n->runAction(Sequence::create(FlipX::create(true), FlipX::create(false)));
    frames(1);
    EXPECT_EQ(n->getScaleX(), 2);
}
