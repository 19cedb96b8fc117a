// The headless runner: plays a script against the launched game, one frame of
// 1/60 s at a time, feeding touches through the same path as a device, and writes
// shots and dumps. Input is delivered between frames, in script order.
#pragma once
#include <functional>
#include <string>

#include "Script.h"

class GameApp;

struct RunResult {
    bool ok = true;
    std::string error;  // "file:line: message"
};

// Plays a command the runner leaves to a player of its own (the `monkey` line): it
// gets the script, the command's index in it and the output folder, and returns an
// empty string when all went well, else what broke.
using CommandPlayer = std::function<std::string(const Script& script, size_t index, const std::string& outDir)>;

struct RunContext {
    CommandPlayer monkey;  // none: a `monkey` line fails
};

// Runs the script on the current director. Relative shot and dump names go under
// `outDir` (empty: the current folder).
RunResult runScript(const Script& script, GameApp& app, const std::string& outDir, const RunContext& context = {});

// Runs `frames` frames of the game.
void runFrames(long long frames);

// Where an output named `name` goes: under `outDir` unless it is absolute or
// `outDir` is empty.
std::string outputPath(const std::string& outDir, const std::string& name);
