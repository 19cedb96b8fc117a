// The game's entry points for the phone's activity: the static native methods of
// org.farmyard.app.FarmNative, called (through FarmDriver) in the order an activity
// makes them: create, surfaceChanged (the first one launches the game), frame, the
// touches and the Back key, pause and resume, destroy.
//
// Every call but create must come from the thread that created the game (the
// activity's game thread, on a phone the GL thread); a call from any other thread is
// refused with a log line. Calls before create, after destroy, and a second create
// are errors in the log and change nothing. Nothing here throws into Java.
//
// Drawing the frame on the activity's GL surface comes with the GPU renderer; until
// then the frame is the director's picture, copied out by uploadFrame
// (FrameUpload.cpp).
#include <jni.h>

#include <atomic>
#include <cmath>
#include <functional>
#include <memory>
#include <mutex>
#include <random>
#include <string>
#include <thread>

#include "GameSession.h"
#include "base/Log.h"
#include "event/Events.h"
#include "io/FileUtils.h"
#include "platform/android/AndroidHost.h"
#include "platform/android/FrameUpload.h"
#include "platform/android/JavaAssets.h"
#include "platform/android/JavaAudio.h"
#include "scene/Director.h"
#include "scene/Layer.h"

#if defined(__ANDROID__)
#include <android/log.h>
#endif

namespace {

// The folder name the pack's paths start with; the files come from the Java reader.
constexpr const char* kPackRoot = "/android_asset";
// A frame clock that stalled (a debugger, a slow device) still moves the game by
// at most this much in one frame.
constexpr double kLongestFrame = 0.25;

struct AndroidGame {
    std::unique_ptr<GameSession> session;
    yard::Size surface{0, 0};  // the surface as it is now
    float density = 1;
    bool launched = false, paused = false;
    int pointer = -1;   // the finger the game follows; -1 none
    yard::Vec2 lastAt;  // where that finger was last, in view pixels
};

std::mutex gLifecycle;  // create and destroy
std::atomic<std::thread::id> gOwner{};
std::unique_ptr<AndroidGame> gGame;

size_t threadNumber() { return std::hash<std::thread::id>{}(std::this_thread::get_id()); }

// The game, when this thread may use it; else null after one log line saying why.
AndroidGame* gameFor(const char* call) {
    const std::thread::id owner = gOwner.load();
    if (owner == std::thread::id()) {
        yard::logError("farm: %s without a game (call create first; destroy ends it); ignored", call);
        return nullptr;
    }
    if (owner != std::this_thread::get_id()) {
        yard::logError("farm: %s from thread %zx, not the thread that created the game; refused", call, threadNumber());
        return nullptr;
    }
    return gGame.get();
}

// Window pixels of the surface → the view pixels of the frame size the layout was
// decided for (later surfaces only stretch the picture, as on the desktop).
yard::Vec2 toView(const AndroidGame& game, float x, float y) {
    const yard::Size frame = yard::Director::shared().getFrameSize();
    return {x * frame.width / std::max(game.surface.width, 1.0f),
            y * frame.height / std::max(game.surface.height, 1.0f)};
}

void queueTouch(yard::InputEvent::Type type, yard::Vec2 view) {
    yard::InputEvent e;
    e.type = type;
    e.view = view;
    yard::Director::shared().queueInput(e);
}

// One finger at a time: a touch of another pointer while one is down is not the game's.
jboolean touch(const char* call, yard::InputEvent::Type type, jint pointer, jfloat x, jfloat y) {
    AndroidGame* game = gameFor(call);
    if (!game || !game->launched || game->paused) return JNI_FALSE;
    if (!std::isfinite(x) || !std::isfinite(y)) {
        yard::logWarning("farm: %s at a position that is not a number; ignored", call);
        return JNI_FALSE;
    }
    if (type == yard::InputEvent::TouchBegan) {
        if (game->pointer >= 0) {
            yard::logDebug("farm: pointer %d is down; pointer %d ignored", game->pointer, int(pointer));
            return JNI_FALSE;
        }
        game->pointer = pointer;
    } else if (pointer != game->pointer) {
        return JNI_FALSE;
    }
    game->lastAt = toView(*game, x, y);
    queueTouch(type, game->lastAt);
    if (type == yard::InputEvent::TouchEnded || type == yard::InputEvent::TouchCancelled) game->pointer = -1;
    return JNI_TRUE;
}

std::string text(JNIEnv* env, jstring s) {
    if (!s) return "";
    const char* chars = env->GetStringUTFChars(s, nullptr);
    if (!chars) return "";
    std::string copy(chars);
    env->ReleaseStringUTFChars(s, chars);
    return copy;
}

#if defined(__ANDROID__)
void logToLogcat(yard::LogLevel level, const std::string& line) {
    const int priority = level == yard::LogLevel::Debug     ? ANDROID_LOG_DEBUG
                         : level == yard::LogLevel::Info    ? ANDROID_LOG_INFO
                         : level == yard::LogLevel::Warning ? ANDROID_LOG_WARN
                                                            : ANDROID_LOG_ERROR;
    __android_log_write(priority, "farm", line.c_str());
}
#endif

}  // namespace

