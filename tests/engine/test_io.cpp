// The file layer and the key-value store: where names resolve, what may never be
// reached from inside an asset, atomic writes, and a store that survives bad files.
#include <gtest/gtest.h>

#include <cfloat>
#include <climits>
#include <cmath>
#include <filesystem>
#include <sys/wait.h>
#include <unistd.h>

#include "io/FileUtils.h"
#include "io/KeyValueStore.h"
#include "io_test_support.h"

namespace yard {
namespace {

using test::entriesOf;
using test::LogCapture;
using test::readFile;
using test::TempDir;
using test::withFileSizeLimit;
using test::writeFile;

// ---- names and search

TEST(FileUtilsNames, SafeRelativeNames) {
    // A name counts as safe only if it stays below the folder it is joined to and names a file.
    // The check works on the text, so nothing has to exist on disk here.
    struct Case {
        const char* name;
        bool safe;
    };
    // The pairs differ by very little: "..cow.png" passes because its dots belong to a longer
    // component, while "a/../b.png" is refused although it would end up inside the folder again. A
    // ".." component is refused wherever it stands, not only where it leads out.
    const Case cases[] = {
        {"cow.png", true},
        {"./cow.png", true},
        {"cow/page 1.png", true},  // spaces are ordinary characters
        {"a//b.png", true},
        {"..cow.png", true},  // dots inside a name are no component
        {"", false},
        {"/etc/passwd", false},
        {"..", false},
        {"../cow.png", false},
        {"a/../b.png", false},
        {"a/..", false},
        {"..\\cow.png", false},  // a separator on other systems
        {"a\\b.png", false},
        {"C:/cow.png", false},
        {"cow/", false},  // names a folder, not a file
        {".", false},
    };
    // The quotes make the empty name visible in a failure message.
    for (const Case& c : cases) EXPECT_EQ(FileUtils::isSafeRelativeName(c.name), c.safe) << '"' << c.name << '"';
    // The explicit length of 12 carries the zero byte into the string: 7 for "cow.png", 1 for the
    // zero, 4 for "../x". Without it the string would end at "cow.png" and be a safe name. The
    // zero matters because system calls stop at it and would open another name than the one
    // checked.
    EXPECT_FALSE(FileUtils::isSafeRelativeName(std::string("cow.png\0../x", 12)));
}

TEST(FileUtilsSearch, EntriesFirstThenPack) {
    TempDir tmp;
    const std::string writable = tmp / "writable", extra = tmp / "extra", pack = tmp / "pack";
    // tap.mp3 lies in all three folders, bg.png in two and cow.json only in the pack, so each
    // lookup below ends one step further down. The contents name the folder they came from.
    writeFile(writable + "/tap.mp3", "writable");
    writeFile(extra + "/tap.mp3", "extra");
    writeFile(extra + "/bg.png", "extra");
    writeFile(pack + "/tap.mp3", "pack");
    writeFile(pack + "/bg.png", "pack");
    writeFile(pack + "/cow/cow.json", "pack");

    FileUtils files;
    // The root and one search path are given with a trailing slash, the other without. The
    // expected paths contain a single slash in either case.
    files.setAssetRoot(pack + "/");
    files.setSearchPaths({writable, extra + "/"});

    EXPECT_EQ(files.fullPath("tap.mp3"), writable + "/tap.mp3");
    EXPECT_EQ(files.fullPath("bg.png"), extra + "/bg.png");
    EXPECT_EQ(files.fullPath("cow/cow.json"), pack + "/cow/cow.json");
    // An empty string means "not found". An empty name gives the same result and not the path of a
    // root folder.
    EXPECT_EQ(files.fullPath("nothing.png"), "");
    EXPECT_EQ(files.fullPath(""), "");
    // An absolute name comes back unchanged without a search, even though no such file exists. A
    // result that isn't empty is therefore no proof that the file is there.
    EXPECT_EQ(files.fullPath("/some/absolute/name.png"), "/some/absolute/name.png");
    EXPECT_EQ(files.readFile(files.fullPath("tap.mp3")), "writable");
}

TEST(FileUtilsSearch, ResolveRelativeStaysInsideTheRoots) {
    TempDir tmp;
    const std::string pack = tmp / "pack", outside = tmp / "outside";
    writeFile(pack + "/cow/cow.atlas", "atlas");
    writeFile(pack + "/cow/cow.png", "page");
    writeFile(pack + "/cow/sub dir/with space.png", "page");
    writeFile(pack + "/top.png", "page");
    writeFile(outside + "/secret.png", "secret");
    writeFile(outside + "/other.atlas", "atlas");
    // The link has a harmless name and lies right beside the atlas, so a check of the text alone
    // would accept it. Only following the link to its real place shows that it leaves the pack.
    // The writes above must come first, since the link needs pack/cow to exist.
    std::filesystem::create_symlink(outside + "/secret.png", pack + "/cow/escape.png");

    FileUtils files;
    files.setAssetRoot(pack);
    // The containing file is passed as a full path in most cases below. Names are resolved against
    // its folder, pack/cow, and not against the pack's root.
    const std::string atlas = pack + "/cow/cow.atlas";

    struct Case {
        std::string containing, name, expected;
    };
    // An empty expectation means refused or missing; the caller can't tell the two apart.
    // "../top.png" and "sub dir/../cow.png" both lead to files that exist in the pack, so their
    // refusal comes from the ".." and not from a failed lookup. In the last two cases the named
    // file lies right beside the containing one, so the refusal must come from where the
    // containing file is.
    const Case cases[] = {
        {atlas, "cow.png", pack + "/cow/cow.png"},
        {atlas, "./cow.png", pack + "/cow/cow.png"},
        {atlas, "sub dir/with space.png", pack + "/cow/sub dir/with space.png"},
        {"cow/cow.atlas", "cow.png", pack + "/cow/cow.png"},  // the containing file by its game name
        {atlas, "missing.png", ""},
        {atlas, "../top.png", ""},  // inside the pack, yet refused
        {atlas, "sub dir/../cow.png", ""},
        {atlas, "..\\top.png", ""},
        {atlas, outside + "/secret.png", ""},
        {atlas, "escape.png", ""},                     // a link that leads out
        {outside + "/other.atlas", "secret.png", ""},  // an asset outside every root
        {"../outside/other.atlas", "secret.png", ""},
    };
    for (const Case& c : cases)
        EXPECT_EQ(files.resolveRelative(c.containing, c.name), c.expected) << c.containing << " names " << c.name;
}

TEST(FileUtilsWritable, DefaultFolderIsCreatedWithItsParents) {
    TempDir tmp;
    // Puts an environment variable back when the test ends, also after a failed assertion. Both
    // objects are declared after tmp and so are destroyed before it.
    struct SavedEnv {
        std::string name;
        // Tells a variable that was unset from one that was set to an empty text, which need
        // different treatment on the way back.
        bool had;
        std::string value;
        // Members are initialised in the order of their declaration, so had must stay declared
        // before value, which reads it. The test also avoids building a string from the null that
        // getenv gives for an unset name.
        explicit SavedEnv(const char* n) : name(n), had(getenv(n) != nullptr), value(had ? getenv(n) : "") {}
        ~SavedEnv() { had ? setenv(name.c_str(), value.c_str(), 1) : unsetenv(name.c_str()); }
    } xdg("XDG_DATA_HOME"), home("HOME");

    // Neither folder exists yet, so every level of the expected path has to be made.
    setenv("XDG_DATA_HOME", (tmp / "xdg/data").c_str(), 1);
    setenv("HOME", (tmp / "home").c_str(), 1);
    // A new FileUtils is used for each expectation, so no folder remembered by an earlier object
    // can hide a change of the environment.
    EXPECT_EQ(FileUtils().writableDir(), tmp / "xdg/data/farmyard");
    EXPECT_TRUE(std::filesystem::is_directory(tmp / "xdg/data/farmyard"));

    // A relative XDG_DATA_HOME is treated like an unset one: the path falls back to .local/share
    // below HOME and doesn't depend on the current folder.
    setenv("XDG_DATA_HOME", "relative/ignored", 1);
    EXPECT_EQ(FileUtils().writableDir(), tmp / "home/.local/share/farmyard");
    unsetenv("XDG_DATA_HOME");
    EXPECT_EQ(FileUtils().writableDir(), tmp / "home/.local/share/farmyard");
    EXPECT_TRUE(std::filesystem::is_directory(tmp / "home/.local/share/farmyard"));

    FileUtils files;
    // A folder given by the caller is also created with its parents. It is used as it stands,
    // without "farmyard" added, and loses its trailing slash.
    files.setWritableDir(tmp / "given/deep/");
    EXPECT_EQ(files.writableDir(), tmp / "given/deep");
    EXPECT_TRUE(std::filesystem::is_directory(tmp / "given/deep"));
}

TEST(FileUtilsRead, BytesOrNothing) {
    TempDir tmp;
    // Four bytes: a letter, a zero, a letter and 0xff. Reading them as a C string would stop after
    // the first, and 0xff can't occur in valid UTF-8, so any text handling would show.
    const std::string bytes("a\0b\xff", 4);
    writeFile(tmp / "f.bin", bytes);
    FileUtils files;
    EXPECT_EQ(files.readFile(tmp / "f.bin"), bytes);
    EXPECT_EQ(files.readFile(tmp / "missing.bin"), std::nullopt);
    // On Linux a folder can be opened for reading and only the read itself fails, so checking the
    // open alone would give an empty file here instead of nothing.
    EXPECT_EQ(files.readFile(tmp.path()), std::nullopt);
}

// ---- atomic writes

// ---- leftovers of killed writes

// A process id that was in use and is no more: a child that has ended and been reaped.
pid_t goneProcess() {
    pid_t child = ::fork();
    // _exit skips the exit handlers and the flushing of buffers that the child copied from the
    // test program. A plain exit could print pending test output twice.
    if (child == 0) ::_exit(0);
    // Waiting is needed for the result to be right: a child that has ended but hasn't been reaped
    // keeps its process id and would still count as existing.
    int status = 0;
    ::waitpid(child, &status, 0);
    return child;
}

TEST(FileUtilsLeftovers, OnlyTheGamesTemporariesOfGoneProcessesGo) {
    TempDir tmp;
    const std::string dir = tmp / "writable", outside = tmp / "outside";
    // One id that no longer belongs to a process and one that surely does. The names below are
    // built from them, since whether a temporary may go depends on whether its writer still runs.
    const std::string gone = std::to_string(goneProcess()), self = std::to_string(::getpid());
    writeFile(outside + "/victim.png", "not the game's");
    struct Case {
        std::string name;
        bool removed;
    };
    // A temporary is a name, then ".tmp-", a process id, "-" and a number, with nothing after it.
    // The refused names each break one part: no number, letters after the number, no process id,
    // no name in front, or an ending behind it. A name of the right form still stays while its
    // process runs, because that process may be about to rename it.
    const Case cases[] = {
        {"store.json.tmp-" + gone + "-0", true},
        {"Image_Save.png.tmp-" + gone + "-17", true},
        {"store.json.tmp-" + self + "-1", false},  // this process: a write under way
        {"store.json.tmp-1-0", false},             // a process that runs
        {"store.json", false},
        {"notes.tmp", false},
        {"store.json.tmp-" + gone, false},
        {"store.json.tmp-" + gone + "-0x", false},
        {"store.json.tmp--0", false},
        {".tmp-" + gone + "-0", false},  // no name before it
        {"store.json.tmp-" + gone + "-0.png", false},
    };
    for (const Case& c : cases) writeFile(dir + "/" + c.name, "left");
    // This and the next two entries match the pattern completely and belong to the gone process,
    // but are no regular files directly in the folder: one lies a level deeper, one is a folder
    // and one is a link. All three must stay.
    writeFile(dir + "/sub/store.json.tmp-" + gone + "-0", "in a subfolder");
    std::filesystem::create_directory(dir + "/folder.tmp-" + gone + "-0");
    std::filesystem::create_symlink(outside + "/victim.png", dir + "/link.png.tmp-" + gone + "-0");
    // The folder itself reached through a link: nothing is removed through it.
    std::filesystem::create_directory_symlink(dir, tmp / "linked");
    // Called before the real removal, while both removable files are still there. Had it worked
    // through the link, it would not return 0, and the count of 2 further down would fail as well.
    EXPECT_EQ(FileUtils::removeLeftovers(tmp / "linked"), 0);
    // A missing folder counts as nothing to remove and not as an error.
    EXPECT_EQ(FileUtils::removeLeftovers(dir + "/missing"), 0);

    // Two is the number of cases marked as removed, so the count covers files really deleted and
    // not entries looked at.
    EXPECT_EQ(FileUtils::removeLeftovers(dir), 2);
    for (const Case& c : cases) EXPECT_EQ(!std::filesystem::exists(dir + "/" + c.name), c.removed) << c.name;
    EXPECT_TRUE(std::filesystem::exists(dir + "/sub/store.json.tmp-" + gone + "-0"));
    EXPECT_TRUE(std::filesystem::is_directory(dir + "/folder.tmp-" + gone + "-0"));
    EXPECT_TRUE(std::filesystem::is_symlink(dir + "/link.png.tmp-" + gone + "-0"));
    // Neither the link nor the file it points to was touched.
    EXPECT_EQ(readFile(outside + "/victim.png"), "not the game's");
}

TEST(FileUtilsLeftovers, RemovedWhenTheWritableFolderAndTheStoreAreFirstUsed) {
    TempDir tmp;
    const std::string gone = std::to_string(goneProcess());
    const std::string writable = tmp / "writable", elsewhere = tmp / "elsewhere";
    // Each folder gets a leftover of a process that is gone, so only the rules about place and
    // name decide what stays.
    writeFile(writable + "/Image_Save.png.tmp-" + gone + "-3", "half a picture");
    writeFile(elsewhere + "/store.json", "{}");
    writeFile(elsewhere + "/store.json.tmp-" + gone + "-0", "{\"half\"");
    writeFile(elsewhere + "/other.json.tmp-" + gone + "-0", "not the store's");

    FileUtils files;
    files.setWritableDir(writable);
    // The result isn't needed; the call stands for the first use of the folder. The test looks
    // only after both calls and doesn't fix which of them does the clearing.
    files.writableDir();
    EXPECT_TRUE(entriesOf(writable).empty());

    KeyValueStore store;
    store.open(elsewhere + "/store.json");
    // Opening a store clears only temporaries made from its own file name. The folder was chosen
    // by the caller and may hold files of others, so other.json's leftover stays though its
    // process is gone too.
    EXPECT_EQ(entriesOf(elsewhere), (std::set<std::string>{"other.json.tmp-" + gone + "-0", "store.json"}));
}

TEST(FileUtilsAtomicWrite, ReplacesTheWholeFileAndLeavesNothingBehind) {
    TempDir tmp;
    FileUtils files;
    const std::string target = tmp / "state.bin";
    // The first content is longer than the second. Writing over the old file in place without
    // cutting it would leave the tail of the first version behind.
    ASSERT_TRUE(files.writeFileAtomic(target, "first version, longer"));
    // The length of 4 includes the zero byte at the end, which must reach the file like the
    // others.
    ASSERT_TRUE(files.writeFileAtomic(target, std::string("2nd\0", 4)));
    EXPECT_EQ(readFile(target), std::string("2nd\0", 4));
    EXPECT_EQ(entriesOf(tmp.path()), std::set<std::string>{"state.bin"});
}

TEST(FileUtilsAtomicWrite, FailureKeepsTheOldFileAndRemovesTheTemporary) {
    TempDir tmp;
    FileUtils files;
    const std::string target = tmp / "state.bin";
    writeFile(target, "old");

    {
        SCOPED_TRACE("the write fails half-way");
        LogCapture log;
        // The 4096 bytes can't fit under the limit of 1024, so the write starts and then fails.
        // The old file must still be whole, which holds only if the new bytes went to another file
        // first.
        EXPECT_FALSE(withFileSizeLimit(1024, [&] { return files.writeFileAtomic(target, std::string(4096, 'n')); }));
        EXPECT_EQ(readFile(target), "old");
        EXPECT_EQ(entriesOf(tmp.path()), std::set<std::string>{"state.bin"});
        // This must be an ASSERT, since the next line reads the first warning and would go out of
        // range on an empty list.
        ASSERT_EQ(log.warnings().size(), 1u);
        EXPECT_NE(log.warnings()[0].find(target), std::string::npos);
    }
    {
        SCOPED_TRACE("the rename fails: the target is a folder");
        // A file can't be renamed over a folder, so this failure comes at the last step, when the
        // temporary is already complete. The list of entries shows that it is removed here as
        // well.
        std::filesystem::create_directory(tmp / "folder");
        LogCapture log;
        EXPECT_FALSE(files.writeFileAtomic(tmp / "folder", "new"));
        EXPECT_TRUE(std::filesystem::is_directory(tmp / "folder"));
        EXPECT_EQ(entriesOf(tmp.path()), (std::set<std::string>{"folder", "state.bin"}));
        EXPECT_EQ(log.warnings().size(), 1u);
    }
    {
        SCOPED_TRACE("the folder does not exist");
        LogCapture log;
        // Unlike the writable folder, the parents of a target are not created. A mistyped path
        // gives a failure and a warning, not a new folder tree.
        EXPECT_FALSE(files.writeFileAtomic(tmp / "missing/state.bin", "new"));
        EXPECT_FALSE(std::filesystem::exists(tmp / "missing"));
        EXPECT_EQ(log.warnings().size(), 1u);
    }
    // Root is not held back by permission bits, so the write would succeed and the expectation
    // would fail.
    if (geteuid() != 0) {
        SCOPED_TRACE("the folder is read-only");
        // Read and execute still allow listing the folder and reaching its files, but no entry can
        // be added or renamed. state.bin itself stays writable, so a write straight into it would
        // succeed and show in the content.
        std::filesystem::permissions(tmp.path(),
                                     std::filesystem::perms::owner_read | std::filesystem::perms::owner_exec);
        LogCapture log;
        EXPECT_FALSE(files.writeFileAtomic(target, "new"));
        // The rights come back before the result is checked, so the folder can be cleaned up
        // whatever the outcome.
        std::filesystem::permissions(tmp.path(), std::filesystem::perms::owner_all);
        EXPECT_EQ(readFile(target), "old");
    }
}

// ---- the key-value store

class KeyValueStoreTest : public ::testing::Test {
protected:
    // tmp must stay declared before file, whose initialiser asks it for the path. Every test gets
    // a new fixture and so a new, empty folder.
    TempDir tmp;
    const std::string file = tmp / "store.json";

