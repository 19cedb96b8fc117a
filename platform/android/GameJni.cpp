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
// The frame goes on screen one of two ways. With the host's GL context current on
// the game's thread (a GLSurfaceView's renderer callbacks), glSurfaceCreated,
// glSurfaceChanged and glDrawFrame draw it with the GPU renderer into the surface
// (GlSurface.h): the picture is the largest 4:3 or 16:9 rectangle of the launch
// surface's shape, the frame has its pixels, and the meadow is round it. Without GL
// (a build without it, or a context the renderer cannot use) those calls refuse with
// a log line and the frame is the director's picture, copied out by uploadFrame
// (FrameUpload.cpp) after surfaceChanged and frame.
#include <jni.h>

#include <atomic>
#include <cmath>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <random>
#include <string>
#include <thread>

#include "GameSession.h"
#include "apps/Viewport.h"
#include "base/Log.h"
#include "event/Events.h"
#include "io/FileUtils.h"
#include "platform/android/AndroidHost.h"
#include "platform/android/FrameUpload.h"
#include "platform/android/GlSurface.h"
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
    // Drawn with the GPU: the surface, the picture's place in it (of the shape chosen
    // for the first surface), and the drawing; it goes before the session does.
    std::unique_ptr<yard::jni::GlSurface> gl;
    bool inViewport = false;  // a GL surface has been sized: touches are read in `viewport`
    Viewport::Shape shape = Viewport::SixteenNine;
    Viewport viewport;
    bool toldNoGl = false;  // glDrawFrame without a GL surface has said so once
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

