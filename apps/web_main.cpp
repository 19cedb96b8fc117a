// farm in the browser: the game as a WebAssembly module driven by the page
// (web/farm.js). The page fetches the pack into /pack and the saved store into /data
// before main runs; main launches the game and hands the frame loop to the browser.
// Input comes from emscripten's html5 events as the one touch the game follows (a
// second finger is ignored, as on the phone); Escape and the page's history back are
// the Back key; a hidden page is the game in the background. The frame is drawn at
// the device's pixels (devicePixelRatio × the viewport's CSS size), as the desktop
// player draws it at the window's output pixels; a lost WebGL context stops the
// drawing (the game plays on) until the browser gives it back.
#include <GLES3/gl3.h>
#include <emscripten.h>
#include <emscripten/html5.h>
#include <pthread.h>

#include <algorithm>
#include <cstdio>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "GameApp.h"
#include "Mp3Length.h"
#include "Options.h"
#include "Session.h"
#include "StateDump.h"
#include "Viewport.h"
#include "base/Log.h"
#include "event/Events.h"
#include "io/FileUtils.h"
#include "io/KeyValueStore.h"
#include "platform/web/WebAudio.h"
#include "platform/web/WebHost.h"
#include "render/DecodePool.h"
#include "render/Renderer.h"
#include "render/Surface.h"
#include "render/Texture.h"
#include "render/gl/GlRenderer.h"
#include "scene/Director.h"

// ---- the page's side (web/farm.js)

// The canvas is the viewport: its drawing buffer the frame's pixels, placed by the
// page over the viewport's CSS rectangle, the meadow of the page behind it as the
// border. The GPU renderer draws into its WebGL 2 context; where a page can have no
// WebGL 2, the software renderer's frame goes into its 2D context instead.
EM_JS(void, farm_page_place, (int vx, int vy, int vw, int vh), {
    if (Module.farmPage) Module.farmPage.place(vx, vy, vw, vh);
});
EM_JS(void, farm_page_put_frame, (const unsigned char* pixels, int w, int h), {
    if (Module.farmPage) Module.farmPage.putFrame(HEAPU8.subarray(pixels, pixels + w * h * 4), w, h);
});
// The page's size in CSS pixels (the canvas itself covers only the viewport), and
// the device's pixels a CSS pixel.
EM_JS(int, farm_page_width, (), { return Math.max(1, window.innerWidth | 0); });
EM_JS(int, farm_page_height, (), { return Math.max(1, window.innerHeight | 0); });
EM_JS(double, farm_page_pixel_ratio, (), {
    const r = window.devicePixelRatio;
    return r > 0 && r < 8 ? r : 1;
});
// The pack's pictures the page fetched: 2 with their @2x twins, 1 without.
EM_JS(int, farm_page_pack_scale, (), { return Module.farmPackScale == 2 ? 2 : 1; });
// A point of the start on the page's timeline (performance.mark "farm:NAME").
EM_JS(void, farm_page_mark, (const char* name), { performance.mark('farm:' + UTF8ToString(name)); });
// A line the page's tests look for (console.info: not a warning).
EM_JS(void, farm_page_note, (const char* text), { console.info(UTF8ToString(text)); });
EM_JS(void, farm_page_first_frame, (), {
    if (Module.farmPage) Module.farmPage.firstFrame();
});
// A page opened for a test steps the game itself (farm_step) from the first frame.
EM_JS(int, farm_page_manual, (), { return Module.farmManual ? 1 : 0; });
EM_JS(void, farm_page_save_store, (const char* path), {
    if (Module.farmPage) Module.farmPage.saveStore(UTF8ToString(path));
});

