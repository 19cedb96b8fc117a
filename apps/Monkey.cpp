/*
 * Plays a random but repeatable run of input against the game and stops at the first thing that
 * breaks. For each event, Child looks at what the running scene shows and turns random numbers
 * into script commands; runMonkey() writes them to the replay script, plays them one by one
 * through runScript() and then has Watch check the scene stack, the looping sounds and, less
 * often, the state dump and memory. They all work on the shared Director and audio engine. The
 * seed fixes the random numbers, so adding, dropping or reordering a draw changes what every seed
 * plays from there on.
 */
#include "Monkey.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <set>
#include <sstream>
#include <unordered_map>

#include <unistd.h>

#include "GameApp.h"
#include "Runner.h"
#include "Script.h"
#include "StateDump.h"
#include "audio/RecordingAudio.h"
#include "io/Json.h"
#include "platform/HostBridge.h"
#include "platform/recorder/RecordingHost.h"
#include "scene/Director.h"
#include "scene/Layer.h"

namespace {

// How often the costlier checks run, in events.
constexpr long long kDumpEvery = 25;
// The peak in the result is sampled at these events and once at the end, so a short spike in
// between does not show.
constexpr long long kMemoryEvery = 50;
// The recorders keep every call; over a long run the monkey keeps their logs short.
constexpr long long kTrimLogsEvery = 200;
// One event in this many ends on a drawn frame, so the renderer is exercised too.
constexpr long long kDrawEvery = 4;

// splitmix64: small, seedable, the same on every platform.
class MonkeyRandom {
public:
    explicit MonkeyRandom(uint64_t seed) : state_(seed) {}
    // The state moves on by a fixed odd step and only the returned copy is mixed, so the state
    // runs through all 64-bit values before it repeats.
    uint64_t next() {
        uint64_t z = (state_ += 0x9E3779B97F4A7C15ull);
        z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
        z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
        return z ^ (z >> 31);
    }
    // A range of zero or less gives 0 without drawing a number, which leaves the sequence where it
    // was.
    int below(int n) { return n <= 0 ? 0 : int(next() % uint64_t(n)); }
    // The top 53 bits fill a double's precision and give a fraction below 1. The cast to float can
    // round that up to 1, so b itself can come out.
    float between(float a, float b) { return a + (b - a) * float(double(next() >> 11) / double(1ull << 53)); }

private:
    uint64_t state_;
};

// What the child can aim at: the window box of something drawn, in design units.
struct Target {
    float x, y, w, h;
};

// Other kinds are not aimed at themselves, but collectTargets() still visits their children.
bool aimable(const yard::Node* n) {
    const std::string kind = n->kind();
    return kind == "Sprite" || kind == "Skeleton" || kind == "MenuItem" || kind == "Label" || kind == "ProgressBar" ||
           kind == "RenderTexture";
}

void collectTargets(const yard::Node* n, const yard::Rect& window, std::vector<Target>& out) {
    // An invisible node hides its whole subtree, so its children are not visited either.
    if (!n->isVisible()) return;
    if (aimable(n) && n->getParent()) {
        // The bounding box is in the parent's space, so it is the parent's transform that takes it
        // to the window. That is why a node without a parent is passed over.
        const yard::Rect r = n->getParent()->nodeToWorldTransform().applyToRect(n->getBoundingBox());
        const float x0 = std::max(r.minX(), window.minX()), x1 = std::min(r.maxX(), window.maxX());
        const float y0 = std::max(r.minY(), window.minY()), y1 = std::min(r.maxY(), window.maxY());
        // Two negative sides would give a positive area, so the test below checks each side as
        // well. In a 960 x 640 window the limit is 307200: a visible part of 800 x 400 is left
        // out, one of 600 x 400 is kept.
        const float area = (x1 - x0) * (y1 - y0);
        // Backgrounds are everywhere anyway; the child aims at things.
        if (x1 > x0 && y1 > y0 && area < 0.5f * window.size.width * window.size.height)
            out.push_back({x0, y0, x1 - x0, y1 - y0});
    }
    for (const yard::Node* child : n->getChildren()) collectTargets(child, window, out);
}

Command make(Command::Kind kind, float x1 = 0, float y1 = 0, float x2 = 0, float y2 = 0) {
    Command c;
    c.kind = kind;
    c.x1 = x1;
    c.y1 = y1;
    c.x2 = x2;
    c.y2 = y2;
    return c;
}

// Asks for at least one frame, whatever n is.
Command frames(long long n) {
    Command c = make(Command::Frames);
    c.frames = std::max(1LL, n);
    return c;
}

// A scene goes by the class of its first child, not its own. The event counts, the failure texts
// and the comparison with the state dump all use this name.
std::string runningName() {
    const yard::Scene* s = yard::Director::shared().getRunningScene();
    if (!s) return "(none)";
    return s->getChildren().empty() ? "(empty)" : s->getChildren().front()->className();
}

// The events of a small child's play, by weight (in thousandths).
class Child {
public:
    explicit Child(uint64_t seed) : random_(seed) {}

