// The cow chain in this process, on the real pack: feeding the two cows, milking,
// and the whole way from the level board to the milk truck. Input goes through the
// headless runner's script lines (the same path as a device's touches); what the
// child would see is read from the state dump, the rest from the scene objects.
#include <gtest/gtest.h>

#include <cmath>
#include <optional>
#include <string>
#include <vector>

#include "SceneRegistry.h"
#include "playthrough.h"
#include "scene/Sprite.h"
#include "scenes/Cow_Eatting.h"
#include "scenes/Cow_Milk.h"
#include "skeleton/SkeletonNode.h"
#include "ui/ProgressBar.h"

namespace game::test {
namespace {

// Where the child grabs each food (the middle of its tray area) and where each cow's
// mouth is (1 right, 2 left), in window design units of the normal layout.
const yard::Vec2 kTray[4] = {{}, {178, 233}, {530, 233}, {866, 233}};
const yard::Vec2 kMouth[3] = {{}, {925, 470}, {502, 492}};
const yard::Vec2 kUdder{364.74f, 304.63f};
const yard::Vec2 kNext{960, 710};

// What the child sees being asked for: the grown bubble and the food in it.
struct Request {
    int cow = 0, food = 0;
};

std::optional<Request> requestShown(Value dump) {
    for (Value bubble : nodesWithFile(dump["root"], "cowpopup_")) {
        if (bubble["scaleX"].number() < 1) continue;
        const std::string file(bubble["file"].string());  // cowpopup_N.png
        // The right cow's bubble is the mirrored one.
        return Request{bubble["flipX"].boolean() ? 1 : 2, file[9] - '0'};
    }
    return std::nullopt;
}

// ---- the fixture: the game launched in this process

class Cow : public Playthrough {
protected:
    void SetUp() override {
        Playthrough::SetUp();
        setShotFolder("cow_shots");
    }

