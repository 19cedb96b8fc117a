// Broken asset files: for every registered scene, the files it reads are found by
// playing it once on a whole pack (the file reader's observer records them); then
// each of those files in turn is removed, and then cut to half its length, and the
// scene is played again for 20 s of scripted taps and drags. Nothing may crash, a
// warning line must name the file, and the game must go on: a running scene, frames
// that draw, a state dump that reads back.
//
// The pack the scenes read is a folder of hard links to the built pack (copies where
// links cannot be made), so one entry can be taken away or replaced without touching
// the shared pack. Every play runs in a child process forked from a test that has
// loaded nothing: the game keeps skeleton data for the process, and a fresh process
// is the only way to read each file anew; a crash then fails the test with the file
// named. One ctest per scene lets ctest run scenes side by side. Under
// AddressSanitizer the full set would take too long on a small machine: there each
// scene tries a fixed sample of its files (every third in name order, both breaks),
// see kSanitizerStride.
#include <gtest/gtest.h>

#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <functional>
#include <iterator>
#include <map>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "GameApp.h"
#include "Runner.h"
#include "SceneRegistry.h"
#include "Script.h"
#include "StateDump.h"
#include "base/Random.h"
#include "game_test_support.h"
#include "io/Json.h"
#include "scene/Director.h"
#include "text/Font.h"

namespace game::test {
namespace {

namespace fs = std::filesystem;

#if defined(__SANITIZE_ADDRESS__)
}  // namespace
}  // namespace game::test
#include <sanitizer/lsan_interface.h>
namespace game::test {
namespace {
constexpr size_t kSanitizerStride = 3;
#else
constexpr size_t kSanitizerStride = 1;
#endif

// 20 s of play at 60 frames a second: taps and drags over the whole design area
// from a fixed list of points, a short wait after each. The points come from a small
// linear congruential sequence so every run plays the same.
std::string scriptedPlay() {
    std::ostringstream s;
    uint32_t r = 20;
    auto next = [&r](int range) {
        r = r * 1664525u + 1013904223u;
        return int((r >> 8) % uint32_t(range));
    };
    int frames = 0;
    for (int i = 0; frames < 20 * 60; ++i) {
        int x = 40 + next(944), y = 40 + next(688);
        if (i % 3 == 2) {
            int x2 = 40 + next(944), y2 = 40 + next(688);
            s << "drag " << x << ' ' << y << ' ' << x2 << ' ' << y2 << " 10\n";
            frames += 10;
        } else {
            s << "tap " << x << ' ' << y << "\n";
            frames += 2;
        }
        s << "frames 18\n";
        frames += 18;
    }
    return s.str();
}

const Script& playScript() {
    static const Script script = [] {
        std::string error;
        auto parsed = parseScript(scriptedPlay(), "broken_assets.farm", error);
        EXPECT_TRUE(parsed) << error;
        return parsed ? *parsed : Script{};
    }();
    return script;
}

// Runs `fn` in a forked child and returns what it returned; a child that did not
// end normally gives "crashed: ..." instead.
std::string inChild(const std::function<std::string()>& fn) {
    int fds[2];
    if (::pipe(fds) != 0) return "crashed: no pipe";
    std::fflush(nullptr);
    pid_t child = ::fork();
    if (child < 0) return "crashed: no fork";
    if (child == 0) {
        ::close(fds[0]);
        std::string out = fn();
#if defined(__SANITIZE_ADDRESS__)
        if (__lsan_do_recoverable_leak_check() != 0) out = "leaked (see the report above)\n" + out;
#endif
        for (size_t done = 0; done < out.size();) {
            ssize_t n = ::write(fds[1], out.data() + done, out.size() - done);
            if (n <= 0) break;
            done += size_t(n);
        }
        ::_exit(0);
    }
    ::close(fds[1]);
    std::string out;
    char buffer[4096];
    for (ssize_t n; (n = ::read(fds[0], buffer, sizeof buffer)) > 0;) out.append(buffer, size_t(n));
    ::close(fds[0]);
    int status = 0;
    ::waitpid(child, &status, 0);
    if (WIFSIGNALED(status)) return "crashed: signal " + std::to_string(WTERMSIG(status));
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0)
        return "crashed: exit status " + std::to_string(WEXITSTATUS(status));
    return out;
}

std::vector<std::string> registeredScenes() { return SceneRegistry::shared().names(); }

class BrokenAssets : public GameWorld, public testing::WithParamInterface<std::string> {
protected:
    void SetUp() override {
        GameWorld::SetUp();
        linkPack(FARM_PACK_DIR);
        yard::FileUtils::shared().setAssetRoot(pack_.path());
    }
    void TearDown() override {
        yard::FileUtils::setReadObserver(nullptr);
        yard::FontCache::shared().clear();
        GameWorld::TearDown();
    }

    // Mirrors the pack as hard links (or copies), folder by folder.
    void linkPack(const fs::path& from) {
        for (const auto& e : fs::recursive_directory_iterator(from)) {
            const fs::path rel = fs::relative(e.path(), from);
            const fs::path to = fs::path(pack_.path()) / rel;
            if (e.is_directory()) {
                fs::create_directories(to);
            } else if (e.is_regular_file()) {
                std::error_code ec;
                fs::create_hard_link(e.path(), to, ec);
                if (ec) fs::copy_file(e.path(), to, ec);
                ASSERT_FALSE(ec) << "cannot mirror " << e.path() << ": " << ec.message();
            }
        }
    }

