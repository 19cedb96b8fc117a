// The activity frame, played frame by frame on the small test activity: the gate,
// Back, follow-on scenes, the next button, the wide layout, clouds, the hand hint,
// the celebration and the idle queue.
#include <gtest/gtest.h>

#include "frame_test_support.h"

using namespace game::test;

namespace {

using ActivityFrameTest = FrameWorld;

TEST_F(ActivityFrameTest, GateRefusesTouchesUntilItHasOpened) {
    Frame_Yard* act = start();
    ASSERT_NE(act, nullptr);
    EXPECT_EQ(act->className(), "Frame_Yard");
    // Both halves are placed by this width from the centre line at 512, so the later checks read
    // as a shift of exactly one width, from 512 - w/2 to 512 - 3w/2 on the left and the mirror of
    // that on the right.
    const float w = act->gateLeft()->getContentSize().width;
    EXPECT_FLOAT_EQ(act->gateLeft()->getPositionX(), 512 - w / 2);
    EXPECT_FLOAT_EQ(act->gateRight()->getScaleX(), -1);

    // A touch at 1 s is not claimed: its moves and its end never arrive.
    wait(1.0);
    // The whole touch has to finish while the gate still moves. A step after each event gives the
    // layer a frame in which it could react, so the zero sum below means that nothing arrived, not
    // that it was still on its way.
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
    // The wait above is reckoned from the director's clock because the steps of the refused touch
    // have already used up some frames. The extra kDt carries the clock past 2.05 s even when that
    // moment falls between two frames.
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
    // Other sounds may be in the log, so only the door's entry is timed. A sound can start only on
    // a frame, hence a tolerance of one frame, with 1e-9 on top for rounding in the summed clock.
    for (const auto& c : calls("play")) {
        if (c.file != "door_open.mp3") continue;
        EXPECT_NEAR(c.t, 0.05, kDt + 1e-9);
    }
    // This must stay an ASSERT: it ends the test when no stop was logged, before the next line
    // indexes the first entry.
    ASSERT_EQ(ops("stop"), 1);
    EXPECT_NEAR(calls("stop")[0].t, 2.05, kDt + 1e-9);
}

// Back is tried in three states of the activity, each on a new director, so no case inherits the
// scene that the one before it ended on.
TEST_F(ActivityFrameTest, BackKeyLeadsToTheLevelBoardInEveryState) {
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
        // The reset throws away the old director together with its settings, so drawing has to be
        // switched off again before the scene starts.
        Director::resetShared();
        Director::shared().setFrameDrawing(false);
        Frame_Yard* act = start();
        if (c.offerNext) act->offerNextButton();
        if (c.celebrated) act->FullScreen();
        wait(c.at);
        // Clearing the log just before the keys makes the count of tap.mp3 below belong to the
        // Back press alone, whatever the scene or an earlier case played.
        audio->clearLog();
        key(5);  // only Back counts
        EXPECT_EQ(runningClass(), "Frame_Yard");
        key(kKeyBack);
        EXPECT_EQ(runningClass(), "LevelScreen");
        EXPECT_EQ(plays("tap.mp3"), 1);
    }
}

TEST_F(ActivityFrameTest, BackFromAPushedSceneLeavesNothingBelow) {
    start();
    Director::shared().pushScene(Frame_Yard::createScene());
    step();
    // Without this check the test could pass for nothing: had the push failed, the stack would
    // hold one scene before Back as well as after it.
    ASSERT_EQ(Director::shared().sceneStack().size(), 2u);
    key(kKeyBack);
    ASSERT_EQ(Director::shared().sceneStack().size(), 1u);
    EXPECT_EQ(runningClass(), "LevelScreen");
}