    // Runs frames until the cows ask and touches are taken again; the request.
    Request waitForRequest(Cow_Eatting* scene) {
        for (int i = 0; i < 600; ++i) {
            if (scene->wantedFood() && scene->background()->getOpacity() == 255 && !scene->isGateOpening())
                return {scene->askingCow(), scene->wantedFood()};
            frames(1);
        }
        ADD_FAILURE() << "no cow asked within 10 s";
        return {};
    }
    // Drags a food from its tray to a cow's mouth and lets go there.
    void bring(int food, int cow) { run("drag " + pt(kTray[food]) + " " + pt(kMouth[cow]) + " 12\n"); }
    // Feeds the cow that asks: the food goes straight to its mouth, where it is eaten
    // at once. Returns when it was eaten.
    double feedTheAskingCow(Cow_Eatting* scene) {
        const Request r = waitForRequest(scene);
        run("down " + pt(kTray[r.food]) + "\nframes 1\nmove " + pt(kMouth[r.cow]) + "\nframes 1\n");
        const double ateAt = gameTime();
        run("up " + pt(kMouth[r.cow]) + "\nframes 1\n");
        return ateAt;
    }
    // How many looping "eat1.mp3" effects play.
    int munching() const {
        int n = 0;
        for (const auto& e : audio->playing()) n += e.file == "eat1.mp3" && e.loop;
        return n;
    }
};

// ---- feeding

TEST_F(Cow, TheTrayAreaPicksItsFoodEvenWhenTheFoodIsHidden) {
    launch("Cow_Eatting");
    Cow_Eatting* scene = running<Cow_Eatting>();
    ASSERT_NE(scene, nullptr);
    const Request r = waitForRequest(scene);
    // A wrong food refused by the asking cow goes home hidden.
    const int wrong = r.food % 3 + 1;
    bring(wrong, r.cow);
    ASSERT_FALSE(scene->food(wrong)->isVisible());
    EXPECT_EQ(scene->food(wrong)->getPosition(), scene->tray(wrong)->getPosition() + yard::Vec2(0, 80));

    // Corners of each tray area, away from the food's own box.
    struct Case {
        int food;
        yard::Vec2 at;
    } cases[] = {{1, {30, 185}}, {1, {326, 281}}, {2, {382, 185}}, {2, {678, 281}}, {3, {718, 185}}, {3, {1014, 281}}};
    for (const Case& c : cases) {
        SCOPED_TRACE(pt(c.at));
        EXPECT_FALSE(scene->food(c.food)->getBoundingBox().containsPoint(c.at)) << "the corner lies off the food";
        run("down " + pt(c.at) + "\nframes 1\n");
        EXPECT_EQ(scene->selectedFood(), c.food);
        EXPECT_TRUE(scene->food(c.food)->isVisible());
        run("up " + pt(c.at) + "\nframes 1\n");
        EXPECT_EQ(scene->selectedFood(), 0);
        EXPECT_TRUE(scene->food(c.food)->isVisible()) << "let go away from a mouth, it goes home as it is";
    }
    // Between the trays nothing is picked, but the touch is still taken.
    run("down 354 240\nframes 1\n");
    EXPECT_EQ(scene->selectedFood(), 0);
    run("up 354 240\nframes 1\n");
}

// Wrong food at the asking cow, and the right food at the other cow.
struct Offer {
    const char* what;
    bool rightFood;
};
void PrintTo(const Offer& c, std::ostream* out) { *out << c.what; }
const Offer kOffers[] = {{"wrong food asking cow", false}, {"right food other cow", true}};
using CowOffers = Cases<Cow, Offer>;

TEST_P(CowOffers, OnlyTheWantedFoodAtTheAskingCowIsEatenOtherwiseTheCowRefusesOnRelease) {
    const bool rightFood = GetParam().rightFood;
    launch("Cow_Eatting");
    Cow_Eatting* scene = running<Cow_Eatting>();
    ASSERT_NE(scene, nullptr);
    const Request r = waitForRequest(scene);
    const int food = rightFood ? r.food : r.food % 3 + 1;
    const int cow = rightFood ? 3 - r.cow : r.cow;

    // Held at the mouth, nothing happens.
    run("down " + pt(kTray[food]) + "\nframes 1\nmove " + pt(kMouth[cow]) + "\nframes 5\n");
    EXPECT_EQ(scene->meals(), 0);
    EXPECT_EQ(scene->selectedFood(), food);
    EXPECT_EQ(scene->food(food)->getPosition(), kMouth[cow]);
    EXPECT_EQ(playsOf("cow.mp3"), 0u);
    EXPECT_EQ(scene->cow(cow)->getNumberOfRunningActions(), 0);

    // Let go there: a moo and a shake of the head; the food goes home hidden.
    run("up " + pt(kMouth[cow]) + "\nframes 1\n");
    EXPECT_EQ(playsOf("cow.mp3"), 1u);
    EXPECT_EQ(scene->cow(cow)->playingTracks().at(0).second, "Ignore");
    EXPECT_FALSE(scene->food(food)->isVisible());
    EXPECT_EQ(scene->food(food)->getPosition(), scene->tray(food)->getPosition() + yard::Vec2(0, 80));
    EXPECT_EQ(scene->meals(), 0);
    EXPECT_EQ(scene->wantedFood(), r.food) << "the request stands";
    EXPECT_EQ(scene->selectedFood(), 0);
}

INSTANTIATE_TEST_SUITE_P(Offers, CowOffers, ::testing::ValuesIn(kOffers), ByWhat());

TEST_F(Cow, ACowThatRefusedIgnoresWrongFoodFor2Seconds) {
    launch("Cow_Eatting");
    Cow_Eatting* scene = running<Cow_Eatting>();
    ASSERT_NE(scene, nullptr);
    const Request r = waitForRequest(scene);
    const int wrong = r.food % 3 + 1;

    bring(wrong, r.cow);
    ASSERT_EQ(playsOf("cow.mp3"), 1u);
    const double refusedAt = gameTime();

    // Within the 2 s the cow is busy: the next wrong food only goes home, still shown.
    run("wait 1.5\n");
    bring(wrong, r.cow);
    EXPECT_EQ(playsOf("cow.mp3"), 1u);
    EXPECT_TRUE(scene->food(wrong)->isVisible());
    EXPECT_EQ(scene->food(wrong)->getPosition(), scene->tray(wrong)->getPosition() + yard::Vec2(0, 80));

    // At 2 s the cow idles again and refuses anew.
    while (gameTime() < refusedAt + 2.0 - 1e-9) frames(1);
    frames(1);
    EXPECT_EQ(scene->cow(r.cow)->getNumberOfRunningActions(), 0);
    EXPECT_EQ(scene->cow(r.cow)->playingTracks().at(0).second, "Idle");
    bring(wrong, r.cow);
    EXPECT_EQ(playsOf("cow.mp3"), 2u);
    EXPECT_FALSE(scene->food(wrong)->isVisible());
}

// The last drag ended at a cow's mouth: after a meal, and after a refusal once the
// cow is no longer busy. A food only touched on its tray goes nowhere near it.
struct LastDrag {
    const char* what;
    bool afterMeal;
};
void PrintTo(const LastDrag& c, std::ostream* out) { *out << c.what; }
const LastDrag kLastDrags[] = {{"after a meal", true}, {"after a refusal", false}};
using CowTrayTaps = Cases<Cow, LastDrag>;

TEST_P(CowTrayTaps, ATapOnATrayBringsNothingToAMouth) {
    const bool afterMeal = GetParam().afterMeal;
    launch("Cow_Eatting");
    Cow_Eatting* scene = running<Cow_Eatting>();
    ASSERT_NE(scene, nullptr);
    const Request first = waitForRequest(scene);
    if (afterMeal) {
        feedTheAskingCow(scene);
    } else {
        bring(first.food % 3 + 1, first.cow);
        ASSERT_EQ(playsOf("cow.mp3"), 1u);
        run("wait 2.1\n");
    }
    const size_t moos = playsOf("cow.mp3");
    const Request r = waitForRequest(scene);
    // Not what the cow at the last mouth would eat.
    const int food = r.cow == first.cow ? r.food % 3 + 1 : r.food;
    run("tap " + pt(kTray[food]) + "\n");
    EXPECT_EQ(playsOf("cow.mp3"), moos);
    EXPECT_NE(scene->cow(first.cow)->playingTracks().at(0).second, "Ignore");
    EXPECT_TRUE(scene->food(food)->isVisible());
    EXPECT_EQ(scene->food(food)->getPosition(), scene->tray(food)->getPosition() + yard::Vec2(0, 80));
    EXPECT_EQ(scene->selectedFood(), 0);
}

INSTANTIATE_TEST_SUITE_P(LastDrags, CowTrayTaps, ::testing::ValuesIn(kLastDrags), ByWhat());

TEST_F(Cow, AMealIsEatenAtTheMouthWhileDraggingAndTheNextRequestComes19SecondsLater) {
    launch("Cow_Eatting");
    Cow_Eatting* scene = running<Cow_Eatting>();
    ASSERT_NE(scene, nullptr);
    const Request r = waitForRequest(scene);
    run("down " + pt(kTray[r.food]) + "\nframes 1\nmove " + pt(kMouth[r.cow]) + "\nframes 1\n");
    const double ateAt = gameTime();
    EXPECT_EQ(scene->meals(), 1);
    EXPECT_EQ(scene->wantedFood(), 0);
    EXPECT_EQ(scene->selectedFood(), 0);
    EXPECT_EQ(scene->background()->getOpacity(), 254);
    EXPECT_FALSE(scene->food(r.food)->isVisible());
    yard::SkeletonNode* eater = scene->cow(r.cow);
    EXPECT_EQ(eater->playingTracks().at(0).second, r.food == 1 ? "Eat2" : "Eat");
    EXPECT_EQ(eater->getSlotAlpha("Food_" + std::to_string(r.food)), 1.0f);
    EXPECT_EQ(munching(), 1);
    run("up " + pt(kMouth[r.cow]) + "\nframes 1\n");
    EXPECT_EQ(playsOf("cow.mp3"), 0u) << "a fed cow does not refuse the finger let go";

    // The munching ends with the idle, which hides the food in the mouth.
    while (gameTime() < ateAt + 1.9 - 1e-9) {
        frames(1);
        if (gameTime() < ateAt + 1.9 - kFrame) {
            ASSERT_EQ(scene->wantedFood(), 0);
        }
    }
    frames(1);
    EXPECT_NE(scene->wantedFood(), 0);
    EXPECT_EQ(munching(), 0);
    EXPECT_EQ(eater->getSlotAlpha("Food_" + std::to_string(r.food)), 0.0f);
    EXPECT_EQ(eater->playingTracks().at(0).second, "Idle");
    EXPECT_EQ(eater->queuedEntries(0), 4999u);
    EXPECT_EQ(scene->background()->getOpacity(), 254) << "busy until 0.4 s after the request";
    run("wait 0.4\n");
    EXPECT_EQ(scene->background()->getOpacity(), 255);
}

TEST_F(Cow, LeavingDuringAMealLeavesNoMunchingBehind) {
    launch("Cow_Eatting");
    Cow_Eatting* scene = running<Cow_Eatting>();
    ASSERT_NE(scene, nullptr);
    feedTheAskingCow(scene);
    ASSERT_EQ(munching(), 1);
    run("key back\nwait 0.5\n");
    ASSERT_EQ(runningClass(), "LevelScreen");
    EXPECT_EQ(munching(), 0) << "the looping eat sound belongs to the feeding";
}

TEST_F(Cow, TheNextButtonIsGrownByTheIdleThatRunsAtExactlyFourMeals) {
    launch("Cow_Eatting");
    Cow_Eatting* scene = running<Cow_Eatting>();
    ASSERT_NE(scene, nullptr);
    yard::Sprite* next = scene->nextButton();
    for (int meal = 1; meal <= 3; ++meal) feedTheAskingCow(scene);
    waitForRequest(scene);
    EXPECT_EQ(next->getScaleX(), 0);
    EXPECT_EQ(next->getNumberOfRunningActions(), 0);
    // Not grown: a tap on its place does nothing.
    run("tap " + pt(kNext) + "\n");
    EXPECT_EQ(playsOf("button_pressed.mp3"), 3u) << "one for each food picked";
    EXPECT_EQ(runningClass(), "Cow_Eatting");

    const double ateAt = feedTheAskingCow(scene);
    ASSERT_EQ(scene->meals(), 4);
    while (gameTime() < ateAt + 1.9 - kFrame - 1e-9) {
        frames(1);
        ASSERT_EQ(next->getNumberOfRunningActions(), 0) << "t = " << gameTime() - ateAt;
    }
    frames(2);
    EXPECT_EQ(next->getNumberOfRunningActions(), 1);
    run("wait 0.1\n");
    EXPECT_GT(next->getScaleX(), 0);

    // A fifth meal: the button pulses on.
    feedTheAskingCow(scene);
    ASSERT_EQ(scene->meals(), 5);
    run("wait 2.5\n");
    EXPECT_EQ(next->getNumberOfRunningActions(), 1);
    EXPECT_GT(next->getScaleX(), 0);
    EXPECT_EQ(runningClass(), "Cow_Eatting");
}

struct Bell {
    const char* what;  // the scene
    const char* bell;
    double every;
};
void PrintTo(const Bell& c, std::ostream* out) { *out << c.what; }
const Bell kBells[] = {{"Cow_Eatting", "Bell.mp3", 15}, {"Cow_Milk", "Cow_Bell.mp3", 18}};
using CowBells = Cases<Cow, Bell>;

TEST_P(CowBells, TheBellRingsAtItsIntervalForTheWholeVisit) {
    const Bell& c = GetParam();
    launch(c.what);
    const double start = gameTime();
    run("wait " + std::to_string(1.2 + 2 * c.every + 0.1) + "\n");
    std::vector<double> rang;
    for (const auto& call : audio->log())
        if (call.op == "play" && call.file == c.bell) rang.push_back(call.t - start);
    ASSERT_EQ(rang.size(), 3u);
    for (size_t i = 0; i < rang.size(); ++i) EXPECT_NEAR(rang[i], 1.2 + c.every * double(i), 2 * kFrame);
}

INSTANTIATE_TEST_SUITE_P(Scenes, CowBells, ::testing::ValuesIn(kBells), ByWhat());

// ---- milking

TEST_F(Cow, RapidTapsMilkOncePer172Seconds) {
    launch("Cow_Milk");
    Cow_Milk* scene = running<Cow_Milk>();
    ASSERT_NE(scene, nullptr);
    std::vector<double> milkedAt;
    int step = scene->milkingStep();
    while (gameTime() < 6.0) {
        run("tap " + pt(kUdder) + "\n");
        if (scene->milkingStep() != step) {
            step = scene->milkingStep();
            milkedAt.push_back(gameTime());
            // The milking animation of this step plays; no stale idle cut it off.
            frames(1);
            EXPECT_EQ(scene->cow()->playingTracks().at(0).second, "Milk_Apply_" + std::to_string(step - 1));
        }
    }
    ASSERT_EQ(milkedAt.size(), 4u);
    for (size_t i = 1; i < milkedAt.size(); ++i) {
        EXPECT_GE(milkedAt[i] - milkedAt[i - 1], 1.72);
        EXPECT_LE(milkedAt[i] - milkedAt[i - 1], 1.72 + 4 * kFrame);
    }
}

TEST_F(Cow, OnlyWhereTheTouchEndsCounts) {
    launch("Cow_Milk");
    Cow_Milk* scene = running<Cow_Milk>();
    ASSERT_NE(scene, nullptr);
    run("drag " + pt(kUdder) + " 700 600 5\n");
    EXPECT_EQ(scene->milkingStep(), 1);
    EXPECT_TRUE(scene->hand()->isVisible());
    run("drag 700 600 " + pt(kUdder) + " 5\n");
    EXPECT_EQ(scene->milkingStep(), 2);
    EXPECT_FALSE(scene->hand()->isVisible());
    EXPECT_EQ(scene->hand()->getNumberOfRunningActions(), 0);
}

TEST_F(Cow, EightMilkingsFillTheBarToExactly100AndTheUdderRests) {
    launch("Cow_Milk");
    Cow_Milk* scene = running<Cow_Milk>();
    ASSERT_NE(scene, nullptr);
    EXPECT_EQ(scene->cow()->getSlotAlpha("Milk"), 0.0f);
    // Frame, bar and cover sit with the yard at z 0, drawn in set-up order.
    for (const char* file : {"Cow_progressbar1.png", "Cow_progressbar3.png"}) {
        Value piece = nodeWithFile(dump()["root"], file);
        ASSERT_TRUE(piece) << file;
        EXPECT_EQ(piece["z"].number(), 0) << file;
    }
    EXPECT_EQ(scene->progressBar()->getLocalZOrder(), 0);
    double eighthAt = 0;
    for (int i = 1; i <= 8; ++i) {
        run("tap " + pt(kUdder) + "\n");
        ASSERT_EQ(scene->milkingStep(), i + 1);
        if (i == 1) {
            EXPECT_EQ(scene->cow()->getSlotAlpha("Milk"), 1.0f);
        }
        if (i < 8) {
            run("wait 1.75\n");
            EXPECT_EQ(scene->progressBar()->getPercentage(), 12.5f * float(i));
            EXPECT_FALSE(scene->hand()->isVisible()) << "the hand never comes back";
        } else {
            eighthAt = gameTime();
        }
    }
    EXPECT_EQ(scene->udderArea()->getOpacity(), 254);
    run("wait 1.5\n");
    EXPECT_EQ(scene->progressBar()->getPercentage(), 100.0f);
    EXPECT_NEAR(scene->milk()->getScale(), 1.0f, 1e-5f);
    EXPECT_NEAR(scene->milk()->getPositionY(), 211.25f + 20, 1e-3f);

    // A ninth tap does nothing; the button is still at scale 0 and cannot be tapped.
    const size_t squirts = playsOf("CowMilking.mp3");
    EXPECT_EQ(squirts, 8u);
    run("tap " + pt(kUdder) + "\ntap " + pt(kNext) + "\n");
    EXPECT_EQ(scene->milkingStep(), 9);
    EXPECT_EQ(playsOf("CowMilking.mp3"), squirts);
    EXPECT_EQ(scene->nextButton()->getScaleX(), 0);
    EXPECT_EQ(playsOf("button_pressed.mp3"), 0u);
    EXPECT_EQ(scene->progressBar()->getPercentage(), 100.0f);

    // 1.72 s after the eighth the button grows and pulses.
    while (gameTime() < eighthAt + 1.72 + kFrame) frames(1);
    run("wait 0.2\n");
    EXPECT_GT(scene->nextButton()->getScaleX(), 0);
}

TEST_F(Cow, EachMilkingSquirtsFrom055To159SecondsAndRaisesTheMilkFrom09To15) {
    launch("Cow_Milk");
    Cow_Milk* scene = running<Cow_Milk>();
    ASSERT_NE(scene, nullptr);
    run("tap " + pt(kUdder) + "\n");
    const double tapped = gameTime() - kFrame;  // the up went in one frame ago
    run("wait 2\n");
    std::optional<double> started, stopped;
    unsigned id = 0;
    for (const auto& c : audio->log()) {
        if (c.op == "play" && c.file == "CowMilking.mp3") started = c.t, id = c.id;
        if (c.op == "stop" && id && c.id == id) stopped = c.t;
    }
    ASSERT_TRUE(started && stopped);
    EXPECT_NEAR(*started - tapped, 0.55, 2 * kFrame);
    EXPECT_NEAR(*stopped - tapped, 1.59, 2 * kFrame);
    EXPECT_NEAR(scene->milk()->getScale(), 0.58f, 1e-5f);
    EXPECT_NEAR(scene->milk()->getPositionY(), 213.75f, 1e-4f);
    EXPECT_EQ(scene->cow()->playingTracks().at(0).second, "Idle");
}

// ---- the whole chain

TEST_F(Cow, PlaythroughFromTheLevelBoardToTheMilkTruck) {
    launch("LevelScreen");
    run("wait 2.5\n");
    shot("01_level_board");
    // The cow pen's front rails are its tap target.
    ASSERT_NO_FATAL_FAILURE(enterVignette("Cow_Eatting"));
    ASSERT_EQ(host->calls().size(), 1u);

    run("wait 1.2\n");
    shot("02_eat_gate_opening");
    // Four meals, each read from the screen: which bubble is up and what is in it.
    int meals = 0;
    for (int tries = 0; meals < 4 && tries < 1200; ++tries) {
        Value d = dump();
        const bool ready = nodeWithFile(d["root"], "Eat_cow_bg.png")["opacity"].number() == 255 &&
                           nodeWithFile(d["root"], "Play_gate.png")["actions"].number() == 0;
        std::optional<Request> asked = requestShown(d);
        if (!ready || !asked) {
            frames(6);
            continue;
        }
        const size_t eaten = plays(d, "eat1.mp3");
        const yard::Vec2 from = kTray[asked->food], to = kMouth[asked->cow];
        const yard::Vec2 half = from + (to - from) * 0.5f;
        if (meals == 0) shot("03_eat_first_request_with_hand");
        run("down " + pt(from) + "\nframes 1\nmove " + pt(half) + "\nframes 1\n");
        if (meals == 0) shot("04_eat_dragging");
        run("move " + pt(to) + "\nframes 1\nup " + pt(to) + "\nframes 1\n");
        Value after = dump();
        ASSERT_EQ(plays(after, "eat1.mp3"), eaten + 1) << "meal " << meals + 1;
        ++meals;
        if (meals == 1) {
            run("wait 0.5\n");
            shot("05_eat_eating");
        }
    }
    ASSERT_EQ(meals, 4);

    // The fourth meal's idle grows the button; touches count again 0.4 s after the
    // next request.
    run("wait 2.4\n");
    shot("06_eat_next_offered");
    Value offered = dump();
    EXPECT_GT(nodeWithFile(offered["root"], "View_Next.png")["scaleX"].number(), 0);
    run("tap " + pt(kNext) + "\nwait 0.5\n");
    ASSERT_EQ(runningClass(), "Cow_Milk");
    shot("07_milk_start");

    for (int i = 1; i <= 8; ++i) {
        run("tap " + pt(kUdder) + "\nwait 0.9\n");
        if (i == 1 || i == 4) shot("08_milk_milking_" + std::to_string(i));
        run("wait 0.9\n");
    }
    run("wait 0.5\n");
    shot("09_milk_full_next_offered");
    Value milked = dump();
    Value bar;
    for (Value child : milked["root"]["children"].at(0)["children"])
        if (child["kind"].string() == "ProgressBar") bar = child;
    EXPECT_EQ(bar["percent"].number(), 100);
    EXPECT_EQ(plays(milked, "CowMilking.mp3"), 8u);
    EXPECT_EQ(nodeWithFile(milked["root"], "Milk_Cow_Part.png")["opacity"].number(), 254);
    Value cow = nodeWithFile(milked["root"], "Eat_Cow.json");
    EXPECT_EQ(cow["slots"]["Milk"].number(), 1);
    EXPECT_GT(nodeWithFile(milked["root"], "View_Next.png")["scaleX"].number(), 0);

    if (!SceneRegistry::shared().has("Milk_Load"))
        GTEST_SKIP() << "Milk_Load is not built yet: the next button of the milking leads nowhere";
    run("tap " + pt(kNext) + "\nwait 0.5\n");
    EXPECT_EQ(runningClass(), "Milk_Load");
    shot("10_milk_load");
}

}  // namespace
}  // namespace game::test