    std::vector<Command> nextEvent() {
        const yard::Size design = yard::Director::shared().getDesignSize();
        const yard::Rect window(0, 0, design.width, design.height);
        // The targets are gathered afresh for each event, because the one before may have moved
        // things or changed the scene. They hold copied boxes, not node pointers, so nothing
        // dangles once the commands run.
        targets_.clear();
        if (const yard::Scene* s = yard::Director::shared().getRunningScene()) collectTargets(s, window, targets_);
        std::vector<Command> out;
        // Each branch covers the span from the limit before it to its own: a roll of 500 is past
        // 480 and below 705, so it drags. The spans are 340, 140, 225, 70, 80, 100, 5, 20 and 20,
        // which add up to 1000; widening one narrows its neighbour.
        const int roll = random_.below(1000);
        if (roll < 340) {  // a tap on something
            const yard::Vec2 p = on();
            out.push_back(make(Command::Tap, p.x, p.y));
        } else if (roll < 480) {  // a tap near something
            const yard::Vec2 p = near(on(), 70);
            out.push_back(make(Command::Tap, p.x, p.y));
        } else if (roll < 705) {  // a drag from one thing to another (or anywhere)
            const yard::Vec2 a = on();
            // Three drags in four end on a target, which may be the one they started from; the
            // rest end anywhere.
            const yard::Vec2 b = random_.below(4) ? on() : anywhere();
            Command d = make(Command::Drag, a.x, a.y, b.x, b.y);
            // Between 2 and 31 steps, so both flicks and slow drags occur.
            d.steps = 2 + random_.below(30);
            out.push_back(d);
        } else if (roll < 775) {  // a long hold, wobbling a little
            const yard::Vec2 p = on();
            out.push_back(make(Command::Down, p.x, p.y));
            // Up to three wobbles, each after 10 to 49 frames. Each is measured from the first
            // spot and not from the last wobble, so the finger does not drift away.
            const int wobbles = random_.below(4);
            for (int i = 0; i < wobbles; ++i) {
                out.push_back(frames(10 + random_.below(40)));
                const yard::Vec2 q = near(p, 12);
                out.push_back(make(Command::Move, q.x, q.y));
            }
            out.push_back(frames(30 + random_.below(150)));
            // The finger lifts at the spot where it went down, whatever the last wobble was. Down
            // and Up stay in one event, so the next event does not begin with the finger still
            // held.
            out.push_back(make(Command::Up, p.x, p.y));
            out.push_back(frames(1));
        } else if (roll < 855) {  // fast taps on one spot
            // Two times in three the taps land on a target, otherwise within 30 units of one. The
            // spot is chosen once and shared by all 3 to 7 taps.
            const yard::Vec2 p = random_.below(3) ? on() : near(on(), 30);
            const int taps = 3 + random_.below(5);
            for (int i = 0; i < taps; ++i) out.push_back(make(Command::Tap, p.x, p.y));
        } else if (roll < 955) {  // looking, waiting
            out.push_back(frames(6 + random_.below(170)));
        } else if (roll < 960) {  // Back: rare, or the child would hardly stay anywhere
            out.push_back(make(Command::KeyBack));
            out.push_back(frames(1 + random_.below(30)));
        } else if (roll < 980) {  // the home button, and back into the game
            // Leaving and returning belong to one event, so the checks afterwards find the game in
            // the foreground again.
            out.push_back(make(Command::Background));
            out.push_back(frames(1 + random_.below(60)));
            out.push_back(make(Command::Foreground));
            out.push_back(frames(1));
        } else {  // a tap anywhere at all
            const yard::Vec2 p = anywhere();
            out.push_back(make(Command::Tap, p.x, p.y));
        }
        return out;
    }

private:
    yard::Vec2 anywhere() {
        const yard::Size d = yard::Director::shared().getDesignSize();
        // Braces evaluate from left to right, so x takes its random number before y with every
        // compiler; as function arguments the order would be open and a seed could play
        // differently.
        return {std::round(random_.between(0, d.width)), std::round(random_.between(0, d.height))};
    }
    yard::Vec2 on() {
        // An empty scene, or one showing only large backgrounds, still gets input.
        if (targets_.empty()) return anywhere();
        const Target& t = targets_[size_t(random_.below(int(targets_.size())))];
        // Children aim at the middle of things more often than at their edges.
        const float fx = (random_.between(0, 1) + random_.between(0, 1)) / 2;
        // The mean of two even draws peaks at the middle: 0.2 and 0.9 give 0.55, which in a box
        // starting at 100 and 200 wide is 210.
        const float fy = (random_.between(0, 1) + random_.between(0, 1)) / 2;
        return {std::round(t.x + t.w * fx), std::round(t.y + t.h * fy)};
    }
    // The reach counts along each axis, so the spot falls in a square around p, cut off at the
    // window's edges.
    yard::Vec2 near(yard::Vec2 p, float reach) {
        const yard::Size d = yard::Director::shared().getDesignSize();
        return {std::clamp(std::round(p.x + random_.between(-reach, reach)), 0.0f, d.width),
                std::clamp(std::round(p.y + random_.between(-reach, reach)), 0.0f, d.height)};
    }

