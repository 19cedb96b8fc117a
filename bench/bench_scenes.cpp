// Every registered scene of the game on the real pack at 1024 × 768 (or --size: the
// frame is the window's pixels, drawn from @2x pictures past 1.25): a scripted visit
// to a busy stage, then the time of each of 600 drawn frames (median and 95th
// percentile), redrawn in full and with damage tracking; the cold switch into each scene (texture and skeleton caches empty,
// from the `scene` command to the end of its first drawn frame); the cold start of
// a new process to its first drawn frame; and the peak resident memory (VmHWM) of
// a process that plays every scene in turn. Prints a Markdown table.
//
//   bench_scenes [--frames N] [--only Scene,Scene] [--starts N] [--size WxH]
//   bench_scenes --start-and-memory [--starts N] [--size WxH]   # no table, the two figures
//
// The visit: the scene's own runner script in tests/game/scripts (the first one at
// the default window size that starts in it), played up to half of its input, with
// its seed; without a script, a generic one: past the gate, two taps and a drag on
// small pictures the state dump shows. A visit that leaves the scene is cut shorter
// (a quarter of the script, then none). New scenes are picked up from the scene
// registry, their scripts from the folder.
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "Options.h"
#include "Runner.h"
#include "SceneRegistry.h"
#include "Script.h"
#include "Session.h"
#include "StateDump.h"
#include "audio/RecordingAudio.h"
#include "io/Json.h"
#include "platform/recorder/RecordingHost.h"
#include "render/Image.h"
#include "render/Renderer.h"
#include "render/Texture.h"
#include "render/TurnedBlit.h"
#include "scene/Director.h"
#include "scene/Layer.h"
#include "skeleton/SkeletonCache.h"

extern char** environ;

namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

double msSince(Clock::time_point t0) { return std::chrono::duration<double, std::milli>(Clock::now() - t0).count(); }

double percentile(std::vector<double> v, double p) {
    if (v.empty()) return 0;
    std::sort(v.begin(), v.end());
    double at = p * double(v.size() - 1);
    size_t i = size_t(at);
    double f = at - double(i);
    return i + 1 < v.size() ? v[i] * (1 - f) + v[i + 1] * f : v[i];
}

double gameTime() {
    yard::Director* d = yard::Director::instanceOrNull();
    return d ? d->getTime() : 0.0;
}

// A scratch writable folder for the game's store and saves, removed at exit.
struct Scratch {
    Scratch() {
        char name[] = "/tmp/farm-bench-XXXXXX";
        if (mkdtemp(name)) path = name;
    }
    ~Scratch() {
        std::error_code ec;
        if (!path.empty()) fs::remove_all(path, ec);
    }
    std::string path;
};

// The window (and frame) size, --size WxH; 1024 × 768 by default.
yard::Size& windowSize() {
    static yard::Size size(1024, 768);
    return size;
}
std::string windowText() {
    return std::to_string(int(windowSize().width)) + "x" + std::to_string(int(windowSize().height));
}

// The game in this process, launched as the runner launches it, at windowSize().
class Game {
public:
    Game(const std::string& scene, uint64_t seed, const std::string& writable) {
        Options o;
        o.window = windowSize();
        o.scene = scene;
        o.seed = seed;
        o.writable = writable;
        auto audio = std::make_unique<yard::RecordingAudio>();
        audio->setClock(gameTime);
        auto host = std::make_unique<yard::RecordingHost>();
        host->setClock(gameTime);
        session_ = std::make_unique<Session>(o, std::move(audio), std::move(host));
        session_->launch();
        yard::Director::shared().setFrameDrawing(false);
    }
    ~Game() {
        session_.reset();
        emptyCaches();
    }
    static void emptyCaches() {
        yard::TextureCache::shared().clear();
        yard::SkeletonCache::shared().clear();
    }
    // False with the reason on stderr when a line fails.
    bool run(const Script& script) {
        RunResult r = runScript(script, session_->app(), "");
        if (!r.ok) std::fprintf(stderr, "bench_scenes: %s\n", r.error.c_str());
        return r.ok;
    }
    bool run(const std::string& text) {
        std::string error;
        auto script = parseScript(text, "bench_scenes", error);
        if (!script) {
            std::fprintf(stderr, "bench_scenes: %s\n", error.c_str());
            return false;
        }
        return run(*script);
    }
    static std::string runningClass() {
        yard::Scene* s = yard::Director::shared().getRunningScene();
        return s && !s->getChildren().empty() ? s->getChildren().front()->className() : "";
    }

private:
    std::unique_ptr<Session> session_;
};