namespace {

constexpr double kFrameSeconds = 1.0 / 60;
constexpr int kMaxCatchUpFrames = 4;  // after a stall (a hidden tab), drop time rather than race
const char* const kPackDir = "/pack";
const char* const kWritableDir = "/data";

struct WebPlayer {
    std::unique_ptr<Session> session;
    Viewport::Shape shape = Viewport::FourThree;
    Viewport viewport;
    // The one touch the game follows: a finger's identifier, or the mouse (-1).
    std::optional<long> pointer;
    bool backDown = false, background = false, manual = false, firstFrame = true;
    double last = 0, owed = kFrameSeconds;
    long long frames = 0;
    std::map<std::string, yard::KeyValueStore::Value> saved;  // the store as last handed to the page
    // The canvas's WebGL 2 context and the renderer drawing into it; none when the
    // page has no WebGL 2 (the software frame is put into the canvas then).
    EMSCRIPTEN_WEBGL_CONTEXT_HANDLE gl = 0;
    std::unique_ptr<yard::GlRenderer> renderer;
    int bufferW = 0, bufferH = 0;
    bool drawFrame = true;     // false while stepping frames that are not shown
    bool contextLost = false;  // the browser took the WebGL context: nothing is drawn
    bool packHasTwins = false;
};

WebPlayer* player = nullptr;

// The frame is drawn at the viewport's device pixels. A pack fetched without its @2x
// twins has none to give, so the cache is told the frame wants none.
void sizeFrame(yard::Size pixels) {
    yard::Director& d = yard::Director::shared();
    if (!(d.getFrameSize() == pixels)) d.setFrameSize(pixels);
    yard::TextureCache& cache = yard::TextureCache::shared();
    if (!player->packHasTwins && cache.contentScale() > 1) cache.setContentScale(1);
}

// The viewport in CSS pixels for the page's size now, the frame at its device pixels
// (before a step: the frame drawn is the one shown).
void placeViewport() {
    player->viewport = Viewport::fit(farm_page_width(), farm_page_height(), player->shape);
    const float ratio = float(farm_page_pixel_ratio());
    sizeFrame(player->viewport.pixelSize(ratio, ratio));
}

// The canvas's drawing buffer at the frame's pixels, the canvas over the viewport.
void fitCanvas(int w, int h) {
    if (w != player->bufferW || h != player->bufferH) {
        emscripten_set_canvas_element_size("#canvas", w, h);
        player->bufferW = w, player->bufferH = h;
    }
    const Viewport& v = player->viewport;
    farm_page_place(v.x, v.y, v.width, v.height);
}

// The GPU renderer on the current context; none (logged) when its shaders fail.
std::unique_ptr<yard::GlRenderer> makeRenderer() {
    auto renderer = std::make_unique<yard::GlRenderer>();
    if (renderer->ok()) return renderer;
    yard::logWarning("the WebGL 2 renderer cannot start (%s); drawing with the software renderer",
                     renderer->error().c_str());
    return nullptr;
}

// The browser may take the context back (a GPU reset, too many pages): the game
// plays on undrawn, and the GL names of the renderer die with the context (deleting
// them while it is lost does nothing). A restored context is a new one: a fresh
// renderer uploads every picture again as it is drawn, and the next frame is whole.
EM_BOOL onContextLost(int, const void*, void*) {
    if (player->contextLost) return EM_TRUE;
    player->contextLost = true;
    player->renderer.reset();
    farm_page_note("the WebGL context was lost; the game plays on undrawn until it comes back");
    return EM_TRUE;  // preventDefault: the browser may restore it
}

EM_BOOL onContextRestored(int, const void*, void*) {
    if (!player->contextLost) return EM_TRUE;
    emscripten_webgl_make_context_current(player->gl);
    while (glGetError() != GL_NO_ERROR) {}
    player->renderer = makeRenderer();
    player->contextLost = false;
    player->bufferW = player->bufferH = 0;  // set again with the next frame
    // Without a renderer the frame goes into the canvas's 2D context, which a canvas
    // with a WebGL context cannot have: nothing is drawn then, and it says so once.
    farm_page_note(player->renderer ? "the WebGL context is back; drawing again"
                                    : "the WebGL context is back but the renderer cannot start; not drawing");
    if (!player->renderer) player->contextLost = true;
    return EM_TRUE;
}

// A WebGL 2 context on the canvas and the GPU renderer replaying every recorded
// frame into it; false (logged) when the page cannot have one.
bool startWebGl() {
    EmscriptenWebGLContextAttributes a;
    emscripten_webgl_init_context_attributes(&a);
    a.majorVersion = 2;
    a.minorVersion = 0;
    a.alpha = EM_FALSE;  // the frame is opaque; the page's meadow is outside the canvas
    a.premultipliedAlpha = EM_TRUE;
    a.depth = EM_FALSE;
    a.stencil = EM_FALSE;
    a.antialias = EM_FALSE;
    a.preserveDrawingBuffer = EM_TRUE;  // frames are drawn while stepping, not only in the browser's frame
    const EMSCRIPTEN_WEBGL_CONTEXT_HANDLE gl = emscripten_webgl_create_context("#canvas", &a);
    if (gl <= 0) {
        yard::logWarning("no WebGL 2 in this browser (error %d); drawing with the software renderer", int(gl));
        return false;
    }
    emscripten_webgl_make_context_current(gl);
    auto renderer = makeRenderer();
    if (!renderer) {
        emscripten_webgl_destroy_context(gl);
        return false;
    }
    player->gl = gl;
    player->renderer = std::move(renderer);
    yard::Director& d = yard::Director::shared();
    // The GPU renderer replays the recorded frame, which only a tracked frame has.
    d.setDamageTracking(true);
    // Nothing in the page reads the software frame while WebGL draws it (only the
    // putImageData fallback does): it is recorded, not drawn twice.
    d.renderer().setFrameReplay(false);
    // Render targets are drawn into their framebuffers too, not uploaded when they change.
    d.renderer().onTargetPass = [](const yard::TargetPass& pass) {
        if (player->renderer && !player->contextLost) player->renderer->drawPass(pass);
    };
    d.renderer().onFrameRecorded = [](const yard::Surface& frame, yard::Color4B background,
                                      const yard::RecordedFrame& draws) {
        if (!player->drawFrame || !player->renderer) return;
        fitCanvas(frame.width(), frame.height());
        glBindFramebuffer(GL_FRAMEBUFFER, 0);
        player->renderer->drawFrame(frame, background, draws);
    };
    const char* version = reinterpret_cast<const char*>(glGetString(GL_VERSION));
    const char* renderer_ = reinterpret_cast<const char*>(glGetString(GL_RENDERER));
    yard::logInfo("drawing with WebGL 2: %s, %s", version ? version : "?", renderer_ ? renderer_ : "?");
    emscripten_set_webglcontextlost_callback("#canvas", nullptr, EM_FALSE, onContextLost);
    emscripten_set_webglcontextrestored_callback("#canvas", nullptr, EM_FALSE, onContextRestored);
    return true;
}

// As the desktop player: a touch that begins on the border goes nowhere; one that
// began inside and wanders out is held at the viewport's edge.
bool touch(yard::InputEvent::Type type, float x, float y) {
    yard::Director& d = yard::Director::shared();
    const std::optional<yard::Vec2> view = player->viewport.touchInFrame(type == yard::InputEvent::TouchBegan, x, y,
                                                                         d.getFrameSize());
    if (!view) return false;
    yard::InputEvent e;
    e.type = type;
    e.view = *view;
    d.queueInput(e);
    return true;
}

EM_BOOL onTouch(int type, const EmscriptenTouchEvent* e, void*) {
    for (int i = 0; i < e->numTouches; ++i) {
        const EmscriptenTouchPoint& t = e->touches[i];
        if (!t.isChanged) continue;
        const float x = float(t.clientX), y = float(t.clientY);  // page coordinates, as the viewport
        if (type == EMSCRIPTEN_EVENT_TOUCHSTART) {
            if (player->pointer) continue;  // a second finger
            if (touch(yard::InputEvent::TouchBegan, x, y)) player->pointer = t.identifier;
        } else if (player->pointer && *player->pointer == t.identifier) {
            if (type == EMSCRIPTEN_EVENT_TOUCHMOVE) {
                touch(yard::InputEvent::TouchMoved, x, y);
            } else {
                player->pointer.reset();
                touch(
                    type == EMSCRIPTEN_EVENT_TOUCHEND ? yard::InputEvent::TouchEnded : yard::InputEvent::TouchCancelled,
                    x, y);
            }
        }
    }
    return EM_TRUE;  // no mouse events made up from the touch
}

EM_BOOL onMouse(int type, const EmscriptenMouseEvent* e, void*) {
    if (e->button != 0) return EM_FALSE;
    const float x = float(e->clientX), y = float(e->clientY);
    if (type == EMSCRIPTEN_EVENT_MOUSEDOWN) {
        if (!player->pointer && touch(yard::InputEvent::TouchBegan, x, y)) player->pointer = -1;
    } else if (player->pointer && *player->pointer == -1) {
        if (type == EMSCRIPTEN_EVENT_MOUSEMOVE) {
            touch(yard::InputEvent::TouchMoved, x, y);
        } else {
            player->pointer.reset();
            touch(yard::InputEvent::TouchEnded, x, y);
        }
    }
    return EM_TRUE;
}

void backKey(bool pressed) {
    if (pressed == player->backDown) return;  // key repeat
    player->backDown = pressed;
    yard::InputEvent e;
    e.type = pressed ? yard::InputEvent::KeyPressed : yard::InputEvent::KeyReleased;
    e.keyCode = yard::kKeyBack;
    yard::Director::shared().queueInput(e);
}

EM_BOOL onKey(int type, const EmscriptenKeyboardEvent* e, void*) {
    if (std::string(e->key) != "Escape") return EM_FALSE;
    backKey(type == EMSCRIPTEN_EVENT_KEYDOWN);
    return EM_TRUE;
}

void setBackground(bool hidden) {
    if (hidden == player->background) return;
    player->background = hidden;
    if (hidden) {
        player->session->app().applicationDidEnterBackground();
    } else {
        player->session->app().applicationWillEnterForeground();
        player->last = emscripten_get_now() / 1000.0;  // the hidden time is not played
    }
}

EM_BOOL onVisibility(int, const EmscriptenVisibilityChangeEvent* e, void*) {
    setBackground(e->hidden);
    return EM_FALSE;
}

// The store lives in a file of /data; the page keeps a copy in the browser's storage
// whenever a flush has changed it, and puts it back before the next launch.
void keepStore() {
    yard::KeyValueStore& store = yard::KeyValueStore::shared();
    if (store.flushed() == player->saved) return;
    player->saved = store.flushed();
    farm_page_save_store(store.path().c_str());
}

void present() {
    yard::Director& d = yard::Director::shared();
    d.takeFrameDamage();  // the whole frame goes up each time
    yard::Surface& frame = d.frame();
    // With WebGL 2 the frame is in the canvas already (drawn as it was recorded).
    if (player->contextLost) return;
    fitCanvas(frame.width(), frame.height());
    if (!player->gl) farm_page_put_frame(frame.image().pixels.data(), frame.width(), frame.height());
    if (player->firstFrame) {
        player->firstFrame = false;
        farm_page_first_frame();
    }
}

// Only the last of the frames stepped at once is drawn (catching up, or a test's steps).
void stepFrame(bool shown = true) {
    player->drawFrame = shown;
    yard::Director::shared().step(kFrameSeconds);
    ++player->frames;
    keepStore();
}

void loop() {
    const double now = emscripten_get_now() / 1000.0;
    player->owed += now - player->last;
    player->last = now;
    if (player->manual || player->background) {
        player->owed = 0;
        return;
    }
    player->owed = std::min(player->owed, kMaxCatchUpFrames * kFrameSeconds);
    bool stepped = false;
    if (player->owed >= kFrameSeconds) placeViewport();
    // Whole frames of 1/60 s, as the runner plays them.
    while (player->owed >= kFrameSeconds) {
        player->owed -= kFrameSeconds;
        stepFrame(player->owed < kFrameSeconds);
        stepped = true;
    }
    if (stepped) present();
}

}  // namespace

