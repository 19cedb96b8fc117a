// Writes killed at random moments: a child process writes one file over and over,
// alternating two known contents, and is killed with SIGKILL after a random short
// delay; the file must then hold one of the two contents whole, never a mix of
// both, a cut-off one or nothing. The store's flush and the share picture's save
// both go through the atomic write.
#include <gtest/gtest.h>

#include <signal.h>
#include <sys/mman.h>
#include <sys/wait.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <functional>
#include <random>
#include <set>
#include <string>
#include <thread>

#include "io/FileUtils.h"
#include "io/KeyValueStore.h"
#include "io_test_support.h"
#include "render/Image.h"
#include "scene/Director.h"
#include "scene/RenderTexture.h"

namespace yard {
namespace {

constexpr int kKills = 200;

// Shared with the child: whether it is inside a write when it dies, and how many
// writes it finished.
struct ChildState {
    std::atomic<int> writing{0};
    std::atomic<long> written{0};
};

struct Tally {
    int midWrite = 0;  // kills that landed inside a write
    long writes = 0;   // writes the children finished in all
    int sawFirst = 0, sawSecond = 0;
    double longestDelayMs = 0;
};

// Forks kKills children that run `write(i)` for i = 1, 2, 3, ... (odd: the second
// content, even: the first, which the file holds before) until killed; after each
// kill `check` judges the file. The delays before the kill, from the start of the
// child's first write, spread over two and a half writes as long as they take
// here: a first child is timed over four writes.
Tally killWhileWriting(const std::function<void(long)>& write, const std::function<int()>& check) {
    write(2);  // the first content
    auto* state = static_cast<ChildState*>(
        ::mmap(nullptr, sizeof(ChildState), PROT_READ | PROT_WRITE, MAP_SHARED | MAP_ANONYMOUS, -1, 0));
    EXPECT_NE(state, MAP_FAILED);
    if (state == MAP_FAILED) return {};
    new (state) ChildState;
    auto startChild = [&]() -> pid_t {
        state->writing = 0;
        state->written = 0;
        pid_t child = ::fork();
        if (child == 0) {
            for (long i = 1;; ++i) {
                state->writing = 1;
                write(i);
                state->writing = 0;
                ++state->written;
            }
        }
        if (child < 0) ADD_FAILURE() << "fork failed";
        return child;
    };
    auto stop = [](pid_t child) {
        ::kill(child, SIGKILL);
        int status = 0;
        ::waitpid(child, &status, 0);
        EXPECT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL);
    };

    Tally tally;
    const auto t0 = std::chrono::steady_clock::now();
    pid_t timed = startChild();
    if (timed < 0) return tally;
    while (state->written < 4 && std::chrono::steady_clock::now() - t0 < std::chrono::seconds(10))
        std::this_thread::sleep_for(std::chrono::microseconds(100));
    const auto longestDelay = std::chrono::duration_cast<std::chrono::microseconds>(
        (std::chrono::steady_clock::now() - t0) * 2.5 / 4);
    stop(timed);
    write(2);
    tally.longestDelayMs = double(longestDelay.count()) / 1000;