// ---- the visits

struct SceneScript {
    std::string file;
    uint64_t seed = 1;
    std::vector<Command> input;  // without shots and dumps
};

// Scripts that start in a scene at the default window size, by scene.
std::map<std::string, SceneScript> sceneScripts(const fs::path& folder) {
    std::map<std::string, SceneScript> found;
    std::vector<fs::path> files;
    std::error_code ec;
    for (const auto& e : fs::directory_iterator(folder, ec))
        if (e.path().extension() == ".farm") files.push_back(e.path());
    std::sort(files.begin(), files.end());
    for (const auto& f : files) {
        std::ifstream in(f);
        std::stringstream text;
        text << in.rdbuf();
        std::string scene, line;
        uint64_t seed = 1;
        bool sized = false;
        std::istringstream lines(text.str());
        while (std::getline(lines, line)) {
            if (line.rfind("# args:", 0) != 0) continue;
            std::istringstream args(line.substr(7));
            std::string a;
            while (args >> a) {
                if (a == "--scene") args >> scene;
                else if (a == "--seed") args >> seed;
                else if (a == "--size") sized = true;
            }
        }
        if (scene.empty() || sized || found.count(scene)) continue;
        std::string error;
        auto script = parseScript(text.str(), f.filename().string(), error);
        if (!script) continue;
        SceneScript s{f.filename().string(), seed, {}};
        for (const Command& c : script->commands)
            if (c.kind != Command::Shot && c.kind != Command::Dump) s.input.push_back(c);
        found[scene] = std::move(s);
    }
    return found;
}

// The first `fraction` of a script's touches and keys, with the waits among them.
Script prefix(const SceneScript& s, double fraction) {
    auto isInput = [](const Command& c) {
        return c.kind == Command::Down || c.kind == Command::Move || c.kind == Command::Up || c.kind == Command::Tap ||
               c.kind == Command::Drag || c.kind == Command::KeyBack || c.kind == Command::Scene;
    };
    size_t inputs = 0;
    for (const Command& c : s.input) inputs += isInput(c);
    const size_t keep = size_t(double(inputs) * fraction);
    Script out;
    out.file = s.file;
    size_t taken = 0;
    for (const Command& c : s.input) {
        if (isInput(c) && taken == keep) break;
        taken += isInput(c);
        out.commands.push_back(c);
    }
    // A finger still down at the cut is lifted where it is.
    float x = 0, y = 0;
    bool down = false;
    for (const Command& c : out.commands) {
        if (c.kind == Command::Down || c.kind == Command::Move) down = true, x = c.x1, y = c.y1;
        if (c.kind == Command::Up) down = false;
    }
    if (down) {
        Command up;
        up.kind = Command::Up;
        up.x1 = x, up.y1 = y;
        out.commands.push_back(up);
    }
    return out;
}

void visibleSmallSprites(yard::json::Value node, bool shown, std::vector<yard::json::Value>& out) {
    shown = shown && node["visible"].boolean(true) && node["opacity"].number(255) > 0;
    if (!node["world"].isNull() && shown && node["kind"].string() == "Sprite" && !node["file"].string().empty()) {
        yard::json::Value b = node["world"];
        double w = b.at(2).number(), h = b.at(3).number();
        if (w > 20 && h > 20 && w < 400 && h < 400) out.push_back(node);
    }
    for (yard::json::Value child : node["children"]) visibleSmallSprites(child, shown, out);
}

// Two taps and a drag towards the middle on the topmost small pictures shown.
std::string genericTouches() {
    yard::json::Document doc;
    if (!doc.parse(dumpState())) return "";
    std::vector<yard::json::Value> sprites;
    visibleSmallSprites(doc.root()["root"], true, sprites);
    std::ostringstream s;
    auto centre = [](yard::json::Value n) {
        yard::json::Value b = n["world"];
        return std::make_pair(b.at(0).number() + b.at(2).number() / 2, b.at(1).number() + b.at(3).number() / 2);
    };
    for (size_t i = 0; i < sprites.size() && i < 3; ++i) {
        auto [x, y] = centre(sprites[sprites.size() - 1 - i]);  // the topmost first
        if (i < 2) s << "tap " << x << ' ' << y << "\nwait 0.5\n";
        else s << "drag " << x << ' ' << y << " 512 384 20\nwait 0.5\n";
    }
    return s.str();
}

