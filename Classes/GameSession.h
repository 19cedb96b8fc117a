// One run of the game in this process, shared by every front end (the desktop player,
// the headless runner, the phone's native library): points the engine at the folders,
// seeds the random source, installs the audio and host backends, sets the window size
// and launches GameApp. The destructor takes it all down in a safe order: scenes
// first, while their sounds can still be stopped; then the backends and the folders
// it set.
#pragma once
#include <cstdint>
#include <memory>
#include <string>

#include "GameApp.h"
#include "base/Math.h"

namespace yard {
class AudioEngine;
class FileSource;
class HostBridge;
}  // namespace yard

struct LaunchSettings {
    std::string assetRoot;  // the pack folder (or, with assetSource, the name its paths start with)
    std::shared_ptr<yard::FileSource> assetSource;  // null: the pack is the folder
    std::string writableDir;                        // empty: the default writable folder
    uint64_t seed = 0;
    yard::Size window{1024, 768};  // pixels: the size the layout is decided for
    std::string firstScene;        // empty: the main menu
};

class GameSession {
public:
    GameSession(const LaunchSettings& settings, std::unique_ptr<yard::AudioEngine> audio,
                std::unique_ptr<yard::HostBridge> host);
    ~GameSession();
    GameSession(const GameSession&) = delete;
    GameSession& operator=(const GameSession&) = delete;

    void launch();
    GameApp& app() { return app_; }
    uint64_t seed() const { return seed_; }

private:
    GameApp app_;
    uint64_t seed_ = 0;
    bool sourced_ = false;
};
