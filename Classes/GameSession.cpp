#include "GameSession.h"

#include "Globals.h"
#include "audio/Audio.h"
#include "base/Random.h"
#include "io/FileUtils.h"
#include "io/KeyValueStore.h"
#include "platform/HostBridge.h"
#include "render/Texture.h"
#include "scene/Director.h"
#include "skeleton/SkeletonCache.h"

GameSession::GameSession(const LaunchSettings& settings, std::unique_ptr<yard::AudioEngine> audio,
                         std::unique_ptr<yard::HostBridge> host)
    : seed_(settings.seed) {
    yard::FileUtils& files = yard::FileUtils::shared();
    files.setAssetRoot(settings.assetRoot);
    files.setAssetSource(settings.assetSource);
    sourced_ = settings.assetSource != nullptr;
    if (!settings.writableDir.empty()) files.setWritableDir(settings.writableDir);
    // What an earlier run stored in this writable folder is the store's starting point.
    yard::KeyValueStore::shared().open("");

    yard::Random::shared().seed(seed_);

    if (audio) yard::AudioEngine::install(std::move(audio));
    if (host) yard::HostBridge::install(std::move(host));

    yard::Director::resetShared();
    yard::Director::shared().setFrameSize(settings.window);
    resetGlobals();
    if (!settings.firstScene.empty()) app_.setFirstScene(settings.firstScene);
}

void GameSession::launch() { app_.applicationDidFinishLaunching(); }

GameSession::~GameSession() {
    yard::Director::resetShared();
    yard::AudioEngine::install(nullptr);
    yard::HostBridge::install(nullptr);
    // The next game in this process (a phone's activity made again) reads its own
    // pack afresh, and a game that has ended keeps no pictures.
    yard::SkeletonCache::shared().clear();
    yard::TextureCache::shared().clear();
    // A source belongs to its front end (the phone's reader dies with the game).
    if (sourced_) yard::FileUtils::shared().setAssetSource(nullptr);
}