extern "C" {

JNIEXPORT jboolean JNICALL Java_org_farmyard_app_FarmNative_create(JNIEnv* env, jclass, jint width, jint height,
                                                                   jfloat density, jstring writableDir,
                                                                   jobject assetReader, jobject soundHost) {
    std::lock_guard lock(gLifecycle);
    if (gOwner.load() != std::thread::id()) {
        yard::logError("farm: create called while the game exists (create twice?); ignored");
        return JNI_FALSE;
    }
#if defined(__ANDROID__)
    yard::setLogSink(logToLogcat);
#endif
    const std::string writable = text(env, writableDir);
    if (width <= 0 || height <= 0 || writable.empty()) {
        yard::logError("farm: create needs a window size (got %d x %d) and a writable folder (got '%s')", int(width),
                       int(height), writable.c_str());
        return JNI_FALSE;
    }
    std::shared_ptr<yard::jni::JavaAssets> assets = yard::jni::JavaAssets::create(env, assetReader);
    if (!assets) {
        yard::logError("farm: create needs an AssetReader for the pack; no game");
        return JNI_FALSE;
    }
    std::unique_ptr<yard::jni::JavaAudio> audio = yard::jni::JavaAudio::create(env, soundHost);
    if (!audio) yard::logWarning("farm: no usable SoundHost; the game runs silent");

    auto game = std::make_unique<AndroidGame>();
    game->density = std::isfinite(density) && density > 0 ? density : 1.0f;
    LaunchSettings settings;
    settings.assetRoot = kPackRoot;
    settings.assetSource = std::move(assets);
    settings.writableDir = writable;
    settings.seed = (uint64_t(std::random_device{}()) << 32) ^ std::random_device{}();
    settings.window = {float(width), float(height)};
    game->session = std::make_unique<GameSession>(settings, std::move(audio), std::make_unique<yard::AndroidHost>());
    gGame = std::move(game);
    gOwner.store(std::this_thread::get_id());
    yard::logInfo("farm: created for a %d x %d window at density %.2f; writable folder %s", int(width), int(height),
                  double(gGame->density), yard::FileUtils::shared().writableDir().c_str());
    return JNI_TRUE;
}

JNIEXPORT jboolean JNICALL Java_org_farmyard_app_FarmNative_surfaceChanged(JNIEnv*, jclass, jint width, jint height) {
    AndroidGame* game = gameFor("surfaceChanged");
    if (!game) return JNI_FALSE;
    if (width <= 0 || height <= 0) {
        yard::logWarning("farm: surfaceChanged to %d x %d; ignored", int(width), int(height));
        return JNI_FALSE;
    }
    game->surface = {float(width), float(height)};
    if (game->launched) {
        yard::logInfo("farm: surface now %d x %d; the layout stays as launched", int(width), int(height));
        return JNI_TRUE;
    }
    // The layout is decided for the first surface, as the game's launch expects.
    yard::Director::shared().setFrameSize(game->surface);
    game->session->launch();
    game->launched = true;
    if (game->paused) game->session->app().applicationDidEnterBackground();
    yard::logInfo("farm: launched at %d x %d", int(width), int(height));
    return JNI_TRUE;
}

// One frame of `dt` seconds of the host's frame clock; whether anything was redrawn.
JNIEXPORT jboolean JNICALL Java_org_farmyard_app_FarmNative_frame(JNIEnv*, jclass, jdouble dt) {
    AndroidGame* game = gameFor("frame");
    if (!game || !game->launched || game->paused) return JNI_FALSE;
    if (!(dt >= 0)) dt = 0;  // NaN or backwards
    yard::Director& director = yard::Director::shared();
    director.step(std::min(double(dt), kLongestFrame));
    std::vector<yard::PixelRect> damage = director.takeFrameDamage();
    const bool redrawn = !damage.empty();
    yard::jni::keepFrameDamage(std::move(damage));
    return redrawn ? JNI_TRUE : JNI_FALSE;
}

JNIEXPORT jboolean JNICALL Java_org_farmyard_app_FarmNative_touchBegan(JNIEnv*, jclass, jint pointer, jfloat x,
                                                                       jfloat y) {
    return touch("touchBegan", yard::InputEvent::TouchBegan, pointer, x, y);
}
JNIEXPORT jboolean JNICALL Java_org_farmyard_app_FarmNative_touchMoved(JNIEnv*, jclass, jint pointer, jfloat x,
                                                                       jfloat y) {
    return touch("touchMoved", yard::InputEvent::TouchMoved, pointer, x, y);
}
JNIEXPORT jboolean JNICALL Java_org_farmyard_app_FarmNative_touchEnded(JNIEnv*, jclass, jint pointer, jfloat x,
                                                                       jfloat y) {
    return touch("touchEnded", yard::InputEvent::TouchEnded, pointer, x, y);
}
JNIEXPORT jboolean JNICALL Java_org_farmyard_app_FarmNative_touchCancelled(JNIEnv*, jclass, jint pointer, jfloat x,
                                                                           jfloat y) {
    return touch("touchCancelled", yard::InputEvent::TouchCancelled, pointer, x, y);
}

// The Back key, pressed and released. The game always takes it (in the main menu it
// asks the host for the exit dialog; ending the app is the activity's).
JNIEXPORT jboolean JNICALL Java_org_farmyard_app_FarmNative_backKey(JNIEnv*, jclass) {
    AndroidGame* game = gameFor("backKey");
    if (!game || !game->launched || game->paused) return JNI_FALSE;
    yard::InputEvent e;
    e.keyCode = yard::kKeyBack;
    e.type = yard::InputEvent::KeyPressed;
    yard::Director::shared().queueInput(e);
    e.type = yard::InputEvent::KeyReleased;
    yard::Director::shared().queueInput(e);
    return JNI_TRUE;
}

// The game's background: the frame loop stops, music and effects pause. A finger
// still down is cancelled (the activity may never send its end).
JNIEXPORT jboolean JNICALL Java_org_farmyard_app_FarmNative_pause(JNIEnv*, jclass) {
    AndroidGame* game = gameFor("pause");
    if (!game) return JNI_FALSE;
    if (game->paused) return JNI_TRUE;
    game->paused = true;
    if (!game->launched) return JNI_TRUE;
    if (game->pointer >= 0) {
        queueTouch(yard::InputEvent::TouchCancelled, game->lastAt);
        game->pointer = -1;
    }
    game->session->app().applicationDidEnterBackground();
    return JNI_TRUE;
}

JNIEXPORT jboolean JNICALL Java_org_farmyard_app_FarmNative_resume(JNIEnv*, jclass) {
    AndroidGame* game = gameFor("resume");
    if (!game) return JNI_FALSE;
    if (!game->paused) return JNI_TRUE;
    game->paused = false;
    if (game->launched) game->session->app().applicationWillEnterForeground();
    return JNI_TRUE;
}

// Scenes first (their sounds stop through the host), then the backends and the
// reader; afterwards create may start a new game.
JNIEXPORT jboolean JNICALL Java_org_farmyard_app_FarmNative_destroy(JNIEnv*, jclass) {
    std::lock_guard lock(gLifecycle);
    if (!gameFor("destroy")) return JNI_FALSE;
    gGame.reset();
    yard::jni::dropFrameDamage();
    gOwner.store(std::thread::id());
    yard::logInfo("farm: destroyed");
    return JNI_TRUE;
}

// The class name of the running scene ("MainScreen"), null without one: for the
// activity's own log and for tests.
JNIEXPORT jstring JNICALL Java_org_farmyard_app_FarmNative_runningScene(JNIEnv* env, jclass) {
    AndroidGame* game = gameFor("runningScene");
    yard::Scene* scene = game && game->launched ? yard::Director::shared().getRunningScene() : nullptr;
    // The game's scene is the layer its scene wraps.
    if (!scene || scene->getChildren().empty()) return nullptr;
    jstring name = env->NewStringUTF(scene->getChildren()[0]->className().c_str());
    if (!name) env->ExceptionClear();
    return name;
}

// Frames the game has stepped since it was launched.
JNIEXPORT jlong JNICALL Java_org_farmyard_app_FarmNative_frameCount(JNIEnv*, jclass) {
    AndroidGame* game = gameFor("frameCount");
    return game && game->launched ? jlong(yard::Director::shared().getFrameCount()) : 0;
}

}  // extern "C"
