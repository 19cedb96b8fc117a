// The horse chain in this process, on the real pack: the leaves into the dustbin,
// the brush, sponge, shower and comb stages, the hoof close-up pushed over the horse
// scene with its three wiped phases, and the celebration back in the yard. Input goes
// through the runner's script lines; the drags are planned from the state dump.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "kit/Setting_panel.h"
#include "kit/ToolStage.h"
#include "kit/mHelper.h"
#include "particle/ParticleSystem.h"
#include "playthrough.h"
#include "scene/Director.h"
#include "scene/RenderTexture.h"
#include "scene/Sprite.h"
#include "scenes/Horse_Clining.h"
#include "scenes/Horse_Zoom.h"
#include "skeleton/SkeletonNode.h"

namespace game::test {
namespace {

using yard::Vec2;

// A node's position ("x", "y": the layer's space, the window's at 1024 × 768).
Vec2 positionOf(Value node) { return {float(node["x"].number()), float(node["y"].number())}; }

// Moves of a held finger around a point, one frame each, a unit to and fro.
std::string scrub(Vec2 at, int moves) {
    std::string s;
    for (int i = 0; i < moves; ++i) s += "move " + pt(at + Vec2(i % 2 ? 1.0f : 0.0f, 0)) + "\nframes 1\n";
    return s;
}

class Horse : public Playthrough {
protected:
    void SetUp() override {
        Playthrough::SetUp();
        setShotFolder("horse_shots");
    }

    // Straight into the yard, past the gate.
    Horse_Clining* openYard() {
        launch("Horse_Clining");
        run("wait 2.1\n");
        return running<Horse_Clining>();
    }
    Value nodeOf(Value d, const char* file, size_t index = 0) {
        std::vector<Value> all = nodesWithFile(d["root"], file);
        return index < all.size() ? all[index] : Value();
    }

    // Each leaf from where the dump shows it to the dustbin's mouth.
    void binLeaves(int count) {
        Value d = dump();
        Value bin = nodeOf(d, "horsedustbinback.png");
        const Vec2 mouth{centreOf(bin).x, float(bin["world"].at(1).number() + bin["world"].at(3).number())};
        std::vector<Value> leaves = nodesWithFile(d["root"], "Horse_lefdirt1.png");
        ASSERT_EQ(leaves.size(), 8u);
        for (int i = 0; i < count; ++i) run("drag " + pt(centreOf(leaves[size_t(i)])) + " " + pt(mouth) + " 8\n");
    }
    // A tool held at the middle of its box; returns where its box centre lies from
    // the finger.
    Vec2 holdTool(const char* file) {
        Value tool = nodeOf(dump(), file);
        const Vec2 grip = centreOf(tool);
        run("down " + pt(grip) + "\nframes 1\n");
        return grip - positionOf(tool);
    }
    // Scrubs the brush over the middle of the horse until the mud is gone.
    void playBrush() {
        const Vec2 body = centreOf(nodeOf(dump(), "Dumy_horse.png"));
        holdTool("horsebrush.png");
        std::string s;
        for (int i = 0; i < 340; ++i) s += "move " + pt(body + Vec2(i % 2 ? 40.0f : -40.0f, 0)) + "\nframes 1\n";
        run(s + "up " + pt(body) + "\nframes 1\n");
    }
    // Plays a bubble stage: the tool's working box is put on the first bubble still to
    // do, again and again, until the tool is finished. `target` is the opacity a done
    // bubble has; `offset` where the working box lies from the finger. Calls `check`
    // after each bubble.
    template <class Check>
    void playBubbles(const char* toolFile, uint8_t target, Vec2 offset, int movesEach, Check check) {
        for (int rounds = 0; rounds < 200; ++rounds) {
            Value d = dump();
            if (nodeOf(d, toolFile)["opacity"].number() == 254) return;
            Value next;
            for (Value p : nodesWithFile(d["root"], "horsespongebubble.png"))
                if (p["opacity"].number() != target) {
                    next = p;
                    break;
                }
            ASSERT_TRUE(next) << "every bubble done and the stage still open";
            run(scrub(centreOf(next) - offset, movesEach));
            check();
        }
        FAIL() << "the stage did not end";
    }
    void playSponge(const std::function<void()>& check = [] {}) {
        const Vec2 offset = holdTool("horsespong.png");
        playBubbles("horsespong.png", 255, offset, 26, check);
        run("up " + pt(touchPointNow()) + "\nframes 1\n");
    }
    void playShower(const std::function<void()>& check = [] {}) {
        holdTool("horseshower.png");
        // Where the spray lands from the finger, read back after one move.
        run("move 600 400\nframes 1\n");
        const Vec2 spray = positionOf(nodeOf(dump(), "horsespong.png", 1)) - Vec2(600, 400);
        playBubbles("horseshower.png", 0, spray, 49, check);
        run("up " + pt(touchPointNow()) + "\nframes 1\n");
    }
    // Combs one dirt probe until it is clean; the finger stays down.
    void combClean(const char* probeFile, Vec2 offset) {
        for (int rounds = 0; rounds < 5; ++rounds) {
            Value probe = nodeOf(dump(), probeFile);
            if (probe["opacity"].number() == 0) return;
            run(scrub(centreOf(probe) - offset, 120));
        }
        FAIL() << probeFile << " is still dirty";
    }
    int looping(const std::string& file) const {
        int n = 0;
        for (const auto& e : audio->playing()) n += e.file == file && e.loop;
        return n;
    }
    Vec2 touchPointNow() { return running<Horse_Clining>() ? running<Horse_Clining>()->touchPoint() : Vec2(); }

