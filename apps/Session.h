// One run of the game for the desktop player and the headless runner: the options
// turned into the launch settings of GameSession (folders, store, seed, backends,
// window size, first scene), which does the rest.
#pragma once
#include <cstdint>
#include <memory>

#include "GameSession.h"
#include "Options.h"

namespace yard {
class AudioEngine;
class HostBridge;
}  // namespace yard

class Session {
public:
    Session(const Options& options, std::unique_ptr<yard::AudioEngine> audio, std::unique_ptr<yard::HostBridge> host);
    Session(const Session&) = delete;
    Session& operator=(const Session&) = delete;

    void launch() { game_.launch(); }
    GameApp& app() { return game_.app(); }
    uint64_t seed() const { return game_.seed(); }

private:
    GameSession game_;
};

// The folder of the pack built with the game.
const char* defaultAssetDir();