    MonkeyRandom random_;
    std::vector<Target> targets_;
};

// What must always hold, whatever the child does.
class Watch {
public:
    explicit Watch(long memoryLimitMb) : limitKb_(memoryLimitMb * 1024) {
        // A looping effect belongs to the scene running when it starts (a scene change
        // asked for in the same handler only takes effect at the next frame).
        if (auto* audio = recorder()) {
            // The callback holds this object's address, so the destructor has to remove it, and
            // copying is forbidden because a copy's destructor would remove it too early. With
            // another audio engine there is no hook and loops are not checked.
            audio->setOnPlay([this](const yard::RecordingAudio::Effect& e) {
                const std::vector<yard::Scene*>& stack = yard::Director::shared().sceneStack();
                if (e.loop && !stack.empty()) owners_[e.id] = Owner{serialOf(stack.back()), runningName()};
            });
        }
    }
    ~Watch() {
        if (auto* audio = recorder()) audio->setOnPlay(nullptr);
    }
    Watch(const Watch&) = delete;
    Watch& operator=(const Watch&) = delete;

    // Empty when all is well; else what broke.
    std::string check(long long event, MonkeyResult& result) {
        yard::Director& d = yard::Director::shared();
        const std::vector<yard::Scene*>& stack = d.sceneStack();
        yard::Scene* running = d.getRunningScene();
        // The order matters: once a running scene is known to be the top of the stack, the stack
        // cannot be empty, which loopsOfGoneScenes() relies on when it takes the last entry.
        if (!running) return "no scene is running";
        if (stack.empty() || stack.back() != running) return "the running scene is not the top of the scene stack";
        std::set<const yard::Scene*> seen;
        for (const yard::Scene* s : stack) {
            if (!s) return "a null scene on the scene stack";
            if (!seen.insert(s).second) return "a scene is twice on the scene stack";
            if (s->getChildren().empty()) return "a scene on the stack has no layer";
        }
        if (std::string why = loopsOfGoneScenes(stack); !why.empty()) return why;
        // Events count from 1, so the first dump is checked after event 25.
        if (event % kDumpEvery == 0) {
            yard::json::Document doc;
            if (!doc.parse(dumpState())) return "the state dump is not valid JSON: " + doc.error();
            if (doc.root()["scene"].string() != runningName()) return "the state dump names another scene";
        }
        if (event % kMemoryEvery == 0) {
            const long rss = residentKb();
            // The peak is noted before the bound is tested, so a failing run reports the figure
            // that broke it. An unreadable figure is 0 and passes; a limit of 0 or less turns the
            // bound off.
            result.peakRssKb = std::max(result.peakRssKb, rss);
            if (limitKb_ > 0 && rss > limitKb_)
                return "resident memory " + std::to_string(rss / 1024) + " MB is over the bound of " +
                       std::to_string(limitKb_ / 1024) + " MB";
        }
        return "";
    }

private:
    static yard::RecordingAudio* recorder() {
        return dynamic_cast<yard::RecordingAudio*>(&yard::AudioEngine::shared());
    }
    // Once the scene a looping effect belongs to has left the stack, the loop must
    // have stopped with it. (One started before the monkey belongs to the scene
    // running when the monkey first sees it.)
    std::string loopsOfGoneScenes(const std::vector<yard::Scene*>& stack) {
        auto* audio = recorder();
        if (!audio) return "";
        // Scenes are compared by serial and not by address, since a new scene can be allocated
        // where a deleted one was. Say scene 1 starts a loop and scene 2 replaces it: only 2 is
        // live, so if that loop is still playing it is reported.
        std::set<unsigned> live;
        for (const yard::Scene* s : stack) live.insert(serialOf(s));
        // Scenes that left get no serial again, even at a reused address.
        for (auto it = serials_.begin(); it != serials_.end();)
            it = std::find(stack.begin(), stack.end(), it->first) == stack.end() ? serials_.erase(it) : std::next(it);
        const unsigned top = serialOf(stack.back());
        for (const auto& e : audio->playing()) {
            if (!e.loop) continue;
            // try_emplace keeps the owner noted when the effect started and only fills in one for
            // an effect not seen before.
            auto [owner, fresh] = owners_.try_emplace(e.id, Owner{top, runningName()});
            (void)fresh;
            if (!live.count(owner->second.serial))
                return "the looping effect " + e.file + " (id " + std::to_string(e.id) + ") of " + owner->second.name +
                       " still plays after that scene is gone";
        }
        return "";
    }
    unsigned serialOf(const yard::Scene* s) {
        // The number is used up only when the scene is new; a known scene keeps the one it has.
        auto [it, fresh] = serials_.try_emplace(s, nextSerial_);
        if (fresh) ++nextSerial_;
        return it->second;
    }

