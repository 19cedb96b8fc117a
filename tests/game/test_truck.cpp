// The four market-truck scenes, played frame by frame on the default pack: the
// refused arrival, picking among overlapping goods, the loading bed's edges, the
// hand hint, the truck leaving, the next tap of each scene, and one whole visit of
// the milk truck through the headless runner, checked on the state dump.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "GameApp.h"
#include "Globals.h"
#include "Runner.h"
#include "SceneRegistry.h"
#include "Script.h"
#include "StateDump.h"
#include "base/Random.h"
#include "event/Events.h"
#include "game_test_support.h"
#include "io/Json.h"
#include "kit/Setting_panel.h"
#include "kit/TruckLoad.h"
#include "kit/mHelper.h"
#include "scene/Director.h"
#include "scene/Sprite.h"
#include "skeleton/SkeletonNode.h"
#include "ui/Menu.h"

using namespace yard;

namespace {

// Length of one simulated frame; wait() divides by it, so every time in these tests is a whole
// number of 60 Hz frames.
constexpr double kDt = 1.0 / 60;
const char* const kTruckScenes[] = {"Egg_Load", "cone_Load", "Sheep_Load", "Milk_Load"};

// Fixture that plays a truck scene by hand: start() builds it, touch() queues input in the layer's
// own coordinates, and step() or wait() moves the game clock so that input and timed actions take
// effect. Results are read from the running TruckLoad and from the audio call log.
class TruckTest : public game::test::GameWorld {
protected:
    // The base set-up runs first, as the Director and Random settings are laid on top of it.
    // Nothing here looks at pixels, so drawing is off, and the fixed seed makes random choices
    // repeat from run to run.
    void SetUp() override {
        GameWorld::SetUp();
        Director::shared().setFrameDrawing(false);
        Random::shared().seed(11);
    }

    // Builds the named scene and returns its truck layer, or null when the registry has no such
    // scene or the layer is of another type. EXPECT is used because gtest's ASSERT macros cannot
    // leave a function that returns a value, so each caller asserts on the pointer itself.
    TruckLoad* start(const std::string& name) {
        Scene* scene = SceneRegistry::shared().createScene(name);
        EXPECT_NE(scene, nullptr) << name;
        if (!scene) return nullptr;
        audio->clearLog();  // what earlier scenes of a test played
        Director::shared().runWithScene(scene);
        // The first frame runs before the clock is read, so sinceStart() counts from the end of
        // that frame.
        step();
        startedAt_ = Director::shared().getTime();
        return running();
    }
    // Seconds since the running truck scene was built.
    double sinceStart() const { return Director::shared().getTime() - startedAt_; }
    // The truck layer is looked up as the scene's first child. The result is null without a
    // running scene, for a scene with no children, or when that child is not a TruckLoad.
    static TruckLoad* running() {
        Scene* s = Director::shared().getRunningScene();
        return s && !s->getChildren().empty() ? dynamic_cast<TruckLoad*>(s->getChildren()[0]) : nullptr;
    }
    // Queued touches and running actions move on only here, by exactly kDt a frame, so real time
    // plays no part.
    static void step(int frames = 1) {
        for (int i = 0; i < frames; ++i) Director::shared().step(kDt);
    }
    // Rounds to the nearest frame, because a quotient just under a whole number would lose a frame
    // if cut off: 2.2 s gives 132 frames, 0.25 s gives 15.
    static void wait(double seconds) { step(int(std::lround(seconds / kDt))); }
    // Until the truck has arrived and the yard takes touches.
    static void arrive() { wait(2.2); }

