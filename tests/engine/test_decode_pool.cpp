// The decode pool and the pictures decoded on it: a job nobody has started is run by
// whoever waits for it; every job runs once; a file whose header is bad is refused at
// once while one whose data is bad becomes a clear picture of its header's size with
// one warning when the step settles; a texture dropped while its decode runs or waits
// is safe; and a fork while the workers are busy leaves a child that loads and draws.
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>
#include <zlib.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "base/Log.h"
#include "base/Random.h"
#include "io/FileUtils.h"
#include "render/DecodePool.h"
#include "render/Image.h"
#include "render/Renderer.h"
#include "render/Texture.h"
#include "scene/Director.h"
#include "scene/Layer.h"
#include "scene/Node.h"
#include "scene/Sprite.h"
#include "support/pictures.h"

using namespace yard;

namespace {

using Clock = std::chrono::steady_clock;

// Waits (at most 10 s, so a fault fails instead of hanging) until `done` holds.
bool eventually(const std::function<bool()>& done) {
    const auto until = Clock::now() + std::chrono::seconds(10);
    while (!done()) {
        if (Clock::now() > until) return false;
        std::this_thread::sleep_for(std::chrono::microseconds(200));
    }
    return true;
}

// Jobs that stay inside run() until the gate opens: they hold workers busy.
struct Gate {
    std::mutex m;
    std::condition_variable cv;
    bool open = false;
    void pass() {
        std::unique_lock<std::mutex> lock(m);
        cv.wait_for(lock, std::chrono::seconds(10), [this] { return open; });
    }
    void release() {
        std::lock_guard<std::mutex> lock(m);
        open = true;
        cv.notify_all();
    }
};

struct Counted : PoolJob {
    std::atomic<int> runs{0};
    std::thread::id ranOn;
    Gate* gate = nullptr;
    int sleepMs = 0;
    std::atomic<int>* started = nullptr;
    void run() override {
        ranOn = std::this_thread::get_id();
        if (started) ++*started;
        if (gate) gate->pass();
        if (sleepMs) std::this_thread::sleep_for(std::chrono::milliseconds(sleepMs));
        ++runs;
    }
};

// The pool shared by the process, with at least two workers while a test runs.
struct PoolTest : ::testing::Test {
    DecodePool& pool = DecodePool::shared();
    int savedLimit = 0;
    void SetUp() override {
        savedLimit = pool.workerLimit();
        pool.setWorkerLimit(std::max(savedLimit, 2));
    }
    void TearDown() override { pool.setWorkerLimit(savedLimit); }

