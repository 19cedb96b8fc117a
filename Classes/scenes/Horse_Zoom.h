// The close-up of the horse's front hooves, pushed over the grooming scene: the
// child brushes off the mud, files the hooves and oils them. Each phase's dirt lies
// in a full-window drawing surface that the tool wipes away along the finger's path;
// after the oil the close-up pops itself and the horse scene celebrates.
#pragma once
#include "kit/ActivityFrame.h"
#include "kit/ToolStage.h"

namespace yard {
class RenderTexture;
}

class Horse_Zoom : public ActivityScene<Horse_Zoom> {
public:
    enum Tool { kNone = 0, kBrush = 1, kFile = 2, kOil = 3 };

    bool init() override;

    bool onTouchBegan(yard::Touch* touch) override;
    void onTouchMoved(yard::Touch* touch) override;
    void onTouchEnded(yard::Touch* touch) override;
    // (The Back key leaves for the level board; the horse scene below goes too.)

    // The stage tool pulses (only the brush, at set-up).
    void ZoomTool();
    // The phase's dirt drawn into the drawing surface, its probes counted afresh.
    void TakePhoto();
    // The hand's two strokes over the hooves: 1 upper, 2 lower.
    void Hand_Indicaion();
    // Pops the close-up off the stack, back to the horse scene.
    void Back();

    // ---- state, for tools and tests
    yard::RenderTexture* surface() const { return surface_; }
    yard::Sprite* tool(int n) const { return tools_.tool(n); }
    yard::Sprite* probe(int i) const { return i >= 1 && i <= 50 ? probes_[i] : nullptr; }  // 1..50
    yard::Sprite* eraser() const { return eraser_; }
    yard::Sprite* brushDirt(int side) const { return brushDirt_[side]; }  // 0 left, 1 right
    int phase() const { return phase_; }
    int wipeCounter() const { return wipeCounter_; }
    int activeTool() const { return activeTool_; }
    const LoopSound& loopSound() const { return loopSound_; }

private:
    void workSound(const std::string& file);
    void stroke(yard::Touch* touch, yard::Vec2 offset);
    void countProbes();

    yard::Sprite* background_ = nullptr;
    yard::Sprite* shine_[2] = {};
    yard::Sprite* oilDirt_[2] = {};
    yard::Sprite* fileDirt_[2] = {};
    yard::Sprite* brushDirt_[2] = {};
    yard::Sprite* copies_[4][2] = {};  // by phase 1..3: brush, file, oil dirt
    yard::Sprite* legs_[2] = {};
    yard::Sprite* probes_[51] = {};
    yard::RenderTexture* surface_ = nullptr;
    ToolRack tools_;
    yard::Sprite* eraser_ = nullptr;
    yard::Vec2 toolHome_;
    int activeTool_ = 0;
    int wipeCounter_ = 0;
    int phase_ = 0;
    int handState_ = 0;
    int stageTool_ = 0;
};