    // Touches at layer points (the truck scenes' own coordinates), fed as view pixels.
    static void touch(InputEvent::Type type, Vec2 at) {
        // The fixed id ties began, moved and ended events together as one finger.
        InputEvent e;
        e.type = type;
        e.id = 1;
        // Goes from layer to world to view pixels, so a squeezed or shifted layer is still hit at
        // the point meant. A truck scene must be running, since its layer does the conversion.
        e.view = Director::shared().designToView(running()->convertToWorldSpace(at));
        // The event is only queued here; the caller has to step a frame before checking its
        // effect.
        Director::shared().queueInput(e);
    }
    // Press and release fall in separate frames, so a tap takes two frames of game time.
    static void tap(Vec2 at) {
        touch(InputEvent::TouchBegan, at);
        step();
        touch(InputEvent::TouchEnded, at);
        step();
    }
    // Takes moves + 2 frames, one each for the press and the release: 12 frames or 0.2 s by
    // default. Tests that check a moment in time have to count this in.
    static void drag(Vec2 from, Vec2 to, int moves = 10) {
        touch(InputEvent::TouchBegan, from);
        step();
        for (int i = 1; i <= moves; ++i) {
            // The last move uses the target itself rather than the interpolated point, so float
            // rounding cannot spoil the exact position comparisons. With 10 moves the third one
            // lies 0.3 of the way along.
            touch(InputEvent::TouchMoved, i == moves ? to : from + (to - from) * (float(i) / float(moves)));
            step();
        }
        touch(InputEvent::TouchEnded, to);
        step();
    }
    // Every item dragged from its home onto the middle of the bed, the highest number
    // first: where items overlap it is the one a touch picks.
    static void loadAll(TruckLoad* scene) {
        // The drop point is the middle of a bed reaching from 95 to 275 across and from 267 to 327
        // up. Home positions are read just before each drag, and three items take 36 frames.
        for (int i = scene->itemCount(); i >= 1; --i) drag(scene->item(i)->getPosition(), {185, 297});
    }

    // Counts plays strictly later than the given time. The default of -1 lies before the clock's
    // start, so it counts the whole log since start() cleared it.
    int plays(const std::string& file, double since = -1) const {
        int n = 0;
        for (const auto& c : calls("play")) n += c.file == file && c.t > since;
        return n;
    }
    // A stopAll call is how the tests notice that the next button accepted a tap, so it is counted
    // from just before the tap.
    int stopAlls(double since) const {
        int n = 0;
        for (const auto& c : calls("stopAll")) n += c.t > since;
        return n;
    }

