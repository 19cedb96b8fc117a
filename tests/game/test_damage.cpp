// Damage tracking against full redraws: after every frame of every runner script,
// and of a monkey's visit to every registered scene, at the window's size and at
// twice it, the frame drawn with damage tracking must hold exactly the bytes of the
// same frame drawn in full.
#include <algorithm>
#include <cstdint>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "Monkey.h"
#include "SceneRegistry.h"
#include "playthrough.h"
#include "render/Renderer.h"

namespace game::test {
namespace {

namespace fs = std::filesystem;

// Every frame of every script and of a monkey's 60 events per scene are compared at
// 1x; at 2x, where a frame has four times the pixels, the first 10 s of each. The
// sanitizer build, where a frame costs fifty times as much, compares the first 5 s
// of each script (1 s at 2x) and of a shorter monkey visit. Past its budget the
// director stops, and the rest of the script passes without playing.
#if defined(__SANITIZE_ADDRESS__)
constexpr size_t frameBudget(int scale) { return scale == 1 ? 300 : 60; }
constexpr long long kMonkeyEvents = 15;
#else
constexpr size_t frameBudget(int scale) { return scale == 1 ? SIZE_MAX : 600; }
constexpr long long kMonkeyEvents = 60;
#endif

std::vector<std::string> scriptNames() {
    std::vector<std::string> names;
    for (const auto& e : fs::directory_iterator(fs::path(FARM_SOURCE_DIR) / "tests/game/scripts"))
        if (e.path().extension() == ".farm") names.push_back(e.path().stem().string());
    std::sort(names.begin(), names.end());
    return names;
}

std::vector<std::string> sceneNames() { return SceneRegistry::shared().names(); }

struct ScriptArgs {
    std::string scene;
    uint64_t seed = 11;
    yard::Size size{1024, 768};
};

// The "# args:" lines of a script, as the runner reads them.
ScriptArgs argsOf(const std::string& text) {
    ScriptArgs a;
    std::istringstream lines(text);
    for (std::string line; std::getline(lines, line);) {
        if (line.rfind("# args:", 0) != 0) continue;
        std::istringstream words(line.substr(7));
        for (std::string w; words >> w;) {
            std::string v;
            if (w == "--scene" && words >> v) a.scene = v;
            else if (w == "--seed" && words >> v) a.seed = std::stoull(v);
            else if (w == "--size" && words >> v) {
                size_t x = v.find('x');
                a.size = yard::Size(std::stof(v.substr(0, x)), std::stof(v.substr(x + 1)));
            }
        }
    }
    return a;
}

class DamageMatch : public Playthrough {
protected:
    // From now on every frame is drawn with damage tracking and compared.
    void compareEveryFrame(const std::string& name, int scale) {
        name_ = name;
        budget_ = frameBudget(scale);
        yard::Director& d = yard::Director::shared();
        d.setDamageTracking(true);
        d.onFrameDrawn = [this] { check(); };
    }
    void TearDown() override {
        yard::Director::shared().onFrameDrawn = nullptr;
        Playthrough::TearDown();
    }
    void check() {
        yard::Director& d = yard::Director::shared();
        if (framesCompared_ >= budget_) {
            d.stopAnimation();
            return;
        }
        if (!d.isFrameDrawing()) d.drawFrame();
        ++framesCompared_;
        const yard::Surface& frame = d.frame();
        if (!full_ || full_->width() != frame.width() || full_->height() != frame.height())
            full_ = std::make_unique<yard::Surface>(frame.width(), frame.height(), frame.view());
        d.drawFrameInto(*full_);
        const auto& a = frame.image().pixels;
        const auto& b = full_->image().pixels;
        if (a == b) return;
        if (failures_++ > 0) return;
        size_t differing = 0;
        for (size_t i = 0; i < a.size(); i += 4) differing += std::memcmp(&a[i], &b[i], 4) != 0;
        const char* out = std::getenv("FARM_TEST_OUT");
        fs::path dir = fs::path(out && *out ? out : "/tmp") / "damage";
        fs::create_directories(dir);
        writeFile(dir / (name_ + "_tracked.png"), *yard::encodePng(frame.image()));
        writeFile(dir / (name_ + "_full.png"), *yard::encodePng(full_->image()));
        ADD_FAILURE() << name_ << ": frame " << d.getFrameCount() << " (" << runningClass()
                      << ") differs from a full redraw in " << differing << " pixels; both pictures are in " << dir;
    }
    void expectAllMatched() {
        EXPECT_GT(framesCompared_, 10u);
        EXPECT_EQ(failures_, 0u) << name_ << ": " << failures_ << " of " << framesCompared_ << " frames differ";
    }

private:
    std::string name_;
    std::unique_ptr<yard::Surface> full_;
    size_t framesCompared_ = 0, failures_ = 0;
    size_t budget_ = SIZE_MAX;
};

// A case: a script or a scene, with the window at `scale` times its size (the
// frame is drawn at the window's pixels).
struct DamageCase {
    std::string name;
    int scale = 1;
};

void PrintTo(const DamageCase& c, std::ostream* os) { *os << c.name << " at " << c.scale << "x"; }

std::vector<DamageCase> atScales(const std::vector<std::string>& names) {
    std::vector<DamageCase> cases;
    for (int scale : {1, 2})
        for (const std::string& n : names) cases.push_back({n, scale});
    return cases;
}

std::string caseName(const ::testing::TestParamInfo<DamageCase>& info) {
    return info.param.name + (info.param.scale == 1 ? "" : "_at" + std::to_string(info.param.scale) + "x");
}

class ScriptDamage : public DamageMatch, public ::testing::WithParamInterface<DamageCase> {};

TEST_P(ScriptDamage, everyFrameMatchesAFullRedraw) {
    const DamageCase& c = GetParam();
    std::ifstream in(fs::path(FARM_SOURCE_DIR) / "tests/game/scripts" / (c.name + ".farm"));
    std::stringstream text;
    text << in.rdbuf();
    ScriptArgs args = argsOf(text.str());
    seed = args.seed;
    setShotFolder("damage_" + c.name);
    launch(args.scene, yard::Size(args.size.width * float(c.scale), args.size.height * float(c.scale)));
    compareEveryFrame(c.name, c.scale);
    run(text.str());
    expectAllMatched();
}

INSTANTIATE_TEST_SUITE_P(Scripts, ScriptDamage, ::testing::ValuesIn(atScales(scriptNames())), caseName);

class SceneDamage : public DamageMatch, public ::testing::WithParamInterface<DamageCase> {};

TEST_P(SceneDamage, everyFrameOfAMonkeyVisitMatchesAFullRedraw) {
    const DamageCase& c = GetParam();
    launch(c.name, yard::Size(1024.0f * float(c.scale), 768.0f * float(c.scale)));
    compareEveryFrame(c.name, c.scale);
    MonkeyOptions options;
    options.events = kMonkeyEvents;
    options.seed = 5;
    MonkeyResult r = runMonkey(app, options);
    EXPECT_TRUE(r.ok) << r.failure;
    expectAllMatched();
}

INSTANTIATE_TEST_SUITE_P(Scenes, SceneDamage, ::testing::ValuesIn(atScales(sceneNames())), caseName);

// The game does not see the frame's pixels: each seeded script, played by the
// built binary at its window size and at twice it, writes the same dumps apart from
// the window's own size, and its shots at the window's pixels.
class ScriptAtTwiceTheSize : public ::testing::TestWithParam<std::string> {};

TEST_P(ScriptAtTwiceTheSize, dumpsTheSameStateAndShotsTwiceAsLarge) {
    const fs::path script = fs::path(FARM_SOURCE_DIR) / "tests/game/scripts" / (GetParam() + ".farm");
    const std::string text = readFile(script.string());
    const ScriptArgs args = argsOf(text);
    if (text.find("--seed") == std::string::npos) GTEST_SKIP() << "an unseeded script plays differently each run";
    TempDir one, two;
    for (int scale : {1, 2}) {
        const TempDir& out = scale == 1 ? one : two;
        std::vector<std::string> line = {"--headless",     "--script", script.string(),
                                         "--out",          out.path(), "--writable",
                                         out / "writable", "--seed",   std::to_string(args.seed)};
        line.insert(line.end(), {"--size", std::to_string(int(args.size.width) * scale) + "x" +
                                               std::to_string(int(args.size.height) * scale)});
        if (!args.scene.empty()) line.insert(line.end(), {"--scene", args.scene});
        FarmRun r = runFarm(line, out.path());
        ASSERT_EQ(r.status, 0) << r.err;
    }
    auto withoutWindow = [](const std::string& dump) {
        std::istringstream in(dump);
        std::string kept;
        for (std::string l; std::getline(in, l);)
            if (l.find("\"window\"") == std::string::npos) kept += l + "\n";
        return kept;
    };
    size_t dumps = 0, shots = 0;
    for (const auto& e : fs::directory_iterator(one.path())) {
        const fs::path twin = fs::path(two.path()) / e.path().filename();
        if (e.path().extension() == ".json") {
            ++dumps;
            ASSERT_TRUE(fs::exists(twin)) << twin;
            EXPECT_EQ(withoutWindow(readFile(e.path().string())), withoutWindow(readFile(twin.string())))
                << e.path().filename();
        } else if (e.path().extension() == ".png") {
            ++shots;
            const std::string pa = readFile(e.path().string()), pb = readFile(twin.string());
            auto a = yard::decodePng(pa.data(), pa.size()), b = yard::decodePng(pb.data(), pb.size());
            ASSERT_TRUE(a && b) << e.path().filename();
            EXPECT_EQ(a->width * 2, b->width) << e.path().filename();
            EXPECT_EQ(a->height * 2, b->height) << e.path().filename();
        }
    }
    EXPECT_GT(dumps + shots, 0u);
}

INSTANTIATE_TEST_SUITE_P(Scripts, ScriptAtTwiceTheSize, ::testing::ValuesIn(scriptNames()),
                         [](const auto& info) { return info.param; });

}  // namespace
}  // namespace game::test