// The first visit changes everything that is checked on the second: the gate has opened, the next
// button has grown, and the panel is unfolded and celebrated. State carried over in any of them
// would show.
TEST_F(ActivityFrameTest, EveryVisitStartsFromScratch) {
    Frame_Yard* act = start();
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

TEST_F(ActivityFrameTest, UnknownFollowOnSceneKeepsTheSceneWithOneWarning) {
    Frame_Yard* act = start();
    std::vector<std::string> warnings;
    // The sink holds a reference to the local vector, so it has to be removed before the vector
    // goes away. That happens ahead of the ASSERT on the count, which could otherwise leave the
    // test with the sink still set.
    setLogSink([&](LogLevel level, const std::string& text) {
        if (level == LogLevel::Warning) warnings.push_back(text);
    });
    EXPECT_FALSE(act->changeScene("No_Such_Scene"));
    // A frame passes before the scene is looked at, so a change that was only queued would have
    // taken effect and be noticed.
    step();
    setLogSink(nullptr);
    EXPECT_EQ(runningClass(), "Frame_Yard");
    ASSERT_EQ(warnings.size(), 1u);
    EXPECT_NE(warnings[0].find("No_Such_Scene"), std::string::npos);
}

TEST_F(ActivityFrameTest, NextButtonIgnoresTapsUntilOfferedAndFiresOnce) {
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
    EXPECT_EQ(next->getOpacity(), 255);
    EXPECT_EQ(plays("button_pressed.mp3"), 0);

    // The delay is bracketed: at 0.25 s the button must still be at scale 0, and at 0.55 s, a
    // quarter of a second after the 0.3 s delay, it must have grown.
    act->offerNextButton(0.3f);
    wait(0.25);
    EXPECT_EQ(next->getScale(), 0) << "still waiting";
    wait(0.3);
    EXPECT_GT(next->getScale(), 0.5f) << "grown and pulsing";

    // Two quick taps: the second finds the button used (opacity 254).
    tap({960, 710});
    EXPECT_EQ(next->getOpacity(), 254);
    tap({960, 710});
    wait(0.3);
    EXPECT_EQ(act->followOns, 0) << "the follow-on waits for the shrink";
    wait(0.15);
    EXPECT_EQ(act->followOns, 1);
    // A further second gives the second tap time to trigger a follow-on of its own, so the count
    // of one proves that the tap was ignored and not merely late.
    wait(1.0);
    EXPECT_EQ(act->followOns, 1);
    EXPECT_EQ(plays("button_pressed.mp3"), 1);
    EXPECT_EQ(ops("stopAll"), 1);
    EXPECT_FALSE(next->isVisible());
    EXPECT_EQ(next->getScale(), 0);
    EXPECT_EQ(next->getNumberOfRunningActions(), 0) << "the pulse was stopped";
}

TEST_F(ActivityFrameTest, NextButtonVariants) {
    struct Case {
        const char* scene;
        NextPress press;
        int pressedSounds;
        bool pulseRunsOn;
    };
    // Options that a case doesn't name keep their defaults, so each of the last two cases differs
    // from the common one in a single setting.
    const Case cases[] = {
        {"common", {}, 1, false},
        {"silent (milk truck)", {.silent = true}, 0, false},
        {"pulse kept (sheep)", {.keepPulse = true}, 1, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.scene);
        Director::resetShared();
        Director::shared().setFrameDrawing(false);
        // The recording outlives the director, so without this the counts would add up over the
        // cases: the second would see two stopAll entries where one is expected.
        audio->clearLog();
        Frame_Yard* act = start();
        act->press = c.press;
        wait(2.1);
        act->offerNextButton();
        wait(0.5);
        tap({960, 710});
        wait(0.1);
        // Counted 0.1 s after the tap, while the shrink is still running: the shrink alone makes
        // one action, and a pulse that was kept makes two.
        EXPECT_EQ(act->nextButton()->getNumberOfRunningActions(), c.pulseRunsOn ? 2 : 1);
        wait(0.5);
        EXPECT_EQ(act->followOns, 1);
        EXPECT_EQ(plays("button_pressed.mp3"), c.pressedSounds);
        EXPECT_EQ(ops("stopAll"), 1);
    }
}

TEST_F(ActivityFrameTest, WideLayoutHitsEdgeItemsInTheLayersOwnSpace) {
    // The window and the two layout globals are set before start(), so the activity is built with
    // them in place.
    Director::shared().setFrameSize({1280, 720});
    Director::shared().setDesignResolution({1024, 768});
    isIphone5 = true;
    iphonPos = 167;
    Frame_Yard* act = start();
    wait(2.1);
    // The factor is the ratio of the window's two stretches against the design: 720/768 = 0.9375
    // in height over 1280/1024 = 1.25 in width gives 0.75.
    EXPECT_FLOAT_EQ(act->getScaleX(), 0.75f);
    EXPECT_FLOAT_EQ(act->getScaleY(), 1);

    // A layer point x is drawn at 512 + (x − 512) × 0.75.
    auto drawnAt = [](float layerX, float y) { return Vec2(512 + (layerX - 512) * 0.75f, y); };
    act->offerNextButton();
    wait(0.5);
    // Layer x 1127 is drawn at 512 + 615 × 0.75 = 973.25. The touch has to be turned back into
    // 1127 before it is compared with the button, which the next two checks confirm to within
    // float rounding.
    tap(drawnAt(960 + 167, 710));
    EXPECT_NEAR(act->touchPoint().x, 1127, 0.05f);
    EXPECT_NEAR(act->touchPoint().y, 710, 0.05f);
    wait(0.5);
    EXPECT_EQ(act->followOns, 1);

    // The marker's layer x of -97 lies left of the window's edge, yet it is drawn on screen at 512
    // - 609 × 0.75 = 55.25.
    tap(drawnAt(70 - 167, 384));
    EXPECT_EQ(act->markerHits, 1);

    // The gear sits at −460 − 167 from the centre and still answers there.
    Setting_panel* panel = act->settingPanel();
    EXPECT_FLOAT_EQ(panel->item(Setting_panel::kGearTag)->getPositionX(), -627);
    // The item's position counts from the centre, so its layer x is 512 - 627 = -115, drawn at
    // 41.75.
    tap(drawnAt(512 - 627, 714));
    EXPECT_EQ(panel->openState(), 1);
}

TEST_F(ActivityFrameTest, CloudsDriftOnLegsDrawnOnce) {
    Frame_Yard* act = start();
    std::vector<Sprite*> clouds;
    for (Node* n : act->getChildren())
        if (n->fileName() == "rbtbgcloud.png") clouds.push_back(static_cast<Sprite*>(n));
    ASSERT_EQ(clouds.size(), 2u);
    // The children's order doesn't tell the clouds apart, but their starting sides do: the one at
    // a positive x is a, and the checks of scale and leg length depend on this choice.
    Sprite* a = clouds[0]->getPositionX() > 0 ? clouds[0] : clouds[1];
    Sprite* b = a == clouds[0] ? clouds[1] : clouds[0];
    EXPECT_FLOAT_EQ(a->getScaleX(), 0.8f);
    EXPECT_FLOAT_EQ(b->getScaleY(), 0.6f);

    // Times at which each cloud reaches a turning point, over two round trips.
    struct Turns {
        Sprite* cloud;
        // Each cloud begins with the end it starts from, so resting there in the first frames
        // isn't counted as a turn, and several frames spent at one end count once.
        int lastEnd;  // -1 left turn, +1 right turn
        std::vector<double> at;
    };
    Turns turns[] = {{a, +1, {}}, {b, -1, {}}};
    const double start = Director::shared().getTime();
    // Legs last 19 s at the longest, so four of them take at most 76 s and fit into the 80 s.
    while (Director::shared().getTime() - start < 80) {
        step();
        for (Turns& t : turns) {
            const float x = t.cloud->getPositionX();
            const int end = x <= -299.9f ? -1 : x >= 1299.9f ? +1 : 0;
            if (end != 0 && end != t.lastEnd) {
                t.at.push_back(Director::shared().getTime() - start);
                t.lastEnd = end;
                // The turn has just been added to the list, so an odd size means the cloud is
                // setting out on its way back: mirrored after turns 1 and 3, plain again after
                // turn 2.
                EXPECT_EQ(t.cloud->isFlippedX(), t.at.size() % 2 == 1) << "mirrored on the way back";
            }
        }
    }
    struct Want {
        Turns* t;
        double lo, hi;
    };
    for (Want w : {Want{&turns[0], 16, 18}, Want{&turns[1], 17, 19}}) {
        ASSERT_GE(w.t->at.size(), 3u);
        const double leg1 = w.t->at[0], leg2 = w.t->at[1] - w.t->at[0], leg3 = w.t->at[2] - w.t->at[1];
        for (double leg : {leg1, leg2}) {
            EXPECT_GE(leg, w.lo - 2 * kDt);
            EXPECT_LE(leg, w.hi + 2 * kDt);
            EXPECT_NEAR(leg, std::round(leg), 2 * kDt) << "whole seconds";
        }
        // The third leg runs the same way as the first. A length drawn anew for every leg would
        // match here only by luck.
        EXPECT_NEAR(leg3, leg1, 2 * kDt) << "a leg keeps its length";
    }
}

TEST_F(ActivityFrameTest, HandHintRepeatsItsStrokeUntilStopped) {
    Frame_Yard* act = start();
    Sprite* hand = act->hand();
    EXPECT_FALSE(hand->isVisible());
    wait(0.45);
    EXPECT_FALSE(hand->isVisible()) << "first delay";
    wait(0.1);
    EXPECT_TRUE(hand->isVisible());
    // At 0.55 s the hand is 0.05 s into a stroke of 1 s from 200 to 400, so it should be near 210.
    // The tolerance of 4 units allows for about one frame of travel.
    EXPECT_NEAR(hand->getPositionX(), 200 + 200 * (0.05 / 1.0), 4);
    wait(1.0);
    EXPECT_FLOAT_EQ(hand->getPositionX(), 400);
    wait(0.2);
    EXPECT_TRUE(hand->isVisible()) << "jumped back to the start and shown again";
    EXPECT_LT(hand->getPositionX(), 220);
    act->stopHand();
    // Two seconds are longer than a whole round of stroke and pause, so a hint that was still
    // repeating would have started over by now.
    wait(2.0);
    EXPECT_FALSE(hand->isVisible());
    EXPECT_EQ(hand->getNumberOfRunningActions(), 0);
}

TEST_F(ActivityFrameTest, FullScreenCelebratesAndUnfoldsThePanel) {
    Frame_Yard* act = start();
    act->FullScreen();
    step();
    EXPECT_EQ(plays("2_menu_toggle_click.mp3"), 1);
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
    // An animation lasts until its latest key, which gives 0.5 s, 0.25 s and 1 s. The last test
    // steps through the queue by these times, so changing a key here shifts its waits.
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

TEST_F(ActivityFrameTest, IdleQueuePlaysIdleWithEveryKthEntryIdleEB) {
    Frame_Yard* act = start();
    SkeletonNode* cow = idleCharacter();
    ASSERT_NE(cow, nullptr);
    act->addChild(cow);
    // Tracks 0 and 2 are occupied on purpose, on either side of the idle track, to show that
    // queueing the idle clears them both.
    cow->setAnimation(0, "Tap", true);
    cow->setAnimation(2, "Tap", true);

    ActivityFrame::queueIdle(cow, 7, 1, 3);
    step();
    // Everything else is cleared; track 1 holds all seven entries.
    ASSERT_EQ(cow->playingTracks().size(), 1u);
    EXPECT_EQ(cow->playingTracks()[0].first, 1);
    // The first of the seven entries is already playing, which leaves six waiting.
    EXPECT_EQ(cow->queuedEntries(1), 6u);

    // Entry by entry: 0.5 s for "Idle", 0.25 s for "Idle_EB".
    std::vector<std::string> seen;
    // The name is read before the wait, and the wait lasts exactly as long as that entry, so each
    // pass sees the next one: 5 × 0.5 + 2 × 0.25 = 3 s in all. A wrong entry would also put the
    // later readings out of step.
    for (int i = 0; i < 7; ++i) {
        seen.push_back(cow->playingTracks()[0].second);
        wait(seen.back() == "Idle" ? 0.5 : 0.25);
    }
    EXPECT_EQ(seen, (std::vector<std::string>{"Idle", "Idle", "Idle_EB", "Idle", "Idle", "Idle_EB", "Idle"}));
}

}  // namespace
