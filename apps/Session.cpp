/*
 * Turns the options into launch settings before the game session is built, filling in the pack's
 * folder and a random seed where the options give none.
 */
#include "Session.h"

#include <filesystem>
#include <random>
#include <string>

#include "audio/Audio.h"
#include "platform/HostBridge.h"

#ifndef FARM_PACK_DIR
// A relative folder like this one is looked up from the current folder.
#define FARM_PACK_DIR "assets"
#endif
#ifndef FARM_INSTALLED_PACK
#define FARM_INSTALLED_PACK "../share/farmyard"
#endif

// An installed game (or an unpacked package anywhere) has its pack beside the
// binary, at FARM_INSTALLED_PACK from the binary's folder; a build tree has it at
// FARM_PACK_DIR.
const char* defaultAssetDir() {
    // Worked out once, on the first call; the static string keeps the returned pointer valid for
    // later callers.
    static const std::string dir = [] {
        std::error_code ec;
        const std::filesystem::path exe = std::filesystem::read_symlink("/proc/self/exe", ec);
        if (!ec) {
            const std::filesystem::path installed = (exe.parent_path() / FARM_INSTALLED_PACK).lexically_normal();
            // From /usr/bin the default path leads to /usr/share/farmyard. The folder counts only
            // when this file of the pack is in it; errors count as absent.
            if (std::filesystem::exists(installed / "Robaga Rounded Bold.ttf", ec)) return installed.string();
        }
        return std::string(FARM_PACK_DIR);
    }();
    return dir.c_str();
}

namespace {

LaunchSettings settingsFor(const Options& options) {
    LaunchSettings s;
    s.assetRoot = options.assets.empty() ? defaultAssetDir() : options.assets;
    s.writableDir = options.writable;
    // Two 32-bit draws fill the high and low halves. A given seed is used as it is, even 0.
    s.seed = options.seed ? *options.seed : (uint64_t(std::random_device{}()) << 32) ^ std::random_device{}();
    s.window = options.window;
    s.firstScene = options.scene;
    return s;
}

}  // namespace

Session::Session(const Options& options, std::unique_ptr<yard::AudioEngine> audio,
                 std::unique_ptr<yard::HostBridge> host)
    : game_(settingsFor(options), std::move(audio), std::move(host)) {}