    // A second store reading what the first one wrote.
    KeyValueStore reopened() {
        // A warning from open is logged during this call, so a test that counts warnings must set
        // up its LogCapture first.
        KeyValueStore s;
        s.open(file);
        return s;
    }
};

TEST_F(KeyValueStoreTest, RoundTripKeepsEveryValueAndItsType) {
    // The values sit at the edges of what the file can carry: infinities have no JSON number,
    // 1e-45f becomes the smallest float above zero and is lost if rounded, and the strings hold
    // quotes, control characters, a zero byte and multi-byte UTF-8. Even the empty key has to come
    // back.
    const std::map<std::string, KeyValueStore::Value> values = {
        {"AdScaleRatio", 1.0f},  // whole, yet still a float
        {"tenth", 0.1f},
        {"negativeZero", -0.0f},
        {"tiny", 1e-45f},
        {"huge", FLT_MAX},
        {"inf", INFINITY},
        {"minusInf", -INFINITY},
        {"intMin", INT_MIN},
        {"intMax", INT_MAX},
        {"zero", 0},
        {"on", true},
        {"off", false},
        {"empty", std::string()},
        {"escapes", std::string("quote\" back\\slash /\n\r\t\b\f\x01\x1f")},
        {"nul", std::string("a\0b", 3)},
        {"utf8", std::string("Gr\xc3\xb6\xc3\x9f"
                             "e \xf0\x9f\x90\x84")},
        {"", std::string("empty key")},
        {"key \"quoted\"\n", 7},
    };
    KeyValueStore store;
    store.open(file);
    for (const auto& [key, value] : values) {
        std::visit(
            [&, &key = key](const auto& v) {
                using T = std::decay_t<decltype(v)>;
                if constexpr (std::is_same_v<T, bool>) store.setBool(key, v);
                else if constexpr (std::is_same_v<T, int>) store.setInt(key, v);
                else if constexpr (std::is_same_v<T, float>) store.setFloat(key, v);
                else store.setString(key, v);
            },
            value);
    }
    // NaN is unequal to itself, so it would make the comparison of the two maps fail. It is
    // written apart and checked with isnan.
    store.setFloat("nan", NAN);
    ASSERT_TRUE(store.flush());
    // One more than the map holds, for the NaN.
    EXPECT_EQ(store.flushed().size(), values.size() + 1);

    LogCapture log;
    KeyValueStore back = reopened();
    EXPECT_TRUE(log.warnings().empty());
    EXPECT_TRUE(std::isnan(back.getFloat("nan")));
    // A copy, so that the NaN can be taken out before the comparison.
    auto read = back.values();
    read.erase("nan");
    EXPECT_EQ(read, values);  // variant equality: same type and same value
    // Negative zero compares equal to zero, so the map comparison can't notice a lost sign.
    EXPECT_TRUE(std::signbit(back.getFloat("negativeZero")));
    // The type is written beside the value, and the number keeps its ".0". That is how 1.0 stays a
    // float and does not come back as the int 1.
    EXPECT_NE(readFile(file).find("\"AdScaleRatio\": {\"float\": 1.0}"), std::string::npos);
}

TEST_F(KeyValueStoreTest, ReadsHandWrittenForms) {
    using V = KeyValueStore::Value;
    struct Case {
        const char* text;
        std::map<std::string, V> expected;
    };
    // A bare value gets its type from its form: 3 is an int, 2.5e1 is the float 25, and 3000000000
    // is above the largest int, 2147483647, so it becomes a float. A tag overrides the form, which
    // makes {"float": 2} a float although it is written whole.
    const Case cases[] = {
        {"{}", {}},
        {" \n{ } \n", {}},
        {R"({"AdScaleRatio": 1.0})", {{"AdScaleRatio", V(1.0f)}}},
        {R"({"n": 3, "f": 2.5e1, "b": true, "s": "x"})",
         {{"n", V(3)}, {"f", V(25.0f)}, {"b", V(true)}, {"s", V(std::string("x"))}}},
        {R"({"f": {"float": 2}, "big": 3000000000})", {{"f", V(2.0f)}, {"big", V(3e9f)}}},
        {R"({"s": {"string": "\u00e9\ud83d\udc04\/"}})", {{"s", V(std::string("\xc3\xa9\xf0\x9f\x90\x84/"))}}},
        {"{\"a\":{\"int\":1},\"a\":{\"int\":2}}", {{"a", V(2)}}},  // the later one wins
    };
    for (const Case& c : cases) {
        writeFile(file, c.text);
        LogCapture log;
        EXPECT_EQ(reopened().values(), c.expected) << c.text;
        EXPECT_TRUE(log.warnings().empty()) << c.text;
    }
}

TEST_F(KeyValueStoreTest, CorruptFileStartsEmptyWithOneWarningAndIsKept) {
    struct Case {
        const char* what;
        std::string bytes;
    };
    // A single bad value spoils the whole file; nothing is kept of the rest. Note the difference
    // to bare numbers: 4294967296 under an "int" tag is refused, while an untagged number too
    // large for int turns into a float.
    const Case cases[] = {
        {"empty file", ""},
        {"truncated", R"({"AdScaleRatio": {"float": 1.)"},
        {"truncated in a string", R"({"AdScaleRa)"},
        {"garbage bytes", std::string("\x89PNG\r\n\x1a\n\0\0\xff\xfe{", 13)},
        {"deep nesting", std::string(100000, '[')},
        {"text after the end", R"({"a": 1} {"b": 2})"},
        {"unknown type", R"({"a": {"double": 1.0}})"},
        {"value of the wrong type", R"({"a": {"int": "one"}})"},
        {"int out of range", R"({"a": {"int": 4294967296}})"},
        {"null", R"({"a": null})"},
        {"array", R"({"a": [1]})"},
        {"raw control character", "{\"a\": \"x\ny\"}"},
        {"not an object", "[]"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Takes away the copy kept by the previous case, so the one found below must come from
        // this case. Removing a file that isn't there is no error.
        std::filesystem::remove(file + ".corrupt");
        writeFile(file, c.bytes);
        KeyValueStore store;
        {
            // The capture ends with this block, so the count covers only the opening and not the
            // flush that follows.
            LogCapture log;
            store.open(file);
            EXPECT_TRUE(store.values().empty());
            ASSERT_EQ(log.warnings().size(), 1u);
            EXPECT_NE(log.warnings()[0].find(file), std::string::npos) << log.warnings()[0];
        }
        EXPECT_EQ(readFile(file), c.bytes);  // opening never touches it

        store.setInt("launches", 1);
        // The damaged file is set aside only now, when its name is needed for the new content. A
        // game that opens the store and never flushes leaves it where it was.
        ASSERT_TRUE(store.flush());
        EXPECT_EQ(readFile(file + ".corrupt"), c.bytes);
        LogCapture log;
        // The store is usable again: the new file reads back without a warning.
        EXPECT_EQ(reopened().getInt("launches"), 1);
        EXPECT_TRUE(log.warnings().empty());
    }
}

// One odd string costs neither the other values nor the file: the string reads
// with U+FFFD, and the file as it was is set aside before it is rewritten.
TEST_F(KeyValueStoreTest, LoneSurrogateKeepsTheValuesAndTheFileIsKept) {
    // In the raw string the backslash reaches the reader as it is, so the value ends with the
    // first half of a surrogate pair and no second half.
    const std::string bytes = R"({"name": {"string": "Ann\ud83d"}, "launches": {"int": 4}})";
    writeFile(file, bytes);
    KeyValueStore store;
    {
        LogCapture log;
        store.open(file);
        ASSERT_EQ(log.warnings().size(), 1u);
        EXPECT_NE(log.warnings()[0].find(file), std::string::npos) << log.warnings()[0];
    }
    // The last three bytes are U+FFFD in UTF-8, standing for the lone half.
    EXPECT_EQ(store.getString("name"), "Ann\xef\xbf\xbd");
    EXPECT_EQ(store.getInt("launches"), 4);
    EXPECT_EQ(readFile(file), bytes);

    // Nothing was set since opening, yet this flush still keeps the original and writes the
    // repaired text. The replacement is then an ordinary character, so reopening gives no warning.
    ASSERT_TRUE(store.flush());
    EXPECT_EQ(readFile(file + ".corrupt"), bytes);
    LogCapture log;
    EXPECT_EQ(reopened().values(), store.values());
    EXPECT_TRUE(log.warnings().empty());
}

TEST_F(KeyValueStoreTest, MissingFileStartsEmptyWithoutWarning) {
    LogCapture log;
    KeyValueStore store;
    store.open(file);
    EXPECT_TRUE(store.values().empty());
    EXPECT_TRUE(log.warnings().empty());
    // A first start is normal, so it is reported once as information and not as a warning.
    EXPECT_EQ(log.at(LogLevel::Info).size(), 1u);
    // Opening alone creates nothing; only a flush does.
    EXPECT_FALSE(std::filesystem::exists(file));
}

TEST_F(KeyValueStoreTest, FailedFlushLeavesTheFileAndFlushedAsTheyWere) {
    KeyValueStore store;
    store.open(file);
    store.setString("name", "first");
    ASSERT_TRUE(store.flush());
    const std::string before = readFile(file);

    store.setString("name", std::string(8192, 'x'));
    LogCapture log;
    // The text of 8192 characters can't fit under 1024 bytes, so the write fails after the store
    // has already taken the new value.
    EXPECT_FALSE(withFileSizeLimit(1024, [&] { return store.flush(); }));
    EXPECT_EQ(readFile(file), before);
    EXPECT_EQ(entriesOf(tmp.path()), std::set<std::string>{"store.json"});
    // flushed() holds what last reached the disk, not what was set last. It still says "first"
    // although the store now holds the long text.
    EXPECT_EQ(std::get<std::string>(store.flushed().at("name")), "first");
    EXPECT_EQ(log.warnings().size(), 1u);

    KeyValueStore nowhere;
    nowhere.open(tmp / "missing/store.json");
    nowhere.setInt("a", 1);
    EXPECT_FALSE(nowhere.flush());
    // Nothing was ever written, so flushed() is empty even though a value is set.
    EXPECT_TRUE(nowhere.flushed().empty());
    EXPECT_FALSE(std::filesystem::exists(tmp / "missing"));
}

TEST_F(KeyValueStoreTest, CorruptFileIsRestoredWhenTheFlushFails) {
    writeFile(file, "{\"half");
    KeyValueStore store;
    LogCapture log;
    store.open(file);
    store.setString("big", std::string(8192, 'x'));
    // Whatever order the flush uses for setting aside and writing, a failure must leave the
    // damaged file under its own name, with no ".corrupt" file and no temporary beside it.
    EXPECT_FALSE(withFileSizeLimit(1024, [&] { return store.flush(); }));
    EXPECT_EQ(readFile(file), "{\"half");
    EXPECT_EQ(entriesOf(tmp.path()), std::set<std::string>{"store.json"});

    // Without the limit the same flush succeeds. The failed attempt must not make the store forget
    // that the file on disk is damaged, or this one would overwrite it without keeping a copy.
    ASSERT_TRUE(store.flush());  // the next attempt still sets it aside
    EXPECT_EQ(readFile(file + ".corrupt"), "{\"half");
}

TEST_F(KeyValueStoreTest, NeverOpenedStoreFlushesToTheWritableDirectoryKeepingOldValues) {
    // shared() outlives this test, so the destructor sets the folder again. Later tests would
    // otherwise be pointed at a folder that is gone.
    struct WritableDir {
        explicit WritableDir(const std::string& d) { FileUtils::shared().setWritableDir(d); }
        ~WritableDir() { FileUtils::shared().setWritableDir(""); }
    } writable(tmp / "data");
    // Holds one key the test never sets and one it changes, so that keeping and replacing can be
    // told apart.
    writeFile(tmp / "data/store.json", R"({"earlier": {"int": 7}, "AdScaleRatio": {"float": 0.5}})");

    KeyValueStore store;
    // Set before any open, so the store doesn't yet know the file's values. The flush has to bring
    // both together: "earlier" stays 7, and the new 1.0 wins over the 0.5 on disk.
    store.setFloat("AdScaleRatio", 1.0f);
    ASSERT_TRUE(store.flush());
    EXPECT_EQ(store.path(), tmp / "data/store.json");

    KeyValueStore back;
    back.open(tmp / "data/store.json");
    EXPECT_EQ(back.getInt("earlier"), 7);
    EXPECT_EQ(back.getFloat("AdScaleRatio"), 1.0f);
}

TEST_F(KeyValueStoreTest, GettersOfAnotherTypeGiveTheFallback) {
    KeyValueStore store;
    store.setInt("i", 3);
    store.setFloat("f", 2.5f);
    store.setString("s", "x");
    store.setBool("b", true);
    // An int can be read as a float, the one conversion tested here that succeeds. The other way
    // would lose the fraction of 2.5, so it gives the fallback.
    EXPECT_EQ(store.getFloat("i"), 3.0f);
    EXPECT_EQ(store.getInt("f", -1), -1);
    EXPECT_EQ(store.getBool("s", false), false);
    EXPECT_EQ(store.getString("b", "none"), "none");
    EXPECT_EQ(store.getInt("missing", 9), 9);
}

}  // namespace
}  // namespace yard
