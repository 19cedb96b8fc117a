// The pig wash in this process, on the real pack: the brush on the mud, the soap
// into bubbles, the shower rinsing them, the bees, and the whole way from the level
// board to the celebration. Input goes through the headless runner's script lines;
// the strokes are planned from what the state dump shows.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "kit/Setting_panel.h"
#include "kit/ToolStage.h"
#include "particle/ParticleSystem.h"
#include "playthrough.h"
#include "scene/Sprite.h"
#include "scenes/Pig_View.h"
#include "skeleton/SkeletonNode.h"

namespace game::test {
namespace {

using yard::Vec2;

// Where each tool's work happens against the finger.
const Vec2 kBrushWork{55, 50};
const Vec2 kSprayWork{-85, 40};

// n moves of the held touch around `at` (a unit to either side, so every event is a
// move), six to a frame.
std::string rubbing(Vec2 at, int n) {
    std::string s;
    for (int i = 0; i < n; ++i) {
        s += "move " + pt(at + Vec2(i % 2 ? 1.0f : -1.0f, 0)) + "\n";
        if (i % 6 == 5) s += "frames 1\n";
    }
    return s + "frames 1\n";
}

class Pig : public Playthrough {
protected:
    void SetUp() override {
        Playthrough::SetUp();
        setShotFolder("pig_shots");
    }
    Pig_View* start() {
        launch("Pig_View");
        Pig_View* scene = running<Pig_View>();
        if (scene) run("wait 2.1\n");
        return scene;
    }
    // A tool's work offset in window units: the wide layout squeezes the layer's x.
    static Vec2 onWindow(Vec2 offset) {
        Pig_View* scene = running<Pig_View>();
        return {offset.x * (scene ? scene->getScaleX() : 1), offset.y};
    }
    static int opacityOf(Value node) { return int(node["opacity"].number()); }
    // Takes the tool the dump shows at its place; true when the scene took it.
    bool take(const char* file, int tool) {
        run("down " + pt(centreOf(nodeWithFile(dump()["root"], file))) + "\nframes 1\n");
        return running<Pig_View>()->activeTool() == tool;
    }
    void release(Vec2 at) { run("up " + pt(at) + "\nframes 1\n"); }

