// The boy's bath in this process, on the real pack: the nine jobs, the sponge on the
// boy's body, the shower, the toys, and the whole way from the level board to the
// bath. Input goes through the headless runner's script lines (the same path as a
// device's touches); the playthrough reads what the child would see from the state
// dump, the other tests also look at the scene object.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "kit/Setting_panel.h"
#include "particle/ParticleSystem.h"
#include "playthrough.h"
#include "scene/Sprite.h"
#include "scenes/Bath_View.h"
#include "skeleton/SkeletonNode.h"

namespace game::test {
namespace {

// Where things stand in window design units of the normal layout.
const yard::Vec2 kTubRing{470, 364};
const yard::Vec2 kToy[3] = {{}, {885.39f, 699.08f}, {705.39f, 694}};
const yard::Vec2 kToyRing[3] = {{}, {430, 319}, {145, 324}};
const yard::Vec2 kBottle[4] = {{}, {662.75f, 543}, {782.75f, 543}, {902.75f, 543}};
const yard::Vec2 kBowl[3] = {{}, {710, 361.65f}, {893.17f, 360.65f}};
const yard::Vec2 kSponge{590, 428};
const yard::Vec2 kShower{280, 720};
const yard::Vec2 kChest{285, 400};  // on the boy's body
// Inside the body mask's box but off its pixels, the sponge still over bubble 5.
const yard::Vec2 kBesideBoy{165, 630};

// The animation a skeleton plays on a track now ("" for none).
std::string track(yard::SkeletonNode* skeleton, int t) {
    for (const auto& [number, name] : skeleton->playingTracks())
        if (number == t) return name;
    return "";
}

// Each job: its flag and the moves that do it.
enum class Job { Bowl1, Bottle1, Soap, Duck, Shower, Bottle2, Bottle3, Ball, Bowl2 };

class Bath : public Playthrough {
protected:
    void SetUp() override {
        Playthrough::SetUp();
        setShotFolder("bath_shots");
    }
    // Straight into the bath, past the gate.
    Bath_View* enter() {
        launch("Bath_View");
        run("wait 2.2\n");
        Bath_View* scene = running<Bath_View>();
        EXPECT_NE(scene, nullptr);
        return scene;
    }
    void drag(yard::Vec2 from, yard::Vec2 to) { run("drag " + pt(from) + " " + pt(to) + " 12\n"); }
    // Rubs the held sponge over the six bubbles, `rounds` times each, in one touch.
    std::string rubLines(int rounds) {
        std::string lines;
        for (int r = 0; r < rounds; ++r)
            for (yard::Vec2 at : bubbles) lines += "move " + pt(at) + "\n";
        return lines + "frames 1\n";
    }
    // Soaps the boy all over until the soaping is done (or `maxRounds` pass).
    void soapAll(int maxRounds = 200) {
        run("down " + pt(kSponge) + "\nframes 1\n");
        for (int r = 0; r < maxRounds && playsOf("object_tap_sparkle.mp3") == sparkles_; r += 10) run(rubLines(10));
        run("up " + pt(bubbles[0]) + "\nframes 1\n");
        sparkles_ = playsOf("object_tap_sparkle.mp3");
    }
    void runShower() {
        run("tap " + pt(kShower) + "\nwait 4.4\n");
        sparkles_ = playsOf("object_tap_sparkle.mp3");
    }
    void doJob(Job job) {
        switch (job) {
        case Job::Bowl1:
            drag(kBowl[1], kTubRing);
            run("wait 1.3\n");
            break;
        case Job::Bowl2:
            drag(kBowl[2], kTubRing);
            run("wait 1.3\n");
            break;
        case Job::Bottle1:
            drag(kBottle[1], kTubRing);
            run("wait 0.7\n");
            break;
        case Job::Bottle2:
            drag(kBottle[2], kTubRing);
            run("wait 0.7\n");
            break;
        case Job::Bottle3:
            drag(kBottle[3], kTubRing);
            run("wait 0.7\n");
            break;
        case Job::Duck: drag(kToy[1], kToyRing[1]); break;
        case Job::Ball: drag(kToy[2], kToyRing[2]); break;
        case Job::Soap: soapAll(); break;
        case Job::Shower: runShower(); break;
        }
    }
    // The bubbles' places, read from the scene's soap markers.
    void readBubbles(Bath_View* scene) {
        bubbles.clear();
        for (int i = 1; i <= 6; ++i) bubbles.push_back(scene->bubbleMarker(i)->getPosition());
    }
    bool loops(const std::string& file) const {
        for (const auto& e : audio->playing())
            if (e.file == file && e.loop) return true;
        return false;
    }

