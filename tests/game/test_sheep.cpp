// The sheep shearing in this process, on the real pack: the gate, the trimmer hint,
// the trimmer's buzz, the 50 markers that decide when a sheep is shorn, the tufts
// and the three sacks, the next button, and the whole way from the level board
// through both sheep and every tuft to the wool truck leaving for the market. Input
// goes through the headless runner's script lines; plans are made from the dump.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "SceneRegistry.h"
#include "io/FileUtils.h"
#include "particle/ParticleSystem.h"
#include "playthrough.h"
#include "render/Image.h"
#include "scene/RenderTexture.h"
#include "scene/Sprite.h"
#include "scenes/Sheep.h"
#include "skeleton/SkeletonNode.h"

namespace game::test {
namespace {

const yard::Vec2 kTrimmerHome{900, 357.05f};
const yard::Vec2 kCut{40, 80};  // the cutting area, from the finger
const yard::Vec2 kNext{960, 710};
const char* const kBuzz = "Tarvesk_hair trimmer.mp3";

std::string moveTo(yard::Vec2 p) { return "move " + pt(p) + "\nframes 1\n"; }

class SheepTest : public Playthrough {
protected:
    void SetUp() override {
        Playthrough::SetUp();
        setShotFolder("sheep_shots");
    }
    // Straight into the scene, until the trimmer lies ready at (900, 357.05).
    Sheep* enterReady() {
        launch("Sheep");
        Sheep* scene = running<Sheep>();
        EXPECT_NE(scene, nullptr);
        if (scene) waitForTrimmer(scene);
        return scene;
    }
    void waitForTrimmer(Sheep* scene) {
        for (int i = 0; i < 600; ++i) {
            if (scene->trimmer()->getPosition() == kTrimmerHome && scene->trimmer()->getNumberOfRunningActions() == 0 &&
                !scene->isGateOpening())
                return;
            frames(1);
        }
        ADD_FAILURE() << "the trimmer never came to hand";
    }
    // Picks the trimmer up and brings the cutting area to each point in turn, one
    // move each; the finger stays down.
    void cutAt(const std::vector<yard::Vec2>& cuts) {
        std::string s = "down " + pt(kTrimmerHome) + "\nframes 1\n";
        for (yard::Vec2 c : cuts) s += moveTo(c - kCut);
        run(s);
    }
    // Every marker's place, cut in index order, then the finger lifted.
    void shearAll(Sheep* scene) {
        std::vector<yard::Vec2> cuts;
        for (int i = 1; i <= 50; ++i) cuts.push_back(scene->marker(i)->getPosition());
        cutAt(cuts);
        run("up " + pt(cuts.back() - kCut) + "\nframes 1\n");
    }
    // Both sheep shorn, with every marker laid on one point so one move cuts them all;
    // then the sacks come and the collecting begins.
    void toCollecting(Sheep* scene, const std::set<int>& uncut = {}) {
        for (int sheep = 1; sheep <= 2; ++sheep) {
            for (int i = 1; i <= 50; ++i)
                scene->marker(i)->setPosition(uncut.count(i) ? yard::Vec2(-900, -900) : yard::Vec2(400, 400));
            cutAt({{400, 400}});
            run("up 360 320\nframes 1\n");
            ASSERT_EQ(scene->sheepDone(), 1) << "sheep " << sheep;
            if (sheep == 1) waitForTrimmer(scene);
        }
        run("wait 3.7\n");
        ASSERT_EQ(scene->background()->getOpacity(), 254);
    }
    int loopingBuzz() const {
        int n = 0;
        for (const auto& e : audio->playing()) n += e.file == kBuzz && e.loop;
        return n;
    }
    // The loose tufts, highest tag first.
    static std::vector<int> looseTufts(Sheep* scene) {
        std::vector<int> tags;
        for (int t = scene->partCount(); t >= 101; --t)
            if (scene->tuft(t) && scene->tuft(t)->getOpacity() == 255) tags.push_back(t);
        return tags;
    }
    // Drags a tuft over sack k's ring (the ring shows once the tuft is picked).
    void putInSack(Sheep* scene, int tag, int k) {
        const yard::Vec2 from = scene->tuft(tag)->getPosition();
        const yard::Vec2 ring = scene->ringHint(k)->getPosition();
        run("down " + pt(from) + "\nframes 1\n" + moveTo(from + (ring - from) * 0.5f) + moveTo(ring) + "up " +
            pt(ring) + "\nframes 1\n");
    }
};

// ---- the gate and the trimmer

TEST_F(SheepTest, ATouchBegunDuringTheGateIsIgnoredForItsWholeGestureEvenOnTheTrimmer) {
    launch("Sheep");
    Sheep* scene = running<Sheep>();
    ASSERT_NE(scene, nullptr);
    run("wait 1.5\n");
    ASSERT_TRUE(scene->isGateOpening());
    run("down " + pt(kTrimmerHome) + "\nframes 1\n");
    // The trimmer comes to where the finger rests, and the finger then shears.
    waitForTrimmer(scene);
    run(moveTo(kTrimmerHome + yard::Vec2(0, 1)) + moveTo({360, 320}) + moveTo({300, 300}));
    EXPECT_FALSE(scene->trimmerHeld());
    EXPECT_EQ(scene->trimmer()->getPosition(), kTrimmerHome);
    EXPECT_EQ(scene->shornCount(), 1);
    EXPECT_EQ(playsOf(kBuzz), 0u);
    EXPECT_EQ(playsOf("button_pressed.mp3"), 0u);
    EXPECT_FALSE(scene->hand()->isVisible());
    run("up 300 300\nframes 1\n");

    // A new touch after the gate takes the trimmer.
    run("down " + pt(kTrimmerHome) + "\nframes 1\n");
    EXPECT_TRUE(scene->trimmerHeld());
    run("up " + pt(kTrimmerHome) + "\nframes 1\n");
}

TEST_F(SheepTest, TheTrimmerHintSwingsOnlyAfterTheFirstPickUpAndGoesAtTheWool) {
    Sheep* scene = enterReady();
    ASSERT_NE(scene, nullptr);
    yard::Sprite* hand = scene->hand();
    EXPECT_FALSE(hand->isVisible()) << "no hint before the trimmer is taken";

    // Taken and lifted short of the wool: the hand swings over the sheep.
    run("down " + pt(kTrimmerHome) + "\nframes 1\n" + moveTo({850, 357}) + "up 850 357\nframes 1\n");
    EXPECT_TRUE(hand->isVisible());
    EXPECT_EQ(hand->getNumberOfRunningActions(), 1);
    // It swings between 60 units either side of the wool's middle, 0.5 s each way.
    float low = 1e9f, high = -1e9f;
    for (int f = 0; f < 66; ++f) {
        frames(1);
        low = std::min(low, hand->getPositionX());
        high = std::max(high, hand->getPositionX());
        EXPECT_NEAR(hand->getPositionY(), 357.05f, 1e-3f);
    }
    EXPECT_NEAR(low, 440.62f - 60, 0.5f);
    EXPECT_NEAR(high, 440.62f + 60, 0.5f);
    // Taken again: the one swing goes on, none is added.
    run("down " + pt(kTrimmerHome) + "\nframes 1\n");
    EXPECT_EQ(hand->getNumberOfRunningActions(), 1);
    // The cutting area reaches the wool: the hand goes.
    run(moveTo({440, 357}));
    EXPECT_FALSE(hand->isVisible());
    EXPECT_EQ(hand->getNumberOfRunningActions(), 0);
    run("up 400 277\nframes 1\n");

    // Never again in the visit: not on the next pick-up, nor for the second sheep.
    run("down " + pt(kTrimmerHome) + "\nframes 1\n" + moveTo({850, 357}));
    EXPECT_FALSE(hand->isVisible());
    run("up 850 357\nframes 1\n");
    shearAll(scene);
    ASSERT_EQ(scene->sheepDone(), 1);
    waitForTrimmer(scene);
    run("down " + pt(kTrimmerHome) + "\nframes 1\n" + moveTo({850, 357}));
    EXPECT_FALSE(hand->isVisible());
    EXPECT_EQ(hand->getNumberOfRunningActions(), 0);
}

struct BuzzEnd {
    const char* what;
    std::string end;  // what ends the buzz once it runs
};
void PrintTo(const BuzzEnd& c, std::ostream* out) { *out << c.what; }
std::vector<BuzzEnd> buzzEnds() {
    return {
        {"leaving the wool's box", moveTo(yard::Vec2(900, 600) - kCut)},
        {"lifting the finger", "up 300 280\nframes 1\n"},
        {"finishing the sheep", ""},
        {"Back to the board", "key back\nframes 1\n"},
    };
}
using SheepBuzz = Cases<SheepTest, BuzzEnd>;

TEST_P(SheepBuzz, TheBuzzLoopsOnlyOverTheWoolAndStopsOnLeavingLiftingFinishingOrBack) {
    const BuzzEnd& c = GetParam();
    Sheep* scene = enterReady();
    ASSERT_NE(scene, nullptr);
    // Off the wool: nothing; over it: one loop, kept across moves.
    run("down " + pt(kTrimmerHome) + "\nframes 1\n" + moveTo({700, 500}));
    EXPECT_EQ(loopingBuzz(), 0);
    run(moveTo(yard::Vec2(340, 360) - kCut) + moveTo(yard::Vec2(345, 362) - kCut));
    EXPECT_EQ(loopingBuzz(), 1);
    EXPECT_EQ(playsOf(kBuzz), 1u);
    EXPECT_NE(scene->trimmerSound(), 0u);
    if (std::string(c.what) == "finishing the sheep") {
        for (int i = 1; i <= 50; ++i) scene->marker(i)->setPosition({345, 362});
        run(moveTo(yard::Vec2(346, 362) - kCut));
        ASSERT_EQ(scene->sheepDone(), 1);
    } else {
        run(c.end);
    }
    EXPECT_EQ(loopingBuzz(), 0);
    if (runningClass() == "Sheep") {
        EXPECT_EQ(scene->trimmerSound(), 0u);
    }
}

INSTANTIATE_TEST_SUITE_P(Ends, SheepBuzz, ::testing::ValuesIn(buzzEnds()), ByWhat());

TEST_F(SheepTest, TheBuzzStartsAgainWhenTheTrimmerComesBackOverTheWool) {
    // Back over the wool after leaving it: a new loop starts.
    Sheep* scene = enterReady();
    ASSERT_NE(scene, nullptr);
    run("down " + pt(kTrimmerHome) + "\nframes 1\n" + moveTo(yard::Vec2(340, 360) - kCut) + moveTo({860, 520}) +
        moveTo(yard::Vec2(350, 360) - kCut));
    EXPECT_EQ(loopingBuzz(), 1);
    EXPECT_EQ(playsOf(kBuzz), 2u);
}

// ---- the wool layer

float distanceToPath(yard::Vec2 p, const std::vector<yard::Vec2>& path) {
    float best = 1e9f;
    for (size_t i = 1; i < path.size(); ++i) {
        const yard::Vec2 a = path[i - 1], ab = path[i] - a;
        const float len2 = ab.x * ab.x + ab.y * ab.y;
        const float t = len2 > 0 ? std::clamp(((p.x - a.x) * ab.x + (p.y - a.y) * ab.y) / len2, 0.f, 1.f) : 0.f;
        best = std::min(best, p.distance(a + ab * t));
    }
    return best;
}

TEST_F(SheepTest, AFastStrokeErasesAContinuousBandOfWoolAndLeavesTheRestWhole) {
    Sheep* scene = enterReady();
    ASSERT_NE(scene, nullptr);
    const yard::Surface& wool = scene->woolLayer()->surface();
    const yard::Image before = wool.image();
    size_t woolPixels = 0;
    for (size_t i = 3; i < before.pixels.size(); i += 4) woolPixels += before.pixels[i] == 255;
    ASSERT_GT(woolPixels, 80000u) << "the wool picture is in the layer";

    // Moves 150 to 200 units apart: far wider than the 80-unit dab.
    const std::vector<yard::Vec2> fingers = {kTrimmerHome, {300, 270}, {330, 430}, {480, 440}, {520, 290}};
    std::string s = "down " + pt(fingers[0]) + "\nframes 1\n";
    for (size_t i = 1; i < fingers.size(); ++i) s += moveTo(fingers[i]);
    run(s + "up " + pt(fingers.back()) + "\nframes 1\n");
    ASSERT_EQ(scene->sheepDone(), 0);
    std::vector<yard::Vec2> cut;
    for (yard::Vec2 f : fingers) cut.push_back(f + kCut);

    // Within 20 units of the cutting area's way every bit of wool is gone; beyond 40
    // units (the dab's reach) every pixel is as the wool picture left it.
    const int w = wool.width(), h = wool.height();
    yard::Image diff;
    diff.width = w;
    diff.height = h;
    diff.pixels.assign(size_t(w) * h * 4, 0);
    int holes = 0, damaged = 0;
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            const size_t at = size_t(y) * size_t(w) * 4 + size_t(x) * 4;  // rows from the top
            const float d = distanceToPath({x + 0.5f, float(h - y) - 0.5f}, cut);
            const uint8_t* now = wool.image().pixels.data() + at;
            const uint8_t* was = before.pixels.data() + at;
            uint8_t* mark = diff.pixels.data() + at;
            mark[3] = 255;
            if (d < 20 && now[3] > 3) {
                ++holes;
                mark[0] = 255;
            } else if (d > 40 && !std::equal(now, now + 4, was)) {
                ++damaged;
                mark[2] = 255;
            } else if (was[3]) {
                mark[0] = mark[1] = mark[2] = now[3] ? 200 : 70;
            }
        }
    if (holes || damaged) {
        scene->woolLayer()->saveToFile(shots + "/wool_band_actual.png");
        if (auto png = yard::encodePng(diff))
            yard::FileUtils::shared().writeFileAtomic(shots + "/wool_band_diff.png", *png);
        ADD_FAILURE() << holes << " pixels of wool left on the stroke (red), " << damaged
                      << " changed off it (blue); see wool_band_actual.png and wool_band_diff.png in " << shots;
    }
}

// ---- when a sheep is shorn

struct MarkersLeft {
    const char* what;
    int left[2];  // markers out of reach
    int tufts;
};
void PrintTo(const MarkersLeft& c, std::ostream* out) { *out << c.what; }
const MarkersLeft kMarkersLeft[] = {{"1 and 2 left", {1, 2}, 12},
                                    {"4 and 5 left", {4, 5}, 11},
                                    {"4 and 8 left", {4, 8}, 10},
                                    {"48 and 49 left", {48, 49}, 11},
                                    {"44 and 50 left", {44, 50}, 11}};
using SheepShorn = Cases<SheepTest, MarkersLeft>;

TEST_P(SheepShorn, ASheepIsShornAtTheFortyEighthMarkerAndDropsATuftForEveryFourthCut) {
    const MarkersLeft& c = GetParam();
    Sheep* scene = enterReady();
    ASSERT_NE(scene, nullptr);
    // Each marker on a place of its own, far apart, so each move cuts one.
    for (int i = 1; i <= 50; ++i) {
        const bool left = i == c.left[0] || i == c.left[1];
        scene->marker(i)->setPosition(left ? yard::Vec2(-900, -900)
                                           : yard::Vec2(float(i % 10) * 100, float(i / 10) * 110));
    }
    run("down " + pt(kTrimmerHome) + "\nframes 1\n");
    int cut = 0;
    for (int i = 1; i <= 50; ++i) {
        if (i == c.left[0] || i == c.left[1]) continue;
        ASSERT_EQ(scene->sheepDone(), 0) << "finished after only " << cut << " markers";
        run(moveTo(scene->marker(i)->getPosition() - kCut));
        ++cut;
        EXPECT_EQ(scene->marker(i)->getTag(), 1) << i;
    }
    EXPECT_EQ(cut, 48);
    EXPECT_EQ(scene->sheepDone(), 1);
    EXPECT_FALSE(scene->trimmerHeld());
    EXPECT_EQ(scene->trimmer()->getPosition(), yard::Vec2(1300, 357.05f));
    EXPECT_EQ(scene->trimmer()->getOpacity(), 150);
    EXPECT_EQ(scene->partCount() - 100, c.tufts);
    // The wool that was left vanishes with the finish.
    const yard::Surface& wool = scene->woolLayer()->surface();
    size_t opaque = 0;
    for (uint8_t a : wool.image().pixels) opaque += a != 0;
    EXPECT_EQ(opaque, 0u);
}

INSTANTIATE_TEST_SUITE_P(Markers, SheepShorn, ::testing::ValuesIn(kMarkersLeft), ByWhat());

TEST_F(SheepTest, AMoveThatCutsPastTheCountInOneGoStillFinishesTheSheep) {
    Sheep* scene = enterReady();
    ASSERT_NE(scene, nullptr);
    // 47 markers cut one by one, then the last three in a single move: 47 -> 50.
    for (int i = 1; i <= 50; ++i)
        scene->marker(i)->setPosition(i <= 47 ? yard::Vec2(float(i % 10) * 100, float(i / 10) * 110)
                                              : yard::Vec2(600, 650));
    run("down " + pt(kTrimmerHome) + "\nframes 1\n");
    for (int i = 1; i <= 47; ++i) run(moveTo(scene->marker(i)->getPosition() - kCut));
    ASSERT_EQ(scene->shornCount(), 48);
    ASSERT_EQ(scene->sheepDone(), 0);
    run(moveTo(yard::Vec2(600, 650) - kCut));
    EXPECT_EQ(scene->sheepDone(), 1);
    EXPECT_EQ(scene->partCount() - 100, 12);
    // The shorn sheep hops and trots off; the second one trots in.
    yard::SkeletonNode* first = scene->sheep(1);
    yard::SkeletonNode* second = scene->sheep(2);
    EXPECT_EQ(first->getSlotAlpha("Body"), 0.0f) << "shorn";
    EXPECT_EQ(first->playingTracks().at(0).second, "Jump");
    EXPECT_EQ(second->playingTracks().at(0).second, "Walk");
    EXPECT_EQ(second->getSlotAlpha("Body"), 1.0f) << "woolly";
    // The second sheep: in the pen, idling with its wool in the layer; its markers are
    // fresh and it ends the same way.
    waitForTrimmer(scene);
    EXPECT_EQ(second->getPosition(), yard::Vec2(400, 140));
    EXPECT_EQ(second->getSlotAlpha("Body"), 0.0f);
    EXPECT_EQ(second->playingTracks().at(0), (std::pair<int, std::string>(1, "Idle")));
    EXPECT_EQ(second->queuedEntries(1), 499u);
    EXPECT_GT(first->getPositionX(), 1024) << "the first has left the pen";
    EXPECT_EQ(scene->shornCount(), 1);
    for (int i = 1; i <= 50; ++i) EXPECT_EQ(scene->marker(i)->getTag(), 0) << i;
    for (int i = 1; i <= 50; ++i) scene->marker(i)->setPosition({600, 650});
    cutAt({{600, 650}});
    EXPECT_EQ(scene->shornCount(), 51);
    EXPECT_EQ(scene->sheepDone(), 1);
    EXPECT_EQ(scene->background()->getOpacity(), 255) << "the sacks come 3.66 s later";
    run("wait 3.7\n");
    EXPECT_EQ(scene->background()->getOpacity(), 254);
    for (int k = 1; k <= 3; ++k) EXPECT_TRUE(scene->sack(k)->isVisible()) << k;
    // The hand shows the way from the twentieth tuft to the first sack, again and again.
    const yard::Vec2 twentieth = scene->tuft(120)->getPosition();
    float nearTuft = 1e9f, nearSack = 1e9f;
    for (int f = 0; f < 100; ++f) {
        frames(1);
        if (!scene->hand()->isVisible()) continue;
        nearTuft = std::min(nearTuft, scene->hand()->getPosition().distance(twentieth));
        nearSack = std::min(nearSack, scene->hand()->getPosition().distance({940, 416.53f}));
    }
    EXPECT_LT(nearTuft, 1.0f);
    EXPECT_LT(nearSack, 1.0f);
}

TEST_F(SheepTest, TuftsOfTheFirstSheepWaitOnTheGrassUntilTheCollecting) {
    Sheep* scene = enterReady();
    ASSERT_NE(scene, nullptr);
    shearAll(scene);
    ASSERT_EQ(scene->sheepDone(), 1);
    run("wait 0.5\n");
    const int first = scene->partCount();
    ASSERT_GE(first, 110);
    for (int t = 101; t <= first; ++t) {
        EXPECT_GE(scene->tuft(t)->getPositionY(), 140) << t;
        EXPECT_LE(scene->tuft(t)->getPositionY(), 160) << t;
    }
    run("tap " + pt(scene->tuft(101)->getPosition()) + "\n");
    EXPECT_EQ(scene->heldTuft(), 0);
}

// ---- the sacks

TEST_F(SheepTest, ASackTakesEightTuftsFirstAndEighthAtMinus30AndIsThenClosed) {
    Sheep* scene = enterReady();
    ASSERT_NE(scene, nullptr);
    toCollecting(scene);
    ASSERT_EQ(scene->partCount(), 124);
    const float frontX = scene->sackFront(1)->getPositionX();
    const float ringY = scene->ringHint(1)->getPositionY();
    std::vector<int> loose = looseTufts(scene);
    for (int n = 0; n < 8; ++n) {
        SCOPED_TRACE("tuft " + std::to_string(n + 1));
        const int tag = loose[size_t(n)];
        // Picked up: every open sack's ring shows.
        run("down " + pt(scene->tuft(tag)->getPosition()) + "\nframes 1\n");
        ASSERT_EQ(scene->heldTuft(), tag);
        for (int k = 1; k <= 3; ++k) EXPECT_TRUE(scene->ringHint(k)->isVisible()) << k;
        EXPECT_EQ(scene->tuft(tag)->getLocalZOrder(), 20);
        const yard::Vec2 ring = scene->ringHint(1)->getPosition();
        run(moveTo(ring) + "up " + pt(ring) + "\nframes 1\n");
        yard::Sprite* in = scene->tuft(tag);
        EXPECT_EQ(in->getOpacity(), 254);
        EXPECT_EQ(in->getLocalZOrder(), 2);
        EXPECT_EQ(in->getPosition(), yard::Vec2(frontX - 30 + 8 * float(n), ringY));
        if (n == 0 || n == 7) {
            EXPECT_EQ(in->getRotation(), -30);
        }
        for (int k = 1; k <= 3; ++k) EXPECT_FALSE(scene->ringHint(k)->isVisible()) << k;
        EXPECT_EQ(scene->sack(1)->getTag(), n == 7 ? 501 : n + 1);
        EXPECT_EQ(scene->tuftsPut(), n + 1);
    }
    // The six between lie at angles of their own.
    std::set<float> angles;
    for (int n = 1; n < 7; ++n) angles.insert(scene->tuft(loose[size_t(n)])->getRotation());
    EXPECT_GT(angles.size(), 3u);

    // A full sack shows no ring and takes no more; the tuft lands in another one.
    const int ninth = loose[8];
    run("down " + pt(scene->tuft(ninth)->getPosition()) + "\nframes 1\n");
    EXPECT_FALSE(scene->ringHint(1)->isVisible());
    EXPECT_TRUE(scene->ringHint(2)->isVisible());
    EXPECT_TRUE(scene->ringHint(3)->isVisible());
    const yard::Vec2 ring1 = scene->ringHint(1)->getPosition();
    run(moveTo(ring1) + "up " + pt(ring1) + "\nframes 1\n");
    EXPECT_EQ(scene->tuft(ninth)->getOpacity(), 255);
    EXPECT_EQ(scene->sack(1)->getTag(), 501);
    putInSack(scene, ninth, 3);
    EXPECT_EQ(scene->tuft(ninth)->getLocalZOrder(), 7) << "the front sack's tufts lie over the sacks behind";
    EXPECT_EQ(scene->tuft(ninth)->getPosition(),
              yard::Vec2(scene->sackFront(3)->getPositionX() - 30, scene->ringHint(3)->getPositionY()));
    EXPECT_EQ(scene->sack(3)->getTag(), 1);
}

TEST_F(SheepTest, ATuftDroppedOffTheRingsGoesBackAndOneInASackStaysThere) {
    Sheep* scene = enterReady();
    ASSERT_NE(scene, nullptr);
    toCollecting(scene);
    const int tag = looseTufts(scene).front();
    const yard::Vec2 start = scene->tuft(tag)->getPosition();
    run("drag " + pt(start) + " 600 600 6\n");
    EXPECT_EQ(scene->tuft(tag)->getPosition(), start);
    EXPECT_EQ(scene->tuft(tag)->getLocalZOrder(), 0);
    EXPECT_EQ(scene->tuft(tag)->getOpacity(), 255);
    EXPECT_EQ(scene->heldTuft(), 0);
    for (int k = 1; k <= 3; ++k) EXPECT_FALSE(scene->ringHint(k)->isVisible()) << k;
    EXPECT_EQ(scene->tuftsPut(), 0);

    putInSack(scene, tag, 2);
    ASSERT_EQ(scene->tuft(tag)->getOpacity(), 254);
    const yard::Vec2 inSack = scene->tuft(tag)->getPosition();
    // A touch on it picks nothing (no loose tuft lies there), a drag moves nothing.
    ASSERT_FALSE(scene->tuft(looseTufts(scene).front())->getBoundingBox().containsPoint(inSack));
    run("drag " + pt(inSack) + " 300 200 6\n");
    EXPECT_EQ(scene->tuft(tag)->getPosition(), inSack);
    EXPECT_EQ(scene->tuftsPut(), 1);
    EXPECT_EQ(scene->sack(2)->getTag(), 1);
}

TEST_F(SheepTest, WithFewerThan24TuftsTheNextButtonComesWhenTheLastIsIn) {
    Sheep* scene = enterReady();
    ASSERT_NE(scene, nullptr);
    toCollecting(scene, {4, 8});  // ten tufts a sheep
    ASSERT_EQ(scene->partCount(), 120);
    std::vector<int> loose = looseTufts(scene);
    ASSERT_EQ(loose.size(), 20u);
    for (size_t n = 0; n < loose.size(); ++n) {
        ASSERT_EQ(scene->nextButton()->getNumberOfRunningActions(), 0) << n << " in";
        putInSack(scene, loose[n], int(n / 8) + 1);
    }
    EXPECT_EQ(scene->tuftsPut(), 20);
    EXPECT_EQ(scene->sack(3)->getTag(), 4) << "the last sack stays partly filled";
    EXPECT_EQ(scene->nextButton()->getNumberOfRunningActions(), 1);
    EXPECT_EQ(scene->nextButton()->getScaleX(), 0);
    run("wait 0.4\n");
    EXPECT_GT(scene->nextButton()->getScaleX(), 0);
}

TEST_F(SheepTest, TheNextButtonIsDeadAtScaleZeroAndFiresOnce) {
    Sheep* scene = enterReady();
    ASSERT_NE(scene, nullptr);
    toCollecting(scene);
    run("tap " + pt(kNext) + "\n");
    EXPECT_EQ(playsOf("button_pressed.mp3"), 2u) << "only the two pick-ups of the trimmer";
    std::vector<int> loose = looseTufts(scene);
    for (size_t n = 0; n < loose.size(); ++n) putInSack(scene, loose[n], int(n / 8) + 1);
    ASSERT_EQ(scene->tuftsPut(), 24);
    run("wait 0.6\n");
    ASSERT_GT(scene->nextButton()->getScaleX(), 0);
    const size_t presses = playsOf("button_pressed.mp3");
    run("tap " + pt(kNext) + "\nframes 3\ntap " + pt(kNext) + "\n");
    EXPECT_EQ(playsOf("button_pressed.mp3"), presses + 1);
    EXPECT_EQ(scene->nextButton()->getOpacity(), 254);
    EXPECT_GE(scene->nextButton()->getNumberOfRunningActions(), 2) << "the pulse runs on beside the press";
    run("wait 0.5\n");
    EXPECT_EQ(runningClass(), "Sheep_Load");
}

// ---- the whole visit

TEST_F(SheepTest, PlaythroughFromTheLevelBoardThroughBothSheepAndEveryTuftToTheWoolTruck) {
    launch("LevelScreen");
    run("wait 2.5\n");
    // The sheep pen is at the board's right end: scroll there first.
    run("drag 700 420 200 420 10\nwait 0.3\n");
    shot("01_board_sheep_pen");
    // The settings and home buttons lie over the board.
    ASSERT_NO_FATAL_FAILURE(enterVignette("Sheep", {"Setting.png", "Home.png"}));

    run("wait 1.0\n");
    shot("02_gate_opening");
    run("wait 1.7\n");
    shot("03_first_sheep_in");

    // Each sheep: the trimmer taken from where the dump shows it, then the cutting
    // area brought over every uncut marker the dump shows, until the sheep is done.
    for (int sheep = 1; sheep <= 2; ++sheep) {
        SCOPED_TRACE("sheep " + std::to_string(sheep));
        Value d = dump();
        for (int i = 0; i < 120 && centreOf(nodeWithFile(d["root"], "trimmer.png")).x > 1024; ++i) {
            run("wait 0.1\n");
            d = dump();
        }
        run("wait 0.5\n");
        d = dump();
        const yard::Vec2 grip = centreOf(nodeWithFile(d["root"], "trimmer.png")) + yard::Vec2(-12, 0);
        run("down " + pt(grip) + "\nframes 1\n");
        if (sheep == 1) shot("04_trimmer_taken_hint");
        yard::Vec2 finger = grip;
        for (int pass = 0; pass < 3; ++pass) {
            d = dump();
            std::vector<Value> brushes = nodesWithFile(d["root"], "Brush_1.png");
            ASSERT_EQ(brushes.size(), 51u);  // the cutting area, then the 50 markers
            const yard::Vec2 offset = pass == 0 ? kCut : centreOf(brushes[0]) - finger;
            std::vector<std::string> plan;
            for (size_t m = 1; m < brushes.size(); ++m) {
                if (brushes[m]["tag"].number() == 1) continue;
                finger = centreOf(brushes[m]) - offset;
                plan.push_back(moveTo(finger));
            }
            if (plan.empty()) break;
            for (size_t n = 0; n < plan.size(); ++n) {
                run(plan[n]);
                if (pass == 0 && sheep == 1 && n == plan.size() / 2) shot("05_half_shorn");
            }
            d = dump();
            if (centreOf(nodeWithFile(d["root"], "trimmer.png")).x > 1100) break;
        }
        d = dump();
        ASSERT_NEAR(nodeWithFile(d["root"], "trimmer.png")["x"].number(), 1300, 1e-3) << "the sheep was not shorn";
        EXPECT_EQ(nodeWithFile(d["root"], "trimmer.png")["opacity"].number(), 150);
        run("up " + pt(finger) + "\nframes 1\n");
        run("wait 0.3\n");
        shot(sheep == 1 ? "06_first_shorn_jump" : "08_second_shorn");
        if (sheep == 1) {
            run("wait 1.5\n");
            shot("07_change_over");
        }
    }
    // Both shorn: sacks, and the hand showing the way from a tuft to the first sack.
    run("wait 3.8\n");
    shot("09_collecting_hand");
    Value d = dump();
    EXPECT_EQ(nodeWithFile(d["root"], "sheepbg.png")["opacity"].number(), 254);
    const size_t made = nodesWithFile(d["root"], "sheephair.png").size();
    EXPECT_GE(made, 20u);
    EXPECT_LE(made, 24u);
    EXPECT_GT(plays(d, kBuzz), 0u);
    for (Value e : d["audio"]["playing"]) EXPECT_NE(e["file"].string(), kBuzz) << "the buzz outlived the shearing";

    // Every tuft into a sack: the loose one on top of the pile, carried to the ring of
    // an open sack, as the dump shows them.
    for (size_t put = 0; put < made; ++put) {
        d = dump();
        std::vector<Value> tufts = nodesWithFile(d["root"], "sheephair.png");
        Value loose;
        for (auto it = tufts.rbegin(); it != tufts.rend() && !loose; ++it)
            if ((*it)["opacity"].number() == 255) loose = *it;
        ASSERT_TRUE(loose) << put << " put";
        // Pick it at a point no other loose tuft drawn above it covers.
        const yard::Vec2 from = centreOf(loose);
        run("down " + pt(from) + "\nframes 1\n");
        d = dump();
        std::optional<yard::Vec2> ring;
        for (Value r : nodesWithFile(d["root"], "Ring_Hint.plist"))
            if (r["visible"].boolean() && !ring) ring = centreOf(r);
        ASSERT_TRUE(ring) << "no ring shows for tuft " << put + 1;
        run(moveTo(from + (*ring - from) * 0.5f));
        if (put == 0) shot("10_tuft_carried_ring");
        run(moveTo(*ring) + "up " + pt(*ring) + "\nframes 1\n");
        if (put == 7) shot("11_first_sack_full");
    }
    d = dump();
    for (Value t : nodesWithFile(d["root"], "sheephair.png")) EXPECT_EQ(t["opacity"].number(), 254);
    EXPECT_EQ(plays(d, "tap.mp3"), made);
    run("wait 0.6\n");
    shot("12_next_offered");
    d = dump();
    EXPECT_GT(nodeWithFile(d["root"], "View_Next.png")["scaleX"].number(), 0.5);

    run("tap " + pt(kNext) + "\nwait 0.5\n");
    ASSERT_EQ(runningClass(), "Sheep_Load");
    // The wool truck: its three bags onto the bed once it has arrived; it leaves.
    run("wait 2.2\n");
    shot("13_wool_truck");
    d = dump();
    std::vector<Value> bags = nodesWithFile(d["root"], "sheeploadingbag.png");
    ASSERT_EQ(bags.size(), 3u);
    for (auto it = bags.rbegin(); it != bags.rend(); ++it) run("drag " + pt(centreOf(*it)) + " 185 297\n");
    run("wait 5.8\n");
    shot("14_wool_truck_gone");
    d = dump();
    EXPECT_NEAR(nodeWithFile(d["root"], "Market.json")["x"].number(), 1500, 1e-3);
    EXPECT_GT(nodeWithFile(d["root"], "View_Next.png")["scaleX"].number(), 0.5);
}

TEST_F(SheepTest, OnTheWideLayoutTheSceneFillsTheWindowAndTheTrimmerStillShears) {
    launch("Sheep", yard::Size(1280, 720));
    Sheep* scene = running<Sheep>();
    ASSERT_NE(scene, nullptr);
    waitForTrimmer(scene);
    shot("15_wide_ready");
    Value d = dump();
    const yard::Vec2 grip = centreOf(nodeWithFile(d["root"], "trimmer.png"));
    ASSERT_LT(grip.x, 1024);
    // Over the middle of the wool (in window units: the layer is drawn at X scale 0.75).
    const yard::Vec2 wool = centreOf(nodeWithFile(d["root"], "sheep1.png"));
    run("down " + pt(grip) + "\nframes 1\n" + moveTo(wool - yard::Vec2(30, 80)) + moveTo(wool - yard::Vec2(-30, 80)));
    EXPECT_TRUE(scene->trimmerHeld());
    EXPECT_EQ(loopingBuzz(), 1);
    EXPECT_GT(scene->shornCount(), 1);
    shot("16_wide_cutting");
    run("up " + pt(wool) + "\nframes 1\n");
}

}  // namespace
}  // namespace game::test
