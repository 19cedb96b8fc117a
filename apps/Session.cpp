/*
 * Prepares the engine's shared objects for one run of the game, and takes them down at its end.
 * Files and the store come first, then the seed, the backends and a fresh Director; launch()
 * starts the game on top of these.
 */
#include "Session.h"

#include <random>

#include "Globals.h"
#include "audio/Audio.h"
#include "base/Random.h"
#include "io/FileUtils.h"
#include "io/KeyValueStore.h"
#include "platform/HostBridge.h"
#include "scene/Director.h"

#ifndef FARM_PACK_DIR
#define FARM_PACK_DIR "assets"
#endif

const char* defaultAssetDir() { return FARM_PACK_DIR; }

Session::Session(const Options& options, std::unique_ptr<yard::AudioEngine> audio,
                 std::unique_ptr<yard::HostBridge> host) {
    yard::FileUtils& files = yard::FileUtils::shared();
    files.setAssetRoot(options.assets.empty() ? defaultAssetDir() : options.assets);
    if (!options.writable.empty()) files.setWritableDir(options.writable);
    // What an earlier run stored in this writable folder is the store's starting point.
    yard::KeyValueStore::shared().open("");

    // Tests for presence, so a given seed of 0 is kept; otherwise two random_device draws fill the
    // upper and lower 32 bits.
    seed_ = options.seed ? *options.seed : (uint64_t(std::random_device{}()) << 32) ^ std::random_device{}();
    yard::Random::shared().seed(seed_);

    if (audio) yard::AudioEngine::install(std::move(audio));
    if (host) yard::HostBridge::install(std::move(host));

    yard::Director::resetShared();
    yard::Director::shared().setFrameSize(options.window);
    resetGlobals();
    if (!options.scene.empty()) app_.setFirstScene(options.scene);
}

void Session::launch() { app_.applicationDidFinishLaunching(); }

Session::~Session() {
    // app_ is a member, so it outlives this body.
    yard::Director::resetShared();
    yard::AudioEngine::install(nullptr);
    yard::HostBridge::install(nullptr);
}