    // Director time after the scene's first frame, set anew by each start().
    double startedAt_ = 0;
};

// Tries the same drag on both sides of the gate at 2.05 s: at 1 s and just after 2 s it must do
// nothing, and after about 2.13 s it must load the item.
TEST_F(TruckTest, TheYardRefusesTouchesUntilTheTruckHasArrived) {
    for (const char* name : kTruckScenes) {
        SCOPED_TRACE(name);
        TruckLoad* scene = start(name);
        ASSERT_NE(scene, nullptr);
        Sprite* second = scene->item(2);
        const Vec2 home = second->getPosition();

        wait(1.0);
        // Opacity 254 on the background stands for a closed yard and 255 for an open one; the
        // difference is a state flag, hardly something to see.
        EXPECT_EQ(scene->farmBackground()->getOpacity(), 254);
        drag(home, {185, 297});
        EXPECT_EQ(scene->selectedItem(), 0);
        EXPECT_EQ(second->getPosition(), home) << "the moves of an unclaimed touch never arrive";
        // The load count starts at 1, so 1 means nothing is loaded and 2 means one item is.
        EXPECT_EQ(scene->loadCount(), 1);
        EXPECT_EQ(plays("button_pressed.mp3"), 0);

        // Subtracts the time already used, so the refused drag does not shift the probe: 1.0 s of
        // waiting and 0.2 s of dragging leave 0.8 s, or 48 frames.
        wait(2.0 - sinceStart());
        touch(InputEvent::TouchBegan, home);
        step();
        EXPECT_EQ(scene->selectedItem(), 0) << "still refused just before 2.05 s";
        touch(InputEvent::TouchEnded, home);
        step();

        wait(0.1);
        EXPECT_EQ(scene->farmBackground()->getOpacity(), 255);
        EXPECT_NEAR(scene->truck()->getPositionX(), 310, 1e-3);
        drag(home, {185, 297});
        EXPECT_EQ(scene->loadCount(), 2);
        // A loaded item is shrunk to nothing rather than removed, so item(2) can still be asked
        // for.
        EXPECT_EQ(second->getScale(), 0);
    }
}

TEST_F(TruckTest, WhereItemsOverlapTheHigherNumberIsPicked) {
    // Items 1 and 3 lie close in every scene; their pictures overlap there.
    for (const char* name : kTruckScenes) {
        SCOPED_TRACE(name);
        TruckLoad* scene = start(name);
        ASSERT_NE(scene, nullptr);
        arrive();
        // The boxes are taken at rest, after the arrival. If artwork or home positions change so
        // that they no longer meet, the assertion stops the test before it picks a meaningless
        // point.
        const Rect a = scene->item(1)->getBoundingBox(), b = scene->item(3)->getBoundingBox();
        ASSERT_TRUE(a.intersectsRect(b)) << "items 1 and 3 should overlap";
        // The middle of the shared rectangle: the larger of the lower bounds and the smaller of
        // the upper bounds, averaged. Boxes spanning 0 to 100 and 60 to 140 share 60 to 100, which
        // gives 80.
        const Vec2 both{(std::max(a.minX(), b.minX()) + std::min(a.maxX(), b.maxX())) / 2,
                        (std::max(a.minY(), b.minY()) + std::min(a.maxY(), b.maxY())) / 2};
        // Another item may cover the point too, so the expected winner is searched for instead of
        // assumed to be 3. Counting upwards leaves the highest match in place.
        int highest = 0;
        for (int i = 1; i <= scene->itemCount(); ++i)
            if (scene->item(i)->getBoundingBox().containsPoint(both)) highest = i;
        ASSERT_GE(highest, 3);

        touch(InputEvent::TouchBegan, both);
        step();
        EXPECT_EQ(scene->selectedItem(), highest);
        // A held item is lifted to dragZ; at rest its z order is its own number, which the release
        // below must restore.
        EXPECT_EQ(scene->item(highest)->getLocalZOrder(), scene->truckGoods().dragZ);
        touch(InputEvent::TouchEnded, both);
        step();
        EXPECT_EQ(scene->selectedItem(), 0);
        EXPECT_EQ(scene->item(highest)->getLocalZOrder(), highest);
    }
}

// Places the item so that a chosen edge lands on, or one unit beyond, a side of the bed. Edges
// that just meet count as touching, and the item's centre need not be over the bed.
TEST_F(TruckTest, AnItemIsLoadedWhenItsBoxTouchesTheBedAtAll) {
    // Where the dragged item's centre ends, from its size: touching an edge of the bed
    // loads it, one unit off sends it home.
    struct Case {
        const char* what;
        // Item sizes differ, so the drop point is worked out from the size at run time. The
        // lambdas capture nothing, which lets them convert to this plain function pointer.
        Vec2 (*centre)(Size item);
        bool loads;
    } cases[] = {
        {"left edge touches the right side",
         [](Size s) {
             // Half the width is added to put the left edge on the bed's right side: an item 80
             // wide gets its centre at 315 and its left edge at 275.
             return Vec2{275 + s.width / 2, 297};
         },
         true},
        {"one unit right of it",
         [](Size s) {
             return Vec2{276 + s.width / 2, 297};
         },
         false},
        {"bottom edge on the top side",
         [](Size s) {
             // Same idea upwards: the centre sits half a height above 327, so the bottom edge lies
             // on the bed's top side.
             return Vec2{185, 327 + s.height / 2};
         },
         true},
        {"one unit above it",
         [](Size s) {
             return Vec2{185, 328 + s.height / 2};
         },
         false},
        {"top edge on the bottom side",
         [](Size s) {
             return Vec2{185, 267 - s.height / 2};
         },
         true},
        {"right edge on the left side",
         [](Size s) {
             return Vec2{95 - s.width / 2, 297};
         },
         true},
        {"centre outside, a corner over it",
         [](Size s) {
             // The item's lower left corner lands at 270, 320, which is 5 units inside the right
             // side and 7 below the top. Only that small corner overlaps.
             return Vec2{270 + s.width / 2, 320 + s.height / 2};
         },
         true},
        {"far off, in the yard",
         [](Size) {
             return Vec2{600, 200};
         },
         false},
    };
    for (const char* name : kTruckScenes) {
        for (const Case& c : cases) {
            SCOPED_TRACE(std::string(name) + ": " + c.what);
            // Each case needs a fresh scene, because a loaded item stays loaded and would change
            // the count and slots seen by the next case.
            TruckLoad* scene = start(name);
            ASSERT_NE(scene, nullptr);
            arrive();
            Sprite* item = scene->item(2);
            const Vec2 home = item->getPosition();
            const Vec2 to = c.centre(item->getContentSize());
            // Item 2 is the first one loaded here, so it must show slot 0: slots go by loading
            // order, not by item number.
            const std::string slot = scene->truckGoods().slots[0];
            drag(home, to);
            if (c.loads) {
                EXPECT_EQ(scene->loadCount(), 2);
                EXPECT_EQ(item->getScale(), 0);
                EXPECT_EQ(item->getPosition(), to) << "a loaded item stays where it was dropped";
                EXPECT_EQ(mHelper::GetItemOpacity(scene->truck(), slot), 1.0f);
            } else {
                EXPECT_EQ(scene->loadCount(), 1);
                EXPECT_EQ(item->getPosition(), home);
                EXPECT_EQ(item->getLocalZOrder(), 2);
                EXPECT_EQ(item->getScale(), 1);
                EXPECT_EQ(mHelper::GetItemOpacity(scene->truck(), slot), 0.0f);
            }
            EXPECT_EQ(scene->selectedItem(), 0);
        }
    }
}

// Follows the load from an empty truck to the departure, then checks the two delays after the last
// item: 0.3 s until the truck moves and another 5.05 s until the next button grows.
TEST_F(TruckTest, EachLoadShowsTheNextSlotAndTheLastSendsTheTruckAway) {
    for (const char* name : kTruckScenes) {
        SCOPED_TRACE(name);
        TruckLoad* scene = start(name);
        ASSERT_NE(scene, nullptr);
        // Looks through the full slot list of the truck, not just the goods of this scene, so a
        // slot of another load left showing is noticed.
        for (const std::string& slot : TruckLoad::truckSlots())
            EXPECT_EQ(mHelper::GetItemOpacity(scene->truck(), slot), 0.0f) << slot;
        arrive();
        const auto& slots = scene->truckGoods().slots;
        ASSERT_EQ(int(slots.size()), scene->itemCount());
        // Loaded in reverse order of the items: the slots follow the load count.
        for (int i = scene->itemCount(); i >= 1; --i) {
            drag(scene->item(i)->getPosition(), {185, 297});
            // Turns the downward item number into the number loaded so far: with three items, i =
            // 3 gives 1 and i = 1 gives 3. Slots below that number show and the others stay
            // hidden.
            const int loaded = scene->itemCount() - i + 1;
            for (int k = 0; k < scene->itemCount(); ++k)
                EXPECT_EQ(mHelper::GetItemOpacity(scene->truck(), slots[size_t(k)]), k < loaded ? 1.0f : 0.0f);
        }
        EXPECT_EQ(scene->loadCount(), scene->itemCount() + 1);
        EXPECT_EQ(plays("button_pressed.mp3"), 2 * scene->itemCount());

        // Taken after the last drop, so later counts leave out earlier plays of the engine sound.
        // The checks fall 0.25 s, 0.45 s and 5.45 s after it, on both sides of 0.3 s and past 5.35
        // s.
        const double loadedAt = Director::shared().getTime();
        wait(0.25);
        EXPECT_NEAR(scene->truck()->getPositionX(), 310, 1e-3) << "the truck waits 0.3 s";
        EXPECT_EQ(plays("truck.mp3", loadedAt), 0);
        wait(0.2);
        EXPECT_EQ(plays("truck.mp3", loadedAt), 1);
        EXPECT_GT(scene->truck()->getPositionX(), 310);
        EXPECT_EQ(scene->nextButton()->getScale(), 0);
        wait(5.0);
        EXPECT_NEAR(scene->truck()->getPositionX(), 1500, 1e-3);
        EXPECT_GT(scene->nextButton()->getScale(), 0) << "the next button grows 5.05 s after the truck leaves";
        EXPECT_EQ(scene->nextButton()->getOpacity(), 255);
    }
}

// The shadow is a child of its item, found by a tag that differs between the two scenes. Only
// visibility is checked while carrying, so the touch is split into steps to look at it between
// press and release.
TEST_F(TruckTest, AShadowHidesWhileItsItemIsCarriedAndStaysHiddenOnceLoaded) {
    struct Case {
        const char* scene;
        int tag;
        float y;
    } cases[] = {{"cone_Load", 50, 10}, {"Sheep_Load", 5, 5}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.scene);
        TruckLoad* scene = start(c.scene);
        ASSERT_NE(scene, nullptr);
        arrive();
        Sprite* item = scene->item(2);
        Node* shadow = item->getChildByTag(c.tag);
        ASSERT_NE(shadow, nullptr);
        EXPECT_EQ(shadow->getPosition(), (Vec2{item->getContentSize().width / 2, c.y}));
        EXPECT_LT(shadow->getLocalZOrder(), 0);
        const Vec2 home = item->getPosition();

        touch(InputEvent::TouchBegan, home);
        step();
        EXPECT_FALSE(shadow->isVisible());
        // This point lies in the yard off the bed, so the release sends the item home and the
        // shadow must return.
        touch(InputEvent::TouchMoved, {600, 200});
        step();
        touch(InputEvent::TouchEnded, {600, 200});
        step();
        EXPECT_TRUE(shadow->isVisible()) << "back home with its shadow";
        drag(home, {185, 297});
        EXPECT_FALSE(shadow->isVisible());
    }
}

