/*
 * Sets the game up at launch and pauses or resumes it with the application. The launch order
 * matters: the window size decides the layout and the design resolution, and both are in place
 * before the first scene is created, since scenes such as Farm_View read iphonPos in their init. A
 * scene name that yields no scene falls back to an empty one, so the director has something to
 * run.
 */
#include "GameApp.h"

#include "Globals.h"
#include "SceneRegistry.h"
#include "audio/Audio.h"
#include "base/Log.h"
#include "io/FileUtils.h"
#include "io/KeyValueStore.h"
#include "platform/HostBridge.h"
#include "scene/Director.h"
#include "scene/Layer.h"

Layout decideLayout(yard::Size windowPx) {
    const float w = windowPx.width, h = windowPx.height;
    const float r = w > h ? h / w : w / h;
    // 1000 × 700 gives 0.69999999f: not above 0.7, so wide.
    const bool wide = !(double(r) > 0.7);
    // A window of 1136 × 640 gives 0.56, wide with a shift of 167; 1024 × 768 gives 0.75, not wide
    // and no shift.
    return {wide, wide ? 167 : 0};
}

yard::Size designResolutionFor(yard::Size windowPx) {
    const float w = windowPx.width, h = windowPx.height;
    return {h > w ? 768.0f : 1024.0f, w > h ? 768.0f : 1024.0f};
}

SurfaceAttributes GameApp::surfaceAttributes() { return {8, 8, 8, 8, 24, 8}; }

namespace {

// Until the main menu is built into the game, launch still has to show something.
yard::Scene* placeholderScene() {
    yard::Scene* scene = yard::Scene::create();
    scene->addChild(yard::Layer::create());
    return scene;
}

}  // namespace

bool GameApp::applicationDidFinishLaunching() {
    // The window (titled kWindowName) and its size come from the player or runner.
    yard::Director& director = yard::Director::shared();

    director.setDisplayStats(false);
    director.setAnimationInterval(1.0 / 60);

    yard::FileUtils& files = yard::FileUtils::shared();
    files.setSearchPaths({files.writableDir()});

    const yard::Size window = director.getFrameSize();
    const Layout layout = decideLayout(window);
    isIphone5 = layout.wide;
    if (layout.wide) iphonPos = layout.edgeShift;

    yard::KeyValueStore& store = yard::KeyValueStore::shared();
    store.setFloat("AdScaleRatio", 1.0f);
    store.flush();

    yard::AudioEngine& audio = yard::AudioEngine::shared();
    audio.setBackgroundMusicVolume(0.3f);
    audio.playBackgroundMusic("gentle-moments.mp3", true);

    // ExactFit stretches each axis by itself. At 1136 × 640 that is about 1.11 across and 0.83
    // down, which the 0.75 X scale of the wide layout evens out.
    director.setDesignResolution(designResolutionFor(window), yard::ResolutionPolicy::ExactFit);

    yard::Scene* first = SceneRegistry::shared().createScene(firstScene_);
    // The name comes from setFirstScene or the default, and either may be missing from the
    // registry.
    if (!first) {
        yard::logInfo("%s is not built into this game; running an empty scene", firstScene_.c_str());
        first = placeholderScene();
    }
    director.runWithScene(first);
    return true;
}

void GameApp::applicationDidEnterBackground() {
    yard::Director::shared().stopAnimation();
    yard::AudioEngine::shared().pauseBackgroundMusic();
    yard::AudioEngine::shared().pauseAllEffects();
}

void GameApp::applicationWillEnterForeground() {
    yard::Director::shared().startAnimation();
    yard::AudioEngine::shared().resumeBackgroundMusic();
    yard::AudioEngine::shared().resumeAllEffects();
}

void GameApp::ShowFullAd() { yard::HostBridge::current().showFullAd(); }

void GameApp::MoreApps() { yard::HostBridge::current().moreApps(); }
