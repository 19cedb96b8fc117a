// Shared helpers of the skeleton tests: fixture files on the search path, captured
// warnings, and loading the fixtures with or without their page pictures.
#pragma once
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "base/Log.h"
#include "io/FileUtils.h"
#include "render/Texture.h"
#include "skeleton/Atlas.h"
#include "skeleton/SkeletonCache.h"
#include "skeleton/SkeletonData.h"

namespace yard::test {

inline std::string fixtureDir() { return std::string(FARM_SOURCE_DIR) + "/tests/skeleton/data"; }
inline std::string fixturePath(const std::string& name) { return fixtureDir() + "/" + name; }

inline std::string readFixture(const std::string& name) {
    std::ifstream in(fixturePath(name), std::ios::binary);
    if (!in) ADD_FAILURE() << "missing fixture " << fixturePath(name);
    std::stringstream ss;
    ss << in.rdbuf();
    return ss.str();
}

// Puts the fixture folder on the search path and starts every test with empty caches.
class FixtureFiles {
public:
    FixtureFiles() : saved_(FileUtils::shared().searchPaths()) {
        FileUtils::shared().setSearchPaths({fixtureDir()});
        SkeletonCache::shared().clear();
    }
    ~FixtureFiles() {
        SkeletonCache::shared().clear();
        TextureCache::shared().clear();
        FileUtils::shared().setSearchPaths(saved_);
    }
    // Searches one more folder after the fixtures.
    void add(const std::string& dir) {
        auto paths = FileUtils::shared().searchPaths();
        paths.push_back(dir);
        FileUtils::shared().setSearchPaths(paths);
    }

private:
    std::vector<std::string> saved_;
};

// A fresh folder under $FARM_TEST_OUT (or /tmp), removed with what it holds.
class TempFolder {
public:
    TempFolder() {
        const char* out = std::getenv("FARM_TEST_OUT");
        std::string base = out && *out ? out : "/tmp";
        std::filesystem::create_directories(base);
        std::string pattern = base + "/skeleton-XXXXXX";
        if (!mkdtemp(pattern.data())) ADD_FAILURE() << "mkdtemp failed under " << base;
        path_ = pattern;
    }
    ~TempFolder() {
        std::error_code ec;
        std::filesystem::remove_all(path_, ec);
    }
    TempFolder(const TempFolder&) = delete;
    TempFolder& operator=(const TempFolder&) = delete;
    const std::string& path() const { return path_; }
    void write(const std::string& name, const std::string& bytes) const {
        std::ofstream(path_ + "/" + name, std::ios::binary) << bytes;
    }

private:
    std::string path_;
};

// Collects warnings (and drops everything else) while it lives.
class WarningLog {
public:
    WarningLog() {
        setLogSink([this](LogLevel level, const std::string& line) {
            if (level == LogLevel::Warning) lines.push_back(line);
        });
    }
    ~WarningLog() { setLogSink({}); }
    std::vector<std::string> lines;
};

// A fixture parsed without reading any picture (the data layers need none).
inline std::shared_ptr<const SkeletonData> parseFixture(const std::string& json, const std::string& atlas) {
    auto a = Atlas::parse(readFixture(atlas), fixturePath(atlas), false);
    return SkeletonData::parse(readFixture(json), a, 1, json);
}

// A skeleton from JSON text, with no atlas at all.
inline std::shared_ptr<const SkeletonData> parseText(const std::string& json) {
    return SkeletonData::parse(json, nullptr, 1, "inline.json");
}

}  // namespace yard::test
