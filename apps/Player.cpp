#include "Player.h"

#include <SDL.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <optional>

#include "GameApp.h"
#include "MixerAudio.h"
#include "Options.h"
#include "ScriptRecorder.h"
#include "Session.h"
#include "audio/RecordingAudio.h"
#include "base/Log.h"
#include "event/Events.h"
#include "platform/desktop/DesktopHost.h"
#include "render/Renderer.h"
#include "scene/Director.h"

namespace {

constexpr double kFrameSeconds = 1.0 / 60;
constexpr int kMaxCatchUpFrames = 4;   // after a stall, drop time rather than race

struct SdlVideo {
    SDL_Window* window = nullptr;
    SDL_Renderer* renderer = nullptr;
    SDL_Texture* texture = nullptr;
    int textureW = 0, textureH = 0;
    ~SdlVideo() {
        if (texture) SDL_DestroyTexture(texture);
        if (renderer) SDL_DestroyRenderer(renderer);
        if (window) SDL_DestroyWindow(window);
        SDL_QuitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS);
    }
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
    Player(const Options& o, SdlVideo& video, Session& session, ScriptRecorder* recorder)
        : options_(o), video_(video), session_(session), recorder_(recorder) {}

    void run();
    void quit() { running_ = false; }

private:
    void handle(const SDL_Event& e);
    void touch(yard::InputEvent::Type type, float windowX, float windowY);
    void backKey(bool pressed);
    void present();
    void toggleFullscreen();

    const Options& options_;
    SdlVideo& video_;
    Session& session_;
    ScriptRecorder* recorder_;
    Pointer pointer_;
    bool running_ = true, background_ = false, backDown_ = false, firstFrame_ = true;
};

void Player::touch(yard::InputEvent::Type type, float windowX, float windowY) {
    yard::Director& d = yard::Director::shared();
    int w = 1, h = 1;
    SDL_GetWindowSize(video_.window, &w, &h);
    // The layout was decided for the launch size: later window sizes only stretch it.
    const yard::Size frame = d.getFrameSize();
    yard::InputEvent e;
    e.type = type;
    e.view = yard::Vec2(windowX * frame.width / float(std::max(w, 1)), windowY * frame.height / float(std::max(h, 1)));
    d.queueInput(e);
    if (!recorder_) return;
    const yard::Vec2 u = d.viewToDesign(e.view);
    if (type == yard::InputEvent::TouchBegan) recorder_->down(u.x, u.y);
    else if (type == yard::InputEvent::TouchMoved) recorder_->move(u.x, u.y);
    else recorder_->up(u.x, u.y);
}

void Player::backKey(bool pressed) {
    if (pressed == backDown_) return;   // key repeat
    backDown_ = pressed;
    yard::InputEvent e;
    e.type = pressed ? yard::InputEvent::KeyPressed : yard::InputEvent::KeyReleased;
    e.keyCode = yard::kKeyBack;
    yard::Director::shared().queueInput(e);
    if (recorder_ && !pressed) recorder_->keyBack();
}

void Player::toggleFullscreen() {
    const bool full = SDL_GetWindowFlags(video_.window) & SDL_WINDOW_FULLSCREEN_DESKTOP;
    SDL_SetWindowFullscreen(video_.window, full ? 0 : SDL_WINDOW_FULLSCREEN_DESKTOP);
}

void Player::handle(const SDL_Event& e) {
    switch (e.type) {
    case SDL_QUIT: running_ = false; break;
    case SDL_MOUSEBUTTONDOWN:
        if (e.button.which == SDL_TOUCH_MOUSEID || e.button.button != SDL_BUTTON_LEFT) break;
        if (pointer_.source != Pointer::None) break;
        pointer_.source = Pointer::Mouse;
        touch(yard::InputEvent::TouchBegan, float(e.button.x), float(e.button.y));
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
    case SDL_FINGERDOWN:
    case SDL_FINGERMOTION:
    case SDL_FINGERUP: {
        int w = 1, h = 1;
        SDL_GetWindowSize(video_.window, &w, &h);
        const float x = e.tfinger.x * float(w), y = e.tfinger.y * float(h);
        if (e.type == SDL_FINGERDOWN) {
            if (pointer_.source != Pointer::None) break;
            pointer_ = {Pointer::Finger, e.tfinger.fingerId};
            touch(yard::InputEvent::TouchBegan, x, y);
        } else if (pointer_.source == Pointer::Finger && pointer_.finger == e.tfinger.fingerId) {
            if (e.type == SDL_FINGERUP) pointer_.source = Pointer::None;
            touch(e.type == SDL_FINGERUP ? yard::InputEvent::TouchEnded : yard::InputEvent::TouchMoved, x, y);
        }
        break;
    }
    case SDL_KEYDOWN:
    case SDL_KEYUP: {
        const SDL_Keycode k = e.key.keysym.sym;
        if (k == SDLK_ESCAPE || k == SDLK_AC_BACK) backKey(e.type == SDL_KEYDOWN);
        else if (k == SDLK_F11 && e.type == SDL_KEYDOWN && !e.key.repeat) toggleFullscreen();
        break;
    }
    case SDL_WINDOWEVENT:
        if (e.window.event == SDL_WINDOWEVENT_MINIMIZED && !background_) {
            background_ = true;
            session_.app().applicationDidEnterBackground();
            if (recorder_) recorder_->background();
        } else if ((e.window.event == SDL_WINDOWEVENT_RESTORED || e.window.event == SDL_WINDOWEVENT_SHOWN) &&
                   background_) {
            background_ = false;
            session_.app().applicationWillEnterForeground();
            if (recorder_) recorder_->foreground();
        }
        break;
    default: break;
    }
}