// A cancelled touch has to end like a drop outside the bed, or the item would be left hanging in
// the yard.
TEST_F(TruckTest, ACancelledDragSendsTheItemHome) {
    TruckLoad* scene = start("Milk_Load");
    ASSERT_NE(scene, nullptr);
    arrive();
    Sprite* item = scene->item(1);
    const Vec2 home = item->getPosition();
    touch(InputEvent::TouchBegan, home);
    step();
    touch(InputEvent::TouchMoved, {600, 200});
    step();
    // Proves that the item was really picked up; otherwise the last check would pass for an item
    // that never moved.
    ASSERT_NE(item->getPosition(), home);
    touch(InputEvent::TouchCancelled, {600, 200});
    step();
    EXPECT_EQ(item->getPosition(), home);
}

// The first pick is enough to dismiss the hint, even when the item misses the bed and goes home.
TEST_F(TruckTest, TheHandHintGoesForGoodAtTheFirstPick) {
    TruckLoad* scene = start("Egg_Load");
    ASSERT_NE(scene, nullptr);
    wait(2.5);
    EXPECT_TRUE(scene->hand()->isVisible());
    const Vec2 home = scene->item(1)->getPosition();
    drag(home, {600, 200});  // dropped off the bed
    EXPECT_EQ(scene->item(1)->getPosition(), home);
    EXPECT_FALSE(scene->hand()->isVisible());
    // With an action still running the hand could show up again later, so both the action count
    // and a further 6 s of play are checked.
    EXPECT_EQ(scene->hand()->getNumberOfRunningActions(), 0);
    wait(6);
    EXPECT_FALSE(scene->hand()->isVisible());
}