    // Submits jobs until every worker is inside one held at `gate`.
    std::vector<std::shared_ptr<Counted>> occupyWorkers(Gate& gate, std::atomic<int>& started) {
        std::vector<std::shared_ptr<Counted>> held;
        auto one = [&] {
            auto job = std::make_shared<Counted>();
            job->gate = &gate;
            job->started = &started;
            held.push_back(job);
            pool.submit(job);
        };
        one();  // starts the workers
        while (int(held.size()) < pool.workerCount()) one();
        EXPECT_TRUE(eventually([&] { return started.load() == pool.workerCount(); }));
        return held;
    }
};

TEST_F(PoolTest, AJobNoWorkerHasStartedIsRunByItsWaiterAndAStartedOneIsWaitedFor) {
    Gate gate;
    std::atomic<int> started{0};
    auto held = occupyWorkers(gate, started);
    ASSERT_GE(pool.workerCount(), 2);

    auto mine = std::make_shared<Counted>();
    pool.submit(mine);
    EXPECT_FALSE(mine->isDone());
    mine->finish();  // every worker is busy: done here, without waiting for them
    EXPECT_TRUE(mine->isDone());
    EXPECT_EQ(mine->runs.load(), 1);
    EXPECT_EQ(mine->ranOn, std::this_thread::get_id());

    // Given up before anyone started it: skipped by the workers, still runnable by a waiter.
    auto dropped = std::make_shared<Counted>();
    pool.submit(dropped);
    EXPECT_TRUE(dropped->cancel());

    // A job a worker holds is waited for, not run a second time.
    std::thread opener([&gate] {
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
        gate.release();
    });
    held.front()->finish();
    opener.join();
    for (auto& job : held) {
        job->finish();
        EXPECT_EQ(job->runs.load(), 1);
        EXPECT_NE(job->ranOn, std::this_thread::get_id());
    }
    EXPECT_TRUE(eventually([&] { return pool.queuedCount() == 0; }));
    EXPECT_EQ(dropped->runs.load(), 0);
    EXPECT_FALSE(dropped->cancel()) << "given up once is not a job waiting";
    dropped->finish();
    EXPECT_EQ(dropped->runs.load(), 1);
}

TEST_F(PoolTest, EveryJobRunsOnceWhoeverGetsToItFirst) {
    std::vector<std::shared_ptr<Counted>> jobs;
    for (int i = 0; i < 400; ++i) {
        jobs.push_back(std::make_shared<Counted>());
        jobs.back()->sleepMs = i % 50 == 0 ? 1 : 0;
        pool.submit(jobs.back());
    }
    int here = 0;
    for (auto it = jobs.rbegin(); it != jobs.rend(); ++it) {  // the waiter races the workers
        (*it)->finish();
        here += (*it)->ranOn == std::this_thread::get_id();
    }
    for (auto& job : jobs) EXPECT_EQ(job->runs.load(), 1);
    EXPECT_LT(here, 400) << "the workers did none of it";
}

// ---- pictures decoded on the pool

void writeFile(const std::filesystem::path& p, const std::string& bytes) {
    std::ofstream(p, std::ios::binary).write(bytes.data(), std::streamsize(bytes.size()));
}

// Noise compresses badly, so decoding it takes a while: long enough to be caught midway.
Image noise(int w, int h, uint32_t seed) {
    Image img;
    img.width = w;
    img.height = h;
    img.pixels.resize(size_t(w) * h * 4);
    uint32_t r = seed;
    for (size_t i = 0; i < img.pixels.size(); i += 4) {
        r = r * 1664525u + 1013904223u;
        img.pixels[i] = img.pixels[i + 1] = img.pixels[i + 2] = img.pixels[i + 3] = uint8_t(r >> 24);
    }
    return img;
}

// The decode fills the room set aside for it (by the thread that asked, so the big
// block stays with that thread's allocator), and bad data leaves nothing behind.
TEST(DecodeInto, FillsTheRoomItIsGivenAndLeavesNothingOnBadData) {
    const Image pic = noise(40, 30, 9);
    const std::string png = *encodePng(pic);
    Image out;
    out.pixels.reserve(*pngBytesToReserve(png.data(), png.size()));
    const uint8_t* room = out.pixels.data();
    ASSERT_TRUE(decodePngInto(png.data(), png.size(), out));
    EXPECT_EQ(out.pixels.data(), room);
    EXPECT_EQ(out.pixels, pic.pixels);
    EXPECT_EQ(out.width, 40);
    EXPECT_EQ(out.height, 30);

    for (const std::string& bad : {png.substr(0, png.size() / 2), std::string("not a picture")}) {
        Image again = out;
        EXPECT_FALSE(decodePngInto(bad.data(), bad.size(), again));
        EXPECT_TRUE(again.empty());
        EXPECT_TRUE(again.pixels.empty());
    }
}

struct PictureTest : PoolTest {
    std::filesystem::path dir;
    std::vector<std::string> savedSearch;
    std::vector<std::string> warnings;
    TextureCache& cache = TextureCache::shared();

