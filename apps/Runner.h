// The headless runner: plays a script against the launched game, one frame of
// 1/60 s at a time, feeding touches through the same path as a device, and writes
// shots and dumps. Input is delivered between frames, in script order.
#pragma once
#include <string>

#include "Script.h"

class GameApp;

struct RunResult {
    bool ok = true;
    std::string error;  // "file:line: message"
};

// What a run knows of its command line, for the scripts it writes (the monkey's).
struct RunContext {
    std::string replayArgs;  // "--scene X --seed N --size WxH", as a script's "# args:" line
    long monkeyMemoryLimitMb = 1024;
};

// Runs the script on the current director. Relative shot and dump names go under
// `outDir` (empty: the current folder); so does the replay script of a monkey.
RunResult runScript(const Script& script, GameApp& app, const std::string& outDir, const RunContext& context = {});

// Runs `frames` frames of the game.
void runFrames(long long frames);
