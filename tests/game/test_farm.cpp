// The field in this process, on the real pack: ploughing while the arrow is held,
// sowing, watering, the harvest and the way from the level board to the corn truck.
// Input goes through the headless runner's script lines (the same path as a
// device's touches); what the child sees is read from the state dump, the rest from
// the scene object.
#include <gtest/gtest.h>

#include <cmath>
#include <optional>
#include <string>
#include <vector>

#include "kit/HeldFill.h"
#include "particle/ParticleSystem.h"
#include "playthrough.h"
#include "scene/Sprite.h"
#include "scenes/Farm_View.h"
#include "skeleton/SkeletonNode.h"
#include "ui/ProgressBar.h"

namespace game::test {
namespace {

constexpr double kPloughSpeed = 100 / 0.7;  // units a second
const yard::Vec2 kRightArrow{572, 140}, kLeftArrow{452, 140};
const yard::Vec2 kNext{960, 710};

// Where the scene puts its seeds and plants (layer coordinates).
yard::Vec2 seedSpot(int i) {
    const int row = (i - 1) / 4;
    return {(row == 1 ? 240.0f : 140.0f) + 220.0f * float((i - 1) % 4), 440.0f - 110.0f * float(row)};
}
yard::Vec2 plantSpot(int j) {
    const int row = (j - 1) / 6;
    return {(row == 0 ? 95.0f : row == 1 ? 165.0f : 55.0f) + 158.0f * float((j - 1) % 6), 210.0f + 120.0f * float(row)};
}
// The finger that puts the bag's mouth, the spout or the blade on a point.
yard::Vec2 fingerForSeed(yard::Vec2 spot) { return spot + yard::Vec2(60, 90); }
yard::Vec2 fingerForSpout(yard::Vec2 spout) { return spout + yard::Vec2(140, 100); }
yard::Vec2 fingerForBlade(yard::Vec2 blade) { return blade - yard::Vec2(40, 120); }

std::string move(yard::Vec2 p) { return "move " + pt(p) + "\nframes 1\n"; }

class Farm : public Playthrough {
protected:
    void SetUp() override {
        Playthrough::SetUp();
        setShotFolder("farm_shots");
    }

    // Straight into the field, gate open.
    Farm_View* open(yard::Size size = yard::Size(1024, 768)) {
        launch("Farm_View", size);
        Farm_View* scene = running<Farm_View>();
        if (!scene) return nullptr;
        while (scene->isGateOpening()) frames(1);
        return scene;
    }
    // Layer coordinates to window design units (the wide layout squeezes the layer
    // to 0.75 across, about the window's middle).
    yard::Vec2 onScreen(yard::Vec2 layer) const {
        return wide_ ? yard::Vec2(512 + (layer.x - 512) * 0.75f, layer.y) : layer;
    }
    std::string moveTo(yard::Vec2 layer) { return move(onScreen(layer)); }

    // The walks' ends, without walking: the bag comes in.
    void skipPloughing(Farm_View* scene) {
        scene->SetFarmer(Farm_View::kBottom);
        scene->SetFarmer(Farm_View::kMiddle);
        scene->SetFarmer(Farm_View::kTop);
        run("wait 0.5\n");
    }
    // Twelve seeds in one drag; the can comes in.
    void sowAll(Farm_View* scene) {
        std::string s = "down " + pt(onScreen(scene->seedBag()->getPosition())) + "\nframes 1\n";
        for (int i = 1; i <= 12; ++i) s += moveTo(fingerForSeed(seedSpot(i)));
        run(s + "up 500 650\nwait 0.7\n");
    }
    // The finger that puts the spout within 35 of a plant's foot while staying in
    // the window; none for a plant too far right for that.
    std::optional<yard::Vec2> wateringFinger(int j) const {
        yard::Vec2 finger = fingerForSpout(plantSpot(j));
        while (onScreen(finger).x > 1015 && finger.x > fingerForSpout(plantSpot(j)).x - 35) finger.x -= 1;
        if (onScreen(finger).x > 1015) return std::nullopt;
        return finger;
    }
    // The plants a finger in the window can water, in order.
    std::vector<int> reachablePlants() const {
        std::vector<int> out;
        for (int j = 1; j <= 18; ++j)
            if (wateringFinger(j)) out.push_back(j);
        return out;
    }
    // Eleven moves of the spout on a plant: it sprouts and grows ripe.
    std::string growPlant(int j) {
        std::string s;
        const yard::Vec2 finger = *wateringFinger(j);
        for (int m = 0; m < 11; ++m) s += moveTo(finger + yard::Vec2(m % 2 ? -1.f : 0.f, 0));
        return s;
    }
    // Sixteen plants grown: the field stands ripe and the sickle comes in.
    void waterAll(Farm_View* scene) {
        std::string s = "down " + pt(onScreen(scene->can()->getPosition())) + "\nframes 1\n";
        const std::vector<int> plants = reachablePlants();
        for (size_t k = 0; k < 16 && k < plants.size(); ++k) s += growPlant(plants[k]);
        run(s + "up 500 650\nwait 0.7\n");
    }
    // One stroke from right to left along a row of plants, the blade on their feet,
    // the finger from the window's right edge to its left.
    std::string sweepRow(int row) {
        const float y = plantSpot(1 + 6 * row).y;
        const float right = wide_ ? 1190 : 1020, left = wide_ ? -165 : 0;
        std::string s = moveTo({right, y - 120});
        for (float x = right - 35; x >= left; x -= 35) s += moveTo({x, y - 120});
        return s;
    }

