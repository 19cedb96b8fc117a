#include "Session.h"

#include <random>

#include "audio/Audio.h"
#include "platform/HostBridge.h"

#ifndef FARM_PACK_DIR
#define FARM_PACK_DIR "assets"
#endif

const char* defaultAssetDir() { return FARM_PACK_DIR; }

namespace {

LaunchSettings settingsFor(const Options& options) {
    LaunchSettings s;
    s.assetRoot = options.assets.empty() ? defaultAssetDir() : options.assets;
    s.writableDir = options.writable;
    s.seed = options.seed ? *options.seed : (uint64_t(std::random_device{}()) << 32) ^ std::random_device{}();
    s.window = options.window;
    s.firstScene = options.scene;
    return s;
}

}  // namespace

Session::Session(const Options& options, std::unique_ptr<yard::AudioEngine> audio,
                 std::unique_ptr<yard::HostBridge> host)
    : game_(settingsFor(options), std::move(audio), std::move(host)) {}