// ---- calls for the page and its tests
extern "C" {

// The decode pool names its worker threads; the page starts none, and emscripten's C
// library without threads has no such call.
int pthread_setname_np(pthread_t, const char*) { return 0; }

EMSCRIPTEN_KEEPALIVE void farm_back() {
    backKey(true);
    backKey(false);
}

EMSCRIPTEN_KEEPALIVE void farm_set_background(int hidden) { setBackground(hidden != 0); }

// The runner's state dump, as JSON (the string lives until the next call).
EMSCRIPTEN_KEEPALIVE const char* farm_state() {
    static std::string dump;
    dump = dumpState();
    return dump.c_str();
}

// Manual stepping for tests: the browser's clock stops driving the game, farm_step
// runs whole frames of 1/60 s and draws the last.
EMSCRIPTEN_KEEPALIVE void farm_set_manual(int on) { player->manual = on != 0; }
EMSCRIPTEN_KEEPALIVE void farm_step(int frames) {
    placeViewport();
    for (int i = 0; i < frames; ++i) stepFrame(i + 1 == frames);
    present();
}
EMSCRIPTEN_KEEPALIVE double farm_frames() { return double(player->frames); }

// The page's size or its pixel ratio changed: the frame is sized for it now (the
// next frame drawn has it), whether or not the game is stepping.
EMSCRIPTEN_KEEPALIVE void farm_relayout() { placeViewport(); }

// The viewport in CSS pixels and the frame's size in device pixels:
// "x y width height frameW frameH".
EMSCRIPTEN_KEEPALIVE const char* farm_viewport() {
    static char text[128];
    const Viewport& v = player->viewport;
    const yard::Size frame = yard::Director::shared().getFrameSize();
    std::snprintf(text, sizeof text, "%d %d %d %d %d %d", v.x, v.y, v.width, v.height, int(frame.width),
                  int(frame.height));
    return text;
}

}  // extern "C"