// Plays the visit in a launched game; false when it cannot stay in the scene.
struct Visit {
    std::string how;  // for the table
    std::function<bool(Game&)> play;
};

std::vector<Visit> visitsFor(const std::string& scene, const std::map<std::string, SceneScript>& scripts) {
    std::vector<Visit> out;
    auto it = scripts.find(scene);
    if (it != scripts.end()) {
        const SceneScript& s = it->second;
        for (double f : {0.5, 0.25}) {
            Script p = prefix(s, f);
            char how[128];
            std::snprintf(how, sizeof how, "%s, first %d %%", s.file.c_str(), int(f * 100));
            out.push_back({how, [p](Game& g) { return g.run(p); }});
        }
    }
    out.push_back({"generic: gate, taps and a drag", [](Game& g) {
                       if (!g.run("wait 3\n")) return false;
                       std::string touches = genericTouches();
                       return touches.empty() || g.run(touches);
                   }});
    out.push_back({"past the gate", [](Game& g) { return g.run("wait 3\n"); }});
    return out;
}

uint64_t seedFor(const std::string& scene, const std::map<std::string, SceneScript>& scripts) {
    auto it = scripts.find(scene);
    return it == scripts.end() ? 1 : it->second.seed;
}

// ---- what is measured

// How the frames are drawn: each mode is a pair of columns of the table.
struct RedrawMode {
    const char* name;
    std::function<void()> apply;
};
const std::vector<RedrawMode>& redrawModes() {
    static const std::vector<RedrawMode> modes = {
        {"full redraw", [] { yard::Director::shared().setDamageTracking(false); }},
        {"damage tracking", [] { yard::Director::shared().setDamageTracking(true); }},
    };
    return modes;
}

// --mode: time frames drawn one way only (to profile it).
std::string& onlyMode() {
    static std::string mode;
    return mode;
}

struct FrameTimes {
    double median = 0, p95 = 0;
    double damaged = 0;  // median share of the frame's pixels redrawn
};

// The share of a w × h frame's pixels inside any of `rects` (they may overlap),
// counted over the strips between their edges: no frame-sized map that would push
// the frame out of the caches between the timed frames.
double coveredShare(const std::vector<yard::PixelRect>& rects, int w, int h) {
    if (w <= 0 || h <= 0) return 0;
    std::vector<int> ys;
    for (const yard::PixelRect& r : rects)
        if (!r.empty()) ys.insert(ys.end(), {std::clamp(r.y, 0, h), std::clamp(r.y + r.h, 0, h)});
    std::sort(ys.begin(), ys.end());
    ys.erase(std::unique(ys.begin(), ys.end()), ys.end());
    double n = 0;
    std::vector<std::pair<int, int>> spans;
    for (size_t i = 0; i + 1 < ys.size(); ++i) {
        spans.clear();
        for (const yard::PixelRect& r : rects)
            if (!r.empty() && r.y <= ys[i] && r.y + r.h >= ys[i + 1])
                spans.push_back({std::clamp(r.x, 0, w), std::clamp(r.x + r.w, 0, w)});
        std::sort(spans.begin(), spans.end());
        int covered = 0, end = 0;
        for (auto [a, b] : spans) {
            a = std::max(a, end);
            if (b > a) covered += b - a, end = b;
        }
        n += double(covered) * (ys[i + 1] - ys[i]);
    }
    return n / (double(w) * h);
}

FrameTimes timeFrames(int frames) {
    yard::Director& d = yard::Director::shared();
    d.setFrameDrawing(true);
    d.step(1.0 / 60);  // the first drawn frame after the visit is not counted
    d.takeFrameDamage();
    std::vector<double> ms, shares;
    ms.reserve(size_t(frames));
    shares.reserve(size_t(frames));
    for (int i = 0; i < frames; ++i) {
        auto t0 = Clock::now();
        d.step(1.0 / 60);
        ms.push_back(msSince(t0));
        shares.push_back(coveredShare(d.takeFrameDamage(), d.frame().width(), d.frame().height()));
    }
    d.setFrameDrawing(false);
    return {percentile(ms, 0.5), percentile(ms, 0.95), percentile(shares, 0.5)};
}