TEST_F(TruckTest, TheNextButtonOnlyTakesATapOnceItHasGrown) {
    TruckLoad* scene = start("Sheep_Load");
    ASSERT_NE(scene, nullptr);
    arrive();
    const Vec2 button = scene->nextButton()->getPosition();
    // Nothing has been loaded, so the button has not grown. An accepted tap would leave a stopAll
    // after this time and bring up the market background.
    const double before = Director::shared().getTime();
    tap(button);
    EXPECT_EQ(stopAlls(before), 0) << "at scale 0 its box is empty";
    EXPECT_FALSE(scene->marketBackground()->isVisible());
}

// Runs each scene through to the market and pins down where their next taps differ: the pressed
// sound, the tag given to the button and the truck's new starting point. The rest of the sequence
// is the same for all four.
TEST_F(TruckTest, TheNextTapStartsTheMarketSequenceOnceInEveryScene) {
    struct Case {
        const char* scene;
        bool pressedSound;
        bool tagged;
        Vec2 marketStart;
    } cases[] = {
        {"Egg_Load", true, true, {-290, 60}},
        {"cone_Load", true, false, {-300, 60}},
        {"Sheep_Load", true, false, {-250, 60}},
        {"Milk_Load", false, false, {-300, 60}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.scene);
        TruckLoad* scene = start(c.scene);
        ASSERT_NE(scene, nullptr);
        arrive();
        loadAll(scene);
        // The truck's pause, the button's delay and 0.4 s for the button to grow, 5.75 s in all.
        // Tapping earlier could meet a button that is still at scale 0.
        wait(0.3 + 5.05 + 0.4);
        Sprite* next = scene->nextButton();
        const int tagBefore = next->getTag();
        const double tappedAt = Director::shared().getTime();

        // Press and release are sent apart to show that the sequence starts on the press: all the
        // checks before the release must already hold.
        touch(InputEvent::TouchBegan, next->getPosition());
        step();
        EXPECT_EQ(stopAlls(tappedAt), 1);
        EXPECT_EQ(plays("button_pressed.mp3", tappedAt), c.pressedSound ? 1 : 0);
        // Opacity 254 marks the button as used, and that is what makes the second tap below do
        // nothing.
        EXPECT_EQ(next->getOpacity(), 254);
        EXPECT_EQ(next->getTag(), c.tagged ? 5 : tagBefore);
        EXPECT_NEAR(scene->truck()->getPositionX(), c.marketStart.x, 1e-3);
        touch(InputEvent::TouchEnded, next->getPosition());
        step();

        wait(0.5);
        EXPECT_TRUE(scene->marketBackground()->isVisible());
        tap(next->getPosition());  // opacity 254, hidden: nothing more
        wait(2.6);
        EXPECT_NEAR(scene->truck()->getPositionX(), 450, 1e-3);
        EXPECT_FALSE(next->isVisible());
        EXPECT_EQ(next->getScale(), 0);
        // Still exactly one horn after two taps; a restarted sequence would raise the count.
        EXPECT_EQ(plays("Horn.mp3", tappedAt), 1);
        EXPECT_EQ(plays("2_menu_toggle_click.mp3", tappedAt), 1);
        EXPECT_EQ(scene->settingPanel()->openState(), 1);
        EXPECT_TRUE(scene->settingPanel()->isCelebrated());
        EXPECT_EQ(running(), scene) << "the market ends the visit";
        // The goods rode along.
        for (const std::string& slot : scene->truckGoods().slots)
            EXPECT_EQ(mHelper::GetItemOpacity(scene->truck(), slot), 1.0f) << slot;
    }
}

