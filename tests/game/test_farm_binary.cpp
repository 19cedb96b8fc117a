// The built `farm` binary end to end: a script run headless and its dump, the same
// script and seed giving the same dumps and shots, and how bad input is refused.
#include <gtest/gtest.h>

#include <filesystem>

#include "SceneRegistry.h"
#include "game_test_support.h"
#include "io/Json.h"

namespace game::test {
namespace {

// Runs the built program as a child process and judges it from outside, by exit status, its output
// and error text, and the files it leaves behind. A test hands script text to script(), which
// saves it and adds the headless switches, then passes through farm(), which adds the folders and
// starts the run. Dumps come back either as a file in the out folder or on standard output, and
// are parsed as JSON. Both temporary folders belong to the fixture object, so two runs inside one
// test share stored state and output files, while the next test gets its own pair.
class FarmBinary : public ::testing::Test {
protected:
    // The folder switches go in front of the caller's arguments, so a case ending in a bare
    // "--script" still has nothing after it in this list.
    FarmRun farm(std::vector<std::string> args) {
        args.insert(args.begin(), {"--writable", writable.path(), "--out", out.path()});
        return runFarm(args, out.path());
    }
    // Each call overwrites run.farm, so a test that runs twice must have read what it needs from
    // the first run.
    FarmRun script(const std::string& text, std::vector<std::string> args = {}) {
        writeFile(out / "run.farm", text);
        args.insert(args.begin(), {"--headless", "--script", out / "run.farm"});
        return farm(args);
    }
    TempDir writable, out;
};

TEST_F(FarmBinary, RunsAScriptAndDumpsTheGame) {
    FarmRun r = script("# the first seconds of the game\nwait 1.5\ntap 512 384\nframes 3\ndump start.json\n",
                       {"--size", "1280x720", "--seed", "11"});
    ASSERT_EQ(r.status, 0) << r.err;
    yard::json::Document doc;
    ASSERT_TRUE(doc.parse(readFile(out / "start.json"))) << doc.error();
    const auto d = doc.root();
    // At 60 frames a second, wait 1.5 gives 90 frames and frames 3 gives 3; the tap accounts for
    // the other 2, one for the press and one for the release.
    EXPECT_EQ(d["frame"].number(), 95);
    EXPECT_NEAR(d["time"].number(), 95 / 60.0, 1e-6);
    EXPECT_EQ(d["window"].at(0).number(), 1280);
    // 1280x720 is wider than 4:3, so the wide layout must be on, with its edge shift of 167 units.
    EXPECT_TRUE(d["globals"]["isIphone5"].boolean());
    EXPECT_EQ(d["globals"]["iphonPos"].number(), 167);
    EXPECT_EQ(d["store"]["AdScaleRatio"].number(), 1);
    EXPECT_EQ(d["audio"]["music"]["file"].string(), "gentle-moments.mp3");
    EXPECT_TRUE(d["audio"]["music"]["loop"].boolean());
    EXPECT_TRUE(d["host"].isArray());
    EXPECT_EQ(d["root"]["kind"].string(), "Scene");
    if (SceneRegistry::shared().has("MainScreen")) {
        EXPECT_EQ(d["scene"].string(), "MainScreen");
        // The wide layout squeezes the layer by 4:3 over 16:9, which is 0.75.
        EXPECT_NEAR(d["root"]["children"].at(0)["scaleX"].number(), 0.75, 1e-6);
    }
    // The store was flushed into the writable folder.
    EXPECT_NE(readFile(writable / "store.json").find("AdScaleRatio"), std::string::npos);
}

TEST_F(FarmBinary, OneSeedAndScriptGiveTheSameRunFrameForFrame) {
    const std::string text =
        "wait 2\ntap 274 269\nwait 0.7\ndrag 100 100 900 600\nkey back\nwait 3\n"
        "background\nwait 1\nforeground\nwait 0.5\ndump\nshot end.png\n";
    FarmRun a = script(text, {"--seed", "42"});
    ASSERT_EQ(a.status, 0) << a.err;
    // Read now, because the second run writes its shot to the same end.png.
    const std::string shotA = readFile(out / "end.png");
    FarmRun b = script(text, {"--seed", "42"});
    ASSERT_EQ(b.status, 0) << b.err;
    // Two empty outputs would also compare equal, so the dump must be shown to hold something
    // first.
    EXPECT_FALSE(a.out.empty());
    EXPECT_EQ(a.out, b.out);
    EXPECT_EQ(readFile(out / "end.png"), shotA);
}

TEST_F(FarmBinary, SwitchesTurnedOffAreOnAgainAtTheNextLaunch) {
    if (!SceneRegistry::shared().has("MainScreen") ||
        !std::filesystem::exists(std::string(FARM_PACK_DIR) + "/msmusicoff.png"))
        GTEST_SKIP() << "needs the main menu and its pictures";
    // The main menu's sound and music switches, then a look at the flags.
    FarmRun first = script("wait 2.5\ntap 274.39 269.19\nwait 0.5\ntap 717.66 267.69\nwait 0.5\ndump\n");
    ASSERT_EQ(first.status, 0) << first.err;
    yard::json::Document off;
    ASSERT_TRUE(off.parse(first.out)) << off.error();
    // A true flag means switched off, which is why true goes with volume 0 below. These are
    // assertions because the second run proves nothing unless the first really turned both off.
    ASSERT_TRUE(off.root()["globals"]["isSoundOnOff"].boolean());
    ASSERT_TRUE(off.root()["globals"]["isMusicOnOff"].boolean());
    EXPECT_EQ(off.root()["audio"]["effectsVolume"].number(), 0);
    EXPECT_EQ(off.root()["audio"]["music"]["volume"].number(), 0);

    FarmRun second = script("frames 2\ndump\n");  // same writable folder, a new process
    ASSERT_EQ(second.status, 0) << second.err;
    yard::json::Document on;
    ASSERT_TRUE(on.parse(second.out)) << on.error();
    EXPECT_FALSE(on.root()["globals"]["isSoundOnOff"].boolean(true));
    EXPECT_FALSE(on.root()["globals"]["isMusicOnOff"].boolean(true));
    EXPECT_EQ(on.root()["audio"]["effectsVolume"].number(), 1);
    // 0.3 is the main menu's own music volume; activities use a lower one.
    EXPECT_NEAR(on.root()["audio"]["music"]["volume"].number(), 0.3, 1e-6);
    // Only AdScaleRatio is stored.
    EXPECT_EQ(on.root()["store"].size(), 1u);
}

TEST_F(FarmBinary, ABadLineStopsTheRunBeforeItStartsAndIsNamed) {
    FarmRun r = script("dump before.json\nwait 1\n\n# next is wrong\ntap 10 ten\n");
    EXPECT_NE(r.status, 0);
    EXPECT_NE(r.err.find(out / "run.farm" + ":5: 'ten' is not a coordinate"), std::string::npos) << r.err;
    // The dump stands on the first line, so it would exist if lines were carried out as they were
    // read.
    EXPECT_TRUE(readFile(out / "before.json").empty()) << "nothing ran";
}

TEST_F(FarmBinary, RefusesUnknownScenesListingTheKnownOnes) {
    FarmRun r = script("frames 1\n", {"--scene", "Cow_Milkk"});
    EXPECT_NE(r.status, 0);
    EXPECT_NE(r.err.find("unknown scene 'Cow_Milkk'"), std::string::npos) << r.err;
    // The expected names come from this program's own registry, so a newly registered scene is
    // covered without editing the test.
    for (const std::string& name : SceneRegistry::shared().names()) {
        if (name != "TouchProbe") {  // the probe lives in this test program only
            EXPECT_NE(r.err.find(name), std::string::npos) << name;
        }
    }
}

TEST_F(FarmBinary, StartsInTheNamedScene) {
    std::string target = SceneRegistry::shared().has("LevelScreen") ? "LevelScreen" : "";
    if (target.empty()) GTEST_SKIP() << "no scene but the main menu is built yet";
    FarmRun r = script("frames 2\ndump\n", {"--scene", target, "--seed", "1"});
    ASSERT_EQ(r.status, 0) << r.err;
    yard::json::Document doc;
    ASSERT_TRUE(doc.parse(r.out)) << doc.error();
    EXPECT_EQ(doc.root()["scene"].string(), target);
    // The launch sequence ran all the same.
    EXPECT_EQ(doc.root()["audio"]["music"]["file"].string(), "gentle-moments.mp3");
}

TEST_F(FarmBinary, RefusesBadArgumentsWithUsage) {
    // Each row pairs arguments with the message they must cause. "0x768" has the right shape but a
    // zero width, and is refused with the same text as a missing height.
    struct Case {
        std::vector<std::string> args;
        const char* message;
    } cases[] = {
        {{"--size", "1024"}, "--size wants WxH"},
        {{"--size", "0x768"}, "--size wants WxH"},
        {{"--seed", "-4"}, "--seed wants a non-negative integer"},
        {{"--headless"}, "--headless needs --script FILE"},
        {{"--script"}, "--script needs a value"},
        {{"--colour", "red"}, "unknown argument '--colour'"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.message);
        FarmRun r = farm(c.args);
        // Faulty arguments have their own exit status, 2, together with the usage text. The
        // missing script file below is held just to a non-zero status and its name in the error.
        EXPECT_EQ(r.status, 2);
        EXPECT_NE(r.err.find(c.message), std::string::npos) << r.err;
        EXPECT_NE(r.err.find("usage: farm"), std::string::npos);
    }
    FarmRun missing = farm({"--headless", "--script", out / "nowhere.farm"});
    EXPECT_NE(missing.status, 0);
    EXPECT_NE(missing.err.find("nowhere.farm"), std::string::npos);
}

}  // namespace
}  // namespace game::test
