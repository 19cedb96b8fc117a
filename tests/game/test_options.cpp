// The player's options for a parent: the flags, player.conf, which wins, --version.
#include <gtest/gtest.h>

#include <vector>

#include "Options.h"
#include "game_test_support.h"

namespace {

// Takes the arguments by value so that it can put a program name in front, where argv[0] stands.
// The vector has no null pointer after its last entry, as a real argv has, so parseOptions must go
// by the count.
std::optional<Options> parse(std::vector<const char*> args, std::string& error) {
    args.insert(args.begin(), "farm");
    return parseOptions(int(args.size()), args.data(), error);
}

TEST(PlayerOptions, Flags) {
    // For sound and music, nullopt means the flag was not given, which is different from false:
    // the config file may fill only what is still open.
    struct Case {
        std::vector<const char*> args;
        std::optional<bool> sound, music;
        bool fullscreen, version;
        const char* error;  // nullptr: parses
    } cases[] = {
        {{}, std::nullopt, std::nullopt, false, false, nullptr},
        {{"--sound", "off", "--music", "off"}, false, false, false, false, nullptr},
        {{"--sound=on", "--music=no"}, true, false, false, false, nullptr},
        {{"--fullscreen"}, std::nullopt, std::nullopt, true, false, nullptr},
        {{"--version"}, std::nullopt, std::nullopt, false, true, nullptr},
        {{"--sound", "loud"}, std::nullopt, std::nullopt, false, false, "--sound wants on or off"},
        {{"--music"}, std::nullopt, std::nullopt, false, false, "--music needs a value"},
        {{"--gl", "core", "--renderer", "gl"}, std::nullopt, std::nullopt, false, false, nullptr},
        {{"--gl", "vulkan"}, std::nullopt, std::nullopt, false, false, "--gl wants es or core"},
    };
    for (const Case& c : cases) {
        std::string label;
        for (const char* a : c.args) label += std::string(a) + " ";
        SCOPED_TRACE(label);
        std::string error;
        const std::optional<Options> o = parse(c.args, error);
        // A failing case must return no options and name the cause; the message is matched as a
        // substring, so text around it may change. The continue keeps the empty result from being
        // dereferenced below.
        if (c.error) {
            EXPECT_FALSE(o);
            EXPECT_NE(error.find(c.error), std::string::npos) << error;
            continue;
        }
        ASSERT_TRUE(o) << error;
        EXPECT_EQ(o->sound, c.sound);
        EXPECT_EQ(o->music, c.music);
        EXPECT_EQ(o->fullscreen, c.fullscreen);
        EXPECT_EQ(o->version, c.version);
    }
}

TEST(PlayerOptions, TheConfigFileSetsWhatTheCommandLineLeftOpen) {
    game::test::TempDir dir;
    const std::string path = dir / "player.conf";
    game::test::writeFile(path,
                          "# for a quiet evening\n"
                          "sound = off\n"
                          "music=off   # the lullaby is enough\n"
                          "fullscreen = true\n"
                          "locked = yes\n"
                          "volume = 3\n"
                          "sound = loud\n");
    {
        game::test::LogCapture log;
        Options o;
        applyPlayerConfig(o, path);
        EXPECT_EQ(o.sound, false);
        EXPECT_EQ(o.music, false);
        EXPECT_TRUE(o.fullscreen);
        EXPECT_TRUE(o.locked);
        ASSERT_EQ(log.lines.size(), 2u) << "one warning per line it cannot use";
        EXPECT_NE(log.lines[0].find(":6:"), std::string::npos) << log.lines[0];
        EXPECT_NE(log.lines[1].find(":7:"), std::string::npos) << log.lines[1];
    }
    // The flags win over the file.
    std::string error;
    // Both flags say the opposite of the file, so a file value that got through would show.
    std::optional<Options> o = parse({"--sound", "on", "--music", "on"}, error);
    ASSERT_TRUE(o);
    game::test::LogCapture quiet;
    applyPlayerConfig(*o, path);
    EXPECT_EQ(o->sound, true);
    EXPECT_EQ(o->music, true);
    // A missing file changes nothing and says nothing.
    game::test::LogCapture none;
    Options untouched;
    applyPlayerConfig(untouched, dir / "missing.conf");
    // Here EXPECT_FALSE checks that sound holds no value at all, not that it is off.
    EXPECT_FALSE(untouched.sound);
    EXPECT_FALSE(untouched.fullscreen);
    EXPECT_TRUE(none.lines.empty());
}

TEST(PlayerOptions, VersionPrintsTheGamesNameAndVersion) {
    game::test::TempDir dir;
    const game::test::FarmRun r = game::test::runFarm({"--version"}, dir.path());
    EXPECT_EQ(r.status, 0) << r.err;
    // rfind from position 0 can match only at the start, so this is a prefix test.
    EXPECT_EQ(r.out.rfind("Farmyard ", 0), 0u) << r.out;
    EXPECT_EQ(r.out, std::string(versionText()) + "\n");
}

}  // namespace
