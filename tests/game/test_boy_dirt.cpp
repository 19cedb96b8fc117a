// The muddy boy's puddles in this process, on the real pack: the way from the level
// board to the celebration, and what a tap does while the boy walks or lands, up in
// the sky, on overlapping puddles and on the wide layout. Input goes through the
// headless runner's script lines; what the child sees is read from the state dump,
// the rest from the scene object.
#include <gtest/gtest.h>

#include <cmath>
#include <optional>
#include <string>
#include <vector>

#include "kit/Setting_panel.h"
#include "kit/SlidingLayer.h"
#include "playthrough.h"
#include "scene/Sprite.h"
#include "scenes/Boy_Dirt.h"
#include "skeleton/SkeletonNode.h"
#include "ui/ProgressBar.h"

namespace game::test {
namespace {

const char* const kMudSlots[] = {"Mud_Dirt", "Shoes_Dirt_Left", "Shoes_Dirt_Right"};

// The puddles as the dump shows them, puddle 1 first (they are drawn in index order).
std::vector<Value> puddlesIn(Value dump) {
    std::vector<Value> found;
    for (Value node : nodesWithFile(dump["root"], "mud"))
        if (node["file"].string().substr(0, 9) != "mudsplash") found.push_back(node);
    return found;
}

bool shown(Value node) { return node["visible"].boolean() && node["scaleX"].number() > 0; }

Value progressIn(Value dump) {
    std::vector<Value> found;
    collectNodes(dump["root"], "Cow_progressbar2.png", found);
    for (Value node : found)
        if (node["kind"].string() == "ProgressBar") return node;
    return Value();
}

class BoyDirt : public Playthrough {
protected:
    void SetUp() override {
        Playthrough::SetUp();
        setShotFolder("boy_dirt_shots");
    }

