#include "Session.h"

#include <filesystem>
#include <random>
#include <string>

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
#ifndef FARM_INSTALLED_PACK
#define FARM_INSTALLED_PACK "../share/farmyard"
#endif

// An installed game (or an unpacked package anywhere) has its pack beside the
// binary, at FARM_INSTALLED_PACK from the binary's folder; a build tree has it at
// FARM_PACK_DIR.
const char* defaultAssetDir() {
    static const std::string dir = [] {
        std::error_code ec;
        const std::filesystem::path exe = std::filesystem::read_symlink("/proc/self/exe", ec);
        if (!ec) {
            const std::filesystem::path installed = (exe.parent_path() / FARM_INSTALLED_PACK).lexically_normal();
            if (std::filesystem::exists(installed / "Robaga Rounded Bold.ttf", ec)) return installed.string();
        }
        return std::string(FARM_PACK_DIR);
    }();
    return dir.c_str();
}

Session::Session(const Options& options, std::unique_ptr<yard::AudioEngine> audio,
                 std::unique_ptr<yard::HostBridge> host) {
    yard::FileUtils& files = yard::FileUtils::shared();
    files.setAssetRoot(options.assets.empty() ? defaultAssetDir() : options.assets);
    if (!options.writable.empty()) files.setWritableDir(options.writable);
    // What an earlier run stored in this writable folder is the store's starting point.
    yard::KeyValueStore::shared().open("");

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
    yard::Director::resetShared();
    yard::AudioEngine::install(nullptr);
    yard::HostBridge::install(nullptr);
}