    // Each stage played to its goal with one grab of its tool, the next place to
    // work read from the dump each time. Returns where the finger is.
    Vec2 brushAllMud(const std::function<void(int)>& afterPatch = nullptr) {
        EXPECT_TRUE(take("pigbrush.png", Pig_View::kBrush));
        Vec2 at;
        for (int guard = 0; guard < 10; ++guard) {
            Value d = dump();
            if (opacityOf(nodeWithFile(d["root"], "pigbrush.png")) == 254) break;
            std::vector<Value> mud = nodesWithFile(d["root"], "pigmud");
            size_t k = 0;
            while (k < mud.size() && opacityOf(mud[k]) == 0) ++k;
            if (k == mud.size()) break;
            at = centreOf(mud[k]) - onWindow(kBrushWork);
            run(rubbing(at, 120));
            if (afterPatch) afterPatch(int(k) + 1);
        }
        return at;
    }
    Vec2 soapAllBubbles(const char* shotName = nullptr) {
        EXPECT_TRUE(take("pigsoap.png", Pig_View::kSoap));
        Vec2 at;
        for (int guard = 0; guard < 120; ++guard) {
            Value d = dump();
            if (opacityOf(nodeWithFile(d["root"], "pigsoap.png")) == 254) break;
            for (Value b : nodesWithFile(d["root"], "pigsoapbubble.png"))
                if (opacityOf(b) != 255) {
                    at = centreOf(b);
                    break;
                }
            run(rubbing(at, 43));
            if (shotName && guard == 6) shot(shotName);
        }
        return at;
    }
    Vec2 rinseAllBubbles(const char* shotName = nullptr) {
        EXPECT_TRUE(take("horseshower.png", Pig_View::kShower));
        Vec2 at;
        for (int guard = 0; guard < 120; ++guard) {
            Value d = dump();
            if (opacityOf(nodeWithFile(d["root"], "horseshower.png")) == 254) break;
            for (Value b : nodesWithFile(d["root"], "pigsoapbubble.png"))
                if (opacityOf(b) != 0) {
                    at = centreOf(b) - onWindow(kSprayWork);
                    break;
                }
            run(rubbing(at, 121));
            if (shotName && guard == 8) shot(shotName);
        }
        return at;
    }
    // Plays the brush and soap stages and waits for the shower to arrive.
    void toTheRinse() {
        release(brushAllMud());
        run("wait 1.6\n");
        release(soapAllBubbles());
        run("wait 1.1\n");
    }
};

// ---- set-up

TEST_F(Pig, ProbesStandAtTheirSlotsAndTheSilhouetteCoversThePig) {
    Pig_View* scene = start();
    ASSERT_NE(scene, nullptr);
    ASSERT_EQ(scene->bubbles().size(), 116);
    // Places the game's design gives for some of them.
    struct Case {
        const ProbeSet* set;
        int i;
        Vec2 at;
    } cases[] = {{&scene->bubbles(), 1, {366.74f, 485}},   {&scene->bubbles(), 2, {395.19f, 508.46f}},
                 {&scene->bubbles(), 116, {815, 569.36f}}, {&scene->mud(), 1, {632.3f, 433.58f}},
                 {&scene->mud(), 5, {448.61f, 500.97f}},   {&scene->dirt(), 3, {481.55f, 369.19f}}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.set->slot(c.i));
        EXPECT_NEAR(c.set->probe(c.i)->getPositionX(), c.at.x, 0.01f);
        EXPECT_NEAR(c.set->probe(c.i)->getPositionY(), c.at.y, 0.01f);
    }
    float lo = 1e9f, hi = -1e9f, bottom = 1e9f, top = -1e9f;
    for (int j = 1; j <= 116; ++j) {
        const Vec2 p = scene->bubbles().probe(j)->getPosition();
        lo = std::min(lo, p.x), hi = std::max(hi, p.x), bottom = std::min(bottom, p.y), top = std::max(top, p.y);
        EXPECT_EQ(scene->bubbles().probe(j)->getOpacity(), 0);
        EXPECT_EQ(scene->pig()->getSlotAlpha(scene->bubbles().slot(j)), 0.0f);
    }
    EXPECT_NEAR(lo, 340.78f, 0.01f);
    EXPECT_NEAR(hi, 819.99f, 0.01f);
    EXPECT_NEAR(bottom, 239.4f, 0.01f);
    EXPECT_NEAR(top, 569.36f, 0.01f);
    // The pixel test sees the pig where the skeleton draws it.
    for (Vec2 on : {Vec2(556, 407), Vec2(717, 454), Vec2(632.3f, 433.58f), Vec2(470, 260)})
        EXPECT_TRUE(isOn(scene->silhouette(), on)) << pt(on);
    for (Vec2 off : {Vec2(345, 300), Vec2(560, 600), Vec2(850, 300), Vec2(560, 246)})
        EXPECT_FALSE(isOn(scene->silhouette(), off)) << pt(off);
    EXPECT_EQ(scene->stageTool(), Pig_View::kBrush);
    EXPECT_EQ(scene->tool(Pig_View::kBrush)->getNumberOfRunningActions(), 1) << "the brush pulses";
    EXPECT_EQ(scene->counter(), 1);
}

TEST_F(Pig, ATouchDuringTheGateIsNotClaimed) {
    launch("Pig_View");
    Pig_View* scene = running<Pig_View>();
    ASSERT_NE(scene, nullptr);
    yard::Sprite* brush = scene->tool(Pig_View::kBrush);
    const Vec2 home = brush->getPosition();
    run("wait 1.5\ndown " + pt(home) + "\nframes 1\nmove 500 400\nframes 1\n");
    EXPECT_EQ(scene->activeTool(), Pig_View::kNone);
    EXPECT_EQ(brush->getPosition(), home);
    EXPECT_EQ(playsOf("tap.mp3"), 0u);
    // The unclaimed touch ends after the gate: still nothing.
    run("wait 1\nup 500 400\nframes 1\n");
    EXPECT_EQ(brush->getPosition(), home);
    run("down " + pt(home) + "\nframes 1\nmove 500 400\nframes 1\n");
    EXPECT_EQ(scene->activeTool(), Pig_View::kBrush);
    EXPECT_EQ(brush->getPosition(), Vec2(500, 400));
    EXPECT_EQ(playsOf("tap.mp3"), 1u);
}

// ---- the brush

TEST_F(Pig, OffThePigsPixelsTheBrushFallsSilentButStillRubsTheMud) {
    Pig_View* scene = start();
    ASSERT_NE(scene, nullptr);
    ASSERT_TRUE(take("pigbrush.png", Pig_View::kBrush));
    EXPECT_EQ(scene->hand()->getNumberOfRunningActions(), 1) << "the hand shows where to scrub";
    run("frames 2\n");
    EXPECT_TRUE(scene->hand()->isVisible());
    // On the pig: the scrubbing loops and the pig wriggles, and the hand goes.
    const Vec2 onPig = scene->mud().probe(2)->getPosition() - kBrushWork;
    run(rubbing(onPig, 2));
    ASSERT_NE(scene->loopSoundId(), 0u);
    EXPECT_EQ(scene->pig()->playingTracks().at(0).second, "Dryer_Apply");
    EXPECT_FALSE(scene->hand()->isVisible());
    // Beside the tail, below it: the work point is off the pig, its box still over patch 4.
    const Vec2 offPig{345 - kBrushWork.x, 370 - kBrushWork.y};
    ASSERT_FALSE(isOn(scene->silhouette(), offPig + kBrushWork));
    ASSERT_TRUE(scene->mud().probe(4)->getBoundingBox().intersectsRect(
        yard::Rect(offPig.x + kBrushWork.x - 40, offPig.y + kBrushWork.y - 40, 80, 80)));
    const unsigned id = scene->loopSoundId();
    const int before = scene->mud().probe(4)->getOpacity();
    run(rubbing(offPig, 10));
    EXPECT_EQ(scene->loopSoundId(), 0u);
    bool stopped = false;
    for (const auto& c : calls("stop")) stopped = stopped || c.id == id;
    EXPECT_TRUE(stopped);
    EXPECT_EQ(scene->mud().probe(4)->getOpacity(), before - 20);
    EXPECT_EQ(scene->pig()->playingTracks().at(0).second, "Dryer_Apply") << "the pig goes on wriggling";
    // Back on the pig the sound starts again.
    run(rubbing(onPig, 1));
    EXPECT_NE(scene->loopSoundId(), 0u);
    EXPECT_EQ(playsOf("sc3_vata_stick.mp3"), 2u);

    // Leaving mid-stroke leaves no scrubbing behind.
    run("key back\nwait 0.5\n");
    ASSERT_EQ(runningClass(), "LevelScreen");
    for (const auto& e : audio->playing()) EXPECT_NE(e.file, "sc3_vata_stick.mp3");
}

TEST_F(Pig, APatchRubbedBelow20IsDoneAndStaysDone) {
    Pig_View* scene = start();
    ASSERT_NE(scene, nullptr);
    ASSERT_TRUE(take("pigbrush.png", Pig_View::kBrush));
    // Patch 2 lies apart from the others: 117 strokes leave it at 21.
    yard::Sprite* patch = scene->mud().probe(2);
    const Vec2 at = patch->getPosition() - kBrushWork;
    run(rubbing(at, 117));
    EXPECT_EQ(patch->getOpacity(), 21);
    EXPECT_NEAR(scene->pig()->getSlotAlpha("Mud_2"), 1 - 117 * 0.008f, 1e-4f);
    EXPECT_EQ(scene->counter(), 1);
    EXPECT_EQ(playsOf("object_tap_sparkle.mp3"), 0u);
    run(rubbing(at, 1));
    EXPECT_EQ(patch->getOpacity(), 0);
    EXPECT_EQ(scene->pig()->getSlotAlpha("Mud_2"), 0.0f);
    EXPECT_EQ(scene->counter(), 2);
    EXPECT_EQ(playsOf("object_tap_sparkle.mp3"), 1u);
    EXPECT_EQ(nodesWithFile(dump()["root"], "Clean.plist").size(), 1u);
    // Rubbing it on changes nothing.
    run(rubbing(at, 30));
    EXPECT_EQ(scene->counter(), 2);
    EXPECT_EQ(playsOf("object_tap_sparkle.mp3"), 1u);
    for (int k : {1, 3, 4, 5}) EXPECT_EQ(scene->mud().probe(k)->getOpacity(), 255) << k;
}

// ---- finished tools taken again

TEST_F(Pig, AFinishedBrushOrSoapTakenAgainWhileLeavingStaysWhereItIsLetGo) {
    Pig_View* scene = start();
    ASSERT_NE(scene, nullptr);
    yard::Sprite* brush = scene->tool(Pig_View::kBrush);
    yard::Sprite* soap = scene->tool(Pig_View::kSoap);

    release(brushAllMud());
    ASSERT_EQ(brush->getOpacity(), 254);
    EXPECT_EQ(scene->stageTool(), Pig_View::kSoap);
    EXPECT_EQ(scene->counter(), 0);
    run("wait 0.2\n");
    ASSERT_TRUE(take("pigbrush.png", Pig_View::kBrush)) << "caught while it leaves";
    run("move 600 150\nframes 1\n");
    release({600, 150});
    run("wait 1.4\n");
    EXPECT_NEAR(brush->getPositionX(), 600, 0.01f);
    EXPECT_NEAR(brush->getPositionY(), 150, 0.01f);
    EXPECT_EQ(brush->getNumberOfRunningActions(), 0);
    // The soap came in regardless and pulses.
    EXPECT_EQ(soap->getPositionX(), 920);
    EXPECT_EQ(soap->getNumberOfRunningActions(), 1);

    // Laid on the soap, the finished brush does not hide it.
    run("down " + pt(soap->getPosition()) + "\nframes 1\nmove " + pt(soap->getPosition()) + "\nframes 1\n");
    ASSERT_EQ(scene->activeTool(), Pig_View::kSoap);
    release(soap->getPosition());
    run("wait 0.3\n");

    release(soapAllBubbles());
    ASSERT_EQ(soap->getOpacity(), 254);
    EXPECT_EQ(scene->bubbles().countAt(255), 116);
    run("wait 0.2\n");
    ASSERT_TRUE(take("pigsoap.png", Pig_View::kSoap));
    const Vec2 letGo{250, 620};
    run("move " + pt(letGo) + "\nframes 1\n");
    release(letGo);
    run("wait 1.2\n");
    EXPECT_NEAR(soap->getPositionX(), letGo.x, 0.01f);
    EXPECT_NEAR(soap->getPositionY(), letGo.y, 0.01f);
    EXPECT_EQ(soap->getNumberOfRunningActions(), 0);

    // Worked over the pig during the rinse, the finished soap soaps nothing back.
    ASSERT_TRUE(take("horseshower.png", Pig_View::kShower));
    run(rubbing(scene->bubbles().probe(60)->getPosition() - kSprayWork, 121));
    release({700, 300});
    const int rinsed = scene->counter();
    ASSERT_GT(rinsed, 0);
    run("wait 0.5\n");
    ASSERT_TRUE(take("pigsoap.png", Pig_View::kSoap));
    run(rubbing(scene->bubbles().probe(60)->getPosition(), 50));
    EXPECT_EQ(scene->counter(), rinsed);
    EXPECT_EQ(scene->bubbles().probe(60)->getOpacity(), 0);
    release({600, 200});
}

TEST_F(Pig, TheFinishedShowerIsSentHomeAndTheCelebrationStillComes) {
    Pig_View* scene = start();
    ASSERT_NE(scene, nullptr);
    toTheRinse();
    yard::Sprite* shower = scene->tool(Pig_View::kShower);
    const Vec2 at = rinseAllBubbles();
    const double doneAt = gameTime();
    ASSERT_EQ(shower->getOpacity(), 254);
    EXPECT_EQ(scene->bubbles().countAt(0), 116);
    for (int k = 1; k <= 5; ++k) EXPECT_EQ(scene->pig()->getSlotAlpha("Dirt_" + std::to_string(k)), 0.0f);
    release(at);
    run("wait 0.5\n");
    ASSERT_TRUE(take("horseshower.png", Pig_View::kShower));
    EXPECT_TRUE(scene->showerWater()->isVisible());
    release({500, 500});
    EXPECT_FALSE(scene->showerWater()->isVisible());
    EXPECT_EQ(scene->loopSoundId(), 0u);
    EXPECT_EQ(shower->getNumberOfRunningActions(), 1) << "on its way home";
    while (gameTime() < doneAt + 1.2 + kFrame) frames(1);
    EXPECT_TRUE(scene->settingPanel()->isCelebrated());
    EXPECT_EQ(playsOf("2_menu_toggle_click.mp3"), 1u);
    run("wait 1\n");
    EXPECT_EQ(shower->getPosition(), scene->toolHome());
    EXPECT_EQ(playsOf("2_menu_toggle_click.mp3"), 1u);
}

// ---- the bees

TEST_F(Pig, ASwatLeavesTheHeldToolAloneAndTheBeeComesBackUntilTheWashIsOver) {
    Pig_View* scene = start();
    ASSERT_NE(scene, nullptr);
    run("wait 1\n");
    yard::SkeletonNode* bee = scene->bee(1);
    // Brush a while, then let go on the bee: the stroke's state is kept, the bee is swatted.
    ASSERT_TRUE(take("pigbrush.png", Pig_View::kBrush));
    run(rubbing(scene->mud().probe(2)->getPosition() - kBrushWork, 30));
    const int mudLeft = scene->mud().probe(2)->getOpacity();
    const Vec2 onBee = centreOf(nodeWithFile(dump()["root"], "Bee.json"));
    run("move " + pt(onBee) + "\nframes 1\n");
    release(onBee);
    EXPECT_EQ(playsOf("button_pressed.mp3"), 1u);
    EXPECT_EQ(scene->activeTool(), Pig_View::kNone);
    EXPECT_EQ(scene->mud().probe(2)->getOpacity(), mudLeft);
    EXPECT_EQ(scene->counter(), 1);
    EXPECT_EQ(scene->tool(Pig_View::kBrush)->getNumberOfRunningActions(), 1) << "the brush goes home";
    EXPECT_TRUE(bee->playingTracks().empty());
    run("wait 0.7\n");
    EXPECT_EQ(bee->getPosition(), Vec2(-300, 384));
    EXPECT_EQ(bee->playingTracks().at(0).second, "Idel");
    run("wait 4.5\n");
    EXPECT_TRUE(bee->isVisible());
    EXPECT_NEAR(bee->getPositionX(), 360, 60) << "back on its patrol";
    EXPECT_EQ(bee->playingTracks().at(0).second, "Tap");

    // After the rinse goal a swatted bee is gone for good.
    release(brushAllMud());
    run("wait 1.6\n");
    release(soapAllBubbles());
    run("wait 1.1\n");
    release(rinseAllBubbles());
    for (int i = 1; i <= 2; ++i) {
        yard::SkeletonNode* other = scene->bee(i);
        if (!other->isVisible()) continue;
        const yard::Rect box = other->getBoundingBox();
        run("tap " + pt({box.midX(), box.midY()}) + "\n");
        run("wait 1\n");
        EXPECT_FALSE(other->isVisible()) << "bee " << i;
        EXPECT_EQ(other->getPosition(), Vec2(-500, -500));
        EXPECT_EQ(other->getNumberOfRunningActions(), 0);
    }
    run("wait 8\n");
    for (int i = 1; i <= 2; ++i) EXPECT_FALSE(scene->bee(i)->isVisible()) << i;
}

TEST_F(Pig, HoldingAToolWhileThePigReactsMakesItGruntEvery7Seconds) {
    Pig_View* scene = start();
    ASSERT_NE(scene, nullptr);
    // Pig_expr runs at 2, 9, 16 ... s; the gate took the first.
    ASSERT_TRUE(take("pigbrush.png", Pig_View::kBrush));
    run(rubbing({470, 280}, 2));
    ASSERT_EQ(scene->pig()->getTag(), 1);
    while (gameTime() < 16.1) run("frames 10\n");
    EXPECT_EQ(playsOf("pig3.mp3") + playsOf("pig4.mp3"), 2u);
    release({470, 280});
    EXPECT_EQ(scene->pig()->getTag(), 0);
    run("wait 7\n");
    EXPECT_EQ(playsOf("pig3.mp3") + playsOf("pig4.mp3"), 2u) << "no tool held, no grunt";
}

// ---- the whole visit

TEST_F(Pig, PlaythroughFromTheLevelBoardToTheCelebration) {
    launch("LevelScreen");
    run("wait 2.5\n");
    Value board = dump();
    Value pen = nodeWithFile(board["root"], "Level_pig_mud.png");
    ASSERT_TRUE(pen) << "the level board has no pig vignette";
    run("tap " + pt(centreOf(pen)) + "\nwait 0.4\n");
    ASSERT_EQ(runningClass(), "Pig_View");
    run("wait 0.8\n");
    shot("01_gate_opening");
    run("wait 1.4\n");
    shot("02_brush_pulsing");

    // The brush: every patch the dump still shows muddy, until the brush is done.
    Value d = dump();
    ASSERT_TRUE(take("pigbrush.png", Pig_View::kBrush));
    run("move 430 350\nframes 1\n");
    shot("03_brushing_with_hand");
    release({430, 350});
    run("wait 0.6\n");
    release(brushAllMud([this](int k) {
        if (k == 2) shot("04_brushing");
    }));
    d = dump();
    for (Value m : nodesWithFile(d["root"], "pigmud")) EXPECT_EQ(opacityOf(m), 0);
    EXPECT_EQ(opacityOf(nodeWithFile(d["root"], "pigbrush.png")), 254);
    run("wait 1.6\n");
    shot("05_soap_in");

    // The soap, with a bee swatted on the way: let go on it, take the soap again.
    release(soapAllBubbles("06_soaping"));
    d = dump();
    if (opacityOf(nodeWithFile(d["root"], "pigsoap.png")) != 254) FAIL() << "the soap stage did not end";
    EXPECT_EQ(plays(d, "pig2.mp3"), 2u);
    run("wait 1.1\n");
    shot("07_soaped_shower_in");
    {
        Value now = dump();
        Value bee = nodeWithFile(now["root"], "Bee.json");
        const size_t swats = plays(now, "button_pressed.mp3");
        run("tap " + pt(centreOf(bee)) + "\nframes 1\n");
        EXPECT_EQ(plays(dump(), "button_pressed.mp3"), swats + 1);
        run("wait 0.3\n");
        shot("08_bee_swatted");
    }

    release(rinseAllBubbles("09_rinsing"));
    d = dump();
    EXPECT_EQ(opacityOf(nodeWithFile(d["root"], "horseshower.png")), 254);
    for (Value b : nodesWithFile(d["root"], "pigsoapbubble.png")) EXPECT_EQ(opacityOf(b), 0);
    run("wait 0.5\n");
    shot("10_shower_leaving");
    run("wait 1\n");
    d = dump();
    EXPECT_NEAR(nodeWithFile(d["root"], "horseshower.png")["x"].number(), 1400.86, 0.01) << "the shower has left";
    EXPECT_TRUE(nodeWithFile(d["root"], "FullScreen.plist"));
    EXPECT_EQ(plays(d, "2_menu_toggle_click.mp3"), 1u);
    EXPECT_TRUE(running<Pig_View>()->settingPanel()->isCelebrated());
    run("wait 1\n");
    shot("11_celebration_panel_open");
}

TEST_F(Pig, TheWideLayoutPlaysThroughWithTheToolsAtTheRightEdge) {
    launch("Pig_View", yard::Size(1280, 720));
    Pig_View* scene = running<Pig_View>();
    ASSERT_NE(scene, nullptr);
    ASSERT_EQ(scene->getScaleX(), 0.75f);
    run("wait 2.2\n");
    shot("wide_01_brush_pulsing");
    // The tools rest iphonPos further right, and so come home there.
    EXPECT_EQ(scene->tool(Pig_View::kBrush)->getPositionX(), 900 + 167);
    release(brushAllMud([this](int k) {
        if (k == 3) shot("wide_02_brushing");
    }));
    EXPECT_EQ(scene->tool(Pig_View::kBrush)->getOpacity(), 254);
    run("wait 1.6\n");
    EXPECT_EQ(scene->tool(Pig_View::kSoap)->getPositionX(), 920 + 167);
    release(soapAllBubbles("wide_03_soaping"));
    EXPECT_EQ(scene->tool(Pig_View::kSoap)->getOpacity(), 254);
    run("wait 1.1\n");
    EXPECT_EQ(scene->tool(Pig_View::kShower)->getPositionX(), 930 + 167);
    release(rinseAllBubbles("wide_04_rinsing"));
    EXPECT_EQ(scene->tool(Pig_View::kShower)->getOpacity(), 254);
    run("wait 1.3\n");
    EXPECT_TRUE(scene->settingPanel()->isCelebrated());
    shot("wide_05_celebration");
}

}  // namespace
}  // namespace game::test
