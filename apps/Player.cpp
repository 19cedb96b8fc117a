#include "Player.h"

#include <SDL.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "GameApp.h"
#include "Globals.h"
#include "MixerAudio.h"
#include "Options.h"
#include "PlayerWindow.h"
#include "ScriptRecorder.h"
#include "Session.h"
#include "Viewport.h"
#include "audio/Audio.h"
#include "audio/RecordingAudio.h"
#include "base/Log.h"
#include "event/Events.h"
#include "io/FileUtils.h"
#include "kit/LeaveQuestion.h"
#include "platform/desktop/DesktopHost.h"
#include "render/Renderer.h"
#include "render/gl/GlWindow.h"
#include "scene/Director.h"
#include "text/Font.h"

namespace {

constexpr double kFrameSeconds = 1.0 / 60;
constexpr int kMaxCatchUpFrames = 4;         // after a stall, drop time rather than race
constexpr double kGrownUpHoldSeconds = 3.0;  // locked mode: Escape held this long asks to leave
constexpr double kToastSeconds = 3.5;
const char* const kToastFont = "Robaga Rounded Bold.ttf";
const char* const kTitle = "Farmyard";
const char* const kWmClass = "farmyard";  // the desktop entry's StartupWMClass

struct SdlVideo {
    SDL_Window* window = nullptr;
    SDL_Renderer* renderer = nullptr;
    SDL_Texture* texture = nullptr;
    SDL_Texture* toast = nullptr;  // the host's note, drawn over the picture
    int textureW = 0, textureH = 0;
    // Drawing with GL: the window's context and its presenter (no SDL renderer then).
    SDL_GLContext context = nullptr;
    std::unique_ptr<yard::GlWindow> gl;
    ~SdlVideo() { close(); }
    void close() {
        if (context) {
            if (yard::Director* d = yard::Director::instanceOrNull()) d->renderer().onFrameRecorded = nullptr;
            gl.reset();
            SDL_GL_DeleteContext(context);
            context = nullptr;
        }
        if (toast) SDL_DestroyTexture(toast);
        if (texture) SDL_DestroyTexture(texture);
        if (renderer) SDL_DestroyRenderer(renderer);
        if (window) SDL_DestroyWindow(window);
        toast = nullptr, texture = nullptr, renderer = nullptr, window = nullptr;
    }
    // The window's drawable in pixels (more than its size on a high-density screen).
    void drawableSize(int& w, int& h) const {
        SDL_GetWindowSize(window, &w, &h);
        if (context) SDL_GL_GetDrawableSize(window, &w, &h);
        else if (renderer) SDL_GetRendererOutputSize(renderer, &w, &h);
    }
};

// Closes the window's video before SDL's video goes.
struct SdlVideoSystem {
    ~SdlVideoSystem() { SDL_QuitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS); }
};

std::string replayCommand(const Options& o, uint64_t seed, const std::string& script) {
    std::string cmd = "farm --headless --size " + std::to_string(int(o.window.width)) + "x" +
                      std::to_string(int(o.window.height)) + " --seed " + std::to_string(seed);
    if (!o.scene.empty()) cmd += " --scene " + o.scene;
    return cmd + " --script " + script;
}

// The one touch the game follows: the mouse's left button or the first finger.
struct Pointer {
    enum Source { None, Mouse, Finger } source = None;
    SDL_FingerID finger = 0;
};

class Player {
public:
    Player(const Options&, SdlVideo& video, Session& session, ScriptRecorder* recorder, Viewport::Shape shape)
        : video_(video), session_(session), recorder_(recorder), shape_(shape) {
        placeViewport();
        if (video_.gl) {
            // Every recorded frame goes straight into the window, inside the viewport;
            // only a tracked frame is recorded, and nothing reads the frame's pixels.
            yard::Director& director = yard::Director::shared();
            director.setDamageTracking(true);
            director.renderer().setFrameReplay(false);
            director.renderer().onFrameRecorded = [this](const yard::Surface& f, yard::Color4B bg,
                                                         const yard::RecordedFrame& d) {
                if (!drawThisStep_) return;  // a catch-up step: only the last one is shown
                int w = 1, h = 1;
                video_.drawableSize(w, h);
                const SDL_Rect p = pictureRect();
                video_.gl->drawFrame(f, bg, d, yard::PixelRect{p.x, p.y, p.w, p.h}, h);
                glFrameDrawn_ = true;
            };
            // Render targets (the wool, the close-up's layers) are drawn into their
            // framebuffers as they are drawn in software, not uploaded when they change.
            director.renderer().onTargetPass = [this](const yard::TargetPass& pass) { video_.gl->drawPass(pass); };
        }
    }
    ~Player() {
        if (!video_.gl) return;
        yard::Renderer& r = yard::Director::shared().renderer();
        r.onFrameRecorded = nullptr;
        r.onTargetPass = nullptr;
        r.setFrameReplay(true);
    }

