// The rabbit and its carrots in this process, on the real pack: the throw (aim, arc,
// flight time, the way back), what the mouth zone catches and when, touches that
// must do nothing, the end after ten carrots, and the whole way from the level board
// to the celebration, planned from the state dumps as a player would see them.
#include <gtest/gtest.h>

#include <cmath>
#include <optional>
#include <ostream>
#include <string>
#include <vector>

#include "action/Action.h"
#include "io/FileUtils.h"
#include "kit/Setting_panel.h"
#include "kit/ThrowArc.h"
#include "playthrough.h"
#include "scene/Sprite.h"
#include "scenes/Rebbit_Eat.h"
#include "skeleton/SkeletonNode.h"
#include "text/Label.h"
#include "ui/ProgressBar.h"

namespace game::test {
namespace {

const yard::Vec2 kCarrotRest{512, 200};
const yard::Vec2 kBasketTop{190, 300};

// Heading of a throw in degrees, 0 up and clockwise positive.
float headingOf(yard::Vec2 d) { return float(std::atan2(double(d.x), double(d.y)) * 180.0 / M_PI); }

class Rabbit : public Playthrough {
protected:
    void SetUp() override {
        Playthrough::SetUp();
        setShotFolder("rabbit_shots");
    }

    // Straight into the scene, past the gate.
    Rebbit_Eat* start() {
        launch("Rebbit_Eat");
        Rebbit_Eat* scene = running<Rebbit_Eat>();
        if (scene) run("wait 2.1\n");
        return scene;
    }