    std::vector<yard::Vec2> bubbles;
    size_t sparkles_ = 0;
};

// ---- the gate, and touches after the bath

TEST_F(Bath, ATouchDuringTheGateIsNotClaimed) {
    launch("Bath_View");
    Bath_View* scene = running<Bath_View>();
    ASSERT_NE(scene, nullptr);
    run("wait 1.0\n");
    ASSERT_TRUE(scene->isGateOpening());
    // Picked up during the gate, the sponge would follow the finger; unclaimed, the
    // moves and the lift never reach the scene.
    run("down " + pt(kSponge) + "\nframes 1\nmove 400 300\nframes 1\nup 400 300\nframes 1\n");
    EXPECT_FALSE(scene->spongeHeld());
    EXPECT_EQ(scene->sponge()->getPosition(), kSponge);
    EXPECT_EQ(playsOf("tap.mp3"), 0u);

    run("wait 1.1\n");
    ASSERT_FALSE(scene->isGateOpening());
    run("down " + pt(kSponge) + "\nframes 1\nmove 400 300\nframes 1\n");
    EXPECT_TRUE(scene->spongeHeld());
    EXPECT_EQ(scene->sponge()->getPosition(), yard::Vec2(400, 300));
    run("up 400 300\nframes 1\n");
    EXPECT_EQ(scene->sponge()->getPosition(), kSponge) << "let go, it goes home";
}

// ---- completion

TEST_F(Bath, CompletionFiresOnceAtExactlyNineJobsAndRepeatsAreAllowed) {
    Bath_View* scene = enter();
    ASSERT_NE(scene, nullptr);
    readBubbles(scene);
    // Eight different jobs, some of them twice: no hand yet.
    for (Job job : {Job::Bottle2, Job::Bottle2, Job::Ball, Job::Bowl2, Job::Shower, Job::Bottle3, Job::Duck, Job::Bowl1,
                    Job::Bowl1, Job::Bottle1}) {
        doJob(job);
        ASSERT_FALSE(scene->isComplete(10));
        ASSERT_FALSE(scene->hand()->isVisible());
        ASSERT_NE(scene->bodyMask()->getTag(), 1);
    }
    EXPECT_EQ(scene->completedTasks(), 8);
    EXPECT_EQ(scene->waterColour(), 1) << "the last bottle poured colours the water";
    EXPECT_EQ(scene->flowerChoice(), 1);
    EXPECT_EQ(scene->boy()->getSlotAlpha("Water_Back"), 1.0f);
    EXPECT_EQ(scene->boy()->getSlotAlpha("Water_Back_3"), 0.0f);
    EXPECT_EQ(scene->boy()->getSlotAlpha("Flower_3"), 1.0f);
    EXPECT_EQ(scene->boy()->getSlotAlpha("Flower_10"), 0.0f);

    // The ninth: the hand pulses over the boy and the boy can be tapped.
    doJob(Job::Soap);
    EXPECT_TRUE(scene->isComplete(3));
    EXPECT_TRUE(scene->isComplete(10));
    EXPECT_TRUE(scene->hand()->isVisible());
    EXPECT_EQ(scene->hand()->getNumberOfRunningActions(), 1);
    EXPECT_EQ(scene->bodyMask()->getTag(), 1);

    // A job again (bowl 2 now decides the flowers); its Complet comes 0.5 s after the
    // pour. Touched meanwhile, the boy sits in his bath and the late Complet must not
    // bring the hand back over him. The finger slides off him and lets go on the
    // shower, which stays off.
    drag(kBowl[2], kTubRing);
    run("down " + pt(kChest) + "\nframes 1\nmove " + pt(kShower) + "\nframes 1\nup " + pt(kShower) + "\nwait 1.0\n");
    EXPECT_EQ(scene->bathroom()->getOpacity(), 254);
    EXPECT_EQ(playsOf("waterfromrivertopot.mp3"), 1u) << "only the shower run before";
    EXPECT_EQ(scene->shower()->getOpacity(), 255);
    EXPECT_EQ(scene->flowerChoice(), 2);
    EXPECT_EQ(scene->boy()->getSlotAlpha("Flower_10"), 1.0f);
    EXPECT_FALSE(scene->hand()->isVisible());
}

// ---- toys

TEST_F(Bath, APlacedToyPlaysAtMostOncePer167Seconds) {
    Bath_View* scene = enter();
    ASSERT_NE(scene, nullptr);
    // Let go short of the ring, the duck goes home; on the ring it is placed.
    drag(kToy[1], kToyRing[1] + yard::Vec2(0, 40));
    EXPECT_EQ(scene->toy(1)->getPosition(), kToy[1]);
    EXPECT_FALSE(scene->isComplete(4));
    drag(kToy[1], kToyRing[1]);
    ASSERT_TRUE(scene->isComplete(4));
    EXPECT_FALSE(scene->toy(1)->isVisible());
    EXPECT_EQ(scene->boy()->getSlotAlpha("bathduck"), 1.0f);
    EXPECT_EQ(playsOf("dierguan.mp3"), 1u);

    // Tapped on its spot every few frames for 5 s.
    const double start = gameTime();
    std::vector<double> played;
    while (gameTime() < start + 5.0) {
        const size_t before = playsOf("duck.mp3");
        run("tap " + pt(kToyRing[1]) + "\nframes 2\n");
        if (playsOf("duck.mp3") > before) {
            played.push_back(gameTime());
            EXPECT_EQ(track(scene->boy(), 0), "Toy_Duck");
        }
    }
    ASSERT_EQ(played.size(), 3u);
    for (size_t i = 1; i < played.size(); ++i) {
        EXPECT_GE(played[i] - played[i - 1], 1.67 - 1e-9);
        EXPECT_LE(played[i] - played[i - 1], 1.67 + 6 * kFrame);
    }
    // The boy idles again 1.67 s after the last play.
    while (gameTime() < played.back() + 1.67 + 2 * kFrame) frames(1);
    EXPECT_EQ(track(scene->boy(), 1), "Idle");
    EXPECT_EQ(scene->toy(1)->getPosition(), kToyRing[1]) << "a placed toy is not dragged";
    EXPECT_EQ(scene->heldToy(), 0);
}

// ---- bowls and bottles

struct Pourer {
    const char* what;
    yard::Vec2 home;
};
void PrintTo(const Pourer& c, std::ostream* out) { *out << c.what; }
const Pourer kPourers[] = {{"bowl 1", kBowl[1]}, {"bottle 2", kBottle[2]}};
using BathPourers = Cases<Bath, Pourer>;

TEST_P(BathPourers, APouringBowlOrBottleIsNotTakenAndComesHome) {
    const Pourer& c = GetParam();
    Bath_View* scene = enter();
    ASSERT_NE(scene, nullptr);
    yard::Sprite* item = c.home == kBowl[1] ? scene->bowl(1) : scene->bottle(2);
    drag(c.home, kTubRing);
    ASSERT_EQ(item->getPosition(), kTubRing) << "poured at the ring";
    // Caught while it tips and held past its way home: the finger gets nothing,
    // and the item stays home.
    run("down " + pt(kTubRing) + "\nframes 1\nmove 300 200\nwait 1.2\nup 300 200\nwait 0.5\n");
    EXPECT_EQ(scene->heldBowl(), 0);
    EXPECT_EQ(scene->heldBottle(), 0);
    EXPECT_EQ(item->getPosition(), c.home);
    EXPECT_EQ(item->getRotation(), 0);
    EXPECT_EQ(item->getOpacity(), 255);
    // At home it is taken again.
    run("down " + pt(c.home) + "\nframes 1\n");
    EXPECT_EQ(scene->heldBowl() + scene->heldBottle(), c.home == kBowl[1] ? 1 : 2);
    EXPECT_TRUE(scene->tubRing()->isVisible());
    run("up " + pt(c.home) + "\nframes 1\n");
}

INSTANTIATE_TEST_SUITE_P(Items, BathPourers, ::testing::ValuesIn(kPourers), ByWhat());

// ---- the sponge

struct SpongeSpot {
    const char* what;
    yard::Vec2 at;
    int bubble;  // a bubble the sponge covers there
    bool onBody;
};
void PrintTo(const SpongeSpot& c, std::ostream* out) { *out << c.what; }
const SpongeSpot kSpongeSpots[] = {{"beside the boy", kBesideBoy, 5, false}, {"on his chest", kChest, 1, true}};
using BathSponge = Cases<Bath, SpongeSpot>;

TEST_P(BathSponge, TheSpongeCountsBubblesItCoversAnywhereButSoapsOnlyOnTheBody) {
    const SpongeSpot& c = GetParam();
    Bath_View* scene = enter();
    ASSERT_NE(scene, nullptr);
    for (yard::Vec2 at : {kChest, kBesideBoy}) ASSERT_TRUE(scene->bodyMask()->getBoundingBox().containsPoint(at));
    run("down " + pt(kSponge) + "\nframes 1\n");
    std::string rub;
    for (int i = 0; i < 10; ++i) rub += "move " + pt(c.at + yard::Vec2(float(i % 2), 0)) + "\n";
    run(rub + "frames 1\n");
    EXPECT_EQ(scene->bubbleMarker(c.bubble)->getOpacity(), 20);
    EXPECT_NEAR(scene->boy()->getSlotAlpha("Bubble_" + std::to_string(c.bubble)), 0.07f, 1e-4f);
    EXPECT_EQ(loops("tomato.mp3"), c.onBody);
    EXPECT_EQ(scene->soaping(), c.onBody);
    EXPECT_EQ(track(scene->boy(), 0) == "Soap_Apply", c.onBody);
    EXPECT_EQ(playsOf("tomato.mp3"), c.onBody ? 1u : 0u) << "one loop for the whole rub";

    // Off the body the soap sound stops; lifting the finger brings the idle back.
    run("move " + pt(kBesideBoy) + "\nframes 1\n");
    EXPECT_FALSE(loops("tomato.mp3"));
    run("up " + pt(kBesideBoy) + "\nframes 1\n");
    EXPECT_FALSE(scene->soaping());
    EXPECT_EQ(track(scene->boy(), 1), "Idle");
    EXPECT_EQ(scene->sponge()->getPosition(), kSponge);
}

INSTANTIATE_TEST_SUITE_P(Spots, BathSponge, ::testing::ValuesIn(kSpongeSpots), ByWhat());

TEST_F(Bath, SeveralBubblesFillingInOneMoveStillFinishTheSoaping) {
    Bath_View* scene = enter();
    ASSERT_NE(scene, nullptr);
    // Every bubble one stroke short of full; each of these places covers two.
    for (int i = 1; i <= 6; ++i) scene->bubbleMarker(i)->setOpacity(248);
    run("down " + pt(kSponge) + "\nframes 1\n");
    run("move 234 381\nframes 1\n");
    EXPECT_EQ(scene->soapCount(), 3);
    run("move 365 460\nframes 1\n");
    EXPECT_EQ(scene->soapCount(), 5);
    EXPECT_FALSE(scene->isComplete(3));
    run("move 215 560\nframes 1\n");
    EXPECT_TRUE(scene->isComplete(3)) << "five and six fill together: the count passes 6";
    EXPECT_EQ(scene->soapCount(), 0);
    EXPECT_EQ(scene->sponge()->getOpacity(), 254);
    for (int i = 1; i <= 6; ++i) EXPECT_EQ(scene->boy()->getSlotAlpha("Bubble_" + std::to_string(i)), 1.0f);
    EXPECT_EQ(playsOf("object_tap_sparkle.mp3"), 1u);
    EXPECT_EQ(playsOf("b_happy_1.mp3") + playsOf("b_happy_2.mp3"), 1u);
    run("up 215 560\nframes 1\n");
}

// ---- the shower

TEST_F(Bath, AShowerCutShortSetsNoFlagAndAFullOneWashesTheSoapOff) {
    Bath_View* scene = enter();
    ASSERT_NE(scene, nullptr);
    readBubbles(scene);
    soapAll();
    ASSERT_TRUE(scene->isComplete(3));

    run("tap " + pt(kShower) + "\nwait 1.0\n");
    EXPECT_EQ(scene->shower()->getOpacity(), 254);
    EXPECT_TRUE(scene->spray()->isVisible());
    EXPECT_TRUE(loops("waterfromrivertopot.mp3"));
    EXPECT_EQ(track(scene->boy(), 0), "Shower_Apply");
    EXPECT_EQ(scene->shower()->getTag(), 5);
    EXPECT_LT(scene->boy()->getSlotAlpha("Bubble_1"), 1.0f);
    // The sponge beside the boy silences the shower; on his body it takes over.
    run("down " + pt(kSponge) + "\nframes 1\nmove " + pt(kBesideBoy) + "\nframes 1\n");
    EXPECT_FALSE(loops("waterfromrivertopot.mp3"));
    EXPECT_EQ(scene->shower()->getOpacity(), 254) << "still running, silent";
    run("move " + pt(kChest) + "\nframes 1\n");
    EXPECT_EQ(scene->shower()->getOpacity(), 255);
    EXPECT_EQ(scene->shower()->getTag(), 0);
    EXPECT_FALSE(scene->spray()->isVisible());
    EXPECT_EQ(track(scene->boy(), 0), "Soap_Apply");
    run("up " + pt(kChest) + "\nwait 4.5\n");
    EXPECT_FALSE(scene->isComplete(5));
    EXPECT_EQ(scene->shower()->getTag(), 0);

    // A shower left to run: 21 ticks of 0.2 s.
    run("tap " + pt(kShower) + "\n");
    const double tapped = gameTime();
    while (!scene->isComplete(5) && gameTime() < tapped + 6) frames(1);
    ASSERT_TRUE(scene->isComplete(5));
    EXPECT_NEAR(gameTime() - tapped, 21 * 0.2, 3 * kFrame);
    EXPECT_EQ(scene->shower()->getOpacity(), 255);
    EXPECT_FALSE(loops("waterfromrivertopot.mp3"));
    for (int i = 1; i <= 6; ++i) {
        EXPECT_EQ(scene->bubbleMarker(i)->getOpacity(), 0);
        EXPECT_EQ(scene->boy()->getSlotAlpha("Bubble_" + std::to_string(i)), 0.0f);
    }
    EXPECT_EQ(scene->soapCount(), 0);
    EXPECT_EQ(track(scene->boy(), 1), "Idle");
}

TEST_F(Bath, LeavingWhileTheShowerRunsEndsItsLoop) {
    Bath_View* scene = enter();
    ASSERT_NE(scene, nullptr);
    run("tap " + pt(kShower) + "\nwait 0.5\n");
    ASSERT_TRUE(loops("waterfromrivertopot.mp3"));
    run("key back\nwait 0.2\n");
    ASSERT_EQ(runningClass(), "LevelScreen");
    EXPECT_FALSE(loops("waterfromrivertopot.mp3"));
}

// ---- the whole visit

TEST_F(Bath, PlaythroughFromTheLevelBoardToTheBath) {
    launch("LevelScreen");
    run("wait 2.5\n");
    // The bath vignette's skeleton box is its tap target.
    ASSERT_NO_FATAL_FAILURE(enterVignette("Bath_View"));
    run("wait 1.0\n");
    shot("01_gate_opening");
    run("wait 1.2\n");
    shot("02_ready");

    Value start = dump();
    EXPECT_EQ(start["scene"].string(), "Bath_View");
    Value boy = nodeWithFile(start["root"], "Bath_Boy.json");
    ASSERT_TRUE(boy);
    EXPECT_EQ(boy["slots"]["Body"].number(), 1);
    EXPECT_EQ(boy["slots"]["Body2"].number(), 0);
    EXPECT_EQ(boy["slots"]["Water_Back"].number(), 0) << "the tub starts empty";
    EXPECT_FALSE(nodeWithFile(start["root"], "hand.png")["visible"].boolean());
    // The bubbles to soap, from the markers the dump shows.
    for (Value marker : nodesWithFile(start["root"], "Baby_Bath_Bubble_1.png")) bubbles.push_back(centreOf(marker));
    ASSERT_EQ(bubbles.size(), 6u);

    // The nine jobs, not in the listed order; a shot of each kind.
    run("down " + pt(kBottle[3]) + "\nframes 1\nmove 560 450\nframes 1\n");
    shot("03_bottle_dragged_ring_in_tub");
    run("move " + pt(kTubRing) + "\nframes 8\n");
    shot("04_bottle_pouring");
    run("up " + pt(kTubRing) + "\nwait 0.7\n");
    run("down " + pt(kToy[2]) + "\nframes 1\nmove 300 500\nframes 1\n");
    shot("05_toy_dragged_ring_shown");
    run("move " + pt(kToyRing[2]) + "\nframes 1\nup " + pt(kToyRing[2]) + "\nframes 1\n");
    run("tap " + pt(kShower) + "\nwait 1.5\n");
    shot("06_shower_running");
    run("wait 3.0\n");
    doJob(Job::Bottle1);
    run("down " + pt(kBowl[2]) + "\nframes 1\nmove " + pt(kTubRing) + "\nwait 0.4\n");
    shot("07_bowl_pouring_flowers");
    run("up " + pt(kTubRing) + "\nwait 1.0\n");
    doJob(Job::Duck);
    doJob(Job::Bottle2);
    doJob(Job::Bowl1);
    run("down " + pt(kSponge) + "\nframes 1\n" + rubLines(60));
    shot("08_soaping");
    run(rubLines(100) + "up " + pt(kChest) + "\nframes 1\n");

    Value done = dump();
    EXPECT_EQ(plays(done, "flw_put.mp3"), 2u);
    EXPECT_EQ(plays(done, "sc2_tear_drop.mp3"), 3u);
    EXPECT_EQ(plays(done, "dierguan.mp3"), 2u);
    EXPECT_EQ(plays(done, "waterfromrivertopot.mp3"), 1u);
    EXPECT_EQ(plays(done, "object_tap_sparkle.mp3") - plays(start, "object_tap_sparkle.mp3"), 2u)
        << "the shower's end and the soaping's";
    Value hand = nodeWithFile(done["root"], "hand.png");
    EXPECT_TRUE(hand["visible"].boolean());
    EXPECT_TRUE(insideBox(nodeWithFile(done["root"], "Bath_dumy.png"), centreOf(hand).x, centreOf(hand).y))
        << "the hand is over the boy";
    EXPECT_EQ(nodeWithFile(done["root"], "Bath_dumy.png")["tag"].number(), 1);
    boy = nodeWithFile(done["root"], "Bath_Boy.json");
    EXPECT_EQ(boy["slots"]["Water_Back_3"].number(), 1) << "bottle 2 was poured last: pink";
    EXPECT_EQ(boy["slots"]["Flower_1"].number(), 1) << "bowl 1 was poured last";
    EXPECT_EQ(boy["slots"]["bathduck"].number(), 1);
    EXPECT_EQ(boy["slots"]["bathball"].number(), 1);
    for (int i = 1; i <= 6; ++i) EXPECT_EQ(boy["slots"]["Bubble_" + std::to_string(i)].number(), 1);
    shot("09_all_done_hand_over_boy");

    // The tap on the boy: he sits in his bath, the celebration opens the panel.
    run("tap " + pt(kChest) + "\nwait 0.6\n");
    shot("10_bath_celebration");
    Value bath = dump();
    boy = nodeWithFile(bath["root"], "Bath_Boy.json");
    EXPECT_EQ(boy["z"].number(), 15);
    for (const char* slot : {"Body2", "Face2", "Hand_Left2", "Mouth2", "Eyeclose_Left2", "bathduck", "bathball"})
        EXPECT_EQ(boy["slots"][slot].number(), 1) << slot;
    for (const char* slot : {"Body", "Face", "Hand_Left", "Mouth", "Water_Back", "Water_Back_2"})
        EXPECT_EQ(boy["slots"][slot].number(), 0) << slot;
    EXPECT_EQ(boy["slots"]["Water_Back_3"].number(), 1);
    EXPECT_EQ(boy["slots"]["Water_Front_3"].number(), 1);
    EXPECT_EQ(boy["tracks"]["1"].string(), "Idle");
    EXPECT_FALSE(nodeWithFile(bath["root"], "hand.png")["visible"].boolean());
    EXPECT_EQ(nodeWithFile(bath["root"], "bathbg.png")["opacity"].number(), 254);
    EXPECT_EQ(plays(bath, "2_menu_toggle_click.mp3"), 1u);
    EXPECT_TRUE(nodeWithFile(bath["root"], "FullScreen.plist"));
    Bath_View* scene = running<Bath_View>();
    ASSERT_NE(scene, nullptr);
    EXPECT_TRUE(scene->settingPanel()->isCelebrated());

    // No touch is taken any more: not the sponge, not the shower, not the boy.
    const size_t taps = plays(bath, "tap.mp3");
    run("drag " + pt(kSponge) + " " + pt(kChest) + " 6\ntap " + pt(kShower) + "\ntap " + pt(kChest) + "\n" + "drag " +
        pt(kBottle[1]) + " " + pt(kTubRing) + " 6\nwait 0.5\n");
    Value after = dump();
    EXPECT_EQ(plays(after, "tap.mp3"), taps);
    EXPECT_EQ(plays(after, "tomato.mp3"), plays(bath, "tomato.mp3"));
    EXPECT_EQ(plays(after, "waterfromrivertopot.mp3"), 1u);
    EXPECT_EQ(plays(after, "2_menu_toggle_click.mp3"), 1u);
    EXPECT_EQ(centreOf(nodeWithFile(after["root"], "bathsponge.png"), "box"), kSponge);
    EXPECT_FALSE(scene->spongeHeld());
    shot("11_bath_after_touches");
}

}  // namespace
}  // namespace game::test