    void run();
    void quit() { running_ = false; }
    // Locked mode: only a grown-up's long press on Escape asks to leave.
    void setLocked(bool locked, std::function<void()> askToLeave) {
        locked_ = locked;
        askToLeave_ = std::move(askToLeave);
    }
    // A short note at the bottom of the picture for a few seconds.
    void showToast(const std::string& text);

private:
    void handle(const SDL_Event& e);
    // False when a touch would begin outside the viewport (and so does not begin).
    bool touch(yard::InputEvent::Type type, float windowX, float windowY);
    // `at`: when the key moved, seconds on clock() (the event's own time, so a
    // stalled frame loop does not shorten a hold).
    void backKey(bool pressed, double at);
    void enterKey(bool pressed);
    void present();
    void presentGl();
    // The viewport in the window's drawable pixels.
    SDL_Rect pictureRect() const;
    std::vector<SDL_Vertex> holdRing(const SDL_Rect& picture) const;
    // The toast's place in `picture` and its opacity; false when none shows.
    bool toastPlace(const SDL_Rect& picture, SDL_Rect& at, uint8_t& alpha) const;
    void toggleFullscreen();
    void grownUpHold(double now);
    void drawHoldRing(const SDL_Rect& picture);
    void drawToast(const SDL_Rect& picture);
    // Seconds on SDL's tick clock, the one input events are stamped with.
    static double clock() { return SDL_GetTicks() / 1000.0; }
    // The game's rectangle in the window, of the shape chosen at launch.
    void placeViewport();

    SdlVideo& video_;
    Session& session_;
    ScriptRecorder* recorder_;
    Pointer pointer_;
    Viewport::Shape shape_;
    Viewport viewport_;
    bool running_ = true, background_ = false, backDown_ = false, firstFrame_ = true;
    bool locked_ = false;
    bool uploadAll_ = true;      // the window's picture lost its pixels (or has none yet)
    bool glFrameDrawn_ = false;  // GL: a frame drawn into the back buffer since the last swap
    bool haveToast_ = false;
    bool drawThisStep_ = true;  // GL: the step's frame is presented (the last of a catch-up)
    std::function<void()> askToLeave_;
    double holdSince_ = -1;  // locked: when Escape went down (-1: not held)
    bool holdDone_ = false;  // held long enough: the release asks to leave
    double toastUntil_ = 0;
    int toastW_ = 0, toastH_ = 0;
};

void Player::placeViewport() {
    int w = 1, h = 1;
    realWindowSize(video_.window, w, h);
    const Viewport before = viewport_;
    viewport_ = Viewport::fit(w, h, shape_);
    if (viewport_.width != before.width || viewport_.height != before.height || viewport_.x != before.x ||
        viewport_.y != before.y)
        yard::logInfo("player: window %d x %d, the picture %d x %d at (%d, %d)", w, h, viewport_.width,
                      viewport_.height, viewport_.x, viewport_.y);
    // The frame is drawn at the viewport's own pixels, so it is shown one to one.
    int outW = w, outH = h;
    video_.drawableSize(outW, outH);
    yard::Director::shared().setFrameSize(
        viewport_.pixelSize(float(outW) / float(std::max(w, 1)), float(outH) / float(std::max(h, 1))));
}

// Touches that begin on the border go nowhere; one that began inside and wanders out
// is held at the viewport's edge, so the game still sees it end.
bool Player::touch(yard::InputEvent::Type type, float windowX, float windowY) {
    yard::Director& d = yard::Director::shared();
    // The layout was decided for the launch viewport: later sizes only scale it.
    const std::optional<yard::Vec2> view = viewport_.touchInFrame(type == yard::InputEvent::TouchBegan, windowX,
                                                                  windowY, d.getFrameSize());
    if (!view) return false;
    yard::InputEvent e;
    e.type = type;
    e.view = *view;
    d.queueInput(e);
    if (!recorder_) return true;
    const yard::Vec2 u = d.viewToDesign(e.view);
    if (type == yard::InputEvent::TouchBegan) recorder_->down(u.x, u.y);
    else if (type == yard::InputEvent::TouchMoved) recorder_->move(u.x, u.y);
    else recorder_->up(u.x, u.y);
    return true;
}

