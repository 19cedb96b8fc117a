// The activity frame's tests share a small activity built only from frame pieces
// (gate, sky, next button, hand, panel) and a fixture that plays it frame by frame.
#pragma once
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "Globals.h"
#include "SceneRegistry.h"
#include "base/Log.h"
#include "base/Random.h"
#include "event/Events.h"
#include "game_test_support.h"
#include "io/FileUtils.h"
#include "kit/ActivityFrame.h"
#include "kit/Setting_panel.h"
#include "platform/desktop/DesktopHost.h"
#include "render/Image.h"
#include "scene/Director.h"
#include "scene/Sprite.h"
#include "skeleton/SkeletonData.h"
#include "skeleton/SkeletonNode.h"
#include "ui/Menu.h"

using namespace yard;

// The test activity: a gate scene with the sky backdrop over its own two pictures
// (written by the fixture), a left-edge marker, the next button and the hand. It
// counts what reaches its handlers.
class Frame_Yard : public ActivityScene<Frame_Yard> {
public:
    bool init() override {
        if (!ActivityFrame::init()) return false;
        addSettingPanel();
        addGate();
        addSkyBackdrop("test_sky.png", {W / 2, 634}, 0.8f, 0.6f);
        ground_ = addWindowSprite("test_ground.png", {W / 2, 125});
        marker_ = addSprite("test_post.png", {70.0f - float(iphonPos), H / 2});
        addNextButton();
        addHand({370, 284.63f});
        runHandHint(0.5f, {200, 200}, {400, 300}, 1.0f, 0.2f);
        addListenersAndLayout();
        return true;
    }

    bool onTouchBegan(Touch* touch) override {
        updateTouchPoint(touch);
        if (isGateOpening()) return false;
        ++began;
        return true;
    }
    void onTouchMoved(Touch* touch) override {
        updateTouchPoint(touch);
        ++moved;
    }
    void onTouchEnded(Touch* touch) override {
        updateTouchPoint(touch);
        ++ended;
        if (isNextButtonHit()) pressNextButton([this] { ++followOns; }, press);
        else if (marker_->getBoundingBox().containsPoint(touchPoint_)) ++markerHits;
    }

    using ActivityFrame::changeScene;
    using ActivityFrame::offerNextButton;
    using ActivityFrame::stopHand;

    int began = 0, moved = 0, ended = 0, followOns = 0, markerHits = 0;
    NextPress press;
    Sprite* ground_ = nullptr;
    Sprite* marker_ = nullptr;
};

namespace game::test {

inline constexpr double kDt = 1.0 / 60;

inline std::string outDir() {
    const char* out = std::getenv("FARM_TEST_OUT");
    std::string dir = out && *out ? out : "/tmp";
    std::filesystem::create_directories(dir);
    return dir;
}

// An opaque picture shaded from `top` to `bottom`, with a darker band every 64 rows

// An opaque picture shaded from `top` to `bottom`, with a darker band every 64 rows
// so that a shifted copy would not match.
inline std::string shadedPng(int w, int h, Color4B top, Color4B bottom) {
    Image img;
    img.width = w;
    img.height = h;
    img.pixels.resize(size_t(w) * size_t(h) * 4);
    for (int y = 0; y < h; ++y) {
        const float t = float(y) / float(h - 1);
        const float band = (y / 64) % 2 ? 0.92f : 1.0f;
        const uint8_t px[4] = {uint8_t((top.r + (bottom.r - top.r) * t) * band),
                               uint8_t((top.g + (bottom.g - top.g) * t) * band),
                               uint8_t((top.b + (bottom.b - top.b) * t) * band), 255};
        for (int x = 0; x < w; ++x) std::copy(px, px + 4, img.row(y) + size_t(x) * 4);
    }
    return *encodePng(img);
}

class FrameWorld : public GameWorld {
protected:
    void SetUp() override {
        GameWorld::SetUp();
        Director::shared().setFrameDrawing(false);
        Random::shared().seed(7);
        writable_ = writable.path();
        writeFile(pictures_ / "test_sky.png", shadedPng(1024, 768, {90, 160, 230, 255}, {200, 230, 250, 255}));
        writeFile(pictures_ / "test_ground.png", shadedPng(1024, 250, {120, 190, 80, 255}, {70, 130, 50, 255}));
        writeFile(pictures_ / "test_post.png", shadedPng(60, 160, {150, 100, 60, 255}, {110, 70, 40, 255}));
        FileUtils::shared().setSearchPaths({pictures_.path()});
    }

    // Starts a new test activity as the running scene.
    Frame_Yard* start() {
        Scene* scene = Frame_Yard::createScene();
        EXPECT_NE(scene, nullptr);
        Director::shared().runWithScene(scene);
        step();
        return runningActivity();
    }
    static Frame_Yard* runningActivity() {
        Scene* s = Director::shared().getRunningScene();
        return s && !s->getChildren().empty() ? dynamic_cast<Frame_Yard*>(s->getChildren()[0]) : nullptr;
    }
    static std::string runningClass() {
        Scene* s = Director::shared().getRunningScene();
        return s && !s->getChildren().empty() ? s->getChildren()[0]->className() : "";
    }

    static void step(int frames = 1) {
        for (int i = 0; i < frames; ++i) Director::shared().step(kDt);
    }
    static void wait(double seconds) { step(int(std::lround(seconds / kDt))); }

    // Touches at window design units, fed as a device would feed view pixels.
    static void touch(InputEvent::Type type, Vec2 world) {
        InputEvent e;
        e.type = type;
        e.id = 1;
        e.view = Director::shared().designToView(world);
        Director::shared().queueInput(e);
    }
    static void tap(Vec2 world) {
        touch(InputEvent::TouchBegan, world);
        step();
        touch(InputEvent::TouchEnded, world);
        step();
    }
    static void key(int code) {
        InputEvent down, up;
        down.type = InputEvent::KeyPressed;
        up.type = InputEvent::KeyReleased;
        down.keyCode = up.keyCode = code;
        Director::shared().queueInput(down);
        Director::shared().queueInput(up);
        step();
    }

    // Where a panel button is drawn, in window design units.
    static Vec2 onScreen(Setting_panel* panel, int tag) {
        return panel->menu()->convertToWorldSpace(panel->item(tag)->getPosition());
    }
    static void tapButton(Setting_panel* panel, int tag) { tap(onScreen(panel, tag)); }

    // Rest positions of menu, sound, music, share relative to the gear.
    static std::vector<float> rowOffsets(Setting_panel* panel) {
        const float gearX = panel->item(Setting_panel::kGearTag)->getPositionX();
        std::vector<float> out;
        for (int tag :
             {Setting_panel::kMenuTag, Setting_panel::kSoundTag, Setting_panel::kMusicTag, Setting_panel::kShareTag})
            out.push_back(panel->item(tag)->getPositionX() - gearX);
        return out;
    }

    int plays(const std::string& file) const {
        int n = 0;
        for (const auto& c : calls("play")) n += c.file == file;
        return n;
    }
    int ops(const std::string& op) const { return int(calls(op).size()); }
    int hostCalls(const std::string& call) const {
        int n = 0;
        for (const auto& c : host->calls())
            if (c.call == call) ++n;
        return n;
    }

    std::string writable_;
    TempDir pictures_;
};

}  // namespace game::test
