// Shared helpers of the game tests: a fresh game world per test (director, globals,
// recording audio and host on the game clock, a writable folder of its own), frames,
// captured log lines, and running the built `farm` binary.
#pragma once
#include <gtest/gtest.h>

#include <array>
#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include <string_view>
#include <sys/wait.h>
#include <vector>

#include "Globals.h"
#include "audio/RecordingAudio.h"
#include "base/Log.h"
#include "io/FileUtils.h"
#include "io/KeyValueStore.h"
#include "platform/HostBridge.h"
#include "platform/recorder/RecordingHost.h"
#include "render/Texture.h"
#include "scene/Director.h"
#include "skeleton/SkeletonCache.h"
#include "support/files.h"

namespace game::test {

inline double gameTime() {
    yard::Director* d = yard::Director::instanceOrNull();
    return d ? d->getTime() : 0.0;
}

using yard::test::readFile;
using yard::test::writeFile;
// Game tests name their folders "farm-game-…".
class TempDir : public yard::test::TempDir {
public:
    TempDir() : yard::test::TempDir("farm-game") {}
};

// Collects warning and error lines while it lives (info lines pass through).
class LogCapture {
public:
    LogCapture() {
        yard::setLogSink([this](yard::LogLevel level, const std::string& line) {
            if (level >= yard::LogLevel::Warning) lines.push_back(line);
        });
    }
    ~LogCapture() { yard::setLogSink(nullptr); }
    bool contains(const std::string& part) const {
        for (const auto& l : lines)
            if (l.find(part) != std::string::npos) return true;
        return false;
    }
    std::vector<std::string> lines;
};

// Everything a test of the game touches starts fresh: the director, the globals, the
// caches, a recording audio backend and host on the game clock, and a writable
// folder of the test's own (asset pack: the one built with the game, if any).
class GameWorld : public ::testing::Test {
protected:
    void SetUp() override {
        yard::Director::resetShared();
        resetGlobals();
        yard::FileUtils& files = yard::FileUtils::shared();
        files.setAssetRoot(FARM_PACK_DIR);
        files.setWritableDir(writable.path());
        files.setSearchPaths({});
        yard::KeyValueStore::shared().open("");
        auto a = std::make_unique<yard::RecordingAudio>();
        a->setClock(gameTime);
        audio = a.get();
        yard::AudioEngine::install(std::move(a));
        auto h = std::make_unique<yard::RecordingHost>();
        h->setClock(gameTime);
        host = h.get();
        yard::HostBridge::install(std::move(h));
    }
    void TearDown() override {
        yard::Director::resetShared();
        yard::AudioEngine::install(nullptr);
        yard::HostBridge::install(nullptr);
        yard::SkeletonCache::shared().clear();
        yard::TextureCache::shared().clear();
        yard::KeyValueStore::shared().clear();
    }

    static void frames(int n) {
        for (int i = 0; i < n; ++i) yard::Director::shared().step(1.0 / 60);
    }
    // The audio log entries with this op, oldest first.
    std::vector<yard::RecordingAudio::Call> calls(const std::string& op) const {
        std::vector<yard::RecordingAudio::Call> out;
        for (const auto& c : audio->log())
            if (c.op == op) out.push_back(c);
        return out;
    }

    TempDir writable;
    yard::RecordingAudio* audio = nullptr;  // owned by the audio engine slot
    yard::RecordingHost* host = nullptr;    // owned by the host bridge slot
};

// A table of cases on a fixture: `using Suite = Cases<Fixture, Case>;`, then
// TEST_P(Suite, ...) reads its case from GetParam() on a fresh fixture each.
template <class Fixture, class Case>
class Cases : public Fixture, public ::testing::WithParamInterface<Case> {};

// A case's description as a test name: words capitalised and run together, a "_"
// where digits would run into a neighbour ("lifting the finger" -> LiftingTheFinger,
// "16:9" -> 16_9).
inline std::string testName(std::string_view what) {
    std::string out;
    bool wordStart = true, gap = false;
    for (char ch : what) {
        const auto c = static_cast<unsigned char>(ch);
        if (ch == '\'') continue;
        if (!std::isalnum(c)) {
            gap = !out.empty();
            wordStart = true;
            continue;
        }
        if (gap && (std::isdigit(c) || std::isdigit(static_cast<unsigned char>(out.back())))) out += '_';
        out += wordStart ? char(std::toupper(c)) : ch;
        wordStart = gap = false;
    }
    return out;
}

// Names table cases after their `what`.
struct ByWhat {
    template <class Case>
    std::string operator()(const ::testing::TestParamInfo<Case>& info) const {
        return testName(info.param.what);
    }
};

// What a run of the built binary printed and how it ended.
struct FarmRun {
    int status = -1;
    std::string out, err;
};

// A cross build runs the binary through its emulator ("qemu-aarch64 -L ... ").
#ifndef FARM_BINARY_RUNNER
#define FARM_BINARY_RUNNER ""
#endif

// Runs `farm` with the arguments (each one quoted for the shell).
inline FarmRun runFarm(const std::vector<std::string>& args, const std::string& workDir) {
    TempDir capture;
    std::string cmd = "cd '" + workDir + "' && " FARM_BINARY_RUNNER "'" FARM_BINARY "'";
    for (const auto& a : args) cmd += " '" + a + "'";
    cmd += " >'" + (capture / "out") + "' 2>'" + (capture / "err") + "'";
    FarmRun r;
    const int raw = std::system(cmd.c_str());
    r.status = WIFEXITED(raw) ? WEXITSTATUS(raw) : -1;
    r.out = readFile(capture / "out");
    r.err = readFile(capture / "err");
    return r;
}

}  // namespace game::test