struct SceneRow {
    std::string scene, visit;
    std::vector<FrameTimes> modes;
    double coldSwitch = 0;
    bool ok = true;
};

// After a visit, --frames tracked frames; the last one is written to `dir` with the pixels
// it redrew tinted red, to see what keeps a scene's damage large.
void showDamage(const std::string& scene, const std::map<std::string, SceneScript>& scripts,
                const std::string& writable, const std::string& dir, int frames) {
    for (const Visit& v : visitsFor(scene, scripts)) {
        Game game(scene, seedFor(scene, scripts), writable);
        if (!v.play(game) || Game::runningClass() != scene) continue;
        yard::Director& d = yard::Director::shared();
        d.setDamageTracking(true);
        d.setFrameDrawing(true);
        std::vector<yard::PixelRect> damage;
        for (int i = 0; i < frames; ++i) {
            d.step(1.0 / 60);
            damage = d.takeFrameDamage();
        }
        d.setFrameDrawing(false);
        yard::Image img = d.frame().image();
        for (const yard::PixelRect& r : damage)
            for (int y = std::max(0, r.y); y < std::min(img.height, r.y + r.h); ++y)
                for (int x = std::max(0, r.x); x < std::min(img.width, r.x + r.w); ++x) {
                    uint8_t* px = img.pixels.data() + (size_t(y) * size_t(img.width) + size_t(x)) * 4;
                    px[0] = uint8_t((px[0] + 255) / 2);
                    px[1] = uint8_t(px[1] / 2);
                    px[2] = uint8_t(px[2] / 2);
                }
        if (auto png = yard::encodePng(img)) {
            std::ofstream out(dir + "/" + scene + ".png", std::ios::binary);
            out << *png;
        }
        std::fprintf(stderr, "bench_scenes: %s: %zu damage rectangles\n", scene.c_str(), damage.size());
        for (const yard::PixelRect& r : damage) std::fprintf(stderr, "   %d,%d %dx%d\n", r.x, r.y, r.w, r.h);
        return;
    }
}

SceneRow measureScene(const std::string& scene, const std::map<std::string, SceneScript>& scripts, int frames,
                      const std::string& writable) {
    SceneRow row{scene, "", {}, 0, false};
    for (const Visit& v : visitsFor(scene, scripts)) {
        for (const RedrawMode& mode : redrawModes()) {
            if (!onlyMode().empty() && onlyMode() != mode.name) {
                row.modes.push_back({});
                continue;
            }
            Game game(scene, seedFor(scene, scripts), writable);
            if (!v.play(game) || Game::runningClass() != scene) break;
            mode.apply();
            FrameTimes times = timeFrames(frames);
            // A visit that started leaving the scene (a transition) times the next one.
            if (Game::runningClass() != scene) break;
            row.modes.push_back(times);
        }
        if (row.modes.size() == redrawModes().size()) {
            row.visit = v.how;
            row.ok = true;
            break;
        }
        row.modes.clear();
    }
    // Cold switch: from the main menu, every cache empty, three times.
    std::vector<double> switches;
    for (int i = 0; i < 3; ++i) {
        Game game("", 1, writable);
        game.run("frames 2\n");
        Game::emptyCaches();
        std::string error;
        auto script = parseScript("scene " + scene + "\n", "bench_scenes", error);
        if (!script) break;
        yard::Director::shared().setFrameDrawing(true);
        auto t0 = Clock::now();
        bool ok = game.run(*script);
        yard::Director::shared().step(1.0 / 60);
        double ms = msSince(t0);
        if (ok && Game::runningClass() == scene) switches.push_back(ms);
    }
    row.coldSwitch = percentile(switches, 0.5);
    return row;
}

// ---- child processes: a cold start, and a playthrough for the peak memory

long long monotonicNs() {
    timespec t;
    clock_gettime(CLOCK_MONOTONIC, &t);
    return (long long)t.tv_sec * 1000000000LL + t.tv_nsec;
}

int childFirstFrame(const std::string& writable) {
    Game game("", 1, writable);
    yard::Director::shared().setFrameDrawing(true);
    yard::Director::shared().step(1.0 / 60);
    std::printf("%lld\n", monotonicNs());
    return 0;
}