    // Wipes the close-up's phase with the tool until it is finished; the finger
    // stays down. `offset` is where the stamp lands from the finger.
    // With `rounds` given, it stops after that many strokes, finished or not.
    void wipePhase(Vec2 offset, int rounds = -1) {
        const bool toTheEnd = rounds < 0;
        for (int r = 0; r < (toTheEnd ? 120 : rounds); ++r) {
            Value d = dump();
            Horse_Zoom* zoom = running<Horse_Zoom>();
            ASSERT_NE(zoom, nullptr);
            if (zoom->tool(zoom->activeTool()) && zoom->tool(zoom->activeTool())->getOpacity() == 254) return;
            Value next;
            for (Value p : nodesWithFile(d["root"], "Brush_1.png"))
                if (p["z"].number() == -1 && p["tag"].number() != 1) {
                    next = p;
                    break;
                }
            ASSERT_TRUE(next);
            // Twice at the same point: the second move has no length and stamps once,
            // right there.
            const Vec2 at = positionOf(next) - offset;
            run("move " + pt(at) + "\nframes 1\nmove " + pt(at) + "\nframes 1\n");
        }
        if (toTheEnd) FAIL() << "the phase did not end";
    }
    // Frames until the tool has slid in (its x at `x`).
    void waitForTool(const char* file, float x) {
        for (int i = 0; i < 400; ++i) {
            if (std::fabs(positionOf(nodeOf(dump(), file)).x - x) < 0.01f) return;
            frames(3);
        }
        FAIL() << file << " never came to x " << x;
    }
};

// ---- the tool stages' probes

TEST_F(Horse, ARubFinishesEveryProbeItCompletesInOneCall) {
    launch("Horse_Clining");
    yard::SkeletonNode* horse = running<Horse_Clining>()->horse();
    // Three probes under one box, two of them one step from done, one far off.
    ProbeSet set;
    set.setCharacter(horse);
    std::vector<yard::Sprite*> probes;
    for (int j = 1; j <= 3; ++j) {
        yard::Sprite* p = yard::Sprite::create("horsespongebubble.png");
        p->setPosition(100, 100);
        p->setOpacity(j == 3 ? 0 : 245);
        set.add(p, "Bubble_" + std::to_string(j));
        mHelper::SetOpacityItem(horse, set.slot(j), 0.5f);
    }
    const Rub soaping{255, 10, 0.05f, 5};
    std::vector<int> done;
    EXPECT_EQ(set.rub(set.probe(1)->getBoundingBox(), soaping, [&](int i) { done.push_back(i); }), 2);
    EXPECT_EQ(done, (std::vector<int>{1, 2}));
    EXPECT_EQ(set.probe(1)->getOpacity(), 255);
    EXPECT_EQ(horse->getSlotAlpha("Bubble_1"), 1.0f) << "a done bubble shows";
    EXPECT_EQ(set.probe(3)->getOpacity(), 10);
    EXPECT_NEAR(horse->getSlotAlpha("Bubble_3"), 0.55f, 1e-6f);
    // Done probes are not worked again; a box elsewhere works nothing.
    EXPECT_EQ(set.rub(set.probe(1)->getBoundingBox(), soaping), 0);
    EXPECT_EQ(set.probe(3)->getOpacity(), 20);
    EXPECT_EQ(set.rub(yard::Rect(600, 600, 10, 10), soaping), 0);
    EXPECT_EQ(set.probe(3)->getOpacity(), 20);
    // Cleaning, first probe only: slot alpha stays within 0..1.
    const Rub rinse{0, 200, 2.0f, 15, true};
    EXPECT_EQ(set.rub(set.probe(1)->getBoundingBox(), rinse), 0);
    EXPECT_EQ(set.probe(1)->getOpacity(), 55);
    EXPECT_EQ(set.probe(2)->getOpacity(), 255) << "first only";
    EXPECT_EQ(horse->getSlotAlpha("Bubble_1"), 0.0f);
}

TEST_F(Horse, TheBubbleProbesStandWhereTheSkeletonDrawsItsBubbles) {
    Horse_Clining* scene = openYard();
    ASSERT_NE(scene, nullptr);
    ASSERT_EQ(scene->bubbles().size(), 124);
    // The four placed by hand in the horse's description.
    struct Case {
        int j;
        Vec2 at;
    } cases[] = {{1, {425.14f, 358.67f}}, {2, {444.11f, 387.13f}}, {65, {256.42f, 367.16f}}, {124, {286.37f, 427.56f}}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.j);
        EXPECT_NEAR(scene->bubbles().probe(c.j)->getPositionX(), c.at.x, 0.01f);
        EXPECT_NEAR(scene->bubbles().probe(c.j)->getPositionY(), c.at.y, 0.01f);
    }
    // Every probe on the horse's silhouette, inside the body's span, bubble hidden.
    for (int j = 1; j <= 124; ++j) {
        yard::Sprite* p = scene->bubbles().probe(j);
        EXPECT_TRUE(isOn(scene->silhouette(), p->getPosition())) << "bubble " << j;
        EXPECT_GE(p->getPositionX(), 230.96f);
        EXPECT_LE(p->getPositionX(), 645.28f);
        EXPECT_GE(p->getPositionY(), 179.47f);
        EXPECT_LE(p->getPositionY(), 665.67f);
        EXPECT_EQ(scene->horse()->getSlotAlpha(scene->bubbles().slot(j)), 0.0f);
        EXPECT_EQ(p->getOpacity(), 0);
    }
    // The silhouette does not reach the dustbin or the sky.
    EXPECT_FALSE(isOn(scene->silhouette(), {922.82f, 201.8f}));
    EXPECT_FALSE(isOn(scene->silhouette(), {150, 700}));
}

// ---- leaves

TEST_F(Horse, TheGateRefusesTouchesAndALeafLetGoAwayFromTheBinGoesBack) {
    launch("Horse_Clining");
    Horse_Clining* scene = running<Horse_Clining>();
    ASSERT_NE(scene, nullptr);
    const Vec2 leaf3 = scene->leaf(3)->getPosition();
    // During the gate the touch is not claimed: its move and lift never arrive.
    run("wait 1.0\ndown " + pt(leaf3) + "\nframes 1\nmove 700 600\nframes 1\nup 700 600\nframes 1\n");
    EXPECT_EQ(scene->selectedLeaf(), 0);
    EXPECT_FALSE(scene->leaf(3)->isVisible());
    EXPECT_EQ(scene->leaf(3)->getPosition(), leaf3);
    EXPECT_EQ(scene->horse()->getSlotAlpha("Leaf_3"), 1.0f);
    EXPECT_EQ(playsOf("tap.mp3"), 0u);

    run("wait 1.1\n");
    const size_t handActions = scene->hand()->getNumberOfRunningActions();
    EXPECT_EQ(handActions, 2u) << "the leaf hint runs";
    run("down " + pt(leaf3) + "\nframes 1\nmove 700 600\nframes 1\n");
    EXPECT_EQ(scene->selectedLeaf(), 3);
    EXPECT_TRUE(scene->leaf(3)->isVisible());
    EXPECT_EQ(scene->horse()->getSlotAlpha("Leaf_3"), 0.0f);
    EXPECT_TRUE(scene->binRing()->isVisible());
    EXPECT_FALSE(scene->hand()->isVisible());
    run("up 700 600\nframes 1\n");
    EXPECT_EQ(scene->selectedLeaf(), 0);
    EXPECT_FALSE(scene->leaf(3)->isVisible());
    EXPECT_EQ(scene->leaf(3)->getPosition(), leaf3);
    EXPECT_EQ(scene->horse()->getSlotAlpha("Leaf_3"), 1.0f);
    EXPECT_FALSE(scene->binRing()->isVisible());
    EXPECT_EQ(scene->leafCounter(), 0);
    // The hint is not started again.
    run("wait 2\n");
    EXPECT_EQ(scene->hand()->getNumberOfRunningActions(), 0u);
    EXPECT_FALSE(scene->hand()->isVisible());
}

TEST_F(Horse, ABinnedLeafStaysAndTheEighthStartsTheBrushAfter1_2Seconds) {
    Horse_Clining* scene = openYard();
    ASSERT_NE(scene, nullptr);
    binLeaves(1);
    EXPECT_EQ(scene->leafCounter(), 1);
    EXPECT_EQ(scene->leaf(1)->getTag(), 1);
    EXPECT_EQ(scene->leaf(1)->getLocalZOrder(), 2);
    run("wait 0.5\n");
    // Where it lies now, in the bin, it is not taken again.
    run("down " + pt(scene->leaf(1)->getPosition()) + "\nframes 1\n");
    EXPECT_EQ(scene->selectedLeaf(), 0);
    run("up " + pt(scene->leaf(1)->getPosition()) + "\nframes 1\n");

    const Vec2 brushStart = scene->tool(Horse_Clining::kBrush)->getPosition();
    ASSERT_NO_FATAL_FAILURE(binLeaves(8));  // the first is refused, the other seven go in
    const double eighthAt = gameTime();
    EXPECT_EQ(scene->leafCounter(), 0) << "counted from 0 again";
    EXPECT_EQ(scene->stageTool(), Horse_Clining::kBrush);
    EXPECT_EQ(plays(dump(), "Horse.mp3"), 1u);
    EXPECT_EQ(scene->horse()->playingTracks().at(0).second, "Tap");
    while (gameTime() < eighthAt + 1.2 - 1e-9) {
        frames(1);
        if (gameTime() < eighthAt + 1.2 - 1e-9) {
            ASSERT_EQ(scene->tool(Horse_Clining::kBrush)->getPosition(), brushStart);
        }
    }
    frames(1);
    EXPECT_LT(scene->tool(Horse_Clining::kBrush)->getPositionX(), brushStart.x);
    run("wait 1.1\n");
    EXPECT_NEAR(scene->tool(Horse_Clining::kBrush)->getPositionX(), 900.86f, 1e-3f);
    EXPECT_NEAR(scene->binBack()->getPositionX(), 1300, 1e-3f);
    EXPECT_FALSE(scene->hand()->isVisible()) << "no hint until a tool is taken";
    // The pulse: down to 0.85 of the window scale and back every 0.4 s.
    float low = 1, high = 0;
    for (int i = 0; i < 24; ++i) {
        frames(1);
        low = std::min(low, scene->tool(Horse_Clining::kBrush)->getScaleX());
        high = std::max(high, scene->tool(Horse_Clining::kBrush)->getScaleX());
    }
    EXPECT_NEAR(low, 0.85f, 0.01f);
    EXPECT_NEAR(high, 1.0f, 0.01f);
    // Taking the tool ends the pulse at the window scale.
    run("down " + pt(scene->tool(Horse_Clining::kBrush)->getPosition() - Vec2(60, 0)) + "\nframes 1\n");
    EXPECT_EQ(scene->activeTool(), Horse_Clining::kBrush);
    EXPECT_EQ(scene->tool(Horse_Clining::kBrush)->getScaleX(), 1.0f);
    EXPECT_EQ(scene->tool(Horse_Clining::kBrush)->getNumberOfRunningActions(), 0u);
    EXPECT_EQ(scene->handState(), 2);
    run("up 700 700\nframes 1\n");
}

// ---- the four tools, one after the other

TEST_F(Horse, TheToolStagesCountEachProbeOnceAndEndAtTheirGoals) {
    Horse_Clining* scene = openYard();
    ASSERT_NE(scene, nullptr);
    ASSERT_NO_FATAL_FAILURE(binLeaves(8));
    run("wait 2.3\n");
    yard::SkeletonNode* horse = scene->horse();

    // Brush: the sound loops on the horse and stops off it; back on, the sound comes
    // again while the animation plays on.
    const Vec2 body = scene->silhouette()->getPosition();
    holdTool("horsebrush.png");
    EXPECT_EQ(scene->activeTool(), Horse_Clining::kBrush);
    EXPECT_TRUE(scene->hand()->isVisible()) << "the tool hint";
    run(scrub(body, 10));
    EXPECT_EQ(looping("tomato.mp3"), 1);
    EXPECT_EQ(horse->playingTracks().at(0).second, "Dryer_Apply");
    EXPECT_FALSE(scene->hand()->isVisible());
    run(scrub({900, 700}, 5));
    EXPECT_FALSE(scene->loopSound().playing());
    EXPECT_EQ(looping("tomato.mp3"), 0);
    const float time = horse->state().trackTime(0);
    run(scrub(body, 5));
    EXPECT_TRUE(scene->loopSound().playing());
    EXPECT_EQ(playsOf("tomato.mp3"), 2u);
    EXPECT_GT(horse->state().trackTime(0), time) << "the animation was not started again";
    EXPECT_NEAR(scene->scrubLevel(), 1.0f - 15 * 0.003f, 1e-4f);
    run(scrub(body, 318));
    EXPECT_GT(scene->scrubLevel(), 0.0f);
    EXPECT_EQ(scene->stageTool(), Horse_Clining::kBrush);
    run(scrub(body, 1));  // the 334th move on the horse
    EXPECT_EQ(scene->scrubLevel(), 0.0f);
    EXPECT_EQ(scene->tool(Horse_Clining::kBrush)->getOpacity(), 254);
    EXPECT_EQ(scene->stageTool(), Horse_Clining::kSponge);
    EXPECT_EQ(horse->getSlotAlpha("Scrub_Dirt"), 0.0f);
    EXPECT_EQ(scene->activeTool(), 0);
    EXPECT_FALSE(scene->loopSound().playing());
    run("up " + pt(body) + "\nwait 1.2\n");

    // Sponge: the counter is one more than the bubbles soaped, whatever is rubbed twice.
    auto soapedOnce = [&] {
        if (scene->stageTool() != Horse_Clining::kSponge) return;
        EXPECT_EQ(scene->bubbleCounter(), 1 + scene->bubbles().countAt(255));
    };
    playSponge(soapedOnce);
    EXPECT_EQ(scene->stageTool(), Horse_Clining::kShower);
    EXPECT_EQ(scene->bubbleCounter(), 0);
    EXPECT_EQ(scene->bubbles().countAt(255), 124) << "all shown when 119 were soaped";
    for (int j = 1; j <= 124; ++j) ASSERT_EQ(horse->getSlotAlpha(scene->bubbles().slot(j)), 1.0f) << j;
    run("wait 1.3\n");

    // Shower: the counter is the bubbles rinsed.
    auto rinsedOnce = [&] {
        if (scene->stageTool() != Horse_Clining::kShower) return;
        EXPECT_EQ(scene->bubbleCounter(), scene->bubbles().countAt(0));
    };
    playShower(rinsedOnce);
    EXPECT_EQ(scene->tool(Horse_Clining::kShower)->getOpacity(), 254);
    EXPECT_EQ(scene->stageTool(), Horse_Clining::kComb);
    EXPECT_EQ(scene->bubbles().countAt(0), 124);
    for (int j = 1; j <= 124; ++j) ASSERT_EQ(horse->getSlotAlpha(scene->bubbles().slot(j)), 0.0f) << j;
    EXPECT_EQ(horse->getSlotAlpha("Sponge_Dirt"), 0.0f);
    run("wait 1.3\n");

    // Comb: the mane alone leaves the stage open, and the next button waits for the
    // comb to be put back.
    const Vec2 comb = holdTool("horsecomb.png");
    ASSERT_NO_FATAL_FAILURE(combClean("horsecumbhairdirt.png", comb));
    EXPECT_EQ(horse->getSlotAlpha("Hair_Face"), 0.0f);
    EXPECT_NE(scene->tool(Horse_Clining::kComb)->getOpacity(), 254);
    EXPECT_GT(scene->tailDirt()->getOpacity(), 0);
    run("up " + pt(scene->touchPoint()) + "\nwait 2\n");
    EXPECT_EQ(scene->nextButton()->getScaleX(), 0.0f) << "no next button with the tail dirty";
    const Vec2 comb2 = holdTool("horsecomb.png");
    ASSERT_NO_FATAL_FAILURE(combClean("horsecumbtaildirt.png", comb2));
    EXPECT_EQ(scene->tool(Horse_Clining::kComb)->getOpacity(), 254);
    EXPECT_EQ(horse->playingTracks().at(0).second, "Dance");
    run("wait 2\n");
    EXPECT_EQ(scene->nextButton()->getScaleX(), 0.0f) << "still held";
    run("up " + pt(scene->touchPoint()) + "\nwait 2\n");
    EXPECT_GT(scene->nextButton()->getScaleX(), 0.5f);

    // Two quick taps on the next button push one close-up.
    run("wait 0.1\ntap 960 710\ntap 960 710\nwait 0.5\n");
    ASSERT_EQ(yard::Director::shared().sceneStack().size(), 2u);
    EXPECT_EQ(runningClass(), "Horse_Zoom");
}

// ---- the hoof close-up

TEST_F(Horse, TheCloseUpCountsEachProbeOncePerPhaseAndStampsAStillMoveOnce) {
    launch("Horse_Zoom");
    Horse_Zoom* zoom = running<Horse_Zoom>();
    ASSERT_NE(zoom, nullptr);
    yard::RenderTexture& surface = *zoom->surface();
    // The mud lies in the surface; (815, 400) is on the right hoof and on the brush.
    ASSERT_EQ(surface.readPixel(815, 400).a, 255);
    ASSERT_EQ(surface.readPixel(755, 400).a, 255);
    run("down 815 400\nframes 1\nmove 815 400\nframes 1\n");
    EXPECT_EQ(zoom->activeTool(), Horse_Zoom::kBrush);
    EXPECT_LT(surface.readPixel(815, 400).a, 16) << "one stamp where the finger is (its soft dab leaves a trace)";
    EXPECT_EQ(surface.readPixel(755, 400).a, 255) << "and nowhere else";
    EXPECT_EQ(zoom->eraser()->getPosition(), Vec2(815, 400));

    auto countedOnce = [&] {
        int tagged = 0;
        for (int i = 1; i <= 50; ++i) tagged += zoom->probe(i)->getTag() == 1;
        return tagged;
    };
    // The same spot again and again counts once.
    const int before = zoom->wipeCounter();
    run(scrub({815, 400}, 20));
    EXPECT_EQ(zoom->wipeCounter(), countedOnce());
    EXPECT_LE(zoom->wipeCounter(), before + 2);

    ASSERT_NO_FATAL_FAILURE(wipePhase({0, 0}));
    EXPECT_EQ(countedOnce(), 45) << "45 of 50 end the phase";
    EXPECT_EQ(zoom->tool(Horse_Zoom::kBrush)->getOpacity(), 254);
    EXPECT_EQ(surface.readPixel(755, 400).a, 0) << "the surface is emptied";
    EXPECT_FALSE(zoom->loopSound().playing());

    // The file stays away while the finished brush is held.
    run("wait 1.5\n");
    EXPECT_NEAR(zoom->tool(Horse_Zoom::kFile)->getPositionX(), 1360.86f, 1e-3f);
    EXPECT_EQ(zoom->phase(), 1);
    // Let go, it goes home and then away; on its way it cannot be taken again.
    run("up " + pt(zoom->touchPoint()) + "\nframes 1\n");
    run("down " + pt(zoom->tool(Horse_Zoom::kBrush)->getPosition()) + "\nframes 1\n");
    EXPECT_EQ(zoom->activeTool(), 0);
    run("up 1000 700\nwait 2\n");
    EXPECT_EQ(zoom->phase(), 2);
    EXPECT_EQ(zoom->wipeCounter(), 0);
    EXPECT_EQ(countedOnce(), 0);
    EXPECT_EQ(surface.readPixel(755, 400).a, 255) << "the file dirt lies in the surface";
    EXPECT_NEAR(zoom->tool(Horse_Zoom::kFile)->getPositionX(), 960.86f, 1e-3f);

    // Back leads to the level board.
    run("key back\nframes 2\n");
    EXPECT_EQ(runningClass(), "LevelScreen");
    EXPECT_EQ(yard::Director::shared().sceneStack().size(), 1u);
}

// Back with the finger still down: the brush in the yard, the brush on a hoof.
struct ToolAtWork {
    const char* what;  // the scene
};
void PrintTo(const ToolAtWork& c, std::ostream* out) { *out << c.what; }
const ToolAtWork kToolsAtWork[] = {{"Horse_Clining"}, {"Horse_Zoom"}};
using HorseToolsAtWork = Cases<Horse, ToolAtWork>;

TEST_P(HorseToolsAtWork, LeavingWithAToolAtWorkLeavesNoLoopingSoundBehind) {
    const std::string scene = GetParam().what;
    launch(scene);
    if (scene == "Horse_Clining") {
        run("wait 2.1\n");
        binLeaves(8);
        run("wait 2.3\n");
        holdTool("horsebrush.png");
        run(scrub(running<Horse_Clining>()->silhouette()->getPosition(), 4));
    } else {
        run("down 815 400\nframes 1\n" + scrub({815, 400}, 4));
    }
    ASSERT_EQ(looping("tomato.mp3"), 1);
    run("key back\nframes 2\n");
    ASSERT_EQ(runningClass(), "LevelScreen");
    EXPECT_EQ(looping("tomato.mp3"), 0);
}

INSTANTIATE_TEST_SUITE_P(Scenes, HorseToolsAtWork, ::testing::ValuesIn(kToolsAtWork), ByWhat());

// ---- the whole chain, read from the dumps

TEST_F(Horse, PlaythroughFromTheLevelBoardThroughTheCloseUpToTheCelebration) {
    launch("LevelScreen");
    run("wait 2.5\n");
    ASSERT_NO_FATAL_FAILURE(enterVignette("Horse_Clining"));
    Horse_Clining* yardScene = running<Horse_Clining>();
    run("wait 1.0\n");
    shot("01_gate");
    run("wait 1.5\n");
    shot("02_leaves");

    ASSERT_NO_FATAL_FAILURE(binLeaves(8));
    Value d = dump();
    for (Value leaf : nodesWithFile(d["root"], "Horse_lefdirt1.png")) EXPECT_EQ(leaf["tag"].number(), 1);
    for (int i = 1; i <= 8; ++i)
        EXPECT_EQ(nodeWithFile(d["root"], "Horse.json")["slots"]["Leaf_" + std::to_string(i)].number(), 0);
    run("wait 2.3\n");
    shot("03_brush_in");

    playBrush();
    d = dump();
    EXPECT_EQ(nodeOf(d, "horsebrush.png")["opacity"].number(), 254);
    EXPECT_EQ(nodeWithFile(d["root"], "Horse.json")["slots"]["Scrub_Dirt"].number(), 0);
    run("wait 1.2\n");
    shot("04_sponge_in");
    bool soapShot = false;
    playSponge([&] {
        if (!soapShot && running<Horse_Clining>()->bubbles().countAt(255) > 50) {
            shot("05_soaping");
            soapShot = true;
        }
    });
    d = dump();
    EXPECT_EQ(nodeOf(d, "horsespong.png")["opacity"].number(), 254);
    for (Value p : nodesWithFile(d["root"], "horsespongebubble.png")) EXPECT_EQ(p["opacity"].number(), 255);
    run("wait 1.3\n");
    shot("06_soaped_shower_in");
    bool rinseShot = false;
    playShower([&] {
        if (!rinseShot && running<Horse_Clining>()->bubbles().countAt(0) > 50) {
            shot("07_rinsing");
            rinseShot = true;
        }
    });
    d = dump();
    EXPECT_EQ(nodeOf(d, "horseshower.png")["opacity"].number(), 254);
    for (Value p : nodesWithFile(d["root"], "horsespongebubble.png")) EXPECT_EQ(p["opacity"].number(), 0);
    run("wait 1.3\n");
    shot("08_comb_in");
    const Vec2 comb = holdTool("horsecomb.png");
    ASSERT_NO_FATAL_FAILURE(combClean("horsecumbhairdirt.png", comb));
    shot("09_mane_combed");
    ASSERT_NO_FATAL_FAILURE(combClean("horsecumbtaildirt.png", comb));
    EXPECT_EQ(nodeOf(dump(), "horsecomb.png")["opacity"].number(), 254);
    run("up " + pt(touchPointNow()) + "\nwait 2.5\n");
    shot("10_next_button");
    d = dump();
    EXPECT_GT(nodeOf(d, "View_Next.png")["scaleX"].number(), 0.5);

    run("tap 960 710\nwait 0.6\n");
    d = dump();
    ASSERT_EQ(d["scene"].string(), "Horse_Zoom");
    ASSERT_EQ(d["stack"].size(), 2u);
    EXPECT_EQ(d["stack"].at(0).string(), "Horse_Clining");
    EXPECT_TRUE(yardScene->isPaused());
    shot("11_closeup_mud");

    const struct {
        const char* file;
        Vec2 offset;
        float restX;
    } phases[] = {{"horsebrush.png", {0, 0}, 960.86f},
                  {"phase2toolnailfile.png", {-45, -50}, 960.86f},
                  {"phase2tooloil.png", {-70, -60}, 960.86f}};
    int n = 0;
    for (const auto& phase : phases) {
        ++n;
        ASSERT_NO_FATAL_FAILURE(waitForTool(phase.file, phase.restX));
        holdTool(phase.file);
        ASSERT_NO_FATAL_FAILURE(wipePhase(phase.offset, 8));
        shot("1" + std::to_string(n + 1) + "_closeup_phase_" + std::to_string(n));
        ASSERT_NO_FATAL_FAILURE(wipePhase(phase.offset));
        // (the oil bottle shows "phase2tooloiluse.png" while held)
        const std::string held(phase.file, std::string(phase.file).size() - 4);
        EXPECT_EQ(nodeOf(dump(), held.c_str())["opacity"].number(), 254);
        EXPECT_FALSE(yardScene->settingPanel()->isCelebrated()) << "no celebration under the close-up";
        run("up " + pt(running<Horse_Zoom>()->touchPoint()) + "\nframes 1\n");
    }
    // The oil leaves in t + 1 s, then the close-up pops itself.
    run("wait 1.2\n");
    d = dump();
    ASSERT_EQ(d["scene"].string(), "Horse_Clining");
    EXPECT_EQ(d["stack"].size(), 1u);
    EXPECT_FALSE(yardScene->settingPanel()->isCelebrated()) << "not before 0.25 s back";
    run("wait 0.3\n");
    d = dump();
    EXPECT_TRUE(nodeWithFile(d["root"], "FullScreen.plist"));
    EXPECT_TRUE(yardScene->settingPanel()->isCelebrated());
    EXPECT_EQ(plays(d, "2_menu_toggle_click.mp3"), 1u);
    run("wait 1\n");
    shot("15_celebration");
}

}  // namespace
}  // namespace game::test