    struct Owner {
        unsigned serial;
        std::string name;
    };
    long limitKb_;
    std::unordered_map<const yard::Scene*, unsigned> serials_;
    unsigned nextSerial_ = 1;
    std::unordered_map<unsigned, Owner> owners_;
};

void trimRecorders() {
    if (auto* audio = dynamic_cast<yard::RecordingAudio*>(&yard::AudioEngine::shared())) audio->clearLog();
    if (auto* host = dynamic_cast<yard::RecordingHost*>(&yard::HostBridge::current())) host->clear();
}

}  // namespace

long residentKb() {
    // The first two fields are the total and the resident size, both in pages. With 4096-byte
    // pages 2000 resident pages make 8000 KiB.
    std::ifstream statm("/proc/self/statm");
    long pages = 0, resident = 0;
    if (!(statm >> pages >> resident)) return 0;
    return resident * (sysconf(_SC_PAGESIZE) / 1024);
}

// Plays until the events run out or something fails, and returns the outcome rather than throwing
// or exiting. The Director's drawing switch is changed during the run and put back on both ways
// out.
MonkeyResult runMonkey(GameApp& app, const MonkeyOptions& options) {
    MonkeyResult result;
    const auto started = std::chrono::steady_clock::now();
    // The replay script is an aid: when it cannot be opened the run goes on without it, and the
    // null pointer is tested before each use.
    std::FILE* replay = options.replayFile.empty() ? nullptr : std::fopen(options.replayFile.c_str(), "w");
    if (!options.replayFile.empty() && !replay)
        std::fprintf(stderr, "monkey: cannot write the replay script %s; playing on without it\n",
                     options.replayFile.c_str());
    if (replay) {
        std::fprintf(replay, "# The monkey's events (seed %llu), as played; replays the run.\n",
                     (unsigned long long)options.seed);
        if (!options.replayArgs.empty()) std::fprintf(replay, "# args: %s\n", options.replayArgs.c_str());
        for (const std::string& line : options.prelude) std::fprintf(replay, "%s\n", line.c_str());
        std::fflush(replay);
    }

    yard::Director& director = yard::Director::shared();
    const bool drawing = director.isFrameDrawing();
    Child child(options.seed);
    Watch watch(options.memoryLimitMb);
    for (long long event = 1; event <= options.events; ++event) {
        Script script;
        script.file = "monkey event " + std::to_string(event);
        script.commands = child.nextEvent();
        // Every few events end on a drawn frame, so the renderer plays along.
        const bool drawn = event % kDrawEvery == 0;
        // The extra frame goes into the command list before that is written out, so the replay
        // runs it as well.
        if (drawn) script.commands.push_back(frames(1));
        if (replay) {
            for (const Command& c : script.commands) std::fprintf(replay, "%s\n", formatCommand(c).c_str());
            std::fflush(replay);  // a crash in the next line still leaves the way to it
        }
        // Counted before the commands run, because they may lead to another scene.
        ++result.eventsPerScene[runningName()];
        director.setFrameDrawing(false);
        for (size_t i = 0; i < script.commands.size() && result.ok; ++i) {
            // Drawing goes on only for the last command, the added frame. Passing commands to
            // runScript() one at a time is what allows switching in the middle of an event.
            if (drawn && i + 1 == script.commands.size()) director.setFrameDrawing(true);
            RunResult r = runScript(Script{script.file, {script.commands[i]}}, app, "");
            if (!r.ok) {
                result.ok = false;
                result.failure = r.error;
            }
        }
        // The event that failed is counted too. When a command failed its own error stands, and
        // the checks are skipped.
        result.events = event;
        if (result.ok) {
            std::string why = watch.check(event, result);
            if (!why.empty()) {
                result.ok = false;
                result.failure = "after event " + std::to_string(event) + " in " + runningName() + ": " + why;
            }
        }
        if (!result.ok) break;
        if (event % kTrimLogsEvery == 0) trimRecorders();
    }
    director.setFrameDrawing(drawing);
    result.finalRssKb = residentKb();
    // The last reading may be the highest, and in a run of fewer than 50 events it is the only
    // one.
    result.peakRssKb = std::max(result.peakRssKb, result.finalRssKb);
    result.seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count();
    if (replay) {
        // The reason goes in as a comment line, like the header. After a good run the file is
        // deleted and the result names none.
        if (!result.ok) std::fprintf(replay, "# the monkey stopped here: %s\n", result.failure.c_str());
        std::fclose(replay);
        if (result.ok) std::remove(options.replayFile.c_str());
        else result.replayFile = options.replayFile;
    }
    return result;
}

