// The henhouse in this process, on the real pack: feeding the hungry hens, the turn
// to the egg stage, catching eggs with the basket, night, and the whole way from the
// level board to the egg truck. Input goes through the headless runner's script
// lines; the playthrough plans its moves from the state dump alone.
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "SceneRegistry.h"
#include "playthrough.h"
#include "scene/Sprite.h"
#include "scenes/Hen_View.h"
#include "skeleton/SkeletonNode.h"
#include "ui/ProgressBar.h"

namespace game::test {
namespace {

const yard::Vec2 kGrain{512, 260};
const yard::Vec2 kNext{960, 710};
const yard::Vec2 kBasketHome{512, 170};

yard::Vec2 middle(const yard::Rect& r) { return {r.origin.x + r.size.width / 2, r.origin.y + r.size.height / 2}; }
// Where the child brings the grain to hen n: its beak, and 50 lower, on its head.
yard::Vec2 beak(int n) { return middle(Hen_View::eatSpot(n)); }
yard::Vec2 head(int n) { return middle(Hen_View::refuseSpot(n)); }

// ---- reading the dump

// The hungry hen as the child sees it: the grown bubble (1 left, 2 middle, 3 right).
int hungryShown(Value dump) {
    for (Value bubble : nodesWithFile(dump["root"], "henpopup.png")) {
        if (bubble["scaleX"].number() < 1) continue;
        const double x = bubble["x"].number();
        return x < 400 ? 1 : x < 700 ? 2 : 3;
    }
    return 0;
}

bool isEgg(Value node) {
    const std::string_view file = node["file"].string();
    return file == "egg1.png" || file == "egg2.png";
}

// The eggs still falling (a caught egg has tag 0 and shrinks away).
std::vector<Value> fallingEggs(Value dump) {
    std::vector<Value> eggs;
    for (Value node : nodesWithFile(dump["root"], "egg"))
        if (isEgg(node) && node["tag"].number() >= 500) eggs.push_back(node);
    return eggs;
}

Value fillOf(Value dump) {
    for (Value child : dump["root"]["children"].at(0)["children"])
        if (child["kind"].string() == "ProgressBar") return child;
    return Value();
}

// ---- the fixture

class Hen : public Playthrough {
protected:
    void SetUp() override {
        Playthrough::SetUp();
        setShotFolder("hen_shots");
    }

