/*
 * Plays parsed commands in order against the shared director. Touches and keys are queued there
 * and frames are stepped by runFrames, so game time passes only in the commands that run frames.
 * Shots, dumps and scene changes happen at once, between frames. The first command that fails ends
 * the run with its file and line, and the commands after it are not played.
 */
#include "Runner.h"

#include <cstdio>
#include <filesystem>

#include "GameApp.h"
#include "GlFrame.h"
#include "SceneRegistry.h"
#include "StateDump.h"
#include "event/Events.h"
#include "io/FileUtils.h"
#include "render/Image.h"
#include "render/Renderer.h"
#include "scene/Director.h"
#include "scene/Layer.h"

namespace {

// One id for every touch, so that a began, its moves and its end belong to the same finger.
constexpr int kTouchId = 0;

void touch(yard::InputEvent::Type type, float x, float y) {
    yard::Director& d = yard::Director::shared();
    yard::InputEvent e;
    e.type = type;
    e.id = kTouchId;
    // Scripts speak in design units while the event carries view units; the conversion uses the
    // director's mapping at the moment of queueing.
    e.view = d.designToView(yard::Vec2(x, y));
    d.queueInput(e);
}

void key(yard::InputEvent::Type type) {
    yard::InputEvent e;
    e.type = type;
    e.keyCode = yard::kKeyBack;
    yard::Director::shared().queueInput(e);
}

bool writeOutput(const std::string& path, const std::string& bytes) {
    std::error_code ec;
    // A bare file name has an empty parent, and there is no folder to make for it. The error code
    // keeps create_directories from throwing; whether the output succeeded is told by the write
    // alone.
    const auto parent = std::filesystem::path(path).parent_path();
    if (!parent.empty()) std::filesystem::create_directories(parent, ec);
    return yard::FileUtils::shared().writeFileAtomic(path, bytes);
}

}  // namespace

std::string outputPath(const std::string& outDir, const std::string& name) {
    std::filesystem::path p(name);
    // With "out", the name "shots/a.png" becomes "out/shots/a.png", while "/tmp/a.png" stays as it
    // is.
    if (p.is_absolute() || outDir.empty()) return name;
    return (std::filesystem::path(outDir) / p).string();
}

void runFrames(long long frames) {
    yard::Director& d = yard::Director::shared();
    for (long long i = 0; i < frames; ++i) d.step(kFrameTime);
}

RunResult runScript(const Script& script, GameApp& app, const std::string& outDir, const RunContext& context) {
    auto fail = [&](const Command& c, const std::string& message) {
        return RunResult{false, script.file + ":" + std::to_string(c.line) + ": " + message};
    };
    for (size_t index = 0; index < script.commands.size(); ++index) {
        const Command& c = script.commands[index];
        switch (c.kind) {
        case Command::Wait:
        case Command::Frames: runFrames(c.frames); break;
        // Down, move and up queue one event and run no frame: the script sets the time between
        // them with its own frames or wait lines.
        case Command::Down: touch(yard::InputEvent::TouchBegan, c.x1, c.y1); break;
        case Command::Move: touch(yard::InputEvent::TouchMoved, c.x1, c.y1); break;
        case Command::Up: touch(yard::InputEvent::TouchEnded, c.x1, c.y1); break;
        case Command::Tap:
            touch(yard::InputEvent::TouchBegan, c.x1, c.y1);
            // A frame between the press and the release lets the game see the finger down; a tap
            // takes two frames in all.
            runFrames(1);
            touch(yard::InputEvent::TouchEnded, c.x1, c.y1);
            runFrames(1);
            break;
        case Command::Drag:
            touch(yard::InputEvent::TouchBegan, c.x1, c.y1);
            // The first move shares a frame with the press. From x 0 to 100 in 4 steps the moves
            // go to 25, 50, 75 and 100, so the finger is at its end before it lifts. The whole
            // drag takes steps + 1 frames, and steps must be at least 1 for any move to happen.
            for (int i = 1; i <= c.steps; ++i) {
                const float f = float(i) / float(c.steps);
                touch(yard::InputEvent::TouchMoved, c.x1 + (c.x2 - c.x1) * f, c.y1 + (c.y2 - c.y1) * f);
                runFrames(1);
            }
            touch(yard::InputEvent::TouchEnded, c.x2, c.y2);
            runFrames(1);
            break;
        case Command::KeyBack:
            // Both events are queued with no frame between or after them.
            key(yard::InputEvent::KeyPressed);
            key(yard::InputEvent::KeyReleased);
            break;
        // Calls the app directly, not through the director's input queue.
        case Command::Background: app.applicationDidEnterBackground(); break;
        case Command::Foreground: app.applicationWillEnterForeground(); break;
        case Command::Shot: {
            // A run that skips drawing (the headless runner) draws the frame it shows.
            if (!yard::Director::shared().isFrameDrawing()) yard::Director::shared().drawFrame();
            auto png = yard::encodePng(shotImage());
            const std::string path = outputPath(outDir, c.arg);
            if (!png || !writeOutput(path, *png)) return fail(c, "could not write the shot " + path);
            break;
        }
        case Command::Dump: {
            const std::string json = dumpState();
            if (c.arg.empty()) {
                std::fwrite(json.data(), 1, json.size(), stdout);
                // Flushed at once, so that the dump is out before the next command runs.
                std::fflush(stdout);
            } else {
                const std::string path = outputPath(outDir, c.arg);
                if (!writeOutput(path, json)) return fail(c, "could not write the dump " + path);
            }
            break;
        }
        case Command::Scene: {
            yard::Scene* s = SceneRegistry::shared().createScene(c.arg);
            // The running scene is replaced only after the new one exists; a failure leaves it in
            // place.
            if (!s) return fail(c, "the scene " + c.arg + " could not be set up");
            yard::Director::shared().replaceScene(s);
            break;
        }
        case Command::Monkey: {
            if (!context.monkey) return fail(c, "this run has no monkey");
            if (std::string why = context.monkey(script, index, outDir); !why.empty()) return fail(c, why);
            break;
        }
        }
    }
    return {};
}