std::string describe(const MonkeyResult& r) {
    std::ostringstream out;
    out << "monkey: " << r.events << " events in " << std::fixed;
    out.precision(1);
    // One decimal applies to the time and the rate alike: 500 events in 20 seconds read as 20.0 s
    // and 25.0 a second. A run with no measured time shows a rate of 0 instead of dividing by it.
    out << r.seconds << " s (" << (r.seconds > 0 ? double(r.events) / r.seconds : 0.0) << " a second); ";
    bool first = true;
    for (const auto& [scene, n] : r.eventsPerScene) {
        out << (first ? "" : ", ") << scene << " " << n;
        first = false;
    }
    out << "; memory peak " << r.peakRssKb / 1024 << " MB, at the end " << r.finalRssKb / 1024 << " MB";
    if (!r.ok) out << "; FAILED " << r.failure;
    return out.str();
}

CommandPlayer monkeyPlayer(GameApp& app, std::string replayArgs, long memoryLimitMb) {
    // The app is held by reference and must outlive the returned player; the arguments are moved
    // into it. An empty string returned means success.
    return [&app, replayArgs = std::move(replayArgs), memoryLimitMb](const Script& script, size_t index,
                                                                     const std::string& outDir) -> std::string {
        const Command& c = script.commands[index];
        MonkeyOptions o;
        // For this command the frames field carries the number of events.
        o.events = c.frames;
        o.seed = c.seed;
        o.memoryLimitMb = memoryLimitMb;
        o.replayFile = outputPath(outDir, "monkey-" + std::to_string(c.seed) + ".farm");
        o.replayArgs = replayArgs;
        // The commands before this one lead the replay, so it reaches the same point before the
        // monkey's events begin.
        for (size_t i = 0; i < index; ++i) o.prelude.push_back(formatCommand(script.commands[i]));
        const MonkeyResult r = runMonkey(app, o);
        std::printf("%s\n", describe(r).c_str());
        std::fflush(stdout);
        if (r.ok) return "";
        return "the monkey broke something: " + r.failure +
               (r.replayFile.empty() ? std::string() : "; it replays with " + r.replayFile);
    };
}