void Player::backKey(bool pressed, double at) {
    if (pressed == backDown_) return;  // key repeat
    backDown_ = pressed;
    if (locked_) {
        // A quick press is the game's own Back, sent when the key comes up; a long
        // one belongs to the grown-up (grownUpHold) and never reaches the game.
        if (pressed) {
            holdSince_ = at;
            holdDone_ = false;
            return;
        }
        const bool wasHold = holdDone_ || (holdSince_ >= 0 && at - holdSince_ >= kGrownUpHoldSeconds);
        holdSince_ = -1;
        holdDone_ = false;
        if (wasHold) {
            // The ring was full: the grown-up lets go and is asked (a question cannot
            // take the keyboard while the key is still held).
            if (askToLeave_) askToLeave_();
            return;
        }
        yard::InputEvent down;
        down.type = yard::InputEvent::KeyPressed;
        down.keyCode = yard::kKeyBack;
        yard::Director::shared().queueInput(down);
    }
    yard::InputEvent e;
    e.type = pressed ? yard::InputEvent::KeyPressed : yard::InputEvent::KeyReleased;
    e.keyCode = yard::kKeyBack;
    yard::Director::shared().queueInput(e);
    if (recorder_ && !pressed) recorder_->keyBack();
}

// Enter confirms (the leave question's yes); the game has no other use for it.
void Player::enterKey(bool pressed) {
    yard::InputEvent e;
    e.type = pressed ? yard::InputEvent::KeyPressed : yard::InputEvent::KeyReleased;
    e.keyCode = yard::kKeyEnter;
    yard::Director::shared().queueInput(e);
}

void Player::grownUpHold(double now) {
    if (!locked_ || holdSince_ < 0 || holdDone_ || now - holdSince_ < kGrownUpHoldSeconds) return;
    holdDone_ = true;
    yard::logInfo("player: Escape held for %.0f s; the question comes when it is let go", kGrownUpHoldSeconds);
}

void Player::showToast(const std::string& text) {
    yard::GlyphSet* glyphs = yard::FontCache::shared().glyphs(kToastFont, 28);
    if (!glyphs) {
        yard::logWarning("player: no font %s for the note \"%s\"", kToastFont, text.c_str());
        return;
    }
    yard::Image words = yard::renderText(*glyphs, text);
    if (words.empty()) return;
    // A dark rounded card with the white words on it, straight alpha for SDL.
    const int pad = 18;
    const int w = words.width + 2 * pad, h = words.height + 2 * pad, radius = h / 2;
    std::vector<uint8_t> card(size_t(w) * size_t(h) * 4);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            const int cx = x < radius ? radius : (x >= w - radius ? w - radius - 1 : x);
            const float dx = float(x - cx), dy = float(y - radius);
            const bool inside = dx * dx + dy * dy <= float(radius * radius) || (x >= radius && x < w - radius);
            float a = inside ? 0.78f : 0.0f;
            float lum = 0.16f;
            const int wx = x - pad, wy = y - pad;
            if (wx >= 0 && wy >= 0 && wx < words.width && wy < words.height) {
                const float cover = words.row(wy)[wx * 4 + 3] / 255.0f;  // white text: alpha is coverage
                lum = lum * (1 - cover) + cover;
                a = a + cover * (1 - a);
            }
            uint8_t* px = &card[(size_t(y) * size_t(w) + size_t(x)) * 4];
            px[0] = px[1] = px[2] = uint8_t(lum * 255);
            px[3] = uint8_t(a * 255);
        }
    if (video_.gl) {
        video_.gl->setCard(card, w, h);
    } else {
        if (video_.toast) SDL_DestroyTexture(video_.toast);
        video_.toast = SDL_CreateTexture(video_.renderer, SDL_PIXELFORMAT_RGBA32, SDL_TEXTUREACCESS_STATIC, w, h);
        if (!video_.toast) return;
        SDL_UpdateTexture(video_.toast, nullptr, card.data(), w * 4);
        SDL_SetTextureBlendMode(video_.toast, SDL_BLENDMODE_BLEND);
    }
    haveToast_ = true;
    toastW_ = w;
    toastH_ = h;
    toastUntil_ = clock() + kToastSeconds;
}

bool Player::toastPlace(const SDL_Rect& picture, SDL_Rect& at, uint8_t& alpha) const {
    const double left = toastUntil_ - clock();
    if (!haveToast_ || left <= 0) return false;
    // Sized for a 1024-pixel-wide picture, faded out over its last half second.
    const float scale = float(picture.w) / 1024.0f;
    const int w = int(toastW_ * scale), h = int(toastH_ * scale);
    at = SDL_Rect{picture.x + (picture.w - w) / 2, picture.y + picture.h - h - int(40 * scale), w, h};
    alpha = uint8_t(std::min(1.0, left / 0.5) * 255);
    return true;
}

void Player::drawToast(const SDL_Rect& picture) {
    SDL_Rect at;
    uint8_t alpha = 0;
    if (!video_.toast || !toastPlace(picture, at, alpha)) return;
    SDL_SetTextureAlphaMod(video_.toast, alpha);
    SDL_RenderCopy(video_.renderer, video_.toast, nullptr, &at);
}