    void SetUp() override {
        PoolTest::SetUp();
        dir = std::filesystem::temp_directory_path() /
              ("farm-decode-" + std::to_string(::getpid()) + "-" +
               ::testing::UnitTest::GetInstance()->current_test_info()->name());
        std::filesystem::create_directories(dir);
        savedSearch = FileUtils::shared().searchPaths();
        FileUtils::shared().setSearchPaths({dir.string()});
        Director::resetShared();
        cache.clear();
        setLogSink([this](LogLevel level, const std::string& text) {
            if (level == LogLevel::Warning) warnings.push_back(text);
        });
    }
    void TearDown() override {
        setLogSink(nullptr);
        Director::resetShared();
        cache.clear();
        cache.setByteBound(TextureCache::kDefaultByteBound);
        FileUtils::shared().setSearchPaths(savedSearch);
        std::filesystem::remove_all(dir);
        PoolTest::TearDown();
    }
    std::string save(const std::string& name, const Image& img) {
        auto png = encodePng(img);
        EXPECT_TRUE(png);
        writeFile(dir / name, png ? *png : "");
        return png ? *png : "";
    }
};

// The header chunk with a field changed and its checksum made right again, so only
// the field is wrong.
std::string withHeaderByte(std::string png, size_t offsetInChunk, uint8_t value) {
    png[16 + offsetInChunk] = char(value);
    uint32_t crc = uint32_t(crc32(0L, reinterpret_cast<const Bytef*>(png.data() + 12), 17));
    for (int i = 0; i < 4; ++i) png[29 + size_t(i)] = char(crc >> (24 - 8 * i));
    return png;
}

TEST_F(PictureTest, BadHeaderIsRefusedAtOnceBadDataGivesAnEmptyPictureOfItsSize) {
    const std::string good = save("good.png", noise(40, 30, 7));
    struct Case {
        const char* name;
        std::string bytes;
        bool refused;  // nullptr and the warning at once; else a clear 40 x 30 picture
    };
    std::string scrambled = good;
    for (size_t i = good.size() / 2; i < good.size() / 2 + 16; ++i) scrambled[i] = char(~scrambled[i]);
    std::string badChecksum = good;
    badChecksum[30] = char(~badChecksum[30]);
    const Case cases[] = {
        {"cut-in-signature.png", good.substr(0, 5), true},
        {"cut-in-header.png", good.substr(0, 24), true},
        {"header-checksum.png", badChecksum, true},
        {"too-wide.png", withHeaderByte(good, 1, 0x30), true},  // 12 328 pixels wide
        {"zero-high.png", withHeaderByte(withHeaderByte(good, 6, 0), 7, 0), true},
        {"colour-type-5.png", withHeaderByte(good, 9, 5), true},
        {"depth-3.png", withHeaderByte(good, 8, 3), true},
        {"cut-in-half.png", good.substr(0, good.size() / 2), false},
        {"data-scrambled.png", scrambled, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        writeFile(dir / c.name, c.bytes);
        warnings.clear();
        auto tex = cache.load(c.name);
        if (c.refused) {
            EXPECT_EQ(tex, nullptr);
            ASSERT_EQ(warnings.size(), 1u);
        } else {
            ASSERT_TRUE(tex);
            EXPECT_EQ(tex->width(), 40);
            EXPECT_EQ(tex->height(), 30);
            EXPECT_TRUE(warnings.empty()) << "warned before the decode was finished";
            cache.settle();
            EXPECT_TRUE(tex->isReady());
            ASSERT_EQ(warnings.size(), 1u);
            EXPECT_TRUE(tex->image().pixels.empty());  // its size, but no pixels
            EXPECT_TRUE(tex->visibleRect().empty());
            EXPECT_FALSE(tex->pixman());
        }
        EXPECT_NE(warnings[0].find(c.name), std::string::npos) << warnings[0];
        EXPECT_EQ(cache.load(c.name), tex);  // the same answer, no second warning
        cache.settle();
        EXPECT_EQ(warnings.size(), 1u);
    }

    // An unreadable file holds no pixels, so it counts for none of the bound: it stays,
    // is not decoded again and not warned about again.
    auto kept = cache.load("cut-in-half.png");
    cache.setByteBound(0);
    kept.reset();
    size_t before = cache.decodedCount();
    warnings.clear();
    auto again = cache.load("cut-in-half.png");
    ASSERT_TRUE(again);
    EXPECT_EQ(cache.decodedCount(), before);
    EXPECT_EQ(again->alphaAt(20, 15), 0);
    cache.settle();
    EXPECT_TRUE(warnings.empty());
    cache.setByteBound(TextureCache::kDefaultByteBound);

    // The good one, for contrast: its own pixels, no warning.
    auto fine = cache.load("good.png");
    ASSERT_TRUE(fine);
    EXPECT_EQ(fine->image().pixels, noise(40, 30, 7).pixels);
    EXPECT_TRUE(warnings.empty());
}

TEST_F(PictureTest, AStepEndsWithItsPicturesDecodedAndItsWarningsGiven) {
    const std::string good = save("field.png", test::solidPicture(64, 48, {200, 100, 50, 255}));
    writeFile(dir / "broken.png", good.substr(0, good.size() / 3));
    for (int i = 0; i < 6; ++i) save("extra" + std::to_string(i) + ".png", noise(200, 100, uint32_t(i)));

    Director& d = Director::shared();
    Scene* scene = Scene::create();
    Layer* layer = Layer::create();
    scene->addChild(layer);
    Sprite* field = Sprite::create("field.png");
    field->setPosition(100, 100);
    layer->addChild(field);
    layer->addChild(Sprite::create("broken.png"));
    for (int i = 0; i < 6; ++i) {
        Sprite* s = Sprite::create("extra" + std::to_string(i) + ".png");
        s->setVisible(false);  // never drawn: finished by the step's end all the same
        layer->addChild(s);
    }
    EXPECT_GT(cache.pendingCount(), 0u);
    d.runWithScene(scene);
    d.step(1.0 / 60);
    EXPECT_EQ(cache.pendingCount(), 0u);
    for (Node* child : layer->getChildren()) {
        auto* sprite = dynamic_cast<Sprite*>(child);
        ASSERT_TRUE(sprite && sprite->getTexture());
        EXPECT_TRUE(sprite->getTexture()->isReady()) << sprite->getTexture()->name();
    }
    ASSERT_EQ(warnings.size(), 1u);
    EXPECT_NE(warnings[0].find("broken.png"), std::string::npos) << warnings[0];

    // The first frame drew the field (centred at 100, 100).
    EXPECT_EQ(d.frame().pixel(100, 100), Color4B(200, 100, 50, 255));
}

TEST_F(PictureTest, TexturesDroppedWhileDecodingOrWaitingAreSafe) {
    const Image big = noise(1024, 512, 11);
    save("big.png", big);

    // Dropped with its decode under way (or about to be) on a worker.
    for (int i = 0; i < 8; ++i) {
        auto tex = cache.load("big.png");
        ASSERT_TRUE(tex);
        if (i % 2) std::this_thread::sleep_for(std::chrono::milliseconds(i));
        tex.reset();
        cache.clear();  // the cache's own reference and the pending one go too
    }

    // Dropped while still queued behind busy workers: the decode is given up.
    Gate gate;
    std::atomic<int> started{0};
    auto held = occupyWorkers(gate, started);
    cache.load("big.png").reset();
    cache.clear();
    gate.release();
    for (auto& job : held) job->finish();
    EXPECT_TRUE(eventually([&] { return pool.queuedCount() == 0; }));

    auto tex = cache.load("big.png");
    ASSERT_TRUE(tex);
    EXPECT_EQ(tex->image().pixels, big.pixels);
    EXPECT_TRUE(warnings.empty());
}

TEST_F(PictureTest, ForkWithBusyWorkersLeavesAChildThatLoadsAndDraws) {
    save("red.png", test::solidPicture(16, 16, {255, 0, 0, 255}));
    save("big.png", noise(512, 512, 5));

    // Workers inside jobs, more jobs queued, and a picture pending, at the fork.
    std::vector<std::shared_ptr<Counted>> busy;
    std::atomic<int> started{0};
    for (int i = 0; i < 3 * std::max(pool.workerLimit(), 2); ++i) {
        busy.push_back(std::make_shared<Counted>());
        busy.back()->sleepMs = 15;
        busy.back()->started = &started;
        pool.submit(busy.back());
    }
    auto pendingInParent = cache.load("big.png");
    ASSERT_TRUE(eventually([&] { return started.load() > 0; }));

    std::fflush(nullptr);
    pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        // Exit codes name what went wrong: 0 all well.
        int code = 0;
        if (pool.workerCount() != 0) code = 10;
        if (pendingInParent->image().pixels != noise(512, 512, 5).pixels) code = 11;
        Director& d = Director::shared();
        Scene* scene = Scene::create();
        Sprite* red = Sprite::create("red.png");
        red->setPosition(200, 200);
        scene->addChild(red);
        d.runWithScene(scene);
        d.step(1.0 / 60);
        if (!code && d.frame().pixel(200, 200) != Color4B(255, 0, 0, 255)) code = 12;
        if (!code && pool.workerLimit() > 0 && pool.workerCount() == 0) code = 13;  // new workers started
        for (auto& job : busy) job->finish();
        for (auto& job : busy)
            if (!code && job->runs.load() != 1) code = 14;
        std::fflush(nullptr);
        ::_exit(code);
    }
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFEXITED(status)) << "the child died of signal " << WTERMSIG(status);
    EXPECT_EQ(WEXITSTATUS(status), 0);

    // The parent goes on as before.
    for (auto& job : busy) {
        job->finish();
        EXPECT_EQ(job->runs.load(), 1);
    }
    EXPECT_EQ(pendingInParent->image().pixels, noise(512, 512, 5).pixels);
}

}  // namespace
