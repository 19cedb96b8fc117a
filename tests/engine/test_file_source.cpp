// The asset pack served by a FileSource (the phone's packaged assets): lookups,
// reads and names relative to an asset go to the source, the writable folder still
// comes first, and names that leave the pack never reach the source.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <map>
#include <memory>
#include <vector>

#include "io/FileUtils.h"

namespace {

// An in-memory source that logs each name before looking it up, misses included, so a test can
// check afterwards what was asked of it.
struct MapSource : yard::FileSource {
    std::map<std::string, std::string> files;
    std::vector<std::string> asked;
    bool exists(const std::string& name) override {
        asked.push_back(name);
        return files.count(name) > 0;
    }
    std::optional<std::string> read(const std::string& name) override {
        asked.push_back(name);
        auto it = files.find(name);
        if (it == files.end()) return std::nullopt;
        return it->second;
    }
};

class FileSourceTest : public ::testing::Test {
protected:
    void SetUp() override {
        writable = std::filesystem::temp_directory_path() / ("farm-source-" + std::to_string(::getpid()));
        std::filesystem::create_directories(writable);
        source = std::make_shared<MapSource>();
        // Keys are relative to the pack, without the root: "/android_asset/cow/cow.png" has to
        // reach the source as "cow/cow.png" to be found.
        source->files = {{"cow/cow.atlas", "atlas"}, {"cow/cow.png", "png"}, {"tap.mp3", "packed"}};
        files.setAssetRoot("/android_asset");
        files.setAssetSource(source);
        files.setSearchPaths({writable.string()});
    }
    // `files` is the one instance the whole process shares, so the source, search paths and root
    // set above must be cleared or later tests would look in this pack and in a deleted folder.
    void TearDown() override {
        files.setAssetSource(nullptr);
        files.setSearchPaths({});
        files.setAssetRoot("");
        std::filesystem::remove_all(writable);
    }
    yard::FileUtils& files = yard::FileUtils::shared();
    std::shared_ptr<MapSource> source;
    std::filesystem::path writable;
};

TEST_F(FileSourceTest, PackFilesComeFromTheSourceAndTheWritableFolderComesFirst) {
    EXPECT_EQ(files.fullPath("cow/cow.png"), "/android_asset/cow/cow.png");
    EXPECT_EQ(files.readFile("/android_asset/cow/cow.png"), "png");
    EXPECT_EQ(files.fullPath("missing.png"), "");
    EXPECT_FALSE(files.readFile("/android_asset/missing.png"));

    // A file of the same name in the writable folder wins, read from the disk.
    const std::string own = (writable / "tap.mp3").string();
    // The pack holds "tap.mp3" too, with the bytes "packed", so reading "mine" shows which copy
    // won.
    ASSERT_TRUE(files.writeFileAtomic(own, "mine"));
    EXPECT_EQ(files.fullPath("tap.mp3"), own);
    EXPECT_EQ(files.readFile(files.fullPath("tap.mp3")), "mine");
}

TEST_F(FileSourceTest, NamesBesideAnAssetResolveInsideThePackOnly) {
    EXPECT_EQ(files.resolveRelative("/android_asset/cow/cow.atlas", "cow.png"), "/android_asset/cow/cow.png");
    EXPECT_EQ(files.resolveRelative("cow/cow.atlas", "./cow.png"), "/android_asset/cow/cow.png");
    // The lookups above are logged too; start afresh so that the last loop sees just the names
    // asked for from here on.
    source->asked.clear();
    // Going up is refused even where the result would stay in the pack: from "cow/", "../tap.mp3"
    // would land on the packed "tap.mp3" and "a/../../x" on "x".
    for (const char* bad : {"../tap.mp3", "/etc/passwd", "a/../../x"})
        EXPECT_EQ(files.resolveRelative("/android_asset/cow/cow.atlas", bad), "") << bad;
    EXPECT_FALSE(files.exists("/android_asset/../etc/passwd"));
    for (const std::string& name : source->asked) EXPECT_EQ(name.find(".."), std::string::npos) << name;
}

TEST_F(FileSourceTest, WithoutASourceTheRootIsAFolderAgain) {
    // The root stays set and `source` still holds the files, so the empty answers below show that
    // it is no longer consulted.
    files.setAssetSource(nullptr);
    EXPECT_EQ(files.fullPath("cow/cow.png"), "");
    EXPECT_FALSE(files.readFile("/android_asset/cow/cow.png"));
}

}  // namespace