int main(int argc, char** argv) {
    // Threads are not built into the page: every picture decodes where it is needed.
    yard::DecodePool::shared().setWorkerLimit(0);

    std::string error;
    std::optional<Options> options = parseOptions(argc, argv, error);
    if (!options) {
        yard::logWarning("page arguments refused (%s); starting normally", error.c_str());
        options = Options{};
    }
    options->assets = kPackDir;
    options->writable = kWritableDir;

    player = new WebPlayer;
    player->packHasTwins = farm_page_pack_scale() == 2;
    // As the desktop player: the game's window is the viewport, its shape chosen now,
    // at the device's pixels.
    const int cssW = farm_page_width(), cssH = farm_page_height();
    const Viewport first = Viewport::fit(cssW, cssH);
    player->shape = first.shape;
    player->viewport = first;
    const float ratio = float(farm_page_pixel_ratio());
    options->window = first.pixelSize(ratio, ratio);
    yard::logInfo("page %d x %d at %.3g pixels a CSS pixel: the game's window is %d x %d CSS, %d x %d pixels", cssW,
                  cssH, double(ratio), first.width, first.height, int(options->window.width),
                  int(options->window.height));

    auto audio = std::make_unique<yard::WebAudio>();
    auto clock = [] {
        yard::Director* d = yard::Director::instanceOrNull();
        return d ? d->getTime() : 0.0;
    };
    audio->setClock(clock);
    audio->setLengthLookup(soundLength);
    audio->setResolver([](const std::string& file) { return yard::FileUtils::shared().fullPath(file); });
    auto host = std::make_unique<yard::WebHost>();
    host->setClock(clock);

    player->session = std::make_unique<Session>(*options, std::move(audio), std::move(host));
    player->saved = yard::KeyValueStore::shared().flushed();
    farm_page_mark("main");
    player->session->launch();
    sizeFrame(options->window);  // the launch sets the frame's scale again
    farm_page_mark("game");
    startWebGl();
    farm_page_mark("webgl");

    emscripten_set_touchstart_callback("#canvas", nullptr, EM_TRUE, onTouch);
    emscripten_set_touchmove_callback("#canvas", nullptr, EM_TRUE, onTouch);
    emscripten_set_touchend_callback("#canvas", nullptr, EM_TRUE, onTouch);
    emscripten_set_touchcancel_callback("#canvas", nullptr, EM_TRUE, onTouch);
    emscripten_set_mousedown_callback("#canvas", nullptr, EM_TRUE, onMouse);
    emscripten_set_mousemove_callback(EMSCRIPTEN_EVENT_TARGET_WINDOW, nullptr, EM_TRUE, onMouse);
    emscripten_set_mouseup_callback(EMSCRIPTEN_EVENT_TARGET_WINDOW, nullptr, EM_TRUE, onMouse);
    emscripten_set_keydown_callback(EMSCRIPTEN_EVENT_TARGET_WINDOW, nullptr, EM_TRUE, onKey);
    emscripten_set_keyup_callback(EMSCRIPTEN_EVENT_TARGET_WINDOW, nullptr, EM_TRUE, onKey);
    emscripten_set_visibilitychange_callback(nullptr, EM_TRUE, onVisibility);

    player->manual = farm_page_manual() != 0;
    player->last = emscripten_get_now() / 1000.0;
    emscripten_set_main_loop(loop, 0, EM_FALSE);
    return 0;
}
