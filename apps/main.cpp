// farm: the game on the desktop (a window with sound) or headless, playing a
// script and writing shots and state dumps (see docs: the runner's contract).
#include <cstdio>
#include <memory>
#include <string>

#include "GlFrame.h"
#include "Monkey.h"
#include "Mp3Length.h"
#include "Options.h"
#include "Runner.h"
#include "Script.h"
#include "Session.h"
#include "audio/RecordingAudio.h"
#include "io/FileUtils.h"
#include "platform/recorder/RecordingHost.h"
#include "scene/Director.h"

#ifdef FARM_HAVE_PLAYER
#include "Player.h"
#endif

namespace {

// The clock for both recorders; it reads 0 while there is no director, so it can be called before
// launch.
double gameTime() {
    yard::Director* d = yard::Director::instanceOrNull();
    return d ? d->getTime() : 0.0;
}

// Returns 2 when the script file cannot be read, 1 when it does not parse or its run fails, and 0
// on success.
int runHeadless(const Options& options) {
    std::optional<Script> script;
    if (options.monkey) {
        script.emplace();
        script->file = "--monkey";
    } else {
        auto text = yard::FileUtils::shared().readFile(options.script);
        if (!text) {
            std::fprintf(stderr, "farm: cannot read the script %s\n", options.script.c_str());
            return 2;
        }
        std::string error;
        script = parseScript(*text, options.script, error);
        if (!script) {
            std::fprintf(stderr, "%s\n", error.c_str());
            return 1;
        }
    }

    // Both recorders get their clock here, since the session takes ownership below and leaves
    // these pointers empty.
    auto audio = std::make_unique<yard::RecordingAudio>();
    audio->setClock(gameTime);
    audio->setLengthLookup(soundLength);
    auto host = std::make_unique<yard::RecordingHost>();
    host->setClock(gameTime);

    Session session(options, std::move(audio), std::move(host));
    // The monkey's script is this single command. It is added only now because the seed comes from
    // the session, which has to exist first.
    if (options.monkey) {  // the monkey plays with the game's own seed
        Command m;
        m.kind = Command::Monkey;
        m.line = 1;
        m.frames = options.monkey;
        m.seed = session.seed();
        script->commands.push_back(m);
    }
    // The arguments that describe this run, such as "--size 1024x768 --seed 7". The seed is the
    // session's, not the option's, and the scene is named only when one was given.
    std::string replayArgs = "--size " + std::to_string(int(options.window.width)) + "x" +
                             std::to_string(int(options.window.height)) + " --seed " + std::to_string(session.seed());
    if (!options.scene.empty()) replayArgs += " --scene " + options.scene;
    RunContext context;
    context.monkey = monkeyPlayer(session.app(), replayArgs);
    session.launch();
    // Nothing looks at a frame between shots: they draw their own (the monkey draws
    // some frames of its own too, to play the renderer).
    yard::Director::shared().setFrameDrawing(false);
    if (options.renderer == "gl") startGlFrame();
    // The session must outlive this call, as the script plays on its app and the monkey in the
    // context was built on the same one.
    RunResult result = runScript(*script, session.app(), options.out, context);
    // Called whichever renderer was chosen, and before the result is checked, so a failed script
    // passes through it too.
    stopGlFrame();
    if (!result.ok) {
        std::fprintf(stderr, "%s\n", result.error.c_str());
        return 1;
    }
    return 0;
}

}  // namespace

// Bad arguments print the usage to stderr and return 2, while a requested help text goes to stdout
// and returns 0. Help and version are answered before any game is set up.
int main(int argc, char** argv) {
    std::string error;
    std::optional<Options> options = parseOptions(argc, argv, error);
    if (!options) {
        std::fprintf(stderr, "farm: %s\n%s", error.c_str(), usageText());
        return 2;
    }
    if (options->help) {
        std::fputs(usageText(), stdout);
        return 0;
    }
    if (options->version) {
        std::printf("%s\n", versionText());
        return 0;
    }
    if (options->headless) return runHeadless(*options);
#ifdef FARM_HAVE_PLAYER
    // Reached only with a window: a headless run has returned above, so the player's config does
    // not affect it.
    applyPlayerConfig(*options, playerConfigPath());
    return runPlayer(*options);
#else
    std::fprintf(stderr,
                 "farm: this build has no desktop player (SDL2 was not found); "
                 "run headless: farm --headless --script FILE [--out DIR]\n");
    // A code of its own, distinct from the 1 and 2 of a failed script or bad arguments.
    return 3;
#endif
}