// The grown-up's hold fills a ring in the middle of the picture.
void Player::drawHoldRing(const SDL_Rect& picture) {
    const std::vector<SDL_Vertex> v = holdRing(picture);
    if (v.empty()) return;
    SDL_SetRenderDrawBlendMode(video_.renderer, SDL_BLENDMODE_BLEND);
    SDL_RenderGeometry(video_.renderer, nullptr, v.data(), int(v.size()), nullptr, 0);
}

std::vector<SDL_Vertex> Player::holdRing(const SDL_Rect& picture) const {
    std::vector<SDL_Vertex> v;
    if (!locked_ || holdSince_ < 0) return v;
    const double share = std::min(1.0, (clock() - holdSince_) / kGrownUpHoldSeconds);
    const float cx = picture.x + picture.w / 2.0f, cy = picture.y + picture.h / 2.0f;
    const float outer = picture.h * 0.12f, inner = outer * 0.72f;
    constexpr int kSegments = 96;
    auto ring = [&](double from, double to, SDL_Color c) {
        const int n = std::max(1, int(std::ceil((to - from) * kSegments)));
        for (int i = 0; i < n; ++i) {
            const double a0 = (from + (to - from) * i / n) * 2 * M_PI - M_PI / 2;
            const double a1 = (from + (to - from) * (i + 1) / n) * 2 * M_PI - M_PI / 2;
            const SDL_FPoint p[4] = {{cx + outer * float(std::cos(a0)), cy + outer * float(std::sin(a0))},
                                     {cx + outer * float(std::cos(a1)), cy + outer * float(std::sin(a1))},
                                     {cx + inner * float(std::cos(a1)), cy + inner * float(std::sin(a1))},
                                     {cx + inner * float(std::cos(a0)), cy + inner * float(std::sin(a0))}};
            for (int k : {0, 1, 2, 0, 2, 3}) v.push_back({p[k], c, {0, 0}});
        }
    };
    ring(0, 1, {40, 40, 40, 150});
    if (share > 0) ring(0, share, {255, 255, 255, 235});
    return v;
}

void Player::toggleFullscreen() {
    const bool full = SDL_GetWindowFlags(video_.window) & SDL_WINDOW_FULLSCREEN_DESKTOP;
    SDL_SetWindowFullscreen(video_.window, full ? 0 : SDL_WINDOW_FULLSCREEN_DESKTOP);
    if (!full) coverScreenWithoutWindowManager(video_.window);
    placeViewport();
}

void Player::handle(const SDL_Event& e) {
    switch (e.type) {
    // Locked, closing the window is refused (SDL then sends no quit of its own);
    // a quit asked of the process (a signal) still ends the player.
    case SDL_QUIT: running_ = false; break;
    case SDL_MOUSEBUTTONDOWN:
        if (e.button.which == SDL_TOUCH_MOUSEID || e.button.button != SDL_BUTTON_LEFT) break;
        if (pointer_.source != Pointer::None) break;
        if (touch(yard::InputEvent::TouchBegan, float(e.button.x), float(e.button.y))) pointer_.source = Pointer::Mouse;
        break;
    case SDL_MOUSEMOTION:
        if (e.motion.which == SDL_TOUCH_MOUSEID || pointer_.source != Pointer::Mouse) break;
        touch(yard::InputEvent::TouchMoved, float(e.motion.x), float(e.motion.y));
        break;
    case SDL_MOUSEBUTTONUP:
        if (e.button.which == SDL_TOUCH_MOUSEID || e.button.button != SDL_BUTTON_LEFT) break;
        if (pointer_.source != Pointer::Mouse) break;
        pointer_.source = Pointer::None;
        touch(yard::InputEvent::TouchEnded, float(e.button.x), float(e.button.y));
        break;
    case SDL_RENDER_TARGETS_RESET:
    case SDL_RENDER_DEVICE_RESET: uploadAll_ = true; break;
    case SDL_FINGERDOWN:
    case SDL_FINGERMOTION:
    case SDL_FINGERUP: {
        int w = 1, h = 1;
        SDL_GetWindowSize(video_.window, &w, &h);
        const float x = e.tfinger.x * float(w), y = e.tfinger.y * float(h);
        if (e.type == SDL_FINGERDOWN) {
            if (pointer_.source != Pointer::None) break;
            if (touch(yard::InputEvent::TouchBegan, x, y)) pointer_ = {Pointer::Finger, e.tfinger.fingerId};
        } else if (pointer_.source == Pointer::Finger && pointer_.finger == e.tfinger.fingerId) {
            if (e.type == SDL_FINGERUP) pointer_.source = Pointer::None;
            touch(e.type == SDL_FINGERUP ? yard::InputEvent::TouchEnded : yard::InputEvent::TouchMoved, x, y);
        }
        break;
    }
    case SDL_KEYDOWN:
    case SDL_KEYUP: {
        const SDL_Keycode k = e.key.keysym.sym;
        if (k == SDLK_ESCAPE || k == SDLK_AC_BACK) backKey(e.type == SDL_KEYDOWN, e.key.timestamp / 1000.0);
        else if ((k == SDLK_RETURN || k == SDLK_KP_ENTER) && !e.key.repeat) enterKey(e.type == SDL_KEYDOWN);
        else if (k == SDLK_F11 && e.type == SDL_KEYDOWN && !e.key.repeat && !locked_) toggleFullscreen();
        break;
    }
    case SDL_WINDOWEVENT:
        if (e.window.event == SDL_WINDOWEVENT_CLOSE && locked_) {
            yard::logInfo("player: locked; closing needs a grown-up (hold Escape for three seconds)");
        } else if (e.window.event == SDL_WINDOWEVENT_CLOSE) {
            running_ = false;
        } else if (e.window.event == SDL_WINDOWEVENT_SIZE_CHANGED || e.window.event == SDL_WINDOWEVENT_RESIZED ||
                   e.window.event == SDL_WINDOWEVENT_SHOWN || e.window.event == SDL_WINDOWEVENT_EXPOSED ||
                   e.window.event == SDL_WINDOWEVENT_MOVED) {
            placeViewport();
            if (!background_ && e.window.event != SDL_WINDOWEVENT_MOVED) present();
            if (e.window.event == SDL_WINDOWEVENT_SHOWN && background_) {
                background_ = false;
                session_.app().applicationWillEnterForeground();
                if (recorder_) recorder_->foreground();
            }
        } else if (e.window.event == SDL_WINDOWEVENT_MINIMIZED && !background_) {
            background_ = true;
            session_.app().applicationDidEnterBackground();
            if (recorder_) recorder_->background();
        } else if (e.window.event == SDL_WINDOWEVENT_RESTORED && background_) {
            background_ = false;
            session_.app().applicationWillEnterForeground();
            if (recorder_) recorder_->foreground();
        }
        break;
    default: break;
    }
}

