// Skeleton runtime costs: reading the largest skeleton file of the asset pack (or a
// generated one of similar make when the pack is not built), a frame of ten
// skeletons of 30 attachments each (update, draw, both), and what a long idle
// queue costs in memory.
#include <benchmark/benchmark.h>

#include <malloc.h>
#include <unistd.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "base/Object.h"
#include "io/FileUtils.h"
#include "render/Image.h"
#include "render/Renderer.h"
#include "skeleton/AnimationState.h"
#include "skeleton/SkeletonCache.h"
#include "skeleton/SkeletonNode.h"

namespace fs = std::filesystem;
using namespace yard;

namespace {

std::string readAll(const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    std::stringstream ss;
    ss << in.rdbuf();
    return ss.str();
}

// Index 0 and below give "root", the rest "b" plus the index. The bone list in makeSkeletonJson
// writes the same names itself, so the two must change together.
std::string boneName(int i) {
    if (i <= 0) return "root";
    std::string name = std::to_string(i);
    name.insert(name.begin(), 'b');
    return name;
}

// A skeleton of `bones` bones in chains of five, one 40 x 40 region attachment per
// bone, and `animations` animations keying every bone's rotation and translation
// with Bézier keys and every fifth slot's colour.
std::string makeSkeletonJson(int bones, int animations, int keys) {
    std::ostringstream j;
    j << "{\"skeleton\": {\"hash\": \"bench\"},\n\"bones\": [{\"name\": \"root\"}";
    for (int i = 1; i < bones; ++i) {
        // Bones 1, 6, 11 and so on hang from the root and start a chain; the others hang from the
        // bone before. Bone 7 thus has parent b6, and bone 6 sits on the root at x = 6 / 5 * 90 -
        // 180 = -90. A parent's index is below its child's, so parents come first in the list.
        int parent = (i % 5 == 1) ? 0 : i - 1;
        j << ",\n{\"name\": \"b" << i << "\", \"parent\": \"" << boneName(parent)
          << "\", \"x\": " << (i % 5 == 1 ? (i / 5) * 90 - 180 : 20) << ", \"y\": " << (i % 5 == 1 ? 0 : 25)
          << ", \"rotation\": " << (i * 7 % 40 - 20) << "}";
    }
    j << "],\n\"slots\": [";
    // Attachment names wrap at 30 because the bench atlas has only the regions r0 to r29; in a
    // skeleton of 120 bones four slots share one region. The skin below must use the same
    // numbering.
    for (int i = 0; i < bones; ++i)
        j << (i ? ",\n" : "") << "{\"name\": \"s" << i << "\", \"bone\": \"" << boneName(i) << "\", \"attachment\": \"r"
          << (i % 30) << "\"}";
    j << "],\n\"skins\": {\"default\": {";
    for (int i = 0; i < bones; ++i)
        j << (i ? ",\n" : "") << "\"s" << i << "\": {\"r" << (i % 30)
          << "\": {\"x\": 10, \"width\": 40, \"height\": 40}}";
    j << "}},\n\"animations\": {";
    for (int a = 0; a < animations; ++a) {
        j << (a ? ",\n" : "") << "\"Anim" << a << "\": {\"bones\": {";
        // Starts at 1, so the root has no timelines. Only the rotate keys carry a curve; the
        // translate keys don't.
        for (int b = 1; b < bones; ++b) {
            j << (b > 1 ? ",\n" : "") << "\"b" << b << "\": {\"rotate\": [";
            // Keys are a quarter second apart: 9 keys end at 2 s, 17 at 4 s. Angles stay within
            // -30 to 29.
            for (int k = 0; k < keys; ++k)
                j << (k ? ", " : "") << "{\"time\": " << k * 0.25 << ", \"angle\": " << ((k * 13 + b) % 60 - 30)
                  << ", \"curve\": [0.25, 0, 0.75, 1]}";
            j << "], \"translate\": [";
            for (int k = 0; k < keys; ++k)
                j << (k ? ", " : "") << "{\"time\": " << k * 0.25 << ", \"x\": " << (k % 3) << ", \"y\": " << (k % 2)
                  << "}";
            j << "]}";
        }
        j << "}, \"slots\": {";
        for (int s = 0; s < bones; s += 5)
            j << (s ? ", " : "") << "\"s" << s
              << "\": {\"color\": [{\"time\": 0, \"color\": \"ffffffff\"}, {\"time\": " << (keys - 1) * 0.25
              << ", \"color\": \"ffffff80\"}]}";
        j << "}}";
    }
    j << "}}\n";
    return j.str();
}

// A folder holding a 256 x 256 page of 30 regions, its atlas and the bench skeleton.
struct BenchFiles {
    fs::path dir;
    BenchFiles() {
        // mkdtemp writes the final name over the X's, so this has to be a writable array and not a
        // string literal.
        char pattern[] = "/tmp/bench-skeleton-XXXXXX";
        dir = mkdtemp(pattern);
        Image page;
        page.width = page.height = 256;
        page.pixels.assign(256 * 256 * 4, 0);
        std::ostringstream atlas;
        atlas << "\nbench.png\nsize: 256,256\nformat: RGBA8888\nfilter: Linear,Linear\nrepeat: none\n";
        for (int r = 0; r < 30; ++r) {
            // Six regions per row on a 42-pixel step leave a 2-pixel gap. The last one, r29,
            // starts at 210, 168 and ends at 250, 208, inside the page.
            int x = (r % 6) * 42, y = (r / 6) * 42;
            for (int py = y; py < y + 40; ++py)
                for (int px = x; px < x + 40; ++px) {
                    uint8_t* p = page.row(py) + px * 4;
                    p[0] = uint8_t(40 + r * 7);
                    p[1] = uint8_t(200 - r * 5);
                    p[2] = uint8_t(90 + (px - x) * 3);
                    p[3] = 255;
                }
            atlas << "r" << r << "\n  rotate: " << (r % 4 == 0 ? "true" : "false") << "\n  xy: " << x << ", " << y
                  << "\n  size: 40, 40\n  orig: 40, 40\n  offset: 0, 0\n  index: -1\n";
        }
        // These temporary streams close at the end of their statement, so the files are flushed
        // before anything reads them.
        std::ofstream(dir / "bench.png", std::ios::binary) << *encodePng(page);
        std::ofstream(dir / "bench.atlas") << atlas.str();
        // Four animations, because Frame picks from Anim0 to Anim3.
        std::ofstream(dir / "bench.json") << makeSkeletonJson(30, 4, 9);
        std::ofstream(dir / "big.json") << makeSkeletonJson(120, 30, 17);
        // Frame names its files without a folder and relies on this path to find them.
        FileUtils::shared().setSearchPaths({dir.string()});
    }
    ~BenchFiles() {
        std::error_code ec;
        fs::remove_all(dir, ec);
    }
};

// Built on the first call and shared after that; the folder is removed when statics are destroyed
// at exit. Calling it before a timed loop keeps the file writing out of the figures.
BenchFiles& files() {
    static BenchFiles f;
    return f;
}

// The largest skeleton JSON of the pack ($FARM_PACK_DIR, else the build's pack
// folder), or the generated big one.
fs::path largestSkeleton(bool& fromPack) {
    const char* env = std::getenv("FARM_PACK_DIR");
    const fs::path pack = env && *env ? env : FARM_PACK_DIR;
    fs::path best;
    uintmax_t bestSize = 0;
    std::error_code ec;
    if (fs::is_directory(pack, ec)) {
        for (auto& e : fs::recursive_directory_iterator(pack, ec)) {
            if (!e.is_regular_file() || e.path().extension() != ".json") continue;
            fs::path atlas = e.path();
            atlas.replace_extension(".atlas");
            // Only a .json with an .atlas of the same name beside it is taken for a skeleton.
            // Strictly larger wins, so of two equal files the first one met stays, and an empty
            // file is never chosen.
            if (!fs::exists(atlas) || e.file_size() <= bestSize) continue;
            best = e.path();
            bestSize = e.file_size();
        }
    }
    fromPack = !best.empty();
    return fromPack ? best : files().dir / "big.json";
}

void BM_ParseLargestSkeleton(benchmark::State& state) {
    bool fromPack = false;
    fs::path json = largestSkeleton(fromPack);
    // The generated big.json is built on the regions of bench.atlas. For a pack file the extension
    // is replaced on a copy, which leaves json as it is.
    fs::path atlasPath = fromPack ? fs::path(json).replace_extension(".atlas") : files().dir / "bench.atlas";
    const std::string text = readAll(json);
    auto atlas = Atlas::parse(readAll(atlasPath), atlasPath.string(), false);
    size_t bones = 0, animations = 0;
    for (auto _ : state) {
        auto data = SkeletonData::parse(text, atlas, 1, json.filename().string());
        bones = data ? data->bones().size() : 0;
        animations = data ? data->animations().size() : 0;
        benchmark::DoNotOptimize(data);
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(text.size()));
    state.counters["KiB"] = double(text.size()) / 1024;
    state.counters["bones"] = double(bones);
    state.counters["animations"] = double(animations);
    state.SetLabel((fromPack ? "pack: " : "generated (no pack built): ") + json.filename().string());
}
BENCHMARK(BM_ParseLargestSkeleton)->Unit(benchmark::kMillisecond);

void BM_ParseAtlas(benchmark::State& state) {
    const std::string text = readAll(files().dir / "bench.atlas");
    for (auto _ : state) benchmark::DoNotOptimize(Atlas::parse(text, "bench.atlas", false));
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(text.size()));
}
BENCHMARK(BM_ParseAtlas)->Unit(benchmark::kMicrosecond);