void Player::present() {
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
    }
    SDL_UpdateTexture(video_.texture, nullptr, frame.image().pixels.data(), frame.width() * 4);
    SDL_SetRenderDrawColor(video_.renderer, 0, 0, 0, 255);
    SDL_RenderClear(video_.renderer);
    SDL_RenderCopy(video_.renderer, video_.texture, nullptr, nullptr);   // exact fit: the whole window
    SDL_RenderPresent(video_.renderer);
    if (firstFrame_) {
        firstFrame_ = false;
        yard::logInfo("first frame presented (%d x %d design units)", frame.width(), frame.height());
    }
}

void Player::run() {
    const uint64_t ticksPerSecond = SDL_GetPerformanceFrequency();
    uint64_t last = SDL_GetPerformanceCounter();
    double owed = kFrameSeconds;   // the first frame runs at once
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
            yard::Director::shared().step(kFrameSeconds);
            if (recorder_) recorder_->frameStepped();
            stepped = true;
        }
        if (stepped && !background_) present();
        const double wait = kFrameSeconds - owed;
        if (wait > 0.001) SDL_Delay(uint32_t(wait * 1000));
    }
}

}  // namespace

int runPlayer(const Options& options) {
    auto noDisplay = [](const char* why) {
        std::fprintf(stderr, "farm: no display (%s); run the game headless instead: "
                             "farm --headless --script FILE [--out DIR]\n", why);
        return 3;
    };
    const char* asked = std::getenv("SDL_VIDEODRIVER");
    if (!(asked && *asked) && !std::getenv("DISPLAY") && !std::getenv("WAYLAND_DISPLAY"))
        return noDisplay("neither DISPLAY nor WAYLAND_DISPLAY is set");
    SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "0");   // Ctrl-C and SIGTERM quit cleanly
    if (SDL_InitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS) != 0) return noDisplay(SDL_GetError());
    // SDL falls back to drivers that show nothing; only an explicit request may use them.
    const char* driver = SDL_GetCurrentVideoDriver();
    if (driver && (std::strcmp(driver, "offscreen") == 0 || std::strcmp(driver, "dummy") == 0) &&
        !(asked && std::strstr(asked, driver))) {
        SDL_QuitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS);
        return noDisplay("SDL found only a video driver that shows nothing");
    }
    SdlVideo video;
    const SurfaceAttributes a = GameApp::surfaceAttributes();
    SDL_GL_SetAttribute(SDL_GL_RED_SIZE, a.red);
    SDL_GL_SetAttribute(SDL_GL_GREEN_SIZE, a.green);
    SDL_GL_SetAttribute(SDL_GL_BLUE_SIZE, a.blue);
    SDL_GL_SetAttribute(SDL_GL_ALPHA_SIZE, a.alpha);
    SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, a.depth);
    SDL_GL_SetAttribute(SDL_GL_STENCIL_SIZE, a.stencil);

    Uint32 flags = SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI;
    if (options.fullscreen) flags |= SDL_WINDOW_FULLSCREEN_DESKTOP;
    video.window = SDL_CreateWindow(GameApp::kWindowName, SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED,
                                    int(options.window.width), int(options.window.height), flags);
    if (!video.window) {
        std::fprintf(stderr,
                     "farm: cannot open a window (%s); run the game headless instead: "
                     "farm --headless --script FILE [--out DIR]\n",
                     SDL_GetError());
        return 3;
    }
    video.renderer = SDL_CreateRenderer(video.window, -1, SDL_RENDERER_ACCELERATED);
    if (!video.renderer) video.renderer = SDL_CreateRenderer(video.window, -1, SDL_RENDERER_SOFTWARE);
    if (!video.renderer) {
        std::fprintf(stderr, "farm: cannot draw into the window: %s\n", SDL_GetError());
        return 3;
    }
    SDL_SetHint(SDL_HINT_RENDER_SCALE_QUALITY, "linear");

    std::unique_ptr<yard::AudioEngine> audio;
    std::string audioError;
    if (auto mixer = MixerAudio::open(audioError)) {
        audio = std::move(mixer);
    } else {
        yard::logWarning("no sound device (%s); playing on silently", audioError.c_str());
        audio = std::make_unique<yard::RecordingAudio>();
    }

    auto host = std::make_unique<yard::DesktopHost>();
    yard::DesktopHost* desktopHost = host.get();
    std::optional<ScriptRecorder> recorder;
    int status = 0;
    {
        Session session(options, std::move(audio), std::move(host));
        if (!options.record.empty()) recorder.emplace(options.record, replayCommand(options, session.seed(), options.record));
        Player player(options, video, session, recorder ? &*recorder : nullptr);
        desktopHost->setAsker([&video](const std::string& title, const std::string& question) {
            const SDL_MessageBoxButtonData buttons[] = {
                {SDL_MESSAGEBOX_BUTTON_ESCAPEKEY_DEFAULT, 0, "No"},
                {SDL_MESSAGEBOX_BUTTON_RETURNKEY_DEFAULT, 1, "Yes"},
            };
            const SDL_MessageBoxData box{SDL_MESSAGEBOX_INFORMATION, video.window, title.c_str(), question.c_str(),
                                         2, buttons, nullptr};
            int pressed = 0;
            return SDL_ShowMessageBox(&box, &pressed) == 0 && pressed == 1;
        });
        desktopHost->setQuit([&player] { player.quit(); });
        session.launch();
        player.run();
        if (recorder && !recorder->save()) status = 1;
    }
    return status;
}
