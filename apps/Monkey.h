// A seeded monkey for the headless runner: random input weighted like a small
// child's play (taps on and near what the running scene draws, drags between items,
// long holds, fast repeated taps, Back, the home button, pauses), following wherever
// the game goes, with what must always hold checked after every event.
//
// Every event is played as script commands and written, as it is played, to a
// script that replays the run: kept when something breaks (or the process dies),
// removed when the run ends well.
#pragma once
#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "Runner.h"

class GameApp;

struct MonkeyOptions {
    long long events = 0;
    uint64_t seed = 1;
    // Resident memory the process may reach; more is a failure.
    long memoryLimitMb = 1024;
    // Where the replay script goes; its first lines name the command line (replayArgs)
    // and the script lines played before the monkey (prelude).
    std::string replayFile;
    std::string replayArgs;
    std::vector<std::string> prelude;
};

struct MonkeyResult {
    bool ok = true;
    std::string failure;   // what broke, and at which event
    long long events = 0;  // events played
    double seconds = 0;    // wall-clock time of the run
    long peakRssKb = 0, finalRssKb = 0;
    std::map<std::string, long long> eventsPerScene;  // by the scene each event began in
    std::string replayFile;                           // kept on failure, else empty
};

MonkeyResult runMonkey(GameApp& app, const MonkeyOptions& options);

// The player of a script's `monkey N [SEED]` line, for RunContext::monkey. It prints
// describe() of the run; its replay script is monkey-SEED.farm in the output folder,
// headed by `replayArgs` ("--size WxH --seed N --scene X", the command line) and the
// script lines before the monkey's.
CommandPlayer monkeyPlayer(GameApp& app, std::string replayArgs, long memoryLimitMb = 1024);

// One line for people: events, rate, scenes, memory.
std::string describe(const MonkeyResult& r);

// The process's resident memory now, in KiB (0 when it cannot be read).
long residentKb();
