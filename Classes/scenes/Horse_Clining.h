// The child grooms a dirty horse in the stable yard: eight leaves off its coat into
// the dustbin, then four tools one after the other (a brush scrubs the mud, a sponge
// soaps it all over, a shower rinses it, a comb cleans mane and tail). The next
// button opens the hoof close-up over this scene; back from it, the celebration.
#pragma once
#include "kit/ActivityFrame.h"
#include "kit/ToolStage.h"

namespace yard {
class ParticleSystem;
}

class Horse_Clining : public ActivityScene<Horse_Clining> {
public:
    // The tools by number, as the stage tool and the active tool name them.
    enum Tool { kNone = 0, kBrush = 1, kSponge = 2, kShower = 3, kComb = 4 };

    bool init() override;

    bool onTouchBegan(yard::Touch* touch) override;
    void onTouchMoved(yard::Touch* touch) override;
    void onTouchEnded(yard::Touch* touch) override;

    // The hand hint of the hand state: 1 from a leaf to the dustbin, 2 a tool's
    // stroke over the horse.
    void Hand_Indicion();
    // The horse idles (500 entries on track 1, every third "Idle_EB").
    void Idel();
    // The horse neighs with joy after a stage, then idles.
    void Happy();
    // The stage tool pulses.
    void ZoomTool();
    // The hoof close-up over this scene; the celebration 0.25 s after it returns.
    void MoveToNext();

    // ---- state, for tools and tests
    yard::SkeletonNode* horse() const { return horse_; }
    yard::Sprite* leaf(int i) const { return i >= 1 && i <= 8 ? leaves_[i] : nullptr; }  // 1..8
    yard::Sprite* tool(int n) const { return tools_.tool(n); }
    const ProbeSet& bubbles() const { return bubbles_; }
    yard::Sprite* silhouette() const { return silhouette_; }
    yard::Sprite* hairDirt() const { return hair_.probe(1); }
    yard::Sprite* tailDirt() const { return tail_.probe(1); }
    yard::Sprite* sprayProbe() const { return sprayProbe_; }
    yard::ParticleSystem* binRing() const { return binRing_; }
    yard::Sprite* binBack() const { return binBack_; }
    int handState() const { return handState_; }
    int selectedLeaf() const { return selectedLeaf_; }
    int leafCounter() const { return leafCounter_; }
    int bubbleCounter() const { return bubbleCounter_; }
    int stageTool() const { return stageTool_; }
    int activeTool() const { return activeTool_; }
    float scrubLevel() const { return scrubLevel_; }
    const LoopSound& loopSound() const { return loopSound_; }

private:
    void takeTool(int n);
    void takeLeaf(int i);
    void dragLeaf();
    void leavesDone();
    void brushStroke();
    void spongeStroke();
    void showerStroke();
    void combStroke();
    void releaseTool();
    void sparkle(yard::Vec2 at);

    yard::Sprite* sky_ = nullptr;
    yard::Sprite* background_ = nullptr;
    yard::SkeletonNode* horse_ = nullptr;
    yard::Sprite* leaves_[9] = {};
    ProbeSet bubbles_;
    yard::Sprite* silhouette_ = nullptr;
    yard::Sprite* binBack_ = nullptr;
    yard::Sprite* binFront_ = nullptr;
    yard::ParticleSystem* binRing_ = nullptr;
    ToolRack tools_;
    yard::Sprite* sprayProbe_ = nullptr;
    yard::ParticleSystem* showerWater_ = nullptr;
    ProbeSet hair_, tail_;  // one dirt probe each: the mane's and the tail's
    yard::ParticleSystem* hairRing_ = nullptr;
    yard::ParticleSystem* tailRing_ = nullptr;

    int handState_ = 0;
    int selectedLeaf_ = 0;
    int leafCounter_ = 0;
    int bubbleCounter_ = 0;
    int stageTool_ = 0;
    int activeTool_ = 0;
    float scrubLevel_ = 0;
    yard::Vec2 toolHome_;
    bool brushAnimation_ = false;
};