    static bool carrotRests(Rebbit_Eat* s) {
        return s->carrot()->getNumberOfRunningActions() == 0 && s->carrot()->isVisible() &&
               s->carrot()->getPosition() == kCarrotRest;
    }
    // Runs frames until the rabbit is up with its zone live at its mouth and the
    // carrot waits in the middle.
    void waitForRabbitUp(Rebbit_Eat* s) {
        for (int i = 0; i < 600; ++i) {
            const yard::Sprite* zone = s->mouthZone();
            if (!s->isGateOpening() && s->rabbit()->getPositionY() == 390 &&
                s->rabbit()->getNumberOfRunningActions() == 0 && zone->getOpacity() == 255 &&
                zone->getNumberOfRunningActions() == 0 && carrotRests(s))
                return;
            frames(1);
        }
        ADD_FAILURE() << "the rabbit was not up within 10 s";
    }
    // Runs frames until a pop has just begun (the zone sent below the screen).
    void waitForPopStart(Rebbit_Eat* s) {
        for (int i = 0; i < 300; ++i) {
            frames(1);
            if (s->mouthZone()->getPositionY() == -800) return;
        }
        ADD_FAILURE() << "no pop within 5 s";
    }
    // Touches the resting carrot and lets go at `at`; the handler runs in that frame.
    void throwTo(yard::Vec2 at) { run("down " + pt(kCarrotRest) + "\nframes 1\nup " + pt(at) + "\nframes 1\n"); }
    // A throw under the rabbit's mouth as soon as it is up (1.13 s before it goes
    // down again); fails unless it is eaten.
    void feed(Rebbit_Eat* s) {
        waitForPopStart(s);
        waitForRabbitUp(s);
        const int before = s->eaten();
        const yard::Vec2 mouth = s->mouthZone()->getPosition();
        throwTo({mouth.x, 450});
        for (int i = 0; i < 90 && s->eaten() == before; ++i) frames(1);
        ASSERT_EQ(s->eaten(), before + 1) << "the carrot thrown at " << pt(mouth) << " was not caught";
    }
    // The rabbit no longer pops, and its zone waits off screen: throws fly undisturbed.
    static void keepRabbitAway(Rebbit_Eat* s) {
        s->unschedule("Rebbit_set");
        s->mouthZone()->stopAllActions();
        s->mouthZone()->setPosition(-1000, -1000);
    }
    int munching() const {
        int n = 0;
        for (const auto& e : audio->playing()) n += e.file == "eat1.mp3" && e.loop;
        return n;
    }
};

// ---- the throw

TEST_F(Rabbit, ACarrotAimsAt506AboveALowReleaseOrAtAHighOneAndFlies00015SecondsPerUnit) {
    Rebbit_Eat* s = start();
    ASSERT_NE(s, nullptr);
    keepRabbitAway(s);
    struct Case {
        yard::Vec2 release, target;
        double shrink;  // seconds to scale 0 after landing
    } cases[] = {
        {{512, 300}, {512, 506}, 0.08},  // straight up, 306 units: 0.459 s
        {{112, 100}, {112, 506}, 0.08},  // low and far left
        {{812, 505}, {812, 506}, 0.08},  // just under the line
        {{812, 506}, {812, 506}, 0.05},  // on it: the release point itself
        {{812, 600}, {812, 600}, 0.05},  // 300 right, 400 up: 500 units, 0.75 s
        {{150, 740}, {150, 740}, 0.05},
    };
    size_t misses = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE("release " + pt(c.release));
        for (int i = 0; i < 120 && !carrotRests(s); ++i) frames(1);
        ASSERT_TRUE(carrotRests(s));
        ASSERT_EQ(s->carrot()->getRotation(), 0);
        throwTo(c.release);
        const double released = gameTime();
        ASSERT_EQ(playsOf("Carrot_Missing.mp3"), ++misses);
        const yard::Vec2 d = c.target - kCarrotRest;
        EXPECT_NEAR(s->carrot()->getRotation(), headingOf(d), 1e-3) << "turned to the target before it flies";

        const double flight = d.length() * 0.0015;
        while (s->carrot()->getPosition() != c.target && gameTime() < released + 2) {
            frames(1);
            if (s->carrot()->getPosition() != c.target) {
                EXPECT_GT(s->carrot()->getPositionY(), std::min(kCarrotRest.y, c.target.y) - 1e-3);
            }
        }
        const double landed = gameTime() - released;
        EXPECT_GE(landed, flight - 1e-6);
        EXPECT_LT(landed, flight + kFrame + 1e-6);
        EXPECT_NEAR(s->carrot()->getRotation(), headingOf(d) + 360, 0.5) << "a whole turn in the flight";
        // Shrunk to 0.8 on the way; the shrinking away may have begun in this frame.
        EXPECT_LE(s->carrot()->getScaleX(), 0.8f + 1e-4f);
        EXPECT_GT(s->carrot()->getScaleX(), 0.45f);

        // It shrinks away where it landed and comes back through the basket.
        while (s->carrot()->getPosition() != kBasketTop && gameTime() < released + 3) frames(1);
        EXPECT_GE(gameTime() - released - landed, c.shrink - 1e-6);
        EXPECT_LT(gameTime() - released - landed, c.shrink + kFrame + 1e-6);
        EXPECT_EQ(s->carrot()->getRotation(), 0);
        run("wait 0.35\n");
        EXPECT_TRUE(carrotRests(s));
        EXPECT_EQ(s->carrot()->getScaleX(), 1);
        EXPECT_EQ(s->carrot()->getLocalZOrder(), 7);
        EXPECT_EQ(s->eaten(), 0);
    }
    // Each miss sound is stopped when its carrot is back in play.
    for (const auto& play : audio->log()) {
        if (play.op != "play" || play.file != "Carrot_Missing.mp3") continue;
        bool stopped = false;
        for (const auto& c : audio->log()) stopped = stopped || (c.op == "stop" && c.id == play.id);
        EXPECT_TRUE(stopped) << "miss sound " << play.id;
    }
}

TEST_F(Rabbit, TouchesOnAFlyingOrSlidingCarrotOrBesideItDoNothing) {
    launch("Rebbit_Eat");
    Rebbit_Eat* s = running<Rebbit_Eat>();
    ASSERT_NE(s, nullptr);
    // While the gate opens the carrot cannot be taken.
    run("wait 1.0\n");
    throwTo({512, 450});
    EXPECT_FALSE(s->held());
    EXPECT_EQ(playsOf("Carrot_Missing.mp3"), 0u);
    run("wait 1.2\n");
    keepRabbitAway(s);

    // Beside the carrot: nothing, and the hand goes on hinting.
    ASSERT_TRUE(carrotRests(s));
    run("tap 600 200\ntap 512 300\n");
    EXPECT_FALSE(s->held());
    EXPECT_EQ(playsOf("button_pressed.mp3"), 0u);
    EXPECT_GT(s->hand()->getNumberOfRunningActions(), 0);

    // Taken: the hand stops for good; moving the finger does not move the carrot.
    run("down " + pt(kCarrotRest) + "\nframes 1\nmove 300 400\nframes 1\nmove 812 600\nframes 1\n");
    EXPECT_TRUE(s->held());
    EXPECT_EQ(playsOf("button_pressed.mp3"), 1u);
    EXPECT_FALSE(s->hand()->isVisible());
    EXPECT_EQ(s->hand()->getNumberOfRunningActions(), 0);
    EXPECT_EQ(s->carrot()->getPosition(), kCarrotRest);
    EXPECT_EQ(s->carrot()->getLocalZOrder(), 5);
    run("up 812 600\nframes 1\n");
    EXPECT_FALSE(s->held());

    // Mid-flight, a touch on the carrot takes nothing and throws nothing.
    run("wait 0.3\n");
    const yard::Vec2 flying = s->carrot()->getPosition();
    run("down " + pt(flying) + "\nframes 1\nup 100 700\nframes 1\n");
    EXPECT_FALSE(s->held());
    EXPECT_EQ(playsOf("button_pressed.mp3"), 1u);
    EXPECT_EQ(playsOf("Carrot_Missing.mp3"), 1u);
    bool reached = false;
    for (int i = 0; i < 40 && !reached; ++i) {
        frames(1);
        reached = s->carrot()->getPosition() == yard::Vec2(812, 600);
    }
    EXPECT_TRUE(reached) << "the first throw flies on to its target";

    // Sliding back to the middle: still nothing.
    for (int i = 0; i < 60 && s->carrot()->getPosition() != kBasketTop; ++i) frames(1);
    frames(3);
    ASSERT_GT(s->carrot()->getNumberOfRunningActions(), 0);
    const yard::Vec2 sliding = s->carrot()->getPosition();
    run("down " + pt(sliding) + "\nframes 1\nup 512 700\nframes 1\n");
    EXPECT_FALSE(s->held());
    EXPECT_EQ(playsOf("Carrot_Missing.mp3"), 1u);
    EXPECT_EQ(playsOf("button_pressed.mp3"), 1u);
    EXPECT_FALSE(s->hand()->isVisible()) << "the hint does not return";
}

TEST(ThrowArcTest, HeadingsAreMeasuredFromStraightUpClockwise) {
    struct Case {
        yard::Vec2 to;
        float degrees;
    } cases[] = {{{0, 10}, 0}, {{10, 0}, 90}, {{0, -10}, 180}, {{-10, 0}, -90}, {{10, 10}, 45}, {{-10, -10}, -135}};
    for (const Case& c : cases) EXPECT_NEAR(ThrowArc::aimDegrees({0, 0}, c.to), c.degrees, 1e-4f) << pt(c.to);
    EXPECT_EQ(ThrowArc{}.launch(nullptr, {yard::DelayTime::create(1)}), 0) << "nothing to throw";
}

// A pack without the scene's files: every node is empty, and a visit still plays
// through without a crash.
TEST_F(Rabbit, WithoutItsFilesTheSceneStillRuns) {
    TempDir empty;
    yard::FileUtils::shared().setAssetRoot(empty.path());
    launch("Rebbit_Eat");
    Rebbit_Eat* s = running<Rebbit_Eat>();
    ASSERT_NE(s, nullptr);
    run("wait 2.5\ntap 512 200\ndrag 512 200 400 450 3\nwait 3\nkey back\nwait 0.5\n");
    EXPECT_EQ(runningClass(), "LevelScreen");
}

// ---- catching

TEST_F(Rabbit, TheZonesBoxDecidesTheCatchAndOnlyWhileItIsLive) {
    Rebbit_Eat* s = start();
    ASSERT_NE(s, nullptr);
    keepRabbitAway(s);
    yard::Sprite* zone = s->mouthZone();
    yard::Sprite* carrot = s->carrot();
    zone->setPosition(600, 505);
    // The basket front (200 × 110) at 0.45 × 0.6: x 555 to 645, y 472 to 538.
    struct Case {
        yard::Vec2 at;
        bool caught;
    } cases[] = {{{600, 505}, true},  {{556, 473}, true},  {{644, 537}, true}, {{553, 505}, false},
                 {{647, 505}, false}, {{600, 470}, false}, {{600, 540}, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(pt(c.at));
        carrot->stopAllActions();
        carrot->setPosition(c.at);
        zone->setOpacity(254);
        const int before = s->eaten();
        s->Blast();
        EXPECT_EQ(s->eaten(), before) << "not live at 254";
        zone->setOpacity(255);
        s->Blast();
        EXPECT_EQ(s->eaten(), before + (c.caught ? 1 : 0));
    }
}

TEST_F(Rabbit, ACarrotReachingTheMouthInTheFirst03SecondsOfThePopIsNotCaught) {
    Rebbit_Eat* s = start();
    ASSERT_NE(s, nullptr);
    waitForPopStart(s);
    const double popAt = gameTime();
    waitForRabbitUp(s);
    // Thrown so that it lands on the mouth 0.1 s after the next pop has begun.
    const yard::Vec2 mouth = s->mouthZone()->getPosition();
    const yard::Vec2 target{mouth.x, 506};
    const double flight = (target - kCarrotRest).length() * 0.0015;
    while (gameTime() + kFrame < popAt + 2.1 + 0.1 - flight) frames(1);
    throwTo({mouth.x, 300});
    bool passed = false;
    for (int i = 0; i < 60; ++i) {
        frames(1);
        // The release came through the view's pixels: within a hundredth of a unit.
        passed = passed || s->carrot()->getPosition().distance(target) < 0.01f;
    }
    EXPECT_TRUE(passed) << "the carrot landed where the mouth was";
    EXPECT_NE(s->rabbitX(), mouth.x + 5) << "the rabbit went to a new hole";
    EXPECT_EQ(s->eaten(), 0);
    EXPECT_EQ(playsOf("eat1.mp3"), 0u);
    run("wait 0.3\n");
    EXPECT_TRUE(carrotRests(s)) << "the missed carrot is back in play";
}

TEST_F(Rabbit, ACatchEatsTheCarrotCountsItAndTheNextPopComes2SecondsLater) {
    Rebbit_Eat* s = start();
    ASSERT_NE(s, nullptr);
    EXPECT_EQ(s->counterLabel()->getString(), "00");
    feed(s);
    const double caughtAt = gameTime();
    const yard::Vec2 mouth = s->mouthZone()->getPosition();
    EXPECT_EQ(s->counterLabel()->getString(), "01");
    EXPECT_EQ(s->rabbit()->playingTracks().at(0).second, "Eat");
    EXPECT_EQ(munching(), 1);
    for (const auto& e : audio->playing()) EXPECT_NE(e.file, "Carrot_Missing.mp3") << "the whoosh stops at the catch";
    run("wait 0.25\n");
    EXPECT_FALSE(s->carrot()->isVisible());
    EXPECT_EQ(s->carrot()->getPosition(), mouth);
    EXPECT_EQ(s->progressBar()->getPercentage(), 10);

    const size_t pops = playsOf("Rabbit_Jump.mp3");
    while (gameTime() < caughtAt + 2.0 - 1e-9) {
        ASSERT_NE(s->mouthZone()->getPositionY(), -800) << "no pop before 2 s, t = " << gameTime() - caughtAt;
        frames(1);
    }
    frames(1);
    EXPECT_EQ(s->mouthZone()->getPositionY(), -800) << "the next pop begins";
    run("wait 0.4\n");
    EXPECT_EQ(playsOf("Rabbit_Jump.mp3"), pops + 1);
    EXPECT_EQ(s->rabbit()->playingTracks().at(0).second, "Jump");
    EXPECT_TRUE(carrotRests(s)) << "a new carrot waits in the middle";
    run("wait 0.6\n");
    EXPECT_EQ(munching(), 0) << "the pop's idle ends the munching";
    EXPECT_EQ(s->rabbit()->playingTracks().at(0).second, "Idle");
    EXPECT_EQ(s->rabbit()->queuedEntries(0), 4999u);
}

TEST_F(Rabbit, OneMunchingLoopAtATimeAndNoneLeftAfterLeaving) {
    Rebbit_Eat* s = start();
    ASSERT_NE(s, nullptr);
    feed(s);
    ASSERT_EQ(munching(), 1);
    // The next pop's zone is live before that pop's idle ends the munching: a second
    // catch then must not leave the first loop running for good.
    for (int i = 0; i < 300 && !(s->mouthZone()->getOpacity() == 255 && s->isScheduled("Idel")); ++i) frames(1);
    ASSERT_TRUE(s->isScheduled("Idel")) << "the pop's idle is still to come";
    s->carrot()->stopAllActions();
    s->carrot()->setPosition(s->mouthZone()->getPosition());
    s->Blast();
    ASSERT_EQ(s->eaten(), 2);
    EXPECT_EQ(munching(), 1);
    run("wait 0.5\n");
    EXPECT_EQ(munching(), 1);
    run("key back\nwait 0.5\n");
    ASSERT_EQ(runningClass(), "LevelScreen");
    EXPECT_EQ(munching(), 0) << "the looping eat sound belongs to the meal";
}

TEST_F(Rabbit, AfterTheTenthCatchNothingPopsNoCarrotReturnsAndThePanelOpens) {
    Rebbit_Eat* s = start();
    ASSERT_NE(s, nullptr);
    for (int i = 1; i <= 10; ++i) {
        feed(s);
        if (HasFatalFailure()) return;
        char expected[12];
        std::snprintf(expected, sizeof expected, "%02d", i);
        EXPECT_EQ(s->counterLabel()->getString(), expected);
    }
    const double tenthAt = gameTime();
    const yard::Vec2 rabbitAt = s->rabbit()->getPosition();
    const yard::Vec2 zoneAt = s->mouthZone()->getPosition();
    const size_t pops = playsOf("Rabbit_Jump.mp3");
    run("wait 0.3\n");
    EXPECT_EQ(s->carrot()->getPosition(), yard::Vec2(-500, -500));
    EXPECT_EQ(s->progressBar()->getPercentage(), 100);
    EXPECT_FALSE(s->isScheduled("Rebbit_set"));

    while (gameTime() < tenthAt + 2.0 - 1e-9) {
        ASSERT_EQ(playsOf("2_menu_toggle_click.mp3"), 0u);
        frames(1);
    }
    frames(1);
    EXPECT_EQ(playsOf("2_menu_toggle_click.mp3"), 1u);
    EXPECT_TRUE(s->settingPanel()->isCelebrated());
    EXPECT_EQ(munching(), 0);
    EXPECT_EQ(s->rabbit()->playingTracks().at(0).second, "Idle");

    run("wait 6\ntap 512 200\n");
    EXPECT_EQ(playsOf("Rabbit_Jump.mp3"), pops);
    EXPECT_EQ(s->rabbit()->getPosition(), rabbitAt);
    EXPECT_EQ(s->mouthZone()->getPosition(), zoneAt);
    EXPECT_EQ(s->carrot()->getPosition(), yard::Vec2(-500, -500));
    EXPECT_FALSE(s->held());
    EXPECT_EQ(s->eaten(), 10);
    EXPECT_EQ(s->counterLabel()->getString(), "10");
    EXPECT_EQ(playsOf("2_menu_toggle_click.mp3"), 1u);
}

// ---- from the level board, as the player sees it

struct Layout {
    const char* name;
    yard::Size size;
};
void PrintTo(const Layout& layout, std::ostream* out) { *out << layout.name; }

class RabbitPlaythrough : public Rabbit, public ::testing::WithParamInterface<Layout> {};

Value childWithClass(Value node, std::string_view cls) {
    if (node["class"].string() == cls) return node;
    for (Value child : node["children"])
        if (Value found = childWithClass(child, cls)) return found;
    return Value();
}

std::string counterText(Value d) {
    return std::string(nodeWithFile(d["root"], "rbtcarrotbutton.png")["children"].at(0)["text"].string());
}

double barPercent(Value d) {
    for (Value child : d["root"]["children"].at(0)["children"])
        if (child["kind"].string() == "ProgressBar") return child["percent"].number();
    return -1;
}

TEST_P(RabbitPlaythrough, FromTheLevelBoardTenCarrotsToTheCelebration) {
    const Layout layout = GetParam();
    const std::string tag = std::string(layout.name) + "_";
    launch("LevelScreen", layout.size);
    run("wait 2.5\n");
    shot(tag + "01_level_board");

    // The rabbit's grassy front is its vignette's tap target, away from the signboards
    // too and 10 units in from the window's sides.
    ASSERT_NO_FATAL_FAILURE(enterVignette("Rebbit_Eat", {"Level_board_"}, 10));

    run("wait 1.0\n");
    shot(tag + "02_gate_opening");
    Value d = dump();
    EXPECT_EQ(counterText(d), "00");
    EXPECT_EQ(barPercent(d), 0);

    // Ten throws, each under the rabbit's mouth while it is up (read from the dump:
    // the rabbit standing at y 390, still, its mouth zone live).
    std::vector<std::string> counts{counterText(d)};
    int thrown = 0;
    bool wasUp = true;  // wait for the next pop: the rabbit may be about to go down
    for (int tries = 0; thrown < 10 && tries < 1500; ++tries) {
        d = dump();
        Value rabbit = nodeWithFile(d["root"], "Rabbit.json");
        Value zone = nodesWithFile(d["root"], "rbtbasketfront.png").front();  // z −1: drawn first
        Value carrot = nodeWithFile(d["root"], "rbtcarrot.png");
        Value gate = nodeWithFile(d["root"], "Play_gate.png");
        const bool up = rabbit["y"].number() == 390 && rabbit["actions"].number() == 0 &&
                        zone["opacity"].number() == 255 && zone["actions"].number() == 0;
        const bool ready = gate["actions"].number() == 0 && carrot["actions"].number() == 0 &&
                           carrot["visible"].boolean();
        // Thrown as the rabbit reaches the top: it stays up 1.13 s, the longest
        // throw takes 0.76 s.
        const bool justUp = up && !wasUp;
        wasUp = up;
        if (!justUp || !ready) {
            frames(3);  // seen up within 0.05 s
            continue;
        }
        if (thrown == 0) shot(tag + "03_rabbit_up_hand_hint");
        const yard::Vec2 mouth = centreOf(zone);
        const size_t meals = plays(d, "eat1.mp3");
        run("down " + pt(centreOf(carrot)) + "\nframes 1\n");
        if (thrown == 0) shot(tag + "04_carrot_held");
        run("up " + pt({mouth.x, 450}) + "\nframes 1\n");
        ++thrown;
        if (thrown == 1) {
            run("wait 0.25\n");
            shot(tag + "05_carrot_flying");
        }
        for (int i = 0; i < 30 && plays(dump(), "eat1.mp3") == meals; ++i) frames(3);
        Value after = dump();
        ASSERT_EQ(plays(after, "eat1.mp3"), meals + 1) << "throw " << thrown << " at " << pt(mouth) << " not caught";
        counts.push_back(counterText(after));
        if (thrown == 1) {
            run("wait 0.5\n");
            shot(tag + "06_eating");
        }
        if (thrown == 5) shot(tag + "07_five_eaten");
    }
    ASSERT_EQ(thrown, 10);
    EXPECT_EQ(counts, (std::vector<std::string>{"00", "01", "02", "03", "04", "05", "06", "07", "08", "09", "10"}));

    run("wait 0.5\n");
    shot(tag + "08_ten_eaten");
    d = dump();
    EXPECT_EQ(barPercent(d), 100);
    EXPECT_EQ(plays(d, "2_menu_toggle_click.mp3"), 0u);
    run("wait 1.6\n");
    d = dump();
    EXPECT_EQ(plays(d, "2_menu_toggle_click.mp3"), 1u);
    Value burst = nodeWithFile(d["root"], "FullScreen.plist");
    ASSERT_TRUE(burst);
    EXPECT_EQ(burst["z"].number(), 50);
    run("wait 0.6\n");
    shot(tag + "09_celebration_panel_open");
    d = dump();
    // The settings panel unfolded with its row shown.
    Value panel = childWithClass(d["root"], "Setting_panel");
    ASSERT_TRUE(panel);
    for (const char* file : {"Menu.png", "Sound_on.png", "Music_on.png", "Share.png"}) {
        Value button = nodeWithFile(panel, file);
        ASSERT_TRUE(button) << file;
        EXPECT_TRUE(button["visible"].boolean()) << file;
    }
    Value rabbit = nodeWithFile(d["root"], "Rabbit.json");
    EXPECT_EQ(rabbit["tracks"]["0"].string(), "Idle");
}

INSTANTIATE_TEST_SUITE_P(Layouts, RabbitPlaythrough,
                         ::testing::Values(Layout{"normal", yard::Size(1024, 768)},
                                           Layout{"wide", yard::Size(1280, 720)}),
                         [](const ::testing::TestParamInfo<Layout>& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace game::test