// Ten skeletons of 30 attachments on a 1024 x 768 frame, as a busy scene has them.
struct Frame {
    Surface surface{1024, 768, Rect(0, 0, 1024, 768)};
    Renderer renderer;
    std::vector<Ref<SkeletonNode>> nodes;
    // files() has to come first: it writes the skeleton and atlas and sets the search path before
    // create asks for them.
    Frame() {
        files();
        for (int i = 0; i < 10; ++i) {
            SkeletonNode* n = SkeletonNode::create("bench.json", "bench.atlas");
            n->setPosition(float(120 + (i % 5) * 190), float(200 + (i / 5) * 330));
            static const char* const kNames[] = {"Anim0", "Anim1", "Anim2", "Anim3"};
            n->setAnimation(0, kNames[i % 4], true);
            // Starts the nodes 0.1 s apart, so nodes 0 and 4, both on Anim0, are 0.4 s apart in
            // it.
            n->update(0.1f * float(i));
            nodes.emplace_back(n);
        }
        // Done only after nodes holds its Refs; drained sooner, the pool could drop the last
        // reference to a new node.
        ReleasePool::shared().drain();
        // Cleared once here and not in draw, so frames paint over each other and the clearing
        // isn't timed.
        surface.clear(Color4B(90, 140, 200, 255));
    }
    void update() {
        for (auto& n : nodes) n->update(1.0f / 60);
    }
    void draw() {
        renderer.pushTarget(&surface);
        for (auto& n : nodes) n->visit(renderer, Affine::identity(), 255);
        renderer.popTarget();
    }
};

