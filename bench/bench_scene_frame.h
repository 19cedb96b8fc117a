// For the renderer benches: a scene launched as the runner launches it (seed 7, the
// recording audio and host on the game's clock), played for a few seconds, and one
// frame's draws written down (valid while nothing more is played).
#pragma once
#include <memory>
#include <string>

#include "Options.h"
#include "Runner.h"
#include "Script.h"
#include "Session.h"
#include "audio/RecordingAudio.h"
#include "platform/recorder/RecordingHost.h"
#include "render/DrawCommand.h"
#include "render/Renderer.h"
#include "render/Surface.h"
#include "render/Texture.h"
#include "scene/Director.h"
#include "skeleton/SkeletonCache.h"

namespace bench {

inline double gameTime() {
    yard::Director* d = yard::Director::instanceOrNull();
    return d ? d->getTime() : 0.0;
}

// A session of `scene` at the runner's defaults; `window` when given.
inline std::unique_ptr<Session> launchScene(const std::string& scene, const std::string& writable,
                                            const yard::Size* window = nullptr) {
    Options o;
    if (window) o.window = *window;
    o.scene = scene;
    o.seed = 7;
    o.writable = writable;
    auto audio = std::make_unique<yard::RecordingAudio>();
    audio->setClock(gameTime);
    auto host = std::make_unique<yard::RecordingHost>();
    host->setClock(gameTime);
    return std::make_unique<Session>(o, std::move(audio), std::move(host));
}

struct SceneFrame {
    SceneFrame(const std::string& scene, const std::string& writable, const char* wait,
               const yard::Size* window = nullptr)
        : session(launchScene(scene, writable, window)) {
        session->launch();
        yard::Director& d = yard::Director::shared();
        d.setFrameDrawing(false);
        std::string error;
        if (auto script = parseScript(wait, "bench", error)) runScript(*script, session->app(), "");
        d.setDamageTracking(true);
        d.renderer().onFrameRecorded = [this](const yard::Surface& f, yard::Color4B bg, const yard::RecordedFrame& r) {
            frame = &f;
            background = bg;
            draws = r;
        };
        d.drawFrame();
        d.renderer().onFrameRecorded = nullptr;
    }
    ~SceneFrame() {
        session.reset();
        yard::TextureCache::shared().clear();
        yard::SkeletonCache::shared().clear();
    }
    std::unique_ptr<Session> session;
    const yard::Surface* frame = nullptr;
    yard::Color4B background;
    yard::RecordedFrame draws;
};

}  // namespace bench