long vmHwmKb() {
    std::ifstream in("/proc/self/status");
    std::string line;
    while (std::getline(in, line))
        if (line.rfind("VmHWM:", 0) == 0) return std::atol(line.c_str() + 6);
    return -1;
}

int childPlaythrough(const std::vector<std::string>& scenes, const std::string& writable) {
    const auto scripts = sceneScripts(FARM_SOURCE_DIR "/tests/game/scripts");
    Game game("", 1, writable);
    yard::Director::shared().setFrameDrawing(true);
    game.run("wait 2\n");
    for (const std::string& scene : scenes) {
        if (!game.run("scene " + scene + "\n")) continue;
        auto it = scripts.find(scene);
        if (it != scripts.end()) {
            // The whole script: every stage of the scene, drawn.
            Script s;
            s.file = it->second.file;
            s.commands = it->second.input;
            game.run(s);
        } else {
            game.run("wait 3\n");
            std::string touches = genericTouches();
            if (!touches.empty()) game.run(touches);
        }
        game.run("wait 1\n");
    }
    std::printf("%ld\n", vmHwmKb());
    return 0;
}

// Runs this program again with `args`; its standard output, and the time from just
// before the start.
std::optional<std::string> runChild(const std::vector<std::string>& args, Clock::time_point* started = nullptr) {
    int pipeFd[2];
    if (pipe(pipeFd) != 0) return std::nullopt;
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, pipeFd[1], 1);
    posix_spawn_file_actions_addclose(&actions, pipeFd[0]);
    std::vector<std::string> all = {"/proc/self/exe", "--size", windowText()};
    all.insert(all.end(), args.begin(), args.end());
    std::vector<char*> argv;
    for (auto& a : all) argv.push_back(a.data());
    argv.push_back(nullptr);
    std::string self = fs::read_symlink("/proc/self/exe").string();
    pid_t pid;
    if (started) *started = Clock::now();
    int rc = posix_spawn(&pid, self.c_str(), &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    close(pipeFd[1]);
    if (rc != 0) {
        close(pipeFd[0]);
        return std::nullopt;
    }
    std::string out;
    char buf[4096];
    ssize_t n;
    while ((n = read(pipeFd[0], buf, sizeof buf)) > 0) out.append(buf, size_t(n));
    close(pipeFd[0]);
    int status = 0;
    waitpid(pid, &status, 0);
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) return std::nullopt;
    return out;
}

// Start to first frame: from just before the new process starts to the end of its
// first drawn frame (both on the monotonic clock).
std::optional<double> coldStartMs() {
    Clock::time_point t0;
    auto out = runChild({"--child-first-frame"}, &t0);
    if (!out) return std::nullopt;
    // The child's stdout carries the log as well; the last line is the time.
    std::string last = out->substr(out->find_last_of('\n', out->size() - 2) + 1);
    long long end = std::atoll(last.c_str());
    long long start = std::chrono::duration_cast<std::chrono::nanoseconds>(t0.time_since_epoch()).count();
    return double(end - start) / 1e6;
}

std::string loadText() {
    std::ifstream in("/proc/loadavg");
    std::string a, b, c;
    in >> a >> b >> c;
    return a + " " + b + " " + c;
}

std::vector<std::string> split(const std::string& s, char sep) {
    std::vector<std::string> out;
    std::stringstream in(s);
    std::string part;
    while (std::getline(in, part, sep))
        if (!part.empty()) out.push_back(part);
    return out;
}

}  // namespace