// The frame to the window: everything that puts the game's picture on screen is
// here (another presenter, such as a GPU one, replaces this function alone).
void Player::present() {
    if (video_.gl) {
        presentGl();
        return;
    }
    yard::Surface& frame = yard::Director::shared().frame();
    if (!video_.texture || video_.textureW != frame.width() || video_.textureH != frame.height()) {
        if (video_.texture) SDL_DestroyTexture(video_.texture);
        // Bytes R, G, B, A in memory, as the engine's surfaces hold them.
        video_.texture = SDL_CreateTexture(video_.renderer, SDL_PIXELFORMAT_RGBA32, SDL_TEXTUREACCESS_STREAMING,
                                           frame.width(), frame.height());
        video_.textureW = frame.width();
        video_.textureH = frame.height();
        if (!video_.texture) {
            yard::logError("cannot make the window's picture: %s", SDL_GetError());
            running_ = false;
            return;
        }
        SDL_SetTextureBlendMode(video_.texture, SDL_BLENDMODE_NONE);
        uploadAll_ = true;
    }
    // Only the frame's redrawn rectangles go up; the texture keeps the rest.
    std::vector<yard::PixelRect> damage = yard::Director::shared().takeFrameDamage();
    const uint8_t* pixels = frame.image().pixels.data();
    if (uploadAll_) {
        SDL_UpdateTexture(video_.texture, nullptr, pixels, frame.width() * 4);
        uploadAll_ = false;
    } else {
        for (const yard::PixelRect& r : damage) {
            const SDL_Rect rect{r.x, r.y, r.w, r.h};
            SDL_UpdateTexture(video_.texture, &rect, pixels + (size_t(r.y) * size_t(frame.width()) + size_t(r.x)) * 4,
                              frame.width() * 4);
        }
    }
    SDL_SetRenderDrawColor(video_.renderer, BorderColour::r, BorderColour::g, BorderColour::b, 255);
    SDL_RenderClear(video_.renderer);
    // The viewport is in window units; on a high-density screen the renderer has more pixels.
    int windowW = 1, windowH = 1, outW = 1, outH = 1;
    SDL_GetWindowSize(video_.window, &windowW, &windowH);
    if (SDL_GetRendererOutputSize(video_.renderer, &outW, &outH) != 0) outW = windowW, outH = windowH;
    const float sx = float(outW) / float(std::max(windowW, 1)), sy = float(outH) / float(std::max(windowH, 1));
    const SDL_Rect to{int(std::lround(viewport_.x * sx)), int(std::lround(viewport_.y * sy)),
                      int(std::lround(viewport_.width * sx)), int(std::lround(viewport_.height * sy))};
    SDL_RenderCopy(video_.renderer, video_.texture, nullptr, &to);  // exact fit: the whole viewport
    drawToast(to);
    drawHoldRing(to);
    SDL_RenderPresent(video_.renderer);
    if (firstFrame_) {
        firstFrame_ = false;
        yard::logInfo("first frame presented (%d x %d pixels)", frame.width(), frame.height());
    }
}