// Checks the squeezed layout, in which the starting point in the market moves left by iphonPos for
// two of the scenes but not for Sheep_Load.
TEST_F(TruckTest, OnTheWideLayoutTheCornAndMilkTrucksEnterTheMarketFurtherLeft) {
    // Both globals are set before start(), so the scenes are built with the wide layout.
    isIphone5 = true;
    iphonPos = 167;
    for (const char* name : {"cone_Load", "Milk_Load", "Sheep_Load"}) {
        SCOPED_TRACE(name);
        TruckLoad* scene = start(name);
        ASSERT_NE(scene, nullptr);
        EXPECT_FLOAT_EQ(scene->getScaleX(), 0.75f);
        EXPECT_NEAR(scene->nextButton()->getPositionX(), 960 + 167, 1e-3);
        arrive();
        loadAll(scene);  // the squeezed layer still hits its own items and bed
        // Three items on top of the initial 1.
        EXPECT_EQ(scene->loadCount(), 4);
        wait(0.3 + 5.05 + 0.4);
        tap(scene->nextButton()->getPosition());
        // The wide layout takes 167 off the usual -300, giving -467, while Sheep_Load keeps its
        // -250. This is read two frames after the press, before the truck has driven in.
        EXPECT_NEAR(scene->truck()->getPositionX(), std::string(name) == "Sheep_Load" ? -250 : -467, 1e-3);
    }
}

// ---- one whole visit of the milk truck through the runner

class MilkTruckVisit : public game::test::GameWorld {
protected:
    // Window size and first scene are set before launching, since the launch uses them. Then the
    // script is parsed and run with its dumps going to the temporary folder, and the final state
    // comes back as JSON text.
    std::string runAndDump(const std::string& text) {
        Director::shared().setFrameSize(Size(1024, 768));
        app.setFirstScene("Milk_Load");
        app.applicationDidFinishLaunching();
        std::string error;
        auto script = parseScript(text, "milk.farm", error);
        EXPECT_TRUE(script) << error;
        if (!script) return {};
        RunResult r = runScript(*script, app, out.path());
        EXPECT_TRUE(r.ok) << r.error;
        return dumpState();
    }
    // The first child of `node` (depth first) that the test accepts.
    template <class Test>
    static json::Value find(json::Value node, const Test& test) {
        // The node itself is tested before its children, so the outermost match on a branch wins.
        // Without a match the result is an empty value that tests as false.
        if (test(node)) return node;
        for (json::Value child : node["children"])
            if (json::Value hit = find(child, test)) return hit;
        return {};
    }
    static json::Value byFile(json::Value root, std::string_view file) {
        return find(root, [&](json::Value n) { return n["file"].string() == file; });
    }
    GameApp app;
    // Receives the files written by the script's dump command, such as away.json.
    game::test::TempDir out;
};