// Window pixels of the surface → the view pixels of the frame. Uploaded, the frame
// keeps the size the layout was decided for (later surfaces only stretch the
// picture); on the GL surface it is the picture in the viewport, and a touch that
// begins on the border is nobody's (one that wanders out is held at the edge).
std::optional<yard::Vec2> toView(const AndroidGame& game, bool begins, float x, float y) {
    const yard::Size frame = yard::Director::shared().getFrameSize();
    if (game.inViewport) return game.viewport.touchInFrame(begins, x, y, frame);
    return yard::Vec2{x * frame.width / std::max(game.surface.width, 1.0f),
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
    const bool begins = type == yard::InputEvent::TouchBegan;
    if (begins && game->pointer >= 0) {
        yard::logDebug("farm: pointer %d is down; pointer %d ignored", game->pointer, int(pointer));
        return JNI_FALSE;
    }
    if (!begins && pointer != game->pointer) return JNI_FALSE;
    const std::optional<yard::Vec2> view = toView(*game, begins, x, y);
    if (!view) return JNI_FALSE;  // began on the border
    if (begins) game->pointer = pointer;
    game->lastAt = *view;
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

// The layout is decided for the first surface's frame, as the game's launch expects.
void launch(AndroidGame& game, yard::Size frame) {
    yard::Director::shared().setFrameSize(frame);
    game.session->launch();
    game.launched = true;
    if (game.paused) game.session->app().applicationDidEnterBackground();
    yard::logInfo("farm: launched at %d x %d", int(frame.width), int(frame.height));
}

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
    game->inViewport = false;
    if (game->launched) {
        yard::logInfo("farm: surface now %d x %d; the layout stays as launched", int(width), int(height));
        return JNI_TRUE;
    }
    launch(*game, game->surface);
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

// ---- the GL surface: on the game's thread with the host's context current (a
// GLSurfaceView.Renderer's onSurfaceCreated, onSurfaceChanged, onDrawFrame)

// The host's context is new (the first one, or one made after the old one was lost):
// the GPU renderer is made in it. An earlier one's GL objects died with their
// context; they are let go of without a delete, and the pictures go up again as
// they are drawn. False without GL: the host draws with surfaceChanged, frame and
// uploadFrame instead.
JNIEXPORT jboolean JNICALL Java_org_farmyard_app_FarmNative_glSurfaceCreated(JNIEnv*, jclass) {
    AndroidGame* game = gameFor("glSurfaceCreated");
    if (!game) return JNI_FALSE;
    yard::Director& director = yard::Director::shared();
    const bool again = game->gl != nullptr;
    yard::jni::GlSurface::abandon(std::move(game->gl));
    std::string why;
    game->gl = yard::jni::GlSurface::create(director.renderer(), why);
    if (!game->gl) {
        game->inViewport = false;
        yard::logWarning("farm: no drawing on the GL surface (%s); put the frame up with uploadFrame", why.c_str());
        return JNI_FALSE;
    }
    // The GPU draws the frames the renderer records, which it does with damage tracking.
    if (!director.isDamageTracking()) {
        director.setDamageTracking(true);
        yard::logInfo("farm: damage tracking switched on: the GPU draws the recorded frames");
    }
    if (game->inViewport) {
        const Viewport& v = game->viewport;
        game->gl->place(int(game->surface.width), int(game->surface.height), {v.x, v.y, v.width, v.height});
    }
    yard::logInfo("farm: drawing on the GL surface with %s%s", game->gl->description().c_str(),
                  again ? " (a new context: the pictures go up again)" : "");
    return JNI_TRUE;
}

// The GL surface's size in pixels. The picture is the largest rectangle of the shape
// chosen for the first surface (4:3 or 16:9, the nearer) that fits, centred; the
// frame gets its pixels. The first call launches the game for that frame.
JNIEXPORT jboolean JNICALL Java_org_farmyard_app_FarmNative_glSurfaceChanged(JNIEnv*, jclass, jint width, jint height) {
    AndroidGame* game = gameFor("glSurfaceChanged");
    if (!game) return JNI_FALSE;
    if (!game->gl) {
        yard::logError(
            "farm: glSurfaceChanged without a GL surface (glSurfaceCreated first; without GL use "
            "surfaceChanged); ignored");
        return JNI_FALSE;
    }
    if (width <= 0 || height <= 0) {
        yard::logWarning("farm: glSurfaceChanged to %d x %d; ignored", int(width), int(height));
        return JNI_FALSE;
    }
    game->surface = {float(width), float(height)};
    if (!game->launched) game->shape = Viewport::nearestShape(width, height);
    const Viewport v = Viewport::fit(width, height, game->shape);
    game->viewport = v;
    game->inViewport = true;
    game->gl->place(width, height, {v.x, v.y, v.width, v.height});
    const yard::Size frame{float(v.width), float(v.height)};
    if (!game->launched) {
        launch(*game, frame);
    } else {
        yard::Director::shared().setFrameSize(frame);
    }
    yard::logInfo("farm: GL surface %d x %d, the picture %d x %d at (%d, %d)", int(width), int(height), v.width,
                  v.height, v.x, v.y);
    return JNI_TRUE;
}

// One frame of `dt` seconds drawn on the GL surface: a step (none before the first
// surface or while paused: then the picture as it stands), its recorded frame
// replayed into framebuffer 0 in the picture, the border cleared. The host's buffer
// is new every frame, so every call draws all of it. Whether the game's frame was
// drawn (false before launch: the surface is all meadow).
JNIEXPORT jboolean JNICALL Java_org_farmyard_app_FarmNative_glDrawFrame(JNIEnv*, jclass, jdouble dt) {
    AndroidGame* game = gameFor("glDrawFrame");
    if (!game) return JNI_FALSE;
    if (!game->gl) {
        if (!game->toldNoGl)
            yard::logError(
                "farm: glDrawFrame without a GL surface (glSurfaceCreated first; without GL use frame "
                "and uploadFrame); ignored");
        game->toldNoGl = true;
        return JNI_FALSE;
    }
    if (!(dt >= 0)) dt = 0;  // NaN or backwards
    yard::Director& director = yard::Director::shared();
    game->gl->beginFrame();
    if (game->launched && !game->paused) director.step(std::min(double(dt), kLongestFrame));
    // Paused, or a step that drew nothing (the game's background): the picture again.
    if (game->launched && !game->gl->frameDrawn()) director.drawFrame();
    const bool drawn = game->gl->endFrame();
    // The damage is for uploading; the GPU draws every frame whole.
    director.takeFrameDamage();
    yard::jni::dropFrameDamage();
    return drawn ? JNI_TRUE : JNI_FALSE;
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