void BM_TenSkeletonsUpdate(benchmark::State& state) {
    Frame f;
    for (auto _ : state) f.update();
    state.counters["attachments"] = double(f.nodes.size() * f.nodes[0]->data().slots().size());
}
BENCHMARK(BM_TenSkeletonsUpdate)->Unit(benchmark::kMicrosecond);

void BM_TenSkeletonsDraw(benchmark::State& state) {
    Frame f;
    for (auto _ : state) f.draw();
    // The count adds up over the whole loop; dividing by the iterations gives draws per frame.
    state.counters["draws"] = double(f.renderer.drawCalls()) / double(state.iterations());
}
BENCHMARK(BM_TenSkeletonsDraw)->Unit(benchmark::kMillisecond);

void BM_TenSkeletonsUpdateAndDraw(benchmark::State& state) {
    Frame f;
    for (auto _ : state) {
        f.update();
        f.draw();
    }
    state.counters["fps"] = benchmark::Counter(double(state.iterations()), benchmark::Counter::kIsRate);
}
BENCHMARK(BM_TenSkeletonsUpdateAndDraw)->Unit(benchmark::kMillisecond);

// An idle queue of 5000 one-shot entries: heap bytes per entry, and the cost of
// queueing them.
void BM_IdleQueueOf5000(benchmark::State& state) {
    auto data = SkeletonCache::shared().get("bench.json", "bench.atlas");
    double perEntry = 0;
    for (auto _ : state) {
        // A new state per pass starts with an empty queue. Its destruction at the end of the body
        // falls inside the timing as well.
        AnimationState s(data);
        size_t before = mallinfo2().uordblks;
        for (int i = 1; i <= 5000; ++i) s.addAnimation(0, i % 3 == 0 ? "Anim1" : "Anim0", false);
        // Taken while s is alive, so the queued entries are still allocated. Growth of 1,000,000
        // bytes would give 200 per entry. The value of the last pass is the one reported.
        perEntry = double(mallinfo2().uordblks - before) / 5000.0;
        benchmark::DoNotOptimize(s);
    }
    state.counters["bytes/entry"] = perEntry;
}
BENCHMARK(BM_IdleQueueOf5000)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