SDL_Rect Player::pictureRect() const {
    int windowW = 1, windowH = 1, outW = 1, outH = 1;
    SDL_GetWindowSize(video_.window, &windowW, &windowH);
    video_.drawableSize(outW, outH);
    const float sx = float(outW) / float(std::max(windowW, 1)), sy = float(outH) / float(std::max(windowH, 1));
    return SDL_Rect{int(std::lround(viewport_.x * sx)), int(std::lround(viewport_.y * sy)),
                    int(std::lround(viewport_.width * sx)), int(std::lround(viewport_.height * sy))};
}

// GL: the frame is in the back buffer already (drawn as the step recorded it); the
// border and the notes go round and over it, and the buffers swap. Without a new
// frame the back buffer holds nothing to show, so nothing is swapped (the next step
// draws one within a frame's time).
void Player::presentGl() {
    yard::Director::shared().takeFrameDamage();  // kept for the software path only
    if (!glFrameDrawn_) return;
    int outW = 1, outH = 1;
    video_.drawableSize(outW, outH);
    const SDL_Rect to = pictureRect();
    video_.gl->clearAround(yard::PixelRect{to.x, to.y, to.w, to.h}, outW, outH,
                           yard::Color4B(BorderColour::r, BorderColour::g, BorderColour::b, 255));
    SDL_Rect at;
    uint8_t alpha = 0;
    if (toastPlace(to, at, alpha)) video_.gl->drawCard(yard::PixelRect{at.x, at.y, at.w, at.h}, alpha, outW, outH);
    const std::vector<SDL_Vertex> ring = holdRing(to);
    if (!ring.empty()) {
        std::vector<yard::GlWindow::Vertex> v;
        v.reserve(ring.size());
        for (const SDL_Vertex& r : ring)
            v.push_back({r.position.x, r.position.y, {r.color.r, r.color.g, r.color.b, r.color.a}, 0, 0});
        video_.gl->drawTriangles(v, outW, outH);
    }
    SDL_GL_SwapWindow(video_.window);
    glFrameDrawn_ = false;
    if (firstFrame_) {
        firstFrame_ = false;
        const yard::Surface& frame = yard::Director::shared().frame();
        yard::logInfo("first frame presented (%d x %d pixels)", frame.width(), frame.height());
    }
}

void Player::run() {
    const uint64_t ticksPerSecond = SDL_GetPerformanceFrequency();
    uint64_t last = SDL_GetPerformanceCounter();
    double owed = kFrameSeconds;  // the first frame runs at once
    while (running_) {
        SDL_Event e;
        // In the background nothing is drawn: wait for events instead of spinning.
        if (background_ && SDL_WaitEventTimeout(&e, 100)) handle(e);
        while (running_ && SDL_PollEvent(&e)) handle(e);
        if (!running_) break;

        const uint64_t now = SDL_GetPerformanceCounter();
        owed += double(now - last) / double(ticksPerSecond);
        last = now;
        if (owed > kMaxCatchUpFrames * kFrameSeconds) owed = kMaxCatchUpFrames * kFrameSeconds;
        bool stepped = false;
        // Whole frames of 1/60 s, as the runner plays them, so a recording replays.
        while (owed >= kFrameSeconds) {
            owed -= kFrameSeconds;
            drawThisStep_ = owed < kFrameSeconds;
            yard::Director::shared().step(kFrameSeconds);
            if (recorder_) recorder_->frameStepped();
            stepped = true;
        }
        grownUpHold(clock());
        if (stepped && !background_) present();
        const double wait = kFrameSeconds - owed;
        if (wait > 0.001) SDL_Delay(uint32_t(wait * 1000));
    }
}

}  // namespace

