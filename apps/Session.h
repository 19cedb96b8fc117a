// One run of the game in this process: points the engine at the folders, seeds the
// random source, installs the audio and host backends, sets the window size and
// launches GameApp. The destructor takes it all down in a safe order (scenes first,
// while their sounds can still be stopped; then the backends).
#pragma once
#include <cstdint>
#include <memory>

#include "GameApp.h"
#include "Options.h"

namespace yard {
class AudioEngine;
class HostBridge;
}  // namespace yard

class Session {
public:
    Session(const Options& options, std::unique_ptr<yard::AudioEngine> audio, std::unique_ptr<yard::HostBridge> host);
    ~Session();
    Session(const Session&) = delete;
    Session& operator=(const Session&) = delete;

    void launch();
    GameApp& app() { return app_; }
    uint64_t seed() const { return seed_; }

private:
    GameApp app_;
    uint64_t seed_ = 0;
};

// The folder of the pack built with the game.
const char* defaultAssetDir();