    Hen_View* start() {
        launch("Hen_View");
        Hen_View* scene = running<Hen_View>();
        EXPECT_NE(scene, nullptr);
        return scene;
    }
    // Runs frames until a hen is hungry and touches are taken; that hen.
    int waitForHunger(Hen_View* scene) {
        for (int i = 0; i < 600; ++i) {
            if (scene->hungryHen() && !scene->isGateOpening()) return scene->hungryHen();
            frames(1);
        }
        ADD_FAILURE() << "no hen got hungry within 10 s";
        return 0;
    }
    // Picks the grain up, brings it to `to` and lets go there.
    void bring(yard::Vec2 to) { run("drag " + pt(kGrain) + " " + pt(to) + " 8\n"); }
    // Feeds the hungry hen; returns when it ate.
    double feedTheHungryHen(Hen_View* scene) {
        const int n = waitForHunger(scene);
        const int before = scene->fedCount();
        run("down " + pt(kGrain) + "\nframes 1\nmove " + pt(beak(n)) + "\nframes 1\n");
        const double ateAt = gameTime();
        EXPECT_EQ(scene->fedCount(), before + 1);
        run("up " + pt(beak(n)) + "\nframes 1\n");
        return ateAt;
    }
    // Six meals, the next button, and the turn to the egg stage.
    void toEggStage(Hen_View* scene) {
        for (int i = 0; i < 6; ++i) feedTheHungryHen(scene);
        run("wait 2.2\ntap " + pt(kNext) + "\nwait 0.8\n");
        ASSERT_EQ(scene->nextPresses(), 1);
    }
    // Keeps the held basket under the egg that reaches it first, reading the eggs
    // from the dump, until `done` is true of a dump or `seconds` have passed. The
    // finger stays down all the while.
    void catchEggs(const std::function<bool(Value)>& done, double seconds) {
        Value d = dump();
        const double basketX = nodeWithFile(d["root"], "eggbasketfront.png")["x"].number();
        run("down " + std::to_string(basketX) + " " + std::to_string(kBasketHome.y) + "\nframes 1\n");
        const double until = gameTime() + seconds;
        while (gameTime() < until) {
            d = dump();
            if (done(d)) break;
            std::optional<Value> next;
            for (Value egg : fallingEggs(d)) {
                // Below the catching area's bottom an egg is lost.
                if (egg["y"].number() < 140) continue;
                if (!next || egg["y"].number() < (*next)["y"].number()) next = egg;
            }
            if (next) run("move " + std::to_string((*next)["x"].number()) + " " + std::to_string(kBasketHome.y) + "\n");
            run("frames 2\n");
        }
        run("up " + pt(kBasketHome) + "\nframes 1\n");
    }
    size_t feathersNow() const {
        size_t n = 0;
        for (yard::Node* child : running<Hen_View>()->getChildren()) n += child->fileName() == "feather_plist.plist";
        return n;
    }
};

// ---- feeding

TEST_F(Hen, GrainOnAHenThatIsNotHungryIsRefusedOnceBusyAndElsewhereItGoesBack) {
    Hen_View* scene = start();
    const int hungry = waitForHunger(scene);
    const int other = hungry % 3 + 1;

    // Let go on the other hen's head: a cluck, a shake of the head, the grain back hidden.
    bring(head(other));
    EXPECT_EQ(playsOf("Hen.mp3"), 1u);
    EXPECT_EQ(scene->hen(other)->playingTracks().at(0).second, "Ignore");
    EXPECT_FALSE(scene->grain()->isVisible());
    EXPECT_EQ(scene->grain()->getPosition(), kGrain);
    EXPECT_EQ(scene->hen(other)->getNumberOfRunningActions(), 1) << "busy for 2 s";
    EXPECT_EQ(scene->hungryHen(), hungry) << "the hunger stands";
    EXPECT_EQ(scene->carryMode(), 0);

    // The grain is still picked on the tray while hidden.
    struct Case {
        const char* what;
        yard::Vec2 to;
    } cases[] = {
        {"on the busy hen's head", head(other)},
        {"on the hungry hen's head, below its beak", head(hungry)},
        {"on the wall between two hens", {330, 470}},
        {"on the floor", {200, 120}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        bring(c.to);
        EXPECT_EQ(playsOf("Hen.mp3"), 1u);
        EXPECT_EQ(scene->fedCount(), 0);
        EXPECT_TRUE(scene->grain()->isVisible());
        EXPECT_EQ(scene->grain()->getPosition(), kGrain);
        EXPECT_EQ(scene->carryMode(), 0);
    }

    // After its 2 s the hen idles and refuses anew.
    run("wait 2\n");
    EXPECT_EQ(scene->hen(other)->getNumberOfRunningActions(), 0);
    EXPECT_NE(scene->hen(other)->playingTracks().at(0).second, "Ignore");
    bring(head(other));
    EXPECT_EQ(playsOf("Hen.mp3"), 2u);
}

TEST_F(Hen, AfterAMealNoHenIsHungryFor2SecondsAndNothingEatsTheGrain) {
    Hen_View* scene = start();
    const int first = waitForHunger(scene);
    const double ateAt = feedTheHungryHen(scene);
    EXPECT_EQ(scene->hen(first)->playingTracks().at(0).second, "Eat");
    EXPECT_EQ(scene->hungryHen(), 0);
    EXPECT_FALSE(scene->grain()->isVisible());

    // Meanwhile the grain is picked up and held to every beak: nobody eats it.
    run("wait 0.5\n");
    for (int n = 1; n <= 3; ++n) {
        run("down " + pt(kGrain) + "\nframes 1\n");
        EXPECT_EQ(scene->carryMode(), 1);
        run("move " + pt(beak(n)) + "\nframes 1\nup " + pt(beak(n)) + "\nframes 1\n");
    }
    EXPECT_EQ(scene->fedCount(), 1);
    while (gameTime() < ateAt + 2.0 - kFrame - 1e-9) {
        ASSERT_EQ(scene->hungryHen(), 0) << "t = " << gameTime() - ateAt;
        frames(1);
    }
    frames(2);
    EXPECT_NE(scene->hungryHen(), 0);
    EXPECT_EQ(scene->hen(first)->playingTracks().at(0).second, first == 3 ? "Idle_EB" : "Idle");
}

TEST_F(Hen, TheFeedingHandShowsOnceAndStopsForGoodAtTheFirstPickUp) {
    Hen_View* scene = start();
    yard::Sprite* hand = scene->hand();
    EXPECT_FALSE(hand->isVisible());
    const int first = waitForHunger(scene);
    EXPECT_EQ(hand->getOpacity(), 254) << "started";
    // It strokes from the tray up to the hungry hen's head and hides there.
    const yard::Vec2 target[4] = {{}, {186.1f, 578.66f}, {545.51f, 578.66f}, {885.45f, 578.66f}};
    bool shown = false;
    std::optional<yard::Vec2> hidAt;
    for (int i = 0; i < 300 && !hidAt; ++i) {
        const yard::Vec2 at = hand->getPosition();
        frames(1);
        if (hand->isVisible()) shown = true;
        else if (shown) hidAt = at;
    }
    ASSERT_TRUE(hidAt) << "the hand never showed and hid";
    EXPECT_NEAR(hidAt->x, target[first].x, 0.01f);
    EXPECT_NEAR(hidAt->y, target[first].y, 0.01f);

    // A pick-up alone (the grain goes nowhere) stops it.
    run("tap " + pt(kGrain) + "\n");
    EXPECT_FALSE(hand->isVisible());
    EXPECT_EQ(hand->getNumberOfRunningActions(), 0);
    // The next thoughts do not start it again.
    feedTheHungryHen(scene);
    waitForHunger(scene);
    run("wait 3\n");
    EXPECT_FALSE(hand->isVisible());
    EXPECT_EQ(hand->getNumberOfRunningActions(), 0);
}

TEST_F(Hen, TheNextButtonPulsesFromTheSixthMealOnAndMoreMealsDoNotStackIt) {
    Hen_View* scene = start();
    yard::Sprite* next = scene->nextButton();
    for (int i = 0; i < 5; ++i) feedTheHungryHen(scene);
    run("wait 2.2\n");
    EXPECT_EQ(next->getScaleX(), 0);
    EXPECT_EQ(next->getNumberOfRunningActions(), 0);

    feedTheHungryHen(scene);
    run("wait 2.2\n");
    EXPECT_GT(next->getScaleX(), 0);
    EXPECT_EQ(next->getNumberOfRunningActions(), 1);
    // Past six the feeding goes on; the button keeps one pulse.
    feedTheHungryHen(scene);
    ASSERT_EQ(scene->fedCount(), 7);
    run("wait 2.2\n");
    EXPECT_EQ(next->getNumberOfRunningActions(), 1);
}

TEST_F(Hen, LeavingDuringAMealLeavesNoPeckingBehind) {
    Hen_View* scene = start();
    feedTheHungryHen(scene);
    auto pecking = [this] {
        int n = 0;
        for (const auto& e : audio->playing()) n += e.file == "eat1.mp3" && e.loop;
        return n;
    };
    ASSERT_EQ(pecking(), 1);
    run("key back\nwait 0.5\n");
    ASSERT_EQ(runningClass(), "LevelScreen");
    EXPECT_EQ(pecking(), 0);
}

// ---- the egg stage

TEST_F(Hen, TheTurnToTheEggStageAndTheBasketKeepsItsHeight) {
    Hen_View* scene = start();
    // Grain held onto the next button goes back to the tray when the button is hit.
    for (int i = 0; i < 6; ++i) feedTheHungryHen(scene);
    run("wait 2.2\ndown " + pt(kGrain) + "\nframes 1\nmove " + pt(kNext) + "\nframes 1\nup " + pt(kNext) +
        "\nwait 0.8\n");
    ASSERT_EQ(scene->nextPresses(), 1);
    EXPECT_EQ(scene->carryMode(), 0);
    EXPECT_EQ(scene->grain()->getTag(), 5);
    EXPECT_EQ(scene->grain()->getPosition(), yard::Vec2(1400, 260));
    EXPECT_EQ(scene->tray()->getPosition(), yard::Vec2(1400, 160));
    EXPECT_EQ(scene->fill()->getPosition(), yard::Vec2(40, 384));
    EXPECT_EQ(scene->basketFront()->getPosition(), kBasketHome);
    ASSERT_NE(scene->hintBasket(), nullptr);
    EXPECT_EQ(scene->hintBasket()->getOpacity(), 160);
    EXPECT_TRUE(scene->basketHand()->isVisible());
    EXPECT_FALSE(scene->nextButton()->isVisible());
    for (int n = 1; n <= 3; ++n) EXPECT_EQ(scene->bubble(n)->getScale(), 0);
    // Nothing is laid before the first grab; the tray is gone for good.
    run("wait 2\ntap " + pt(kGrain) + "\n");
    EXPECT_EQ(scene->eggCounter(), 500);
    EXPECT_EQ(scene->carryMode(), 0);

    run("down " + pt(kBasketHome) + "\nframes 1\n");
    EXPECT_TRUE(scene->eggsStarted());
    EXPECT_FALSE(scene->hintBasket()->isVisible());
    EXPECT_EQ(scene->hintBasket()->getNumberOfRunningActions(), 0);
    EXPECT_FALSE(scene->basketHand()->isVisible());
    for (yard::Vec2 to : {yard::Vec2(800, 400), yard::Vec2(130, 20), yard::Vec2(600, 700)}) {
        run("move " + pt(to) + "\nframes 1\n");
        EXPECT_EQ(scene->basketFront()->getPosition(), yard::Vec2(to.x, 170));
        EXPECT_EQ(scene->basketBack()->getPosition(), yard::Vec2(to.x, 170));
        EXPECT_EQ(scene->catchArea()->getPosition(), yard::Vec2(to.x, 190));
    }
    run("up 600 700\nframes 1\nwait 0.3\n");
    EXPECT_EQ(scene->eggCounter(), 501) << "the first egg 0.3 s after the grab";
}

TEST_F(Hen, EggsThatMissVanishAtTheEndOfTheirFallAndABusyHenDropsWithoutAFuss) {
    Hen_View* scene = start();
    toEggStage(scene);
    // The basket waits at the left wall, away from every hen's eggs.
    run("down " + pt(kBasketHome) + "\nframes 1\nmove 0 170\nframes 1\nup 0 170\nframes 1\n");

    bool sawBusyLay = false;
    std::set<int> tracked;
    while (gameTime() < 40 && !(sawBusyLay && tracked.size() >= 6)) {
        bool busy[4];
        for (int n = 1; n <= 3; ++n) busy[n] = scene->hen(n)->getNumberOfRunningActions() > 0;
        const size_t feathers = feathersNow();
        const int laid = scene->eggCounter();
        frames(1);
        if (scene->eggCounter() == laid) continue;
        yard::Sprite* egg = scene->fallingEggs().back();
        ASSERT_EQ(egg->getTag(), laid);
        tracked.insert(laid);
        int n = 0;
        for (int h = 1; h <= 3; ++h)
            if (egg->getPosition() == scene->hen(h)->getPosition() + yard::Vec2(0, 40)) n = h;
        ASSERT_NE(n, 0) << "an egg starts at a hen's egg spot";
        if (busy[n]) {
            sawBusyLay = true;
            EXPECT_EQ(feathersNow(), feathers) << "no feathers from a busy hen";
            EXPECT_EQ(scene->hen(n)->getNumberOfRunningActions(), 1) << "its 3.33 s are not started again";
        } else {
            EXPECT_EQ(scene->hen(n)->playingTracks().at(0).second, "Tap");
            EXPECT_EQ(scene->hen(n)->getNumberOfRunningActions(), 1);
            EXPECT_EQ(feathersNow(), feathers + 1);
        }
    }
    EXPECT_TRUE(sawBusyLay) << tracked.size() << " eggs tracked by t = " << gameTime();
    // Every tracked egg has fallen its 1100 units within 5 s and is gone.
    run("wait 5.1\n");
    std::set<int> left;
    for (yard::Sprite* egg : scene->fallingEggs()) left.insert(egg->getTag());
    for (int tag : tracked) EXPECT_EQ(left.count(tag), 0u) << "egg " << tag;
    EXPECT_EQ(playsOf("egg.mp3"), 0u);
    EXPECT_EQ(scene->fill()->getPercentage(), 0);
    // Finished feather bursts leave the tree.
    EXPECT_LE(feathersNow(), 3u);
}

TEST_F(Hen, NightFallsOnceTheHenCrowsEvery8SecondsAndTheCompleteStageTakesNoMoreEggs) {
    Hen_View* scene = start();
    toEggStage(scene);
    int caughtAtNight = 0;
    catchEggs(
        [&](Value d) {
            if (!caughtAtNight && scene->daySky()->getTag() == 1) caughtAtNight = int(plays(d, "egg.mp3"));
            return plays(d, "egg.mp3") == 34;
        },
        90);
    ASSERT_EQ(playsOf("egg.mp3"), 34u);
    EXPECT_NE(scene->basketFront()->getTag(), 1);
    // The last egg is caught while another one is on its way.
    const yard::Vec2 held = scene->basketFront()->getPosition();
    run("down " + pt(held) + "\nframes 1\nmove 0 170\nframes 1\nup 0 170\nframes 1\n");
    auto eggsHigh = [scene] {
        int n = 0;
        // Above the catching area.
        for (yard::Sprite* egg : scene->fallingEggs()) n += egg->getPositionY() > 250;
        return n;
    };
    for (int i = 0; i < 1200 && eggsHigh() < 2; ++i) frames(1);
    ASSERT_GE(eggsHigh(), 2);
    catchEggs([&](Value) { return scene->basketFront()->getTag() == 1; }, 10);
    ASSERT_EQ(scene->basketFront()->getTag(), 1) << "the bar did not fill";
    EXPECT_EQ(caughtAtNight, 13) << "night falls at the 13th egg";
    EXPECT_EQ(playsOf("egg.mp3"), 35u);
    EXPECT_EQ(scene->fill()->getPercentage(), 100);
    EXPECT_FALSE(scene->isScheduled("EggFall"));
    EXPECT_FALSE(scene->isScheduled("CheckBasket"));
    EXPECT_TRUE(scene->nextButton()->isVisible());
    EXPECT_EQ(scene->nextButton()->getOpacity(), 255);

    // Eggs in the air now fall through the basket uncaught.
    const yard::Vec2 basketAt = scene->basketFront()->getPosition();
    const size_t eggs = playsOf("egg.mp3");
    const int laid = scene->eggCounter();
    EXPECT_FALSE(scene->fallingEggs().empty()) << "eggs were still falling at the end";
    // The basket cannot be grabbed any more.
    const size_t presses = playsOf("button_pressed.mp3");
    run("down " + pt(basketAt) + "\nframes 1\nmove 300 170\nframes 1\nup 300 170\nframes 1\n");
    EXPECT_EQ(scene->basketFront()->getPosition(), basketAt);
    EXPECT_EQ(scene->carryMode(), 0);
    EXPECT_EQ(playsOf("button_pressed.mp3"), presses);
    run("wait 5.2\n");
    EXPECT_EQ(playsOf("egg.mp3"), eggs);
    EXPECT_EQ(scene->eggCounter(), laid);
    EXPECT_TRUE(scene->fallingEggs().empty());

    // Night fell once: the skies faded once each, the crows 1.2 s after dusk and every 8 s.
    EXPECT_EQ(scene->nightSky()->getOpacity(), 255);
    EXPECT_EQ(scene->daySky()->getOpacity(), 0);
    run("wait 8\n");
    // Dusk came with the 13th caught egg.
    std::vector<double> caught;
    for (const auto& c : audio->log())
        if (c.op == "play" && c.file == "egg.mp3") caught.push_back(c.t);
    const double nightAt = caught.at(12);
    std::vector<double> crows;
    for (const auto& c : audio->log())
        if (c.op == "play" && c.file == "Rooster.mp3") crows.push_back(c.t - nightAt);
    ASSERT_GE(crows.size(), 3u);
    EXPECT_NEAR(crows[0], 1.2, 3 * kFrame);
    for (size_t i = 1; i < crows.size(); ++i) EXPECT_NEAR(crows[i], 8.0 * double(i), 3 * kFrame);
    // Each crow is the "Talk" animation, then the idle again.
    const size_t crowed = playsOf("Rooster.mp3");
    for (int i = 0; i < 600 && playsOf("Rooster.mp3") == crowed; ++i) frames(1);
    EXPECT_EQ(scene->speakingHen()->playingTracks().at(0).second, "Talk");
    EXPECT_EQ(scene->speakingHen()->queuedEntries(0), 1u);
}

// ---- the whole visit

TEST_F(Hen, PlaythroughFromTheLevelBoardToTheEggTruck) {
    launch("LevelScreen");
    run("wait 2.5\n");
    ASSERT_NO_FATAL_FAILURE(enterVignette("Hen_View"));

    run("wait 1.0\n");
    shot("01_gate_opening");
    // Six meals, each read from the screen: whose bubble is up.
    int meals = 0;
    for (int tries = 0; meals < 6 && tries < 1200; ++tries) {
        Value d = dump();
        const int n = hungryShown(d);
        if (!n || nodeWithFile(d["root"], "Play_gate.png")["actions"].number() != 0) {
            frames(6);
            continue;
        }
        if (meals == 0) shot("02_day_hungry_hen_and_hand");
        const size_t eaten = plays(d, "eat1.mp3");
        run("down " + pt(kGrain) + "\nframes 1\nmove " + pt((kGrain + beak(n)) * 0.5f) + "\nframes 1\n");
        if (meals == 0) shot("03_day_dragging_grain");
        run("move " + pt(beak(n)) + "\nframes 1\nup " + pt(beak(n)) + "\nframes 1\n");
        ASSERT_EQ(plays(dump(), "eat1.mp3"), eaten + 1) << "meal " << meals + 1;
        ++meals;
        if (meals == 1) {
            run("wait 0.5\n");
            shot("04_day_eating");
        }
        run("wait 0.3\n");
    }
    ASSERT_EQ(meals, 6);
    run("wait 2.2\n");
    shot("05_day_next_offered");
    EXPECT_GT(nodeWithFile(dump()["root"], "View_Next.png")["scaleX"].number(), 0);

    run("tap " + pt(kNext) + "\nwait 0.8\n");
    shot("06_eggs_waiting_for_the_basket");
    Value waiting = dump();
    EXPECT_EQ(nodeWithFile(waiting["root"], "eggbasketfront.png")["x"].number(), 512);
    EXPECT_TRUE(fallingEggs(waiting).empty());

    // Catch eggs until the bar is full, reading them from the dump.
    bool nightShot = false, dayShot = false;
    catchEggs(
        [&](Value d) {
            const double percent = fillOf(d)["percent"].number();
            if (!dayShot && percent >= 15 && fallingEggs(d).size() >= 2) {
                dayShot = true;
                shot("07_day_catching_eggs");
            }
            if (!nightShot && nodeWithFile(d["root"], "eggbgnight.png")["opacity"].number() == 255 &&
                nodeWithFile(d["root"], "Speaking_Hen.json")["visible"].boolean()) {
                nightShot = true;
                shot("08_night_catching_eggs");
            }
            return percent >= 100 && nodeWithFile(d["root"], "eggbasketfront.png")["tag"].number() == 1;
        },
        90);
    Value full = dump();
    ASSERT_EQ(fillOf(full)["percent"].number(), 100);
    EXPECT_TRUE(nightShot);
    EXPECT_EQ(plays(full, "egg.mp3"), 35u);
    EXPECT_EQ(nodeWithFile(full["root"], "eggbgday.png")["tag"].number(), 1);
    run("wait 0.5\n");
    shot("09_night_next_offered");
    EXPECT_GT(nodeWithFile(dump()["root"], "View_Next.png")["scaleX"].number(), 0);

    run("tap " + pt(kNext) + "\nwait 0.5\n");
    EXPECT_EQ(runningClass(), "Egg_Load");
    shot("10_egg_truck");
}

}  // namespace
}  // namespace game::test