int runPlayer(const Options& options) {
    auto noDisplay = [](const char* why) {
        std::fprintf(stderr,
                     "farm: no display (%s); run the game headless instead: "
                     "farm --headless --script FILE [--out DIR]\n",
                     why);
        return 3;
    };
    const char* asked = std::getenv("SDL_VIDEODRIVER");
    if (!(asked && *asked) && !std::getenv("DISPLAY") && !std::getenv("WAYLAND_DISPLAY"))
        return noDisplay("neither DISPLAY nor WAYLAND_DISPLAY is set");
    SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "0");  // Ctrl-C and SIGTERM quit cleanly
    // The window's class for task bars and the desktop entry (SDL 2.26 reads it from
    // the environment; later versions from the hint). A class the user set stays.
    SDL_setenv("SDL_VIDEO_X11_WMCLASS", kWmClass, 0);
    SDL_setenv("SDL_VIDEO_WAYLAND_WMCLASS", kWmClass, 0);
    SDL_SetHint("SDL_VIDEO_X11_WMCLASS", kWmClass);
    SDL_SetHint("SDL_APP_NAME", kTitle);
    if (SDL_InitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS) != 0) return noDisplay(SDL_GetError());
    // SDL falls back to drivers that show nothing; only an explicit request may use them.
    const char* driver = SDL_GetCurrentVideoDriver();
    if (driver && (std::strcmp(driver, "offscreen") == 0 || std::strcmp(driver, "dummy") == 0) &&
        !(asked && std::strstr(asked, driver))) {
        SDL_QuitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS);
        return noDisplay("SDL found only a video driver that shows nothing");
    }
    SdlVideoSystem videoSystem;
    SdlVideo video;
    const SurfaceAttributes a = GameApp::surfaceAttributes();
    SDL_GL_SetAttribute(SDL_GL_RED_SIZE, a.red);
    SDL_GL_SetAttribute(SDL_GL_GREEN_SIZE, a.green);
    SDL_GL_SetAttribute(SDL_GL_BLUE_SIZE, a.blue);
    SDL_GL_SetAttribute(SDL_GL_ALPHA_SIZE, a.alpha);
    SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, a.depth);
    SDL_GL_SetAttribute(SDL_GL_STENCIL_SIZE, a.stencil);

    Uint32 flags = SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI;
    if (options.fullscreen || options.locked) flags |= SDL_WINDOW_FULLSCREEN_DESKTOP;
    // The window's close button ends the player through its own event (refused when
    // locked), not through a quit SDL would make of it.
    SDL_SetHint(SDL_HINT_QUIT_ON_LAST_WINDOW_CLOSE, "0");
    auto openWindow = [&](Uint32 f) {
        video.window = SDL_CreateWindow(kTitle, SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED,
                                        int(options.window.width), int(options.window.height), f);
    };
    // GL unless software is asked for: an OpenGL ES 3.0 context on the window (a
    // desktop OpenGL 3.3 core one where ES cannot be had), the GPU renderer drawing
    // into it and the software renderer only recording the frames. Where no context
    // can be had, one line says so and the window is opened again for the software
    // renderer.
    if (options.renderer != "software") {
        std::string why, reasons;
        struct Profile {
            const char* name;
            int mask, major, minor;
        };
        const Profile profiles[2] = {{"es", SDL_GL_CONTEXT_PROFILE_ES, 3, 0},
                                     {"core", SDL_GL_CONTEXT_PROFILE_CORE, 3, 3}};
        for (const Profile& p : profiles) {
            if (!options.gl.empty() && options.gl != p.name) continue;
            SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, p.mask);
            SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, p.major);
            SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, p.minor);
            SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
            openWindow(flags | SDL_WINDOW_OPENGL | SDL_WINDOW_HIDDEN);  // shown once it is kept
            const std::string what = std::string(p.mask == SDL_GL_CONTEXT_PROFILE_ES ? "OpenGL ES " : "OpenGL ") +
                                     std::to_string(p.major) + "." + std::to_string(p.minor) +
                                     (p.mask == SDL_GL_CONTEXT_PROFILE_ES ? "" : " core");
            if (!video.window) why = "no GL window for " + what + ": " + SDL_GetError();
            if (video.window) video.context = SDL_GL_CreateContext(video.window);
            if (video.window && !video.context) why = "no " + what + " context: " + SDL_GetError();
            if (video.context) {
                SDL_GL_SetSwapInterval(1);  // paced by the display where it can be
                video.gl = yard::GlWindow::create(why);
            }
            if (video.gl) break;
            reasons += (reasons.empty() ? "" : "; ") + why;
            video.close();
        }
        // Unless GL was asked for, a rasteriser on the CPU is left for the software
        // renderer: there it costs several times less for the same picture.
        if (video.gl && options.renderer.empty() && video.gl->drawsOnTheCpu()) {
            reasons = "OpenGL here rasterises on the CPU (" + video.gl->description() +
                      "), where the software renderer costs less; --renderer gl uses it anyway";
            video.close();
        }
        if (video.gl) {
            SDL_ShowWindow(video.window);
            yard::logInfo("player: drawing with OpenGL (%s)", video.gl->description().c_str());
        } else {
            const std::string line = "player: drawing with the software renderer (" + reasons + ")";
            if (options.renderer == "gl") yard::logWarning("%s", line.c_str());
            else yard::logInfo("%s", line.c_str());
            // SDL's own renderers ask for the context they want (defaults: desktop GL 2.1).
            SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, 0);
            SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 2);
            SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 1);
        }
    }
    if (!video.window) openWindow(flags);
    if (!video.window) {
        std::fprintf(stderr,
                     "farm: cannot open a window (%s); run the game headless instead: "
                     "farm --headless --script FILE [--out DIR]\n",
                     SDL_GetError());
        return 3;
    }
    if (!video.gl) {
        video.renderer = SDL_CreateRenderer(video.window, -1, SDL_RENDERER_ACCELERATED);
        if (!video.renderer) video.renderer = SDL_CreateRenderer(video.window, -1, SDL_RENDERER_SOFTWARE);
        if (!video.renderer) {
            std::fprintf(stderr, "farm: cannot draw into the window: %s\n", SDL_GetError());
            return 3;
        }
        SDL_SetHint(SDL_HINT_RENDER_SCALE_QUALITY, "linear");
    }
    // After the renderer or the GL context: a GL renderer makes the window anew (SDL
    // keeps only its own one-size icon across that).
    setWindowIcons(video.window);
    if (flags & SDL_WINDOW_FULLSCREEN_DESKTOP) coverScreenWithoutWindowManager(video.window);

    std::unique_ptr<yard::AudioEngine> audio;
    MixerAudio* mixer = nullptr;  // owned by the session's audio slot
    std::string audioError;
    if (auto opened = MixerAudio::open(audioError)) {
        mixer = opened.get();
        audio = std::move(opened);
    } else {
        yard::logWarning("no sound device (%s); playing on silently", audioError.c_str());
        audio = std::make_unique<yard::RecordingAudio>();
    }

    // The game's window is the viewport: the layout decision and the design
    // resolution see its size, not the window's.
    // Full screen, the window manager may not have sized the window yet: the shape is
    // chosen for the size asked for (the screen's); the viewport follows the real size.
    int windowW = 1, windowH = 1;
    if (flags & SDL_WINDOW_FULLSCREEN_DESKTOP) SDL_GetWindowSize(video.window, &windowW, &windowH);
    else realWindowSize(video.window, windowW, windowH);
    const Viewport first = Viewport::fit(windowW, windowH);
    Options game = options;
    game.window = yard::Size(float(first.width), float(first.height));
    yard::logInfo("window %d x %d: the game's window is %d x %d at (%d, %d)", windowW, windowH, first.width,
                  first.height, first.x, first.y);

    auto host = std::make_unique<yard::DesktopHost>();
    yard::DesktopHost* desktopHost = host.get();
    // A share killed while it wrote left its temporary file in the pictures folder.
    if (const int swept = yard::FileUtils::removeLeftovers(desktopHost->picturesDir()))
        yard::logInfo("player: %d unfinished picture(s) of an earlier run removed", swept);
    std::optional<ScriptRecorder> recorder;
    int status = 0;
    {
        Session session(game, std::move(audio), std::move(host));
        yard::logInfo("player: the asset pack is %s", yard::FileUtils::shared().assetRoot().c_str());
        if (!game.record.empty()) recorder.emplace(game.record, replayCommand(game, session.seed(), game.record));
        Player player(game, video, session, recorder ? &*recorder : nullptr, first.shape);
        // The question is the game's own, drawn over the running scene: the window
        // stays as it is (full screen, locked) and the player goes on while it shows.
        desktopHost->setAsker([](const std::string& question, yard::DesktopHost::Answer answer) {
            const bool shown = LeaveQuestion::show(question, std::move(answer)) != nullptr;
            if (shown) yard::logInfo("player: asking \"%s\"", question.c_str());
            return shown;
        });
        desktopHost->setQuit([&player] { player.quit(); });
        desktopHost->setToast([&player](const std::string& text) { player.showToast(text); });
        desktopHost->setLocked(options.locked);
        player.setLocked(options.locked, [desktopHost] { desktopHost->askToLeave(true); });
        if (options.locked) yard::logInfo("player: locked; hold Escape for three seconds to leave");
        // A parent's "off" starts the switch off; the child's taps still flip it.
        if (options.sound) isSoundOnOff = !*options.sound;
        if (options.music) isMusicOnOff = !*options.music;
        if (mixer) mixer->holdSilent(isMusicOnOff, isSoundOnOff);
        session.launch();
        if (isSoundOnOff) yard::AudioEngine::shared().setEffectsVolume(0.0f);
        if (isMusicOnOff) yard::AudioEngine::shared().setBackgroundMusicVolume(0.0f);
        if (options.sound || options.music)
            yard::logInfo("player: sound %s, music %s", isSoundOnOff ? "off" : "on", isMusicOnOff ? "off" : "on");
        if (mixer) mixer->holdSilent(false, false);
        player.run();
        if (recorder && !recorder->save()) status = 1;
    }
    return status;
}