    Boy_Dirt* start(yard::Size size = yard::Size(1024, 768)) {
        launch("Boy_Dirt", size);
        Boy_Dirt* scene = running<Boy_Dirt>();
        if (scene) waitUntilStill(scene);
        return scene;
    }
    // Until the gate is open and the boy stands idle in a still yard.
    void waitUntilStill(Boy_Dirt* scene) {
        for (int i = 0; i < 900; ++i) {
            if (!scene->isGateOpening() && !scene->container()->isBusy() &&
                scene->boy()->getNumberOfRunningActions() == 0 && scene->boy()->playingTracks().size() == 1 &&
                scene->boy()->playingTracks().front().second.rfind("Idle", 0) == 0)
                return;
            frames(1);
        }
        ADD_FAILURE() << "the boy did not come to rest within 15 s";
    }
    // Where the child sees puddle i (window design units).
    yard::Vec2 onScreen(int i) { return centreOf(puddlesIn(dump()).at(size_t(i - 1))); }
};

// ---- the whole visit

struct Layout {
    const char* name;
    yard::Size window;
};
void PrintTo(const Layout& c, std::ostream* out) { *out << c.name; }

class BoyDirtPlaythrough : public BoyDirt, public ::testing::WithParamInterface<Layout> {};

TEST_P(BoyDirtPlaythrough, FromTheLevelBoardTenBurstsToTheCelebration) {
    setShotFolder(std::string("boy_dirt_shots/") + GetParam().name);
    launch("LevelScreen", GetParam().window);
    run("wait 2.5\n");
    // The muddy boy's puddle is the vignette's tap target.
    ASSERT_NO_FATAL_FAILURE(enterVignette("Boy_Dirt"));
    Boy_Dirt* scene = running<Boy_Dirt>();
    ASSERT_NE(scene, nullptr);
    run("wait 1\n");
    shot("01_gate_opening");
    waitUntilStill(scene);
    shot("02_yard");

    // Ten bursts, each puddle jumped three times. The puddle to jump is read from
    // the screen: the deepest puddle in view, the nearest of those to the boy.
    int bursts = 0, jumps = 0;
    std::vector<int> jumpsInto(Boy_Dirt::kPuddles + 1, 0);
    while (bursts < 10 && jumps < 60) {
        Value d = dump();
        std::vector<Value> puddles = puddlesIn(d);
        ASSERT_EQ(puddles.size(), 10u);
        const yard::Vec2 boy = centreOf(nodeWithFile(d["root"], "Dirty_Boy_Character.json"));
        int pick = 0;
        double best = 0;
        for (int i = 1; i <= 10; ++i) {
            Value p = puddles[size_t(i - 1)];
            const yard::Vec2 c = centreOf(p);
            if (!shown(p) || c.x < 40 || c.x > 1000) continue;
            const double score = p["tag"].number() * 10000 - boy.distance(c);
            if (!pick || score > best) pick = i, best = score;
        }
        ASSERT_NE(pick, 0) << "no puddle in view";
        const int stage = int(puddles[size_t(pick - 1)]["tag"].number());
        ASSERT_EQ(stage, jumpsInto[size_t(pick)] % 3 + 1) << "puddle " << pick;
        const size_t splashes = plays(d, "Boy_splash.mp3");
        const float before = progressIn(d)["percent"].number();

        run("tap " + pt(centreOf(puddles[size_t(pick - 1)])) + "\nframes 1\n");
        ASSERT_EQ(scene->currentPuddle(), pick);
        if (jumps == 0) shot("03_walking");
        // Until he lands in it.
        while (scene->currentPuddle() == pick) frames(1);
        ++jumps;
        ++jumpsInto[size_t(pick)];
        Value landed = dump();
        Value puddle = puddlesIn(landed)[size_t(pick - 1)];
        if (stage < 3) {
            EXPECT_EQ(plays(landed, "Boy_splash.mp3"), splashes) << "jump " << jumps;
            EXPECT_EQ(puddle["tag"].number(), stage + 1);
        } else {
            ++bursts;
            EXPECT_EQ(plays(landed, "Boy_splash.mp3"), splashes + 1) << "jump " << jumps;
            EXPECT_EQ(scene->bursts(), bursts);
            // The bar rises a moment later, except on the tenth: full at once.
            EXPECT_EQ(progressIn(landed)["percent"].number(), bursts == 10 ? 100 : before);
            const double mud = nodeWithFile(landed["root"], "Dirty_Boy_Character.json")["slots"]["Mud_Dirt"].number();
            EXPECT_NEAR(mud, 0.1 * bursts, 1e-5);
            if (bursts == 1) {
                run("wait 0.7\n");
                shot("05_burst");
            }
            if (bursts == 10) {
                // 0.57 s later: the celebration, and the boy cheers.
                EXPECT_EQ(plays(landed, "2_menu_toggle_click.mp3"), 0u);
                run("wait 0.6\n");
                Value cheer = dump();
                EXPECT_EQ(plays(cheer, "2_menu_toggle_click.mp3"), 1u);
                EXPECT_EQ(nodeWithFile(cheer["root"], "Dirty_Boy_Character.json")["tracks"]["0"].string(), "Tap");
            }
        }
        if (jumps == 2) {
            run("wait 0.3\n");
            shot("04_deeper_puddle");
        }
        waitUntilStill(scene);
        if (stage == 3) run("wait 0.25\n");  // the bar's rise ends 0.77 s after a landing
        if (bursts < 10) {
            EXPECT_NEAR(progressIn(dump())["percent"].number(), 10.0 * bursts, 1e-3);
        }
    }
    ASSERT_EQ(bursts, 10);
    EXPECT_EQ(jumps, 30) << "three jumps each";

    Value done = dump();
    EXPECT_EQ(progressIn(done)["percent"].number(), 100);
    EXPECT_EQ(nodeWithFile(done["root"], "Boy_Dirt_bg.png")["opacity"].number(), 254);
    Value boy = nodeWithFile(done["root"], "Dirty_Boy_Character.json");
    for (const char* slot : kMudSlots) EXPECT_EQ(boy["slots"][slot].number(), 1) << slot;
    EXPECT_EQ(plays(done, "2_menu_toggle_click.mp3"), 1u);
    EXPECT_TRUE(nodeWithFile(done["root"], "FullScreen.plist"));
    EXPECT_TRUE(scene->settingPanel()->isCelebrated());
    shot("06_celebration");

    // Complete: every touch is refused, the boy stays where he is.
    const yard::Vec2 at = scene->boy()->getPosition();
    const size_t taps = playsOf("tap.mp3");
    run("tap 512 200\nwait 1\n");
    EXPECT_EQ(playsOf("tap.mp3"), taps);
    EXPECT_EQ(scene->boy()->getPosition(), at);
}

const Layout kLayouts[] = {{"normal", yard::Size(1024, 768)}, {"wide", yard::Size(1280, 720)}};
std::string layoutName(const ::testing::TestParamInfo<Layout>& info) { return info.param.name; }

INSTANTIATE_TEST_SUITE_P(Layouts, BoyDirtPlaythrough, ::testing::ValuesIn(kLayouts), layoutName);

// The same yard on both layouts, outside the playthrough.
using BoyDirtLayouts = Cases<BoyDirt, Layout>;
INSTANTIATE_TEST_SUITE_P(Layouts, BoyDirtLayouts, ::testing::ValuesIn(kLayouts), layoutName);

// ---- taps that do nothing

TEST_P(BoyDirtLayouts, ATapWhileTheBoyWalksOrLandsOrOffTheGroundDoesNothing) {
    // On the wide layout the yard does not slide, so only the walking boy guards.
    Boy_Dirt* scene = start(GetParam().window);
    ASSERT_NE(scene, nullptr);
    // A long walk to the far low puddle.
    run("tap " + pt(onScreen(8)) + "\nframes 1\n");
    ASSERT_EQ(scene->currentPuddle(), 8);
    const size_t taps = playsOf("tap.mp3");
    ASSERT_EQ(taps, 1u);
    const std::string whileWalking[] = {"tap " + pt(onScreen(3)) + "\n", "drag 300 200 700 300 4\n"};
    for (const std::string& line : whileWalking) {
        SCOPED_TRACE(line);
        run(line);
        EXPECT_EQ(scene->currentPuddle(), 8);
        EXPECT_EQ(playsOf("tap.mp3"), taps);
    }
    while (scene->currentPuddle() == 8) frames(1);
    // Landing: the yard holds its 0.57 s wait.
    ASSERT_TRUE(scene->container()->isBusy());
    const yard::Vec2 landedAt = scene->boy()->getPosition();
    run("tap " + pt(onScreen(3)) + "\n");
    EXPECT_EQ(scene->currentPuddle(), 0);
    EXPECT_EQ(playsOf("tap.mp3"), taps);
    run("wait 0.7\n");
    EXPECT_EQ(scene->boy()->getPosition(), landedAt) << "the landing tap sent him nowhere";
    EXPECT_EQ(puddlesIn(dump())[2]["tag"].number(), 1) << "puddle 3 was never jumped";

    // Above the ground picture (its top is at y 708) the tap is taken and does nothing.
    run("tap 600 740\nframes 2\n");
    EXPECT_EQ(playsOf("tap.mp3"), taps);
    EXPECT_EQ(scene->boy()->getNumberOfRunningActions(), 0);
}

TEST_F(BoyDirt, ATapRightAsTheLandingEndsWalksWithFootsteps) {
    Boy_Dirt* scene = start();
    ASSERT_NE(scene, nullptr);
    run("tap " + pt(onScreen(4)) + "\nframes 1\n");
    while (scene->currentPuddle() == 4) frames(1);
    // The first frame the yard takes touches again.
    while (scene->container()->isBusy()) frames(1);
    run("tap " + pt(onScreen(7)) + "\nframes 2\n");
    ASSERT_EQ(scene->currentPuddle(), 7);
    // The landing's idle must not cut the new walk short.
    EXPECT_EQ(scene->boy()->playingTracks().at(0).second, "Walk");
    bool stepping = false;
    for (const auto& e : audio->playing()) stepping = stepping || (e.file == "Boy_Walk.mp3" && e.loop);
    EXPECT_TRUE(stepping);
}

// ---- where he walks

// Points with no puddle under them: between the columns of puddles.
struct OffPuddleTap {
    const char* what;
    yard::Vec2 tap;
    float endY;
};
void PrintTo(const OffPuddleTap& c, std::ostream* out) { *out << c.what; }
const OffPuddleTap kOffPuddleTaps[] = {{"at y 600", {530, 600}, 350},
                                       {"at y 391", {530, 391}, 350},
                                       {"at y 388", {530, 388}, 388},
                                       {"at y 60", {530, 60}, 60}};
using BoyDirtOffPuddles = Cases<BoyDirt, OffPuddleTap>;

TEST_P(BoyDirtOffPuddles, ATapOffThePuddlesSendsHimThereButNoHigherThan350) {
    const OffPuddleTap& c = GetParam();
    Boy_Dirt* scene = start();
    ASSERT_NE(scene, nullptr);
    const yard::Vec2 from = scene->boy()->getPosition();
    run("tap " + pt(c.tap) + "\n");
    const double tapped = gameTime() - 2 * kFrame;  // the down, two frames ago
    ASSERT_EQ(scene->currentPuddle(), 0);
    ASSERT_TRUE(scene->boy()->getNumberOfRunningActions() > 0);
    EXPECT_EQ(scene->boy()->playingTracks().at(0).second, "Walk");
    // 0.4 s per 170 units of the way to the tapped point.
    const double walk = from.distance(c.tap) * 0.4 / 170;
    while (scene->boy()->getNumberOfRunningActions() > 0) frames(1);
    EXPECT_NEAR(gameTime() - tapped, walk, 2 * kFrame);
    // The yard slid a little against the walk: the point is read in its space.
    EXPECT_NEAR(scene->container()->offset(), (from.x - c.tap.x) * 8 / 30, 1e-3);
    EXPECT_NEAR(scene->boy()->getPositionX(), c.tap.x, 1e-3);
    EXPECT_NEAR(scene->boy()->getPositionY(), c.endY, 1e-3);
    EXPECT_EQ(scene->boy()->playingTracks().at(0).second.rfind("Idle", 0), 0u);
    EXPECT_EQ(scene->boy()->queuedEntries(1), 499u);
    bool stepping = false;
    for (const auto& e : audio->playing()) stepping = stepping || e.file == "Boy_Walk.mp3";
    EXPECT_FALSE(stepping) << "the footsteps stop when he stands";
}

INSTANTIATE_TEST_SUITE_P(Taps, BoyDirtOffPuddles, ::testing::ValuesIn(kOffPuddleTaps), ByWhat());

TEST_P(BoyDirtLayouts, TheYardPansAgainstTheWalkExceptOnTheWideLayout) {
    const bool pans = std::string(GetParam().name) != "wide";
    Boy_Dirt* scene = start(GetParam().window);
    ASSERT_NE(scene, nullptr);
    // Out to the right, back to the left, a jump in place, then up into the sky.
    for (int i : {8, 3, 3, 6}) {
        const float fromX = scene->boy()->getPositionX();
        const float offset = scene->container()->offset();
        yard::Sprite* target = scene->puddle(i);
        run("tap " + pt(onScreen(i)) + "\nframes 1\n");
        ASSERT_EQ(scene->currentPuddle(), i);
        EXPECT_EQ(scene->container()->isBusy(), pans) << "a walk in place slides by 0";
        while (scene->currentPuddle() == i) frames(1);
        EXPECT_NEAR(scene->container()->offset(), pans ? offset + (fromX - target->getPositionX()) * 8 / 30 : 0, 1e-3);
        EXPECT_EQ(scene->boy()->getPosition(), target->getPosition() - yard::Vec2(0, 30));
        waitUntilStill(scene);
    }
    run("tap 500 650\nframes 1\n");
    while (scene->boy()->getNumberOfRunningActions() > 0) frames(1);
    if (!pans) {
        EXPECT_EQ(scene->container()->offset(), 0);
    }
    EXPECT_NEAR(scene->boy()->getPositionY(), 350, 1e-3);
}

struct Overlap {
    const char* what;
    int moved, onto;
    bool hideLower;
    int picked;
};
void PrintTo(const Overlap& c, std::ostream* out) { *out << c.what; }
const Overlap kOverlaps[] = {
    {"5 onto 4", 5, 4, false, 4}, {"2 onto 7", 2, 7, false, 2}, {"7 onto 2 hidden", 7, 2, true, 7}};
using BoyDirtOverlaps = Cases<BoyDirt, Overlap>;

TEST_P(BoyDirtOverlaps, OverlappingPuddlesPickTheLowestIndexThatIsShown) {
    const Overlap& c = GetParam();
    Boy_Dirt* scene = start();
    ASSERT_NE(scene, nullptr);
    scene->puddle(c.moved)->setPosition(scene->puddle(c.onto)->getPosition() + yard::Vec2(20, 10));
    const int lower = std::min(c.moved, c.onto);
    if (c.hideLower) scene->puddle(lower)->setVisible(false);
    // Where the two boxes overlap.
    run("tap " + pt(onScreen(c.onto) + yard::Vec2(10, 5)) + "\nframes 1\n");
    EXPECT_EQ(scene->currentPuddle(), c.picked);
}

INSTANTIATE_TEST_SUITE_P(Puddles, BoyDirtOverlaps, ::testing::ValuesIn(kOverlaps), ByWhat());

// ---- a puddle's life

// Kind 1 is opacity 255, kind 2 opacity 254: each times its burst its own way.
struct PuddleKind {
    const char* what;
    int kind;
    double hideAt, fillFrom;
};
void PrintTo(const PuddleKind& c, std::ostream* out) { *out << c.what; }
const PuddleKind kPuddleKinds[] = {{"kind 1", 1, 0.39, 0.4}, {"kind 2", 2, 0.47, 0.57}};
using BoyDirtPuddleKinds = Cases<BoyDirt, PuddleKind>;

TEST_P(BoyDirtPuddleKinds, APuddleDeepensTwiceThenBurstsAndComesBackByItsKind) {
    const PuddleKind& c = GetParam();
    Boy_Dirt* scene = start();
    ASSERT_NE(scene, nullptr);
    yard::Sprite* p = scene->puddle(4);
    p->setOpacity(c.kind == 2 ? 254 : 255);
    p->setTexture(Boy_Dirt::puddlePicture(c.kind, 1));
    for (int stage = 1; stage <= 2; ++stage) {
        run("tap " + pt(onScreen(4)) + "\nframes 1\n");
        while (scene->currentPuddle() == 4) frames(1);
        EXPECT_EQ(p->getTag(), stage + 1) << "at once";
        EXPECT_EQ(puddlesIn(dump())[3]["file"].string(), Boy_Dirt::puddlePicture(c.kind, stage))
            << "the picture waits 0.22 s";
        run("wait 0.25\n");
        EXPECT_EQ(puddlesIn(dump())[3]["file"].string(), Boy_Dirt::puddlePicture(c.kind, stage + 1));
        waitUntilStill(scene);
    }
    EXPECT_EQ(scene->mudLevel(), 0);
    run("tap " + pt(onScreen(4)) + "\nframes 1\n");
    while (scene->currentPuddle() == 4) frames(1);
    const double landed = gameTime();
    EXPECT_EQ(scene->bursts(), 1);
    EXPECT_NEAR(scene->mudLevel(), 0.1f, 1e-6f);
    for (const char* slot : kMudSlots) EXPECT_NEAR(scene->boy()->getSlotAlpha(slot), 0.1f, 1e-6f) << slot;
    EXPECT_EQ(nodesWithFile(dump()["root"], "mudsplash").size(), 7u);
    std::optional<double> hidden, rising;
    while (gameTime() < landed + 0.9) {
        frames(1);
        if (!hidden && !p->isVisible()) hidden = gameTime() - landed;
        if (!rising && scene->progressBar()->getPercentage() > 0) rising = gameTime() - landed;
    }
    ASSERT_TRUE(hidden && rising);
    EXPECT_NEAR(*hidden, c.hideAt, 2 * kFrame);
    EXPECT_NEAR(*rising, c.fillFrom, 2 * kFrame);
    EXPECT_EQ(scene->progressBar()->getPercentage(), 10.0f);
    // Back at stage 1 with a fresh kind, 2 to 6 s after it went, a little smaller.
    EXPECT_EQ(p->getTag(), 1);
    EXPECT_EQ(p->getScaleX(), 0);
    EXPECT_EQ(puddlesIn(dump())[3]["file"].string(), Boy_Dirt::puddlePicture(Boy_Dirt::kindOf(p), 1));
    std::optional<double> back;
    while (gameTime() < landed + 7.5) {
        frames(1);
        if (!back && p->isVisible()) back = gameTime() - landed - *hidden;
    }
    ASSERT_TRUE(back);
    EXPECT_GE(*back, 2 - kFrame);
    EXPECT_LE(*back, 6 + 2 * kFrame);
    EXPECT_FLOAT_EQ(p->getScaleX(), 0.8f);
    EXPECT_EQ(p->getTag(), 1);
    EXPECT_EQ(nodesWithFile(dump()["root"], "mudsplash").size(), 0u) << "the splashes fell off and went";
}

INSTANTIATE_TEST_SUITE_P(Kinds, BoyDirtPuddleKinds, ::testing::ValuesIn(kPuddleKinds), ByWhat());

TEST_F(BoyDirt, LeavingMidWalkLeavesNoFootstepsBehind) {
    Boy_Dirt* scene = start();
    ASSERT_NE(scene, nullptr);
    run("tap " + pt(onScreen(9)) + "\nframes 2\n");
    ASSERT_EQ(scene->currentPuddle(), 9);
    run("key back\nwait 0.5\n");
    ASSERT_EQ(runningClass(), "LevelScreen");
    for (const auto& e : audio->playing()) EXPECT_NE(e.file, "Boy_Walk.mp3");
}

}  // namespace
}  // namespace game::test