TEST_F(MilkTruckVisit, ThreeCansRideToTheMarketAndTheCelebrationOpensThePanel) {
    // The script waits out the arrival, then drags each can from its home to the middle of the
    // bed. The 5.8 s cover the 0.3 s and 5.05 s delays plus the button's growth, and the last 3 s
    // let the market scene play out.
    const std::string dump = runAndDump(
        "wait 2.2\n"
        "drag 885.89 350 185 297\n"
        "drag 798.03 365 185 297\n"
        "drag 907.35 414 185 297\n"
        "wait 5.8\n"
        "dump away.json\n"
        "tap 960 710\n"
        "wait 3\n");
    // Before the tap: the loaded truck has left the yard and the next button is offered.
    json::Document away;
    ASSERT_TRUE(away.parse(game::test::readFile(out / "away.json"))) << away.error();
    // The truck layer is the first child of the dumped scene, the same place running() looks for
    // it.
    const json::Value leaving = away.root()["root"]["children"].at(0);
    EXPECT_NEAR(byFile(leaving, "Market.json")["x"].number(), 1500, 1e-3);
    EXPECT_EQ(byFile(leaving, "Market.json")["tracks"]["0"].string(), "Tap2");
    EXPECT_GT(byFile(leaving, "View_Next.png")["scaleX"].number(), 0.5);
    EXPECT_FALSE(byFile(leaving, "Load_marketbg.png")["visible"].boolean());

    json::Document doc;
    ASSERT_TRUE(doc.parse(dump)) << doc.error();
    const json::Value d = doc.root();
    EXPECT_EQ(d["scene"].string(), "Milk_Load");
    const json::Value layer = d["root"]["children"].at(0);

    const json::Value truck = byFile(layer, "Market.json");
    ASSERT_TRUE(truck);
    EXPECT_NEAR(truck["x"].number(), 450, 1e-3);
    EXPECT_EQ(truck["tracks"]["0"].string(), "Idle");
    for (const char* slot : {"Milk_Cane_Left", "Milk_Cane_Middle", "Milk_Cane_Right"})
        EXPECT_EQ(truck["slots"][slot].number(), 1.0) << slot;
    // Slots that belong to other loads must stay hidden at the market as well.
    for (const char* slot : {"Layer_1", "Corn_1", "Bag_Left"}) EXPECT_EQ(truck["slots"][slot].number(), 0.0) << slot;

    EXPECT_TRUE(byFile(layer, "Load_marketbg.png")["visible"].boolean());
    const json::Value next = byFile(layer, "View_Next.png");
    EXPECT_FALSE(next["visible"].boolean());
    EXPECT_EQ(next["opacity"].number(), 254);
    const json::Value burst = byFile(layer, "FullScreen.plist");
    ASSERT_TRUE(burst);
    EXPECT_EQ(burst["z"].number(), 50);

    // The settings panel unfolded with its row shown and the menu button pulsing.
    const json::Value panel = find(layer, [](json::Value n) { return n["class"].string() == "Setting_panel"; });
    ASSERT_TRUE(panel);
    for (const char* file : {"Menu.png", "Share.png"}) {
        const json::Value button = byFile(panel, file);
        ASSERT_TRUE(button) << file;
        EXPECT_TRUE(button["visible"].boolean()) << file;
    }
    EXPECT_GE(byFile(panel, "Menu.png")["actions"].number(), 1);

    // What was heard: the next tap only stopped the effects, then engine, horn, fanfare.
    double tapAt = -1;
    // Collects the sounds played after the stopAll that the next tap causes; until one is met
    // tapAt is negative and plays are skipped. The comparison covers order and extras, so a
    // button_pressed.mp3 here would fail it.
    std::vector<std::string> after;
    for (json::Value call : d["audio"]["log"]) {
        if (call["op"].string() == "stopAll") tapAt = call["t"].number();
        else if (tapAt >= 0 && call["op"].string() == "play") after.emplace_back(call["file"].string());
    }
    ASSERT_GE(tapAt, 0);
    EXPECT_EQ(after, (std::vector<std::string>{"truck.mp3", "Horn.mp3", "2_menu_toggle_click.mp3"}));
}

}  // namespace