    // Launches the scene and plays the script, drawing only the first and the last
    // frame. Returns what went wrong in the game's going on ("" when it went on).
    std::string play(const std::string& scene) {
        GameApp app;
        yard::Director& d = yard::Director::shared();
        d.setFrameSize(yard::Size(1024, 768));
        d.setFrameDrawing(true);
        app.setFirstScene(scene);
        yard::Random::shared().seed(20);
        app.applicationDidFinishLaunching();
        frames(1);
        d.setFrameDrawing(false);
        RunResult r = runScript(playScript(), app, writable.path());
        if (!r.ok) return "the script stopped: " + r.error;
        d.setFrameDrawing(true);
        frames(1);
        d.setFrameDrawing(false);
        if (!d.getRunningScene()) return "no running scene";
        yard::json::Document doc;
        if (!doc.parse(dumpState())) return "the state dump does not read back: " + doc.error();
        return "";
    }

    // The pack files (relative names) the scene reads in a whole pack, one a line;
    // the first line says what went wrong ("" when nothing did).
    std::string filesRead(const std::string& scene) {
        return inChild([&] {
            std::set<std::string> files;
            const std::string root = fs::canonical(pack_.path()).string() + "/";
            yard::FileUtils::setReadObserver([&](const std::string& path) {
                std::error_code ec;
                const std::string real = fs::weakly_canonical(path, ec).string();
                if (!ec && real.compare(0, root.size(), root) == 0) files.insert(real.substr(root.size()));
            });
            std::string out = play(scene);
            yard::FileUtils::setReadObserver(nullptr);
            for (const std::string& f : files) out += "\n" + f;
            return out;
        });
    }

    yard::test::TempDir pack_{"farm-broken-pack"};
};

TEST_P(BrokenAssets, EachFileRemovedOrCutInHalf) {
    const std::string scene = GetParam();
    const auto started = std::chrono::steady_clock::now();
    playScript();
    std::vector<std::string> files;
    {
        std::istringstream lines(filesRead(scene));
        std::string problem, line;
        std::getline(lines, problem);
        ASSERT_EQ(problem, "") << scene << " on the whole pack";
        while (std::getline(lines, line)) files.push_back(line);
    }
    if (files.empty()) GTEST_SKIP() << scene << " reads no file of the pack: nothing to break";

    int tried = 0;
    std::map<std::string, size_t> linesNaming;  // "file (break)" -> warning lines that name it
    for (size_t i = 0; i < files.size(); ++i) {
        if (i % kSanitizerStride != 0) continue;
        const std::string& file = files[i];
        const fs::path entry = fs::path(pack_.path()) / file;
        const std::string original = readFile(entry.string());
        const std::string name = fs::path(file).filename().string();
        for (const char* how : {"removed", "cut in half"}) {
            SCOPED_TRACE(scene + " with " + file + " " + how);
            fs::remove(entry);
            if (std::string(how) != "removed") writeFile(entry.string(), original.substr(0, original.size() / 2));
            // First line: what went wrong; second: the lines naming the file; then the warnings.
            std::istringstream result(inChild([&] {
                std::string problem, logged;
                size_t naming = 0;
                {
                    LogCapture log;
                    problem = play(scene);
                    for (const std::string& line : log.lines) {
                        naming += line.find(name) != std::string::npos;
                        logged += "\n  " + line;
                    }
                }
                return problem + "\n" + std::to_string(naming) + logged;
            }));
            fs::remove(entry);
            std::error_code ec;
            fs::create_hard_link(fs::path(FARM_PACK_DIR) / file, entry, ec);
            if (ec) writeFile(entry.string(), original);
            ++tried;
            std::string problem, namingText;
            std::getline(result, problem);
            std::getline(result, namingText);
            const std::string logged(std::istreambuf_iterator<char>(result), {});
            const size_t naming = namingText.empty() ? 0 : std::stoul(namingText);
            EXPECT_EQ(problem, "");
            EXPECT_GE(naming, 1u) << "no warning names " << file << "; the warnings were:" << logged;
            linesNaming[file + " " + how] = naming;
        }
    }
    // One line, or two where two readers stand in a chain (a particle file and its
    // picture); more means a warning repeated at every use.
    for (const auto& [what, lines] : linesNaming) EXPECT_LE(lines, 3u) << what << ": " << lines << " lines";
    const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count();
    auto most = std::max_element(linesNaming.begin(), linesNaming.end(),
                                 [](const auto& a, const auto& b) { return a.second < b.second; });
    std::printf("%s: %zu files read, %d broken plays, %.1f s; most warning lines about one file: %zu (%s)\n",
                scene.c_str(), files.size(), tried, seconds, most == linesNaming.end() ? 0 : most->second,
                most == linesNaming.end() ? "-" : most->first.c_str());
}

INSTANTIATE_TEST_SUITE_P(Scenes, BrokenAssets, testing::ValuesIn(registeredScenes()),
                         [](const testing::TestParamInfo<std::string>& info) { return info.param; });

}  // namespace
}  // namespace game::test