    std::mt19937 random(20);  // fixed: the same spread of delays on every run
    std::uniform_int_distribution<long> delay(0, longestDelay.count());
    for (int kill = 0; kill < kKills && !testing::Test::HasFailure(); ++kill) {
        pid_t child = startChild();
        if (child < 0) break;
        // The delay counts from the child's first write: a fork takes its own while.
        const auto forked = std::chrono::steady_clock::now();
        while (!state->writing && !state->written &&
               std::chrono::steady_clock::now() - forked < std::chrono::seconds(5))
            std::this_thread::yield();
        std::this_thread::sleep_for(std::chrono::microseconds(delay(random)));
        stop(child);
        tally.midWrite += state->writing.load();
        tally.writes += state->written.load();
        switch (check()) {
        case 1: ++tally.sawFirst; break;
        case 2: ++tally.sawSecond; break;
        default: ADD_FAILURE() << "after kill " << kill << " the file holds neither content"; break;
        }
    }
    ::munmap(state, sizeof(ChildState));
    return tally;
}

void expectMeaningful(const Tally& t, const char* what) {
    // Most kills must hit a write in progress, and both contents must have been
    // seen, or the test proves nothing.
    EXPECT_GT(t.midWrite, kKills / 2) << what;
    EXPECT_GT(t.sawFirst, 0) << what;
    EXPECT_GT(t.sawSecond, 0) << what;
    std::printf(
        "%s: %d kills, %d inside a write, %ld writes finished, old/new content %d/%d, "
        "kills up to %.1f ms after the start\n",
        what, kKills, t.midWrite, t.writes, t.sawFirst, t.sawSecond, t.longestDelayMs);
}

void fillStore(KeyValueStore& s, bool second) {
    s.clear();
    s.setFloat("AdScaleRatio", second ? 0.5f : 1.0f);
    s.setInt("launches", second ? 2 : 1);
    s.setBool("musicOff", second);
    // Long enough that a write takes a while, and of different lengths so that a
    // cut-off file cannot pass for the other one.
    s.setString("notes", std::string(second ? 36000 : 24000, second ? 'b' : 'a'));
}

TEST(InterruptedWrites, StoreFlushKilledLeavesOldOrNewStore) {
    test::TempDir dir("farm-kill-store");
    const std::string path = dir / "store.json";
    std::string contents[2];
    for (int n = 0; n < 2; ++n) {
        KeyValueStore ref;
        ref.open(dir / ("ref" + std::to_string(n) + ".json"));
        fillStore(ref, n == 1);
        ASSERT_TRUE(ref.flush());
        contents[n] = test::readFile(ref.path());
    }
    ASSERT_NE(contents[0], contents[1]);
    KeyValueStore writer;
    writer.open(path);
    auto write = [&](long i) {
        fillStore(writer, i % 2 == 1);
        writer.flush();
    };
    // Opening the store (as the next start does) removes what a kill left behind.
    int leftovers = 0;
    auto check = [&]() -> int {
        const std::string bytes = test::readFile(path);
        KeyValueStore reader;
        test::LogCapture log;
        leftovers += int(test::entriesOf(dir.path()).size()) - 3;
        reader.open(path);
        EXPECT_EQ(test::entriesOf(dir.path()), (std::set<std::string>{"ref0.json", "ref1.json", "store.json"}));
        EXPECT_TRUE(log.warnings().empty()) << log.warnings().front();
        const bool second = reader.getInt("launches") == 2;
        EXPECT_EQ(reader.getString("notes").size(), second ? 36000u : 24000u);
        return bytes == contents[0] ? 1 : bytes == contents[1] ? 2 : 0;
    };
    expectMeaningful(killWhileWriting(write, check), "store flush");
    EXPECT_GT(leftovers, 0) << "no kill left a temporary file: the removal is not tried";
    std::printf("store flush: %d temporary files left by kills, removed at the next open\n", leftovers);
}

TEST(InterruptedWrites, SharePictureSaveKilledLeavesOldOrNewPicture) {
    Director::resetShared();
    test::TempDir dir("farm-kill-picture");
    const std::string path = dir / "Image_Save.png";
    // Two pictures of noise (they do not pack small), of different sizes.
    std::mt19937 noise(7);
    RenderTexture* pictures[2] = {RenderTexture::create(64, 48), RenderTexture::create(80, 60)};
    std::string contents[2];
    for (int n = 0; n < 2; ++n) {
        ASSERT_NE(pictures[n], nullptr);
        pictures[n]->retain();
        for (uint8_t& byte : pictures[n]->surface().image().pixels) byte = uint8_t(noise() | 0x0f);
        for (size_t i = 3; i < pictures[n]->surface().image().pixels.size(); i += 4)
            pictures[n]->surface().image().pixels[i] = 255;
        ASSERT_TRUE(pictures[n]->saveToFile(dir / "ref.png"));
        contents[n] = test::readFile(dir / "ref.png");
    }

    auto write = [&](long i) { pictures[i % 2]->saveToFile(path); };
    auto check = [&]() -> int {
        const std::string bytes = test::readFile(path);
        auto image = decodePng(bytes.data(), bytes.size());
        EXPECT_TRUE(image.has_value()) << "the picture does not decode";
        return bytes == contents[0] ? 1 : bytes == contents[1] ? 2 : 0;
    };
    expectMeaningful(killWhileWriting(write, check), "picture save");
    // What the kills left in the folder goes when the game next starts with it as its
    // writable folder.
    const size_t left = test::entriesOf(dir.path()).size() - 2;
    EXPECT_GT(left, 0u) << "no kill left a temporary file: the removal is not tried";
    FileUtils files;
    files.setWritableDir(dir.path());
    files.writableDir();
    EXPECT_EQ(test::entriesOf(dir.path()), (std::set<std::string>{"Image_Save.png", "ref.png"}));
    std::printf("picture save: %zu temporary files left by kills, removed at the next start\n", left);
    for (RenderTexture* p : pictures) p->release();
    Director::resetShared();
}

}  // namespace
}  // namespace yard