int main(int argc, char** argv) {
    int frames = 600, starts = 7;
    std::vector<std::string> only;
    std::string child, damageDir;
    bool table = true;
    for (int i = 1; i < argc; ++i) {
        std::string a = argv[i];
        if (a == "--frames" && i + 1 < argc) frames = std::max(1, std::atoi(argv[++i]));
        else if (a == "--starts" && i + 1 < argc) starts = std::max(1, std::atoi(argv[++i]));
        else if (a == "--only" && i + 1 < argc) only = split(argv[++i], ',');
        else if (a == "--show-damage" && i + 1 < argc) damageDir = argv[++i];
        else if (a == "--start-and-memory") table = false;
        else if (a == "--mode" && i + 1 < argc) onlyMode() = argv[++i];
        else if (a == "--size" && i + 1 < argc) {
            int w = 0, h = 0;
            if (std::sscanf(argv[++i], "%dx%d", &w, &h) != 2 || w <= 0 || h <= 0) {
                std::fprintf(stderr, "bench_scenes: --size wants WxH\n");
                return 2;
            }
            windowSize() = yard::Size(float(w), float(h));
        } else if (a == "--child-first-frame" || a == "--child-playthrough") child = a;
        else {
            std::fprintf(stderr,
                         "usage: bench_scenes [--frames N] [--only Scene,Scene] [--starts N] [--show-damage DIR]\n"
                         "                    [--size WxH] [--start-and-memory]\n"
                         "                    [--mode 'full redraw'|'damage tracking']\n");
            return 2;
        }
    }
    Scratch writable;
    std::vector<std::string> scenes = SceneRegistry::shared().names();
    if (!only.empty()) {
        std::vector<std::string> kept;
        for (const auto& s : scenes)
            if (std::find(only.begin(), only.end(), s) != only.end()) kept.push_back(s);
        scenes = kept;
    }
    if (child == "--child-first-frame") return childFirstFrame(writable.path);
    if (child == "--child-playthrough") return childPlaythrough(scenes, writable.path);

    if (!damageDir.empty()) {
        const auto scripts = sceneScripts(FARM_SOURCE_DIR "/tests/game/scripts");
        fs::create_directories(damageDir);
        for (const std::string& scene : scenes) showDamage(scene, scripts, writable.path, damageDir, frames);
        return 0;
    }
    // The game's info lines would mix with the table.
    std::fflush(stdout);
    const std::string loadBefore = loadText();
    const auto scripts = sceneScripts(FARM_SOURCE_DIR "/tests/game/scripts");

    std::vector<double> startMs;
    for (int i = 0; i < starts; ++i)
        if (auto ms = coldStartMs()) startMs.push_back(*ms);

    std::vector<SceneRow> rows;
    for (const std::string& scene : table ? scenes : std::vector<std::string>()) {
        std::fprintf(stderr, "bench_scenes: %s\n", scene.c_str());
        rows.push_back(measureScene(scene, scripts, frames, writable.path));
    }
    long hwm = -1;
    std::vector<std::string> playArgs = {"--child-playthrough"};
    if (!only.empty()) {
        std::string list;
        for (const auto& s : scenes) list += s + ",";
        playArgs.push_back("--only");
        playArgs.push_back(list);
    }
    if (auto out = runChild(playArgs)) {
        std::string last = out->substr(out->find_last_of('\n', out->size() - 2) + 1);
        hwm = std::atol(last.c_str());
    }

    std::printf(
        "\nbench_scenes: %zu scenes at %s, %d drawn frames each; turned walk on %s; "
        "load average %s before, %s after\n\n",
        rows.size(), windowText().c_str(), frames, yard::turnedBlitTarget(), loadBefore.c_str(), loadText().c_str());
    if (table) {
        std::printf("| scene | visit |");
        for (const RedrawMode& m : redrawModes()) std::printf(" %s: median | %s: 95th pct |", m.name, m.name);
        std::printf(" tracked / full | redrawn share | cold switch |\n| --- | --- |");
        for (size_t i = 0; i < redrawModes().size(); ++i) std::printf(" --- | --- |");
        std::printf(" --- | --- | --- |\n");
        for (const SceneRow& r : rows) {
            std::printf("| %s | %s |", r.scene.c_str(), r.ok ? r.visit.c_str() : "(no visit stayed in the scene)");
            for (size_t i = 0; i < redrawModes().size(); ++i) {
                if (i < r.modes.size()) std::printf(" %.2f ms | %.2f ms |", r.modes[i].median, r.modes[i].p95);
                else std::printf(" - | - |");
            }
            if (r.modes.size() == 2 && r.modes[0].median > 0)
                std::printf(" %.2f | %.0f %% |", r.modes[1].median / r.modes[0].median, r.modes[1].damaged * 100);
            else std::printf(" - | - |");
            std::printf(" %.1f ms |\n", r.coldSwitch);
        }
    }
    std::printf("\ncold start to first frame (main menu, new process, median of %zu): %.1f ms\n", startMs.size(),
                percentile(startMs, 0.5));
    std::printf("peak resident memory (VmHWM) of a process playing every scene in turn: %.1f MB\n",
                hwm > 0 ? hwm / 1024.0 : -1.0);
    return 0;
}
