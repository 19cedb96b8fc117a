// The main menu and the level board end to end: scripts played by the built `farm`
// binary's headless runner, checked through its state dumps. Times are compared
// with the game clock of the dumps and the audio and host logs, never a real clock.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <map>
#include <memory>
#include <optional>

#include "SceneRegistry.h"
#include "game_test_support.h"
#include "io/Json.h"
#include "playthrough.h"

// GCC 12 misreads "d" + std::to_string(n) as an overlapping memcpy (its bug 105329).
#if defined(__GNUC__) && !defined(__clang__)
#pragma GCC diagnostic ignored "-Wrestrict"
#endif

namespace game::test {
namespace {

// ---- reading dumps

Value sceneLayer(Value dump) { return dump["root"]["children"].at(0); }

// The level board's scroll layer: the one plain layer on the scene layer.
Value boardLayer(Value dump) {
    for (Value child : sceneLayer(dump)["children"])
        if (child["kind"].string() == "Layer") return child;
    // With no such child a default Value goes back and nothing fails here, so it is up to the
    // caller's own expectation to notice that the board is not in the dump.
    return {};
}

// Audio log entries with this op (and file), oldest first.
std::vector<Value> audioLog(Value dump, std::string_view op, std::string_view file = {}) {
    std::vector<Value> out;
    // An empty file name matches whatever the entry holds, so an op can be counted without naming
    // a file, as the tests do for "stopAll" and "musicStop".
    for (Value e : dump["audio"]["log"])
        if (e["op"].string() == op && (file.empty() || e["file"].string() == file)) out.push_back(e);
    return out;
}

std::vector<std::string> hostCalls(Value dump) {
    std::vector<std::string> out;
    // The log covers the run from its start, so the tests compare the whole list: a call made
    // twice, or one made too early, shows up as a difference.
    for (Value e : dump["host"]) out.emplace_back(e["call"].string());
    return out;
}

// A slot missing from the dump reads as -1, which is neither the 0 nor the 1 that expectSwitch
// compares with, so a renamed slot fails instead of passing for a hidden one.
double slotAlpha(Value skeleton, std::string_view slot) { return skeleton["slots"][slot].number(-1); }

std::string track(Value skeleton, const char* number) { return std::string(skeleton["tracks"][number].string()); }

// ---- running the binary

class Played {
public:
    Played(FarmRun farm, std::string dir) : farm_(std::move(farm)), dir_(std::move(dir)) {}
    const FarmRun& farm() const { return farm_; }
    // The dump the script wrote with "dump NAME" (null when it is missing or unreadable).
    Value operator[](const std::string& name) {
        // A dump is parsed at the first request and kept under its name, so run["end"] can be
        // asked for again and again without reading the file twice.
        auto& doc = docs_[name];
        if (!doc) {
            doc = std::make_unique<Document>();
            // The failure is recorded but does not end the test. The document stays in the map
            // even then, so a second request for the same name reports nothing more.
            if (!doc->parse(readFile(dir_ + "/" + name))) ADD_FAILURE() << "dump " << name << ": " << doc->error();
        }
        return doc->root();
    }

private:
    FarmRun farm_;
    std::string dir_;
    std::map<std::string, std::unique_ptr<Document>> docs_;
};

// Plays scripts with the built binary, one process per play() call. Runs of one test share the
// writable directory but write their scripts and dumps to run1, run2 and so on. GoogleTest builds
// the fixture anew for each test, so the numbering starts again at 1.
class Menus : public ::testing::Test {
protected:
    // Writes the script into the run's own directory, which is also the --out directory, because
    // Played looks there for the dumps. The extra arguments go after the fixed ones. The seed is
    // the same in all runs, so two runs of one script draw the same random choices.
    Played play(const std::string& script, std::vector<std::string> args = {}) {
        const std::string dir = out.path() + "/run" + std::to_string(++runs_);
        writeFile(dir + "/script.farm", script);
        std::vector<std::string> all = {
            "--headless", "--script", dir + "/script.farm", "--out", dir, "--writable", writable.path(), "--seed", "5"};
        all.insert(all.end(), args.begin(), args.end());
        Played run(runFarm(all, dir), dir);
        // A bad exit status is reported together with the program's error output, and the test
        // still goes on to the dumps that were written.
        EXPECT_EQ(run.farm().status, 0) << run.farm().err;
        return run;
    }
    TempDir writable, out;
    int runs_ = 0;
};

// ---- the main menu (normal layout: script coordinates are the layer's own)

constexpr const char* kPlay = "498 346";
constexpr const char* kTitle = "512 650";
constexpr const char* kSound = "274 269";
constexpr const char* kMusic = "717 267";
// The button's x is 49.76 in this layout. The wide test cannot use this point, as the button is
// drawn at about 40 there.
constexpr const char* kMore = "50 711";

// Taking a frame as 1/60 s, the 20 frames and the 1.25 s after the first tap make about 1.58 s,
// and the 12 single frames carry on to about 1.78 s, so the dumps lie on both sides of the 1.67 s
// mark.
TEST_F(Menus, PlayOpensTheBoardOnce167SecondsAfterTheTap) {
    std::string script = std::string("wait 0.5\ntap ") + kPlay + "\nframes 20\ntap " + kPlay + "\nwait 1.25\n";
    // One dump a frame around the due time.
    for (int i = 0; i < 12; ++i) script += "frames 1\ndump f" + std::to_string(i) + "\n";
    script += "wait 1\ndump end\n";
    Played run = play(script);

    Value end = run["end"];
    // This stops the test on a mismatch, because the next line takes the first entry of that same
    // list.
    ASSERT_EQ(plays(end, "tap.mp3"), 1u) << "the second tap must find play used";
    // The tap's time comes from the audio log and not from the script's waits, so the frames a tap
    // itself takes do not shift the measurement.
    const double tapped = audioLog(end, "play", "tap.mp3").at(0)["t"].number();
    bool opened = false;
    for (int i = 0; i < 12; ++i) {
        Value d = run["f" + std::to_string(i)];
        const double since = d["time"].number() - tapped;
        SCOPED_TRACE(since);
        // The small margin lets a sum of frame times that ends a hair under 1.67 count as having
        // reached it.
        EXPECT_EQ(d["scene"].string(), since >= 1.67 - 1e-6 ? "LevelScreen" : "MainScreen");
        if (!opened && d["scene"].string() == "LevelScreen") {
            opened = true;
            EXPECT_LT(since, 1.67 + kFrame);
            // A board built just now: its slide-in has only begun.
            EXPECT_NEAR(boardLayer(d)["x"].number(), -300, 1e-3);
        }
    }
    // Without this the loop could pass with all of its dumps taken before the due time, having
    // never seen the board open.
    EXPECT_TRUE(opened);
    EXPECT_EQ(end["scene"].string(), "LevelScreen");
    EXPECT_TRUE(hostCalls(end).empty());
}

// Two guards of different length are told apart here: the title refuses taps for 1 s, while the
// "Tap" animations run until 1.67 s. "free" is dumped between the two moments and "idle" after
// both.
TEST_F(Menus, TitleTapHoldsForOneSecondThenTitleAndHenIdleAgain) {
    const std::string tap = std::string("tap ") + kTitle + "\n";
    Played run = play("wait 3\n" + tap + "dump tapped\nframes 30\n" + tap + "dump busy\nwait 0.5\n" +
                      "dump free\nwait 0.65\ndump idle\n");

    Value tapped = run["tapped"], busy = run["busy"], freed = run["free"], idle = run["idle"];
    EXPECT_EQ(plays(tapped, "title.mp3"), 2u) << "set-up and the tap";
    EXPECT_EQ(plays(busy, "title.mp3"), 2u) << "the second tap within 1 s does nothing";
    for (Value d : {tapped, busy}) {
        // The one running action is the 1 s guard. It must still be a single one after the refused
        // second tap, and the "free" dump expects it to be gone.
        EXPECT_EQ(nodeWithFile(d["root"], "Title.json")["actions"].number(), 1);
        EXPECT_EQ(track(nodeWithFile(d["root"], "Title.json"), "0"), "Tap");
        EXPECT_EQ(track(nodeWithFile(d["root"], "Main_Screen_Hen.json"), "0"), "Tap");
    }
    // The guard is over after 1 s; "Idle" comes back 1.67 s after the tap.
    EXPECT_EQ(nodeWithFile(freed["root"], "Title.json")["actions"].number(), 0);
    // Entry 0 is the title sound of the set-up, so the tap's own sound is entry 1.
    const double tappedAt = audioLog(idle, "play", "title.mp3").at(1)["t"].number();
    // Checks the script's timing before the animation is judged: 30 frames of 1/60 s, 0.5 s and
    // 0.65 s make 1.65 s, and the frames used by the taps have to bring it past 1.67 s.
    ASSERT_GE(idle["time"].number() - tappedAt, 1.67);
    EXPECT_EQ(track(nodeWithFile(idle["root"], "Title.json"), "0"), "Idle");
    EXPECT_EQ(track(nodeWithFile(idle["root"], "Main_Screen_Hen.json"), "0"), "Idle");
}

// The switch shows on when its three "_On" slots are shown and its "_Off" ones hidden.
void expectSwitch(Value playButton, const std::string& which, bool on) {
    // The names are built from the prefix, so "Music" gives Music_On, Music_On2 and Music_On3 with
    // their _Off partners. All six are checked, which catches a switch that changed only in part.
    for (const char* n : {"", "2", "3"}) {
        EXPECT_EQ(slotAlpha(playButton, which + "_On" + n), on ? 1 : 0) << which << "_On" << n;
        EXPECT_EQ(slotAlpha(playButton, which + "_Off" + n), on ? 0 : 1) << which << "_Off" << n;
    }
}

TEST_F(Menus, MusicSwitchFlipsOncePerFourTenthsOfASecond) {
    const std::string tap = std::string("tap ") + kMusic + "\n";
    // The second tap comes 10 frames after the first, well inside the 0.4 s, and must be refused.
    // The third comes after a further 0.5 s and must flip the switch back.
    Played run = play("frames 2\ndump start\nwait 0.5\n" + tap + "frames 10\n" + tap + "dump off\nwait 0.5\n" + tap +
                      "dump on\n");

    expectSwitch(nodeWithFile(run["start"]["root"], "Play_Button.json"), "Music", true);
    Value off = run["off"];
    // The flag runs opposite to what its name suggests: true means the music is switched off.
    // isSoundOnOff works the same way.
    EXPECT_TRUE(off["globals"]["isMusicOnOff"].boolean());
    EXPECT_EQ(off["audio"]["music"]["volume"].number(), 0);
    EXPECT_TRUE(off["audio"]["music"]["playing"].boolean(true)) << "the track keeps looping";
    EXPECT_EQ(plays(off, "tap.mp3"), 1u) << "the second tap came while the area was busy";
    expectSwitch(nodeWithFile(off["root"], "Play_Button.json"), "Music", false);

    Value on = run["on"];
    // The default of true makes a flag missing from the dump fail here instead of reading as
    // false.
    EXPECT_FALSE(on["globals"]["isMusicOnOff"].boolean(true));
    EXPECT_NEAR(on["audio"]["music"]["volume"].number(), 0.3, 1e-6);
    expectSwitch(nodeWithFile(on["root"], "Play_Button.json"), "Music", true);
    // Switching off works through the volume alone. A stop in the log would mean that the track
    // had to start over when switched on again.
    EXPECT_EQ(audioLog(on, "musicStop").size(), 0u);
}

TEST_F(Menus, SoundSwitchTapIsPlayedAtVolumeZeroThenTurnsSoundOn) {
    const std::string tap = std::string("tap ") + kSound + "\n";
    // Only 5 frames lie between the taps and both must count, unlike the music switch, which
    // refuses a second tap 10 frames after the first.
    Played run = play("wait 0.5\n" + tap + "dump off\nframes 5\n" + tap + "dump on\n");

    Value off = run["off"];
    EXPECT_TRUE(off["globals"]["isSoundOnOff"].boolean());
    EXPECT_EQ(off["audio"]["effectsVolume"].number(), 0);
    expectSwitch(nodeWithFile(off["root"], "Play_Button.json"), "Sound", false);

    Value on = run["on"];
    EXPECT_FALSE(on["globals"]["isSoundOnOff"].boolean(true));
    EXPECT_EQ(on["audio"]["effectsVolume"].number(), 1);
    expectSwitch(nodeWithFile(on["root"], "Play_Button.json"), "Sound", true);
    // The log after the first flip: volume 0, the second tap's sound, volume 1.
    std::vector<std::string> tail;
    // Entries before the first volume 0 belong to the set-up and the start of the first tap, so
    // they are left out of the compared sequence.
    bool seenOff = false;
    for (Value e : on["audio"]["log"]) {
        if (e["op"].string() == "effectsVolume" && e["value"].number() == 0) seenOff = true;
        if (!seenOff) continue;
        if (e["op"].string() == "effectsVolume") tail.push_back("volume " + std::to_string(int(e["value"].number())));
        else if (e["op"].string() == "play") tail.emplace_back(e["file"].string());
    }
    // The order is the point: the second tap's sound is started while the volume is still 0, and
    // the volume goes up only afterwards.
    EXPECT_EQ(tail, (std::vector<std::string>{"volume 0", "tap.mp3", "volume 1"}));
}

TEST_F(Menus, MoreButtonAsksForMoreAppsOneSecondLater) {
    const std::string tap = std::string("tap ") + kMore + "\n";
    // The taps are 3 frames apart. "early" is dumped a little over 0.9 s after the second one,
    // before the call is due, and "late" 0.2 s after that.
    Played run = play("wait 0.5\n" + tap + "frames 3\n" + tap + "wait 0.9\ndump early\nwait 0.2\ndump late\n");

    Value late = run["late"];
    EXPECT_TRUE(hostCalls(run["early"]).empty());
    ASSERT_EQ(hostCalls(late), std::vector<std::string>{"moreApps"}) << "a pending call keeps its first due time";
    const double tapped = audioLog(late, "play", "tap.mp3").at(0)["t"].number();
    // The tolerance is one frame, while the second tap came at least 3 frames later, so a call
    // timed from the second tap would fall outside it.
    EXPECT_NEAR(late["host"].at(0)["t"].number() - tapped, 1.0, kFrame + 1e-6);
    // Each tap stops the effects before its own sound.
    EXPECT_EQ(audioLog(late, "stopAll").size(), 2u);
    EXPECT_EQ(late["scene"].string(), "MainScreen");
}

TEST_F(Menus, BackInTheMainMenuAsksForTheExitDialogAndStays) {
    Played run = play("wait 0.5\nkey back\nframes 3\nkey back\nwait 1\ndump end\n");
    Value end = run["end"];
    EXPECT_EQ(hostCalls(end), (std::vector<std::string>{"showExitDialog", "showExitDialog"}));
    EXPECT_EQ(plays(end, "tap.mp3"), 2u);
    EXPECT_EQ(end["scene"].string(), "MainScreen");
    // A single scene on the stack shows that Back neither pushed a scene nor left the menu. The
    // dialog is left to the host.
    EXPECT_EQ(end["stack"].size(), 1u);
}

TEST_F(Menus, WideMainMenuPushesEdgeItemsToTheWindowEdges) {
    // On 1280 × 720 the layer is squeezed to 0.75 about x = 512: layer x = −117.24
    // (the more button) is drawn at 40.07 of the window.
    Played run = play("frames 2\ndump wide\ntap 40 711\nwait 1.1\ndump more\n", {"--size", "1280x720"});
    Value wide = run["wide"];
    EXPECT_NEAR(sceneLayer(wide)["scaleX"].number(), 0.75, 1e-6);
    EXPECT_NEAR(sceneLayer(wide)["scaleY"].number(), 1, 1e-6);
    EXPECT_NEAR(nodeWithFile(wide["root"], "more.png")["x"].number(), 49.76 - 167, 1e-3);
    EXPECT_NEAR(boxOf(nodeWithFile(wide["root"], "more.png"), "world").midX(), 40.07, 0.01);
    // The left bush stands at layer x 100 - 167 = -67, drawn at 512 - 579 × 0.75 = 77.75. The
    // right one at 1067 is drawn at 512 + 555 × 0.75 = 928.25.
    EXPECT_NEAR(boxOf(nodeWithFile(wide["root"], "msbushlrft.png"), "world").midX(), 512 + (100 - 167 - 512) * 0.75,
                0.01);
    EXPECT_NEAR(boxOf(nodeWithFile(wide["root"], "msbushright.png"), "world").midX(), 512 + (900 + 167 - 512) * 0.75,
                0.01);
    EXPECT_EQ(wide["globals"]["Bg_Pos"].number(), -167);
    // The hit test works in the layer's space, so the squeezed button still answers.
    EXPECT_EQ(hostCalls(run["more"]), std::vector<std::string>{"moreApps"});
}

TEST_F(Menus, MusicSwitchedOffStaysOffWhenTheMainMenuIsBuiltAgain) {
    // The wait of 2 s outlasts the 1.67 s until the board opens, so Back is pressed on the board
    // and leads to a newly built main menu, not to the exit dialog.
    Played run = play(std::string("wait 0.5\ntap ") + kMusic + "\nwait 0.5\ntap " + kPlay +
                      "\nwait 2\nkey back\nframes 2\ndump back\n");
    Value back = run["back"];
    EXPECT_EQ(back["scene"].string(), "MainScreen");
    EXPECT_TRUE(back["globals"]["isMusicOnOff"].boolean());
    EXPECT_EQ(back["audio"]["music"]["volume"].number(), 0);
    // The new menu has to draw its switch from the global flag. Checking the sound switch too
    // shows that the two flags are not mixed up.
    expectSwitch(nodeWithFile(back["root"], "Play_Button.json"), "Music", false);
    expectSwitch(nodeWithFile(back["root"], "Play_Button.json"), "Sound", true);
    EXPECT_FALSE(back["globals"]["isLevel"].boolean(true));
    EXPECT_EQ(back["globals"]["Bg_Pos"].number(), 0);
    EXPECT_TRUE(hostCalls(back).empty());
}

// ---- the level board

// Where on the board each vignette can be tapped: a point of its target that no
// target tested before it covers (board coordinates). Empty when there is none.
struct Survey {
    // Indexed directly by a vignette's choice, so a choice has to stay within 0 to 9.
    std::optional<yard::Vec2> at[10];
};

// Goes through kVignettes in its own order, which has to be the order in which the board tests its
// targets. Otherwise a point reported as free could belong to another vignette.
Survey survey(Value open) {
    Survey s;
    std::vector<Box> earlier;
    for (const Vignette& v : kVignettes) {
        const Box box = boxOf(nodeWithFile(boardLayer(open), v.target), "box");
        // The free point is sought before the box joins the list, because a target must not count
        // as covered by itself.
        s.at[v.choice] = freePoint(box, earlier);
        earlier.push_back(box);
    }
    return s;
}

std::string point(double x, double y) { return std::to_string(x) + " " + std::to_string(y); }

// Asks the registry linked into this test program, not a dump. Null means that no activity is
// registered, and callers then skip the test or fall back to the first vignette.
const Vignette* firstBuiltVignette() {
    for (const Vignette& v : kVignettes)
        if (SceneRegistry::shared().has(v.scene)) return &v;
    return nullptr;
}

class Board : public Menus {
protected:
    // The open board (2.5 s after a fresh start, slide-in over) and its tap points.
    Survey surveyBoard() {
        // The slide-in covers 300 units at 150 a second and so takes 2 s, which leaves half a
        // second to spare.
        Played run = play("wait 2.5\ndump open\n", {"--scene", "LevelScreen"});
        Value open = run["open"];
        // With the board at 0, board and window coordinates are the same. When it stands
        // elsewhere, its x must be added to a surveyed point: at -200 a point at x 700 is tapped
        // at 500.
        EXPECT_EQ(boardLayer(open)["x"].number(), 0);
        Survey s = survey(open);
        for (const Vignette& v : kVignettes) EXPECT_TRUE(s.at[v.choice]) << v.target << " cannot be tapped";
        return s;
    }
};

TEST_F(Board, SlidesInFromMinus300AndIgnoresTapsMeanwhile) {
    const Survey s = surveyBoard();
    const Vignette* v = firstBuiltVignette();
    // Any target will do here, since a tap during the slide-in must be ignored whether or not its
    // activity is built.
    const Vignette& target = v ? *v : kVignettes[0];
    ASSERT_TRUE(s.at[target.choice]);
    // During the slide-in the board is at −300 + 150 t; a tap there lands on the target.
    const double x = -300 + 150 * 1.0;
    // The first frame and 0.97 s bring the tap close to t = 1, when the board is at -150. A target
    // at board x 400 is then tapped at window x 250.
    Played run = play("frames 1\ndump start\nwait 0.97\ndump moving\ntap " +
                          point(s.at[target.choice]->x + x, s.at[target.choice]->y) +
                          "\nwait 0.5\ndump mid\nwait 0.6\ndump open\n",
                      {"--scene", "LevelScreen"});

    Value start = run["start"];
    EXPECT_EQ(boardLayer(start)["x"].number(), -300);
    EXPECT_EQ(boardLayer(start)["actions"].number(), 1);
    EXPECT_TRUE(start["globals"]["isLevel"].boolean());
    for (const char* b : {"Level_board_Farm.png", "Level_board_Sheep.png"})
        EXPECT_EQ(nodeWithFile(start["root"], b)["scaleY"].number(-1), 0) << b;
    // 150 units a second from the first frame on (the frame an action starts in does
    // not advance it).
    Value moving = run["moving"];
    EXPECT_NEAR(boardLayer(moving)["x"].number(), -300 + 150 * (moving["time"].number() - kFrame), 0.01);

    // Half a second after the tap is longer than the 0.3 s an accepted tap takes to open its
    // activity, so a tap wrongly taken would show by now.
    Value mid = run["mid"];
    EXPECT_EQ(mid["scene"].string(), "LevelScreen");
    EXPECT_EQ(plays(mid, "object_tap_sparkle.mp3"), 0u);
    EXPECT_TRUE(hostCalls(mid).empty());
    // The background's opacity serves as the board's busy mark: 255 means that nothing has been
    // chosen, 254 that a choice was made and further touches are refused.
    EXPECT_EQ(nodeWithFile(mid["root"], "Level_bg.png")["opacity"].number(), 255);

    // About 2.1 s have passed, just beyond the 2 s of the slide-in, so the board must have landed
    // exactly on 0 with no action left.
    Value open = run["open"];
    EXPECT_EQ(boardLayer(open)["x"].number(), 0);
    EXPECT_EQ(boardLayer(open)["actions"].number(), 0);
    for (const char* b : {"Level_board_Farm.png", "Level_board_Sheep.png"})
        EXPECT_NEAR(nodeWithFile(open["root"], b)["scaleY"].number(), 1, 1e-6) << b;
}

TEST_F(Board, DragsAreClampedBetweenMinus310AndZero) {
    // The first drag moves 500 to the left and is stopped at -310. The second moves 700 to the
    // right and is stopped at 0. The third moves 100 to the left from there and stays inside the
    // limits, at -100.
    Played run = play(
        "wait 2.5\ndrag 800 400 300 400\ndump left\ndrag 200 400 900 400\ndump right\n"
        "drag 600 400 500 400\ndump middle\nwait 0.5\ndump end\n",
        {"--scene", "LevelScreen"});
    EXPECT_EQ(boardLayer(run["left"])["x"].number(), -310);
    EXPECT_EQ(boardLayer(run["right"])["x"].number(), 0);
    EXPECT_NEAR(boardLayer(run["middle"])["x"].number(), -100, 1e-3);
    Value end = run["end"];
    EXPECT_EQ(end["scene"].string(), "LevelScreen");
    EXPECT_EQ(plays(end, "object_tap_sparkle.mp3"), 0u) << "drags are not taps";
    EXPECT_EQ(nodeWithFile(end["root"], "Level_bg.png", 0)["opacity"].number(), 255);
}

// Checks both sides of the limit in one run: a drag of exactly 30 units onto the target is no tap,
// while one of 29 units is. The direct tap 2 frames later finds the board already busy.
TEST_F(Board, ATouchOf30UnitsOrMoreStartsNothing) {
    const Survey s = surveyBoard();
    const Vignette* v = firstBuiltVignette();
    if (!v) GTEST_SKIP() << "no activity of the board is built yet";
    const auto [x, y] = *s.at[v->choice];
    // Straight down onto the target: the board does not move, only the distance counts.
    Played run = play("wait 2.5\ndrag " + point(x, y + 30) + " " + point(x, y) + " 4\nwait 0.5\ndump far\n" + "drag " +
                          point(x, y + 29) + " " + point(x, y) + " 4\nframes 2\ntap " + point(x, y) +
                          "\nwait 0.2\ndump near\n" + "wait 0.1\ndump gone\n",
                      {"--scene", "LevelScreen"});

    Value far = run["far"];
    EXPECT_EQ(far["scene"].string(), "LevelScreen");
    EXPECT_EQ(plays(far, "object_tap_sparkle.mp3"), 0u);
    EXPECT_TRUE(hostCalls(far).empty());

    Value near = run["near"];
    EXPECT_EQ(plays(near, "object_tap_sparkle.mp3"), 1u) << "the tap after it is refused";
    EXPECT_EQ(nodeWithFile(near["root"], "Level_bg.png", 0)["opacity"].number(), 254);
    Value sparkle = nodeWithFile(boardLayer(near), "Clean.plist");
    EXPECT_EQ(sparkle["z"].number(), 15);
    Value target = nodeWithFile(boardLayer(near), v->target);
    // The sparkle sits on the chosen target's own position, not on the point that was touched.
    EXPECT_EQ(sparkle["x"].number(), target["x"].number());
    EXPECT_EQ(sparkle["y"].number(), target["y"].number());
    EXPECT_EQ(near["scene"].string(), "LevelScreen") << "the activity starts 0.3 s after the tap";

    Value gone = run["gone"];
    EXPECT_EQ(gone["scene"].string(), v->scene);
    // The single advertisement belongs to the accepted touch. The 30-unit drag and the refused tap
    // must not have added one.
    EXPECT_EQ(hostCalls(gone), std::vector<std::string>{"showFullAd"});
}

TEST_F(Board, VignettesWhoseActivityIsNotBuiltDoNothing) {
    const Survey s = surveyBoard();
    std::string script = "wait 2.5\n";
    int taps = 0;
    // Sheep stands beyond the window until the board is dragged left.
    for (bool dragged : {false, true}) {
        if (dragged) script += "drag 800 400 300 400\n";
        for (const Vignette& v : kVignettes) {
            const bool farRight = v.choice == 9;
            // Choice 9 is tapped only in the pass after the drag and the others only in the pass
            // before it. A vignette whose activity is registered is left out, since a tap would
            // leave the board.
            if (farRight != dragged || SceneRegistry::shared().has(v.scene)) continue;
            // The drag of 500 units ends at the limit of -310, so a point at board x 1200 is
            // tapped at 890. The wait of 0.4 s outlasts the 0.3 s start delay, so an accepted tap
            // would take effect before the next one.
            script += "tap " + point(s.at[v.choice]->x + (dragged ? -310 : 0), s.at[v.choice]->y) + "\nwait 0.4\n";
            ++taps;
        }
    }
    if (taps == 0) GTEST_SKIP() << "every activity of the board is built";
    Played run = play(script + "dump end\n", {"--scene", "LevelScreen"});
    Value end = run["end"];
    EXPECT_EQ(end["scene"].string(), "LevelScreen");
    // The audio and host logs add up over the run, so one dump at the end covers all the taps.
    EXPECT_EQ(plays(end, "object_tap_sparkle.mp3"), 0u);
    EXPECT_TRUE(hostCalls(end).empty());
    EXPECT_EQ(nodeWithFile(end["root"], "Level_bg.png", 0)["opacity"].number(), 255);
    EXPECT_EQ(nodeWithFile(end["root"], "Clean.plist")["kind"].string(), "") << "no sparkle";
}

// A child taps the word or the board of a sign: each signboard lies inside the tap
// targets (which target is the sign's own vignette: tests/assets/test_playtest.py).
TEST_F(Board, EverySignboardLiesOnATapTarget) {
    Played look = play("wait 2.5\ndump open\n", {"--scene", "LevelScreen"});
    Value open = boardLayer(look["open"]);
    std::vector<Box> targets;
    for (const Vignette& v : kVignettes) targets.push_back(boxOf(nodeWithFile(open, v.target), "box"));
    for (const char* name : {"Farm", "Horse", "Cow", "Egg", "Pig", "BoyDirt", "Rabbit", "BoyBath", "Sheep"}) {
        const Box b = boxOf(nodeWithFile(open, "Level_board_" + std::string(name) + ".png"), "box");
        // Here the search is turned round: an empty result is the good one, as it means that no
        // part of the signboard lies outside the targets.
        const std::optional<yard::Vec2> free = freePoint(b, targets, -std::numeric_limits<double>::infinity(), 1023);
        // The streamed text is evaluated only when the expectation fails, which is just when free
        // holds a point, so reading through it is valid.
        EXPECT_FALSE(free) << name << ": (" << free->x << ", " << free->y << ") is on no tap target";
    }
}

TEST_F(Board, HomeAndBackLeadToTheMainMenuWithoutAnAdvertisement) {
    const Survey s = surveyBoard();
    const Vignette* v = firstBuiltVignette();
    const Vignette& other = v ? *v : kVignettes[0];
    // Home, then at once a vignette: the background at 254 refuses the second touch.
    Played home = play("wait 2.5\ntap 60 720\nframes 3\ntap " + point(s.at[other.choice]->x, s.at[other.choice]->y) +
                           "\ndump pressed\nwait 0.4\ndump menu\n",
                       {"--scene", "LevelScreen"});
    Value pressed = home["pressed"];
    EXPECT_EQ(pressed["scene"].string(), "LevelScreen");
    // Home sets the same busy mark as a chosen vignette, so whichever of the two is touched first
    // wins.
    EXPECT_EQ(nodeWithFile(pressed["root"], "Level_bg.png", 0)["opacity"].number(), 254);
    EXPECT_EQ(nodeWithFile(pressed["root"], "Home.png")["actions"].number(), 1);
    EXPECT_EQ(plays(pressed, "object_tap_sparkle.mp3"), 0u);
    Value menu = home["menu"];
    EXPECT_EQ(menu["scene"].string(), "MainScreen");
    EXPECT_TRUE(hostCalls(menu).empty());

    // Back comes after 1 s, halfway through the 2 s slide-in, so it must work while touches on the
    // vignettes are still ignored.
    Played back = play("wait 1\nkey back\nframes 1\ndump menu\n", {"--scene", "LevelScreen"});
    Value menu2 = back["menu"];
    EXPECT_EQ(menu2["scene"].string(), "MainScreen");
    EXPECT_TRUE(hostCalls(menu2).empty());
    // Back stops the board's effects, then taps.
    const auto log = menu2["audio"]["log"];
    std::vector<std::string> ops;
    for (Value e : log) ops.emplace_back(std::string(e["op"].string()) + " " + std::string(e["file"].string()));
    // An entry without a file leaves a trailing space after its op, hence the space in the
    // searched text. The order matters because stopping the effects after the tap sound would cut
    // that sound off too.
    auto stop = std::find(ops.begin(), ops.end(), "stopAll ");
    ASSERT_NE(stop, ops.end());
    EXPECT_EQ(*(stop + 1), "play tap.mp3");
}

TEST_F(Board, WideLayoutBoardSitsAtMinus167WithoutSlideOrDrag) {
    // Window x = 512 + (layer x − 512) × 0.75; home at layer x = 60 − 167.
    const double homeX = 512 + (60 - 167 - 512) * 0.75;
    // The home button comes out at 512 - 619 × 0.75 = 47.75. The drags go both ways, so a board
    // that could move in just one direction would be noticed, and the 2.5 s before them would be
    // enough for a whole slide-in.
    Played run = play("frames 1\ndump start\nwait 2.5\ndrag 800 400 300 400\ndrag 300 400 900 400\ndump dragged\n" +
                          std::string("tap ") + point(homeX, 720) + "\nwait 0.5\ndump home\n",
                      {"--scene", "LevelScreen", "--size", "1280x720"});
    for (const char* name : {"start", "dragged"}) {
        Value d = run[name];
        EXPECT_EQ(boardLayer(d)["x"].number(), -167) << name;
        EXPECT_EQ(boardLayer(d)["actions"].number(), 0) << name;
        EXPECT_NEAR(sceneLayer(d)["scaleX"].number(), 0.75, 1e-6) << name;
    }
    // Reaching the menu also shows that the two drags did not leave the board busy.
    EXPECT_EQ(run["home"]["scene"].string(), "MainScreen") << "home answers on the wide layout too";
}

TEST_F(Board, ComesBackWhereItWasLeftAndSlidesInAgainAfterTheMainMenu) {
    const Survey s = surveyBoard();
    const Vignette* v = firstBuiltVignette();
    if (!v) GTEST_SKIP() << "no activity of the board is built yet";
    const auto [x, y] = *s.at[v->choice];
    // Dragged to −200 (the target moves with it), then chosen.
    Played run = play("wait 2.5\ndrag 600 400 400 400\ndump dragged\ntap " + point(x - 200, y) +
                          "\nwait 0.5\ndump activity\nkey back\nframes 1\ndump back\nwait 1.6\ndump popped\n"
                          "key back\nframes 1\ntap " +
                          kPlay + "\nwait 1.7\ndump again\n",
                      {"--scene", "LevelScreen"});

    EXPECT_NEAR(boardLayer(run["dragged"])["x"].number(), -200, 1e-3);
    Value activity = run["activity"];
    EXPECT_EQ(activity["scene"].string(), v->scene);
    // Bg_Pos carries the board's position across the activity, and the rebuilt board is placed
    // from it instead of at -300.
    EXPECT_NEAR(activity["globals"]["Bg_Pos"].number(), -200, 1e-3);
    EXPECT_EQ(hostCalls(activity), std::vector<std::string>{"showFullAd"});

    Value back = run["back"];
    EXPECT_EQ(back["scene"].string(), "LevelScreen");
    EXPECT_NEAR(boardLayer(back)["x"].number(), -200, 1e-3);
    EXPECT_EQ(boardLayer(back)["actions"].number(), 0) << "no slide-in";
    EXPECT_EQ(nodeWithFile(back["root"], "Level_board_Farm.png")["scaleY"].number(-1), 0) << "boards pop up again";
    EXPECT_NEAR(nodeWithFile(run["popped"]["root"], "Level_board_Farm.png")["scaleY"].number(), 1, 1e-6);

    // Play opens the board 1.67 s after its tap, so the wait of 1.7 s catches it just after
    // opening. At 150 units a second it needs about 0.13 s to get from -300 to -280.
    Value again = run["again"];
    EXPECT_EQ(again["scene"].string(), "LevelScreen");
    EXPECT_EQ(boardLayer(again)["actions"].number(), 1) << "through the main menu it slides in again";
    EXPECT_LT(boardLayer(again)["x"].number(), -280);
    EXPECT_EQ(hostCalls(again), std::vector<std::string>{"showFullAd"}) << "home and Back ask for none";
}

TEST_F(Board, PeriodicAnimationsStartAtTheirFirstTimes) {
    // Play_Animation2 first runs at 1.5 s, Horse_Anim at 2, Play_Animation at 2.5,
    // Pig_Anim at 3 and Cow_Anim at 3.2: one dump just before each, one just after.
    Played run = play(
        "wait 1.45\ndump d0\nwait 0.1\ndump d1\nwait 0.5\ndump d2\nwait 0.5\ndump d3\n"
        "wait 0.5\ndump d4\nwait 0.2\ndump d5\n",
        {"--scene", "LevelScreen"});
    // The dumps d0 to d5 are taken at about 1.45, 1.55, 2.05, 2.55, 3.05 and 3.25 s. A character
    // with firstDump 2 is therefore compared between 1.55 and 2.05 s, around its start at 2 s.
    struct Character {
        const char* file;
        size_t nth;                         // among the nodes of that file, in set-up order
        int firstDump;                      // the first dump after its first run
        std::vector<std::string> oneShots;  // what it may play then
    } characters[] = {
        {"LS_Sheep.json", 2, 1, {"Tap3"}},        {"LS_Hen.json", 1, 1, {"Tap2", "Jump"}},
        {"LS_Horse.json", 0, 2, {"Pain", "Tap"}}, {"LS_Dirty_Boy_Character.json", 0, 2, {"Tap2"}},
        {"LS_Rabbit.json", 0, 3, {"Jump"}},       {"LS_Bath_Boy.json", 0, 3, {"Toy_Duck", "Toy_Ball"}},
        {"LS_Pig.json", 0, 4, {"Tap2"}},          {"LS_Sheep.json", 3, 4, {"Tap"}},
        {"LS_Eat_Cow.json", 0, 5, {"Ignore"}},    {"LS_Hen.json", 0, 5, {"Tap2", "Jump"}},
    };
    for (const Character& c : characters) {
        SCOPED_TRACE(std::string(c.file) + " #" + std::to_string(c.nth));
        Value before = nodeWithFile(boardLayer(run["d" + std::to_string(c.firstDump - 1)]), c.file, c.nth);
        Value after = nodeWithFile(boardLayer(run["d" + std::to_string(c.firstDump)]), c.file, c.nth);
        EXPECT_EQ(track(before, "0"), "Idle");
        const std::string now = track(after, "0");
        // Where a character has several one-shots any of them is accepted, so the test does not
        // depend on which one the seed picks.
        EXPECT_NE(std::find(c.oneShots.begin(), c.oneShots.end(), now), c.oneShots.end()) << now;
        EXPECT_EQ(after["queued"]["0"].number(), 1) << "Idle follows";
    }
    // The horse loops "Idle" on tracks 0 and 1 until its first animation clears both.
    EXPECT_EQ(track(nodeWithFile(boardLayer(run["d1"]), "LS_Horse.json"), "1"), "Idle");
    EXPECT_EQ(track(nodeWithFile(boardLayer(run["d2"]), "LS_Horse.json"), "1"), "");
    // Sheep B keeps its own loop on track 1; sheep A plays nothing.
    Value last = boardLayer(run["d5"]);
    // The sheep share one file and are told apart by set-up order: 0 is A, 1 is B, and 2 and 3 are
    // the two in the table above. Adding or reordering sheep on the board shifts these numbers.
    EXPECT_EQ(track(nodeWithFile(last, "LS_Sheep.json", 1), "1"), "Idle");
    EXPECT_EQ(nodeWithFile(last, "LS_Sheep.json", 0)["tracks"].size(), 0u);
}

}  // namespace
}  // namespace game::test