    // From the level board's farm vignette to the corn truck, as a child plays it.
    void playThrough(yard::Size size);

    bool wide_ = false;
};

Value stripsOf(Value root, int index) { return nodesWithFile(root, "farmsoil.png").at(size_t(index)); }

// ---- the gate and the ploughing

TEST_F(Farm, NothingReactsWhileTheGateOpens) {
    launch("Farm_View");
    Farm_View* scene = running<Farm_View>();
    ASSERT_NE(scene, nullptr);
    // Pressed just before the gate is open: the touch is not taken, and its moves
    // and its end after the gate has opened do nothing either.
    while (gameTime() < 2.0) frames(1);
    ASSERT_TRUE(scene->isGateOpening());
    run("down " + pt(kRightArrow) + "\nframes 1\n");
    EXPECT_FALSE(scene->isWalking());
    while (scene->isGateOpening()) frames(1);
    EXPECT_GE(gameTime(), 2.05 - 1e-9);
    run("wait 0.5\nmove " + pt(kRightArrow + yard::Vec2(3, 0)) + "\nframes 1\nup " + pt(kRightArrow) + "\nframes 1\n");
    EXPECT_EQ(playsOf("button_pressed.mp3"), 0u);
    EXPECT_EQ(playsOf("Framing.mp3"), 0u);
    EXPECT_EQ(scene->cow()->getNumberOfRunningActions(), 0);
    EXPECT_EQ(scene->cow()->getPositionX(), -430);
    EXPECT_TRUE(scene->cow()->playingTracks().empty()) << "no animation before the first press";

    // Now the arrow works.
    run("down " + pt(kRightArrow) + "\nframes 1\n");
    EXPECT_TRUE(scene->isWalking());
    EXPECT_EQ(playsOf("Framing.mp3"), 1u);
}

TEST_F(Farm, TheDimArrowDoesNothing) {
    Farm_View* scene = open();
    ASSERT_NE(scene, nullptr);
    ASSERT_EQ(scene->leftArrow()->getOpacity(), 150);
    run("down " + pt(kLeftArrow) + "\nwait 1\n");
    EXPECT_FALSE(scene->isWalking());
    EXPECT_EQ(scene->cow()->getPositionX(), -430);
    EXPECT_EQ(scene->strip(Farm_View::kMiddle)->getTag(), -1) << "not started";
    EXPECT_EQ(playsOf("button_pressed.mp3"), 0u);
    run("up " + pt(kLeftArrow) + "\nframes 1\n");
    EXPECT_TRUE(scene->cow()->playingTracks().empty());
}

TEST_F(Farm, LettingGoPausesStripAndCowWherePressingAgainGoesOn) {
    Farm_View* scene = open();
    ASSERT_NE(scene, nullptr);
    yard::ProgressBar* bottom = scene->strip(Farm_View::kBottom);
    yard::SkeletonNode* cow = scene->cow();

    // Held in pieces (inside the strip's first wait, then in its fill), let go in
    // between for a while each time: the cow keeps its pace and the strip its fill.
    double held = 0;
    int presses = 0;
    for (double piece : {1.0, 4.0, 3.5}) {
        run("down " + pt(kRightArrow) + "\nframes 1\n");
        const double pressedAt = gameTime() - kFrame;
        EXPECT_EQ(cow->playingTracks().at(0).second, "Tap");
        EXPECT_EQ(scene->rightArrow()->getScaleX(), 0.8f);
        while (gameTime() < pressedAt + piece - 1e-9) frames(1);
        run("up " + pt(kRightArrow) + "\nframes 1\n");
        held += piece;
        SCOPED_TRACE("held " + std::to_string(held) + " s");

        EXPECT_FALSE(scene->isWalking());
        EXPECT_EQ(cow->getNumberOfRunningActions(), 0);
        ASSERT_EQ(cow->playingTracks().size(), 1u);
        EXPECT_EQ(cow->playingTracks().at(0).first, 1);
        EXPECT_EQ(cow->playingTracks().at(0).second, "Idle_EB");
        EXPECT_EQ(scene->rightArrow()->getScaleX(), 1.0f);
        // Each new walk takes its first step a frame after the press.
        ++presses;
        EXPECT_NEAR(cow->getPositionX(), -430 + kPloughSpeed * held, kPloughSpeed * (presses + 1) * kFrame);
        const double fill = std::max(0.0, held - 2) * 10;
        EXPECT_NEAR(bottom->getPercentage(), fill, 10 * 2 * kFrame);
        EXPECT_EQ(HeldFill::isStarted(bottom), true);

        // Nothing moves while the finger is off.
        const float x = cow->getPositionX();
        const float percent = bottom->getPercentage();
        run("wait 1.5\n");
        EXPECT_EQ(cow->getPositionX(), x);
        EXPECT_EQ(bottom->getPercentage(), percent);
        for (const auto& e : audio->playing()) EXPECT_NE(e.file, "Framing.mp3") << "the plough is quiet";
    }
    EXPECT_EQ(playsOf("Framing.mp3"), 3u);
    EXPECT_EQ(scene->ploughState(), Farm_View::kBottom);

    // The rest: the strip is full 12 s of holding in, the cow at the end 12.87 s in.
    run("down " + pt(kRightArrow) + "\nframes 1\n");
    const double rest = (12.0 - held);
    run("wait " + std::to_string(rest + kFrame) + "\n");
    EXPECT_NEAR(bottom->getPercentage(), 100, 1e-3);
    EXPECT_EQ(scene->ploughState(), Farm_View::kBottom);
    run("wait 1\n");
    EXPECT_EQ(scene->ploughState(), Farm_View::kMiddle);
    EXPECT_FALSE(scene->isWalking());
    EXPECT_EQ(cow->getPosition(), yard::Vec2(1504, 238));
    EXPECT_EQ(cow->getScaleX(), -1);
    EXPECT_EQ(cow->getLocalZOrder(), 6);
    EXPECT_EQ(scene->leftArrow()->getOpacity(), 255);
    EXPECT_EQ(scene->rightArrow()->getOpacity(), 150);
    EXPECT_EQ(bottom->getTag(), 0);
    for (const auto& e : audio->playing()) EXPECT_NE(e.file, "Framing.mp3") << "the walk's end stops the plough";
    run("up " + pt(kRightArrow) + "\nframes 1\n");
}

TEST_F(Farm, ThreeStripsInTurnAndTheSeedBagComesIn) {
    Farm_View* scene = open();
    ASSERT_NE(scene, nullptr);
    // Bottom to the right, middle to the left, top to the right; each press held to
    // the end of its walk, the finger lifted only then.
    struct Leg {
        yard::Vec2 arrow;
        Farm_View::Plough strip;
        float fromX, toX;
    } legs[] = {{kRightArrow, Farm_View::kBottom, -430, 1409},
                {kLeftArrow, Farm_View::kMiddle, 1504, -385},
                {kRightArrow, Farm_View::kTop, -430, 1409}};
    for (const Leg& leg : legs) {
        SCOPED_TRACE(int(leg.strip));
        ASSERT_EQ(scene->cow()->getPositionX(), leg.fromX);
        const double walk = std::fabs(leg.toX - leg.fromX) * 0.007;
        run("down " + pt(leg.arrow) + "\nframes 1\nwait " + std::to_string(walk - 0.2) + "\n");
        EXPECT_TRUE(scene->isWalking());
        EXPECT_NEAR(scene->strip(leg.strip)->getPercentage(), 100, 1e-3);
        run("wait 0.25\n");
        if (leg.strip == Farm_View::kBottom) {
            // The walk's end already stopped the walking: the cow walks on the spot
            // off the window, where the next strip starts.
            EXPECT_FALSE(scene->isWalking());
            EXPECT_EQ(scene->cow()->getPosition(), yard::Vec2(1504, 238));
        }
        run("up " + pt(leg.arrow) + "\nframes 1\n");
        EXPECT_FALSE(scene->isWalking());
        EXPECT_EQ(scene->cow()->playingTracks().at(0).second, leg.strip == Farm_View::kBottom ? "Tap" : "Idle_EB");
    }
    EXPECT_EQ(scene->ploughState(), Farm_View::kTop);
    for (auto p : {Farm_View::kBottom, Farm_View::kMiddle, Farm_View::kTop})
        EXPECT_EQ(scene->strip(p)->getPercentage(), 100);
    run("wait 0.5\n");
    EXPECT_EQ(scene->seedBag()->getPosition(), yard::Vec2(900, 520));
    EXPECT_EQ(scene->seedBag()->getNumberOfRunningActions(), 1) << "pulsing";
    EXPECT_EQ(scene->rightArrow()->getPositionY(), -300);
    EXPECT_EQ(scene->leftArrow()->getPositionY(), -300);
    // The arrows have gone: touches there do nothing more.
    run("tap " + pt(kRightArrow) + "\ntap " + pt(kLeftArrow) + "\n");
    EXPECT_FALSE(scene->isWalking());
}

TEST_F(Farm, LeavingWhileTheCowWalksSilencesThePlough) {
    Farm_View* scene = open();
    ASSERT_NE(scene, nullptr);
    run("down " + pt(kRightArrow) + "\nwait 1\nkey back\nwait 0.5\n");
    ASSERT_EQ(runningClass(), "LevelScreen");
    for (const auto& e : audio->playing()) EXPECT_NE(e.file, "Framing.mp3");
}

// ---- sowing

TEST_F(Farm, OneSeedAMoveAndNoneOnASownSpot) {
    Farm_View* scene = open();
    ASSERT_NE(scene, nullptr);
    skipPloughing(scene);
    run("down 900 520\nframes 1\n");
    ASSERT_EQ(scene->activeTool(), Farm_View::kSeedBag);
    for (int i = 1; i <= 12; ++i) EXPECT_TRUE(scene->ringHint(i)->isVisible()) << i;
    const size_t presses = playsOf("button_pressed.mp3");

    // Spot 1 is sown; over it again, on later moves, nothing more.
    run(move(fingerForSeed(seedSpot(1))));
    EXPECT_EQ(scene->counter(), 1);
    EXPECT_EQ(scene->seed(1)->getOpacity(), 254);
    EXPECT_FALSE(scene->ringHint(1)->isVisible());
    EXPECT_EQ(scene->seedBag()->getRotation(), -50);
    for (int k = 0; k < 3; ++k) run(move(fingerForSeed(seedSpot(1)) + yard::Vec2(float(k), 0)));
    EXPECT_EQ(scene->counter(), 1);
    EXPECT_EQ(playsOf("button_pressed.mp3"), presses + 1);
    run("wait 0.5\n");
    EXPECT_EQ(scene->seed(1)->getPosition(), seedSpot(1)) << "the seed fell back onto its spot";
    EXPECT_TRUE(scene->seed(1)->isVisible());

    // A drop point as big as the field still sows one seed a move, in spot order.
    scene->seedProbe()->setScale(40);
    for (int i = 2; i <= 4; ++i) {
        run(move({500, 500}));
        EXPECT_EQ(scene->counter(), i);
        EXPECT_EQ(scene->seed(i)->getOpacity(), 254);
        EXPECT_EQ(scene->seed(i + 1)->getOpacity(), 255);
    }
    scene->seedProbe()->setScale(1);

    // Let go: the rings go out and the bag goes to its fixed point.
    run("up 500 500\nframes 1\n");
    for (int i = 1; i <= 12; ++i) EXPECT_FALSE(scene->ringHint(i)->isVisible()) << i;
    EXPECT_EQ(scene->seedBag()->getPosition(), yard::Vec2(900, 520));
    EXPECT_EQ(scene->seedBag()->getRotation(), 0);
    EXPECT_EQ(scene->activeTool(), Farm_View::kNoTool);
    // Picked up again, only the spots still to sow light up.
    run("down 900 520\nframes 1\n");
    for (int i = 1; i <= 12; ++i) EXPECT_EQ(scene->ringHint(i)->isVisible(), i > 4) << i;
    run("up 900 520\nframes 1\n");
}

TEST_F(Farm, TheTwelfthSeedSendsTheBagAwayAndItIsDeadThen) {
    Farm_View* scene = open();
    ASSERT_NE(scene, nullptr);
    skipPloughing(scene);
    std::string s = "down 900 520\nframes 1\n";
    for (int i = 1; i <= 11; ++i) s += move(fingerForSeed(seedSpot(i)));
    run(s);
    EXPECT_EQ(scene->counter(), 11);
    EXPECT_EQ(scene->can()->getNumberOfRunningActions(), 0);
    run(move(fingerForSeed(seedSpot(12))));
    EXPECT_EQ(scene->counter(), 0);
    EXPECT_EQ(scene->activeTool(), Farm_View::kNoTool);
    EXPECT_EQ(scene->seedBag()->getOpacity(), 254);
    // The finger still drags on: the bag no longer follows it, and letting go leaves
    // it on its way out.
    run(move({300, 300}) + "up 300 300\nwait 0.7\n");
    EXPECT_EQ(scene->seedBag()->getPositionX(), 1500) << "off the window, at the height it was let go";
    EXPECT_EQ(scene->can()->getPosition(), yard::Vec2(900, 540));

    // The used bag, even where a finger reaches it, does nothing.
    scene->seedBag()->setPosition(300, 600);
    const size_t presses = playsOf("button_pressed.mp3");
    run("down 300 600\nframes 1\n" + move({500, 500}) + "up 500 500\nframes 1\n");
    EXPECT_EQ(playsOf("button_pressed.mp3"), presses);
    EXPECT_EQ(scene->seedBag()->getPosition(), yard::Vec2(300, 600));
    for (int i = 1; i <= 12; ++i) EXPECT_FALSE(scene->ringHint(i)->isVisible());
}

// ---- watering

TEST_F(Farm, APlantSproutsOnlyUnderTheSpoutAndGrowsInElevenMoves) {
    Farm_View* scene = open();
    ASSERT_NE(scene, nullptr);
    skipPloughing(scene);
    sowAll(scene);
    run("down 900 540\nframes 1\n");
    ASSERT_EQ(scene->activeTool(), Farm_View::kCan);
    EXPECT_TRUE(scene->water()->isVisible());
    EXPECT_EQ(playsOf("waterfromrivertopot.mp3"), 1u);

    // Just outside 40 of the spout, in every direction, plant 8 stays hidden.
    const yard::Vec2 at = plantSpot(8);
    for (yard::Vec2 off :
         {yard::Vec2(42, 0), yard::Vec2(-42, 0), yard::Vec2(0, 42), yard::Vec2(0, -42), yard::Vec2(30, 30)})
        run(move(fingerForSpout(at + off)));
    for (int j = 1; j <= 18; ++j) EXPECT_FALSE(scene->plant(j)->isVisible()) << j;

    // Within 40 it sprouts on the first move, shows its second picture on the
    // seventh and is ripe on the eleventh.
    struct Step {
        int move;
        const char* picture;
        int tag;
    } steps[] = {{1, "farmplant1.png", -1}, {6, "farmplant1.png", 4},   {7, "farmplant2.png", 5},
                 {10, "farmplant2.png", 8}, {11, "farmplant3.png", 15}, {14, "farmplant3.png", 15}};
    int done = 0;
    for (const Step& st : steps) {
        for (; done < st.move; ++done) run(move(fingerForSpout(at + yard::Vec2(38 * (done % 2 ? 1.f : -1.f), 0))));
        SCOPED_TRACE(st.move);
        EXPECT_TRUE(scene->plant(8)->isVisible());
        EXPECT_EQ(scene->plant(8)->fileName(), st.picture);
        EXPECT_EQ(scene->plant(8)->getTag(), st.tag);
        EXPECT_EQ(scene->counter(), st.tag == 15 ? 1 : 0) << "a ripe plant counts once";
    }
    for (int j = 1; j <= 18; ++j) EXPECT_EQ(scene->plant(j)->isVisible(), j == 8) << j;

    // Let go: the can goes to its fixed point, the water and its sound stop.
    run("up 600 600\nframes 1\n");
    EXPECT_EQ(scene->can()->getPosition(), yard::Vec2(900, 540));
    EXPECT_EQ(scene->can()->getRotation(), 0);
    EXPECT_FALSE(scene->water()->isVisible());
    for (const auto& e : audio->playing()) EXPECT_NE(e.file, "waterfromrivertopot.mp3");
}

TEST_F(Farm, TheSixteenthRipePlantRipensTheWholeFieldAndEmptiesTheCan) {
    Farm_View* scene = open();
    ASSERT_NE(scene, nullptr);
    skipPloughing(scene);
    sowAll(scene);
    // Plant 12 stands too far right for a finger in the window to water it.
    const std::vector<int> plants = reachablePlants();
    ASSERT_EQ(plants.size(), 17u);
    std::string s = "down 900 540\nframes 1\n";
    for (size_t k = 0; k < 15; ++k) s += growPlant(plants[k]);
    run(s);
    EXPECT_EQ(scene->counter(), 15);
    for (int j : {12, plants[15], plants[16]}) EXPECT_FALSE(scene->plant(j)->isVisible()) << "never watered: " << j;
    EXPECT_EQ(scene->activeTool(), Farm_View::kCan);

    run(growPlant(plants[15]));
    EXPECT_EQ(scene->counter(), 0);
    EXPECT_EQ(scene->activeTool(), Farm_View::kNoTool);
    EXPECT_EQ(scene->can()->getOpacity(), 254);
    for (int j = 1; j <= 18; ++j) {
        EXPECT_TRUE(scene->plant(j)->isVisible()) << j;
        EXPECT_EQ(scene->plant(j)->fileName(), "farmplant3.png") << j;
    }
    for (const auto& e : audio->playing()) EXPECT_NE(e.file, "waterfromrivertopot.mp3") << "stopped at once";
    run("up 600 600\nwait 0.7\n");
    EXPECT_EQ(scene->can()->getPositionX(), 1500);
    EXPECT_EQ(scene->sickle()->getPosition(), yard::Vec2(850, 540));

    // The empty can, even where a finger reaches it, does nothing.
    scene->can()->setPosition(300, 600);
    const size_t pours = playsOf("waterfromrivertopot.mp3");
    run("down 300 600\nframes 1\n" + move({500, 500}) + "up 500 500\nframes 1\n");
    EXPECT_EQ(playsOf("waterfromrivertopot.mp3"), pours);
    EXPECT_EQ(scene->can()->getPosition(), yard::Vec2(300, 600));
    EXPECT_EQ(scene->can()->getRotation(), -30) << "not picked up";
}

// ---- harvest and the next button

TEST_F(Farm, OnlyAStrokeToTheLeftCutsAndTheLastCutOffersTheNextButton) {
    Farm_View* scene = open();
    ASSERT_NE(scene, nullptr);
    skipPloughing(scene);
    sowAll(scene);
    waterAll(scene);
    run("down 900 600\nframes 1\n");
    ASSERT_EQ(scene->activeTool(), Farm_View::kSickle);

    auto cut = [&] {
        int n = 0;
        for (int j = 1; j <= 18; ++j) n += scene->plant(j)->getOpacity() == 253;
        return n;
    };
    // Left to right, or straight up and down, over the feet of the front row: nothing.
    // (The way to the left edge goes high over the field.)
    std::string s = moveTo({0, 600}) + moveTo({0, 90});
    for (float x = 35; x <= 1020; x += 35) s += moveTo({x, 90});
    s += moveTo({371, 600}) + moveTo(fingerForBlade({411, 300})) + moveTo(fingerForBlade({411, 210}));
    run(s);
    EXPECT_EQ(cut(), 0);
    EXPECT_EQ(playsOf("Garden_Sickle.mp3"), 0u);
    EXPECT_EQ(scene->sickle()->getNumberOfRunningActions(), 1) << "swinging";

    // A short stroke to the left cuts what lies within 90 of the blade: plant 3
    // (411, 210) from 62 away, not plant 4 (569, 210) from 101 away.
    run(moveTo(fingerForBlade({471, 190})) + moveTo(fingerForBlade({470, 190})));
    EXPECT_EQ(scene->plant(3)->getOpacity(), 253);
    EXPECT_EQ(scene->plant(3)->fileName(), "farmplant1.png");
    EXPECT_NE(scene->plant(4)->getOpacity(), 253);
    EXPECT_EQ(cut(), 1);
    EXPECT_EQ(scene->counter(), 1);
    run("wait 0.4\n");
    EXPECT_TRUE(scene->crop(3)->isVisible());
    EXPECT_EQ(scene->crop(3)->getPosition(), yard::Vec2(411, 120));
    EXPECT_GE(scene->crop(3)->getRotation(), 180);
    EXPECT_LE(scene->crop(3)->getRotation(), 270);
    EXPECT_EQ(scene->crop(3)->getLocalZOrder(), 6);

    // The next button is not offered yet: a tap on its place does nothing.
    run("up 10 10\nframes 1\ntap " + pt(kNext) + "\nwait 0.5\n");
    EXPECT_EQ(runningClass(), "Farm_View");
    EXPECT_EQ(scene->nextButton()->getScaleX(), 0);
    EXPECT_EQ(scene->sickle()->getPosition(), yard::Vec2(850, 540));

    // Every row from right to left: the rest are cut, each once.
    run("down 900 600\nframes 1\n" + sweepRow(0) + sweepRow(1) + sweepRow(2));
    EXPECT_EQ(cut(), 18);
    EXPECT_EQ(scene->counter(), 0);
    EXPECT_EQ(scene->activeTool(), Farm_View::kNoTool);
    EXPECT_EQ(scene->sickle()->getRotation(), 0);
    // The cutting sound keeps 0.78 s between its plays.
    std::vector<double> sounded;
    for (const auto& c : audio->log())
        if (c.op == "play" && c.file == "Garden_Sickle.mp3") sounded.push_back(c.t);
    ASSERT_GE(sounded.size(), 2u);
    for (size_t i = 1; i < sounded.size(); ++i) EXPECT_GE(sounded[i] - sounded[i - 1], 0.78 - 1e-6);
    run("up 10 10\nwait 0.5\n");
    EXPECT_EQ(scene->sickle()->getPositionX(), 1200);
    EXPECT_GT(scene->nextButton()->getScaleX(), 0);

    // Two taps: one press, one change of scene.
    const size_t presses = playsOf("button_pressed.mp3");
    run("tap " + pt(kNext) + "\nframes 6\ntap " + pt(kNext) + "\n");
    EXPECT_EQ(playsOf("button_pressed.mp3"), presses + 1);
    EXPECT_EQ(scene->nextButton()->getOpacity(), 254);
    run("wait 0.5\n");
    EXPECT_EQ(runningClass(), "cone_Load");
}

// ---- the wide layout

TEST_F(Farm, OnTheWideLayoutTheToolsComeIn167FurtherAndGoBackToTheirFixedPoints) {
    wide_ = true;
    Farm_View* scene = open(yard::Size(1280, 720));
    ASSERT_NE(scene, nullptr);
    ASSERT_EQ(scene->getScaleX(), 0.75f);
    EXPECT_EQ(scene->cow()->getPositionX(), -597);
    EXPECT_EQ(scene->nextButton()->getPositionX(), 1127);
    // The cow's walk to 1409 + 167 keeps the pace of the design-size layout.
    run("down " + pt(onScreen(kRightArrow)) + "\nframes 1\nwait 1\nup " + pt(onScreen(kRightArrow)) + "\nframes 1\n");
    EXPECT_NEAR(scene->cow()->getPositionX(), -597 + kPloughSpeed * 1.0, kPloughSpeed * 2 * kFrame);

    skipPloughing(scene);
    EXPECT_EQ(scene->seedBag()->getPosition(), yard::Vec2(1067, 520));
    run("down " + pt(onScreen({1067, 520})) + "\nframes 1\n" + moveTo({700, 500}) + "up " + pt(onScreen({700, 500})) +
        "\nframes 1\n");
    EXPECT_EQ(scene->seedBag()->getPosition(), yard::Vec2(900, 520));

    sowAll(scene);
    EXPECT_EQ(scene->can()->getPosition(), yard::Vec2(1067, 540));
    run("down " + pt(onScreen({1067, 540})) + "\nframes 1\n" + moveTo({700, 500}) + "up " + pt(onScreen({700, 500})) +
        "\nframes 1\n");
    EXPECT_EQ(scene->can()->getPosition(), yard::Vec2(900, 540));

    // On this layout the far right plants are in reach too.
    waterAll(scene);
    EXPECT_EQ(scene->sickle()->getPosition(), yard::Vec2(1017, 540));
    run("down " + pt(onScreen({1030, 600})) + "\nframes 1\n" + moveTo({600, 500}) + "up " + pt(onScreen({600, 500})) +
        "\nframes 1\n");
    EXPECT_EQ(scene->sickle()->getPosition(), yard::Vec2(850, 540));
}

// ---- the whole way

// At the design size and on a 16:9 window (the wide layout), with shots of each
// stage in farm_shots/<size>.
struct Window {
    const char* what;
    yard::Size size;
};
void PrintTo(const Window& c, std::ostream* out) { *out << c.what; }
const Window kWindows[] = {{"1024x768", yard::Size(1024, 768)}, {"1280x720", yard::Size(1280, 720)}};
using FarmPlaythrough = Cases<Farm, Window>;

TEST_P(FarmPlaythrough, FromTheLevelBoardToTheCornTruck) {
    const yard::Size size = GetParam().size;
    setShotFolder(std::string("farm_shots/") + GetParam().what);
    wide_ = size.width * 3 > size.height * 4;
    playThrough(size);
}

INSTANTIATE_TEST_SUITE_P(Sizes, FarmPlaythrough, ::testing::ValuesIn(kWindows), ByWhat());

void Farm::playThrough(yard::Size size) {
    launch("LevelScreen", size);
    run("wait 2.5\n");
    // The farm is the board's first vignette: nothing tested before it covers it.
    Value board = dump();
    Value farm = nodeWithFile(board["root"], "Level_farm.png");
    ASSERT_TRUE(farm) << "the level board has no farm vignette";
    run("tap " + pt(centreOf(farm)) + "\nwait 0.4\n");
    ASSERT_EQ(runningClass(), "Farm_View");
    run("wait 1\n");
    shot("01_gate_opening");
    run("wait 1.1\n");
    shot("02_gate_open");

    // Ploughing: the strips are read from the dump (top, middle, bottom in drawing
    // order), the arrows and the cow too.
    const char* shotOf[3] = {"03_ploughing_bottom", "04_ploughing_middle", "05_ploughing_top"};
    for (int leg = 0; leg < 3; ++leg) {
        SCOPED_TRACE(leg);
        const int strip = leg == 0 ? 2 : leg == 1 ? 1 : 0;
        Value d = dump();
        std::vector<Value> arrows = nodesWithFile(d["root"], "Frm_next.png");
        ASSERT_EQ(arrows.size(), 2u);
        // The ready arrow is the one at full opacity.
        const Value arrow = arrows[0]["opacity"].number() == 255 ? arrows[0] : arrows[1];
        ASSERT_EQ(arrow["opacity"].number(), 255);
        const yard::Vec2 at = centreOf(arrow);
        run("down " + pt(at) + "\nframes 1\n");
        for (int i = 0; i < 60 * 16; ++i) {
            Value now = dump();
            if (stripsOf(now["root"], strip)["percent"].number() >= 100 &&
                nodeWithFile(now["root"], "Farm_Cow.json")["actions"].number() == 0)
                break;
            if (i == 36) shot(shotOf[leg]);  // 6 s into the walk
            frames(10);
        }
        run("up " + pt(at) + "\nframes 1\n");
        Value after = dump();
        EXPECT_EQ(stripsOf(after["root"], strip)["percent"].number(), 100);
        // Lifted after the middle and the top strips, the cow idles there.
        if (leg > 0) {
            EXPECT_EQ(nodeWithFile(after["root"], "Farm_Cow.json")["tracks"]["1"].string(), "Idle_EB");
        }
    }
    run("wait 0.6\n");
    shot("06_seed_bag_in");

    // Sowing: the bag's mouth is 60 left of and 90 below the finger, over each seed.
    Value d = dump();
    Value bag = nodeWithFile(d["root"], "farmseedbag.png");
    std::vector<Value> seeds = nodesWithFile(d["root"], "farmseed.png");
    ASSERT_EQ(seeds.size(), 13u) << "the probe and twelve seeds";
    std::string s = "down " + pt(centreOf(bag)) + "\nframes 1\n";
    for (Value seed : seeds)
        if (seed["z"].number() == 6) s += moveTo(fingerForSeed(centreOf(seed, "box")));
    run(s);
    shot("07_sown");
    run("up 500 650\nwait 0.7\n");
    d = dump();
    int sown = 0;
    for (Value seed : nodesWithFile(d["root"], "farmseed.png")) sown += seed["opacity"].number() == 254;
    EXPECT_EQ(sown, 12);
    EXPECT_EQ(nodeWithFile(d["root"], "farmseedbag.png")["opacity"].number(), 254);

    // Watering: the spout point is 140 left of and 100 below the finger; over each
    // plant's foot until the field is ripe.
    Value can = nodeWithFile(d["root"], "farmwatercan.png");
    ASSERT_NEAR(centreOf(can, "box").x, wide_ ? 1067 : 900, 1e-3);
    run("down " + pt(centreOf(can)) + "\nframes 1\n");
    for (int j : reachablePlants()) {
        run(growPlant(j));
        if (j == 8) shot("08_watering");
        if (nodeWithFile(dump()["root"], "farmwatercan.png")["opacity"].number() == 254) break;
    }
    run("up 500 650\nwait 0.7\n");
    d = dump();
    EXPECT_EQ(nodeWithFile(d["root"], "farmwatercan.png")["opacity"].number(), 254);
    std::vector<Value> ripe = nodesWithFile(d["root"], "farmplant3.png");
    int shown = 0;
    for (Value p : ripe) shown += p["visible"].boolean();
    EXPECT_EQ(shown, 18) << "every plant stands ripe, the crops still hidden";
    shot("09_ripe_field_sickle_in");

    // Harvest: each row from right to left.
    run("down " + pt(centreOf(nodeWithFile(d["root"], "farmsickle.png"))) + "\nframes 1\n" + sweepRow(0));
    shot("10_harvesting");
    run(sweepRow(1) + sweepRow(2) + "up 10 10\nwait 0.7\n");
    d = dump();
    int cut = 0;
    for (Value p : nodesWithFile(d["root"], "farmplant1.png")) cut += p["opacity"].number() == 253;
    EXPECT_EQ(cut, 18);
    Value next = nodeWithFile(d["root"], "View_Next.png");
    EXPECT_GT(next["scaleX"].number(), 0);
    shot("11_next_offered");

    run("tap " + pt(centreOf(next)) + "\nwait 0.5\n");
    ASSERT_EQ(runningClass(), "cone_Load");
    shot("12_corn_truck");
}

}  // namespace
}  // namespace game::test
