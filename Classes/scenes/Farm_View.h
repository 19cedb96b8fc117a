// The field: while the child holds the arrow button a cow pulls a plough along three
// soil strips, one after the other; then twelve seeds are sown from the seed bag,
// the watering can grows the plants under its spout, and the sickle, swept from
// right to left, cuts all eighteen. The next button leads on to the corn truck.
#pragma once
#include "kit/ActivityFrame.h"

namespace yard {
class ParticleSystem;
}

class Farm_View : public ActivityScene<Farm_View> {
public:
    bool init() override;

    bool onTouchBegan(yard::Touch* touch) override;
    void onTouchMoved(yard::Touch* touch) override;
    void onTouchEnded(yard::Touch* touch) override;

    // The cow's walk along a strip has ended; `startedIn` is the plough state the
    // walk began in. Sets up the next strip, or brings the seed bag after the last.
    void SetFarmer(int startedIn);
    // On to the corn truck.
    void GoNext();

    // Which strip the cow ploughs next.
    enum Plough { kTop = 0, kMiddle = 1, kBottom = 3 };
    // The tool in the child's hand.
    enum Tool { kNoTool = 0, kSeedBag = 1, kCan = 2, kSickle = 3 };

    // ---- state, for tools and tests (seeds 1..12, plants and crops 1..18)
    yard::Sprite* background() const { return background_; }
    yard::ProgressBar* strip(Plough p) const {
        return p == kTop ? topStrip_ : p == kMiddle ? middleStrip_ : p == kBottom ? bottomStrip_ : nullptr;
    }
    yard::SkeletonNode* cow() const { return cow_; }
    yard::Sprite* rightArrow() const { return rightArrow_; }
    yard::Sprite* leftArrow() const { return leftArrow_; }
    yard::Sprite* seedBag() const { return seedBag_; }
    yard::Sprite* seedProbe() const { return seedProbe_; }
    yard::Sprite* seed(int i) const { return i >= 1 && i <= 12 ? seeds_[i] : nullptr; }
    yard::ParticleSystem* ringHint(int i) const { return i >= 1 && i <= 12 ? rings_[i] : nullptr; }
    yard::Sprite* plant(int j) const { return j >= 1 && j <= 18 ? plants_[j] : nullptr; }
    yard::Sprite* crop(int j) const { return j >= 1 && j <= 18 ? crops_[j] : nullptr; }
    yard::Sprite* can() const { return can_; }
    yard::ParticleSystem* water() const { return water_; }
    yard::Sprite* waterProbe() const { return waterProbe_; }
    yard::Sprite* sickle() const { return sickle_; }
    int ploughState() const { return ploughState_; }
    bool isWalking() const { return walking_; }
    int activeTool() const { return activeTool_; }
    int counter() const { return counter_; }

private:
    // The arrow press: the cow walks to `toX` (at 0.007 s per unit) ploughing `strip`.
    void walk(yard::Sprite* arrow, yard::ProgressBar* strip, float toX);
    // The finger left the arrow: the strip pauses and the cow idles where it stands.
    void pauseWalk(yard::ProgressBar* strip);
    void sow(int i);
    void waterAt(yard::Vec2 spout);
    void cutAt(yard::Vec2 blade, float sweep);

    yard::Sprite* background_ = nullptr;  // a running wait: the sickle's sound is not due yet
    yard::ProgressBar* topStrip_ = nullptr;
    yard::ProgressBar* middleStrip_ = nullptr;
    yard::ProgressBar* bottomStrip_ = nullptr;
    yard::SkeletonNode* cow_ = nullptr;
    yard::Sprite* rightArrow_ = nullptr;  // opacity 255 ready, 150 dim
    yard::Sprite* leftArrow_ = nullptr;
    yard::Sprite* seedBag_ = nullptr;    // mark::kUsed once the twelfth seed is sown
    yard::Sprite* seedProbe_ = nullptr;  // behind the background: its box is where the seed drops
    yard::ParticleSystem* rings_[13] = {};
    yard::Sprite* seeds_[13] = {};   // mark::kUsed: sown
    yard::Sprite* plants_[19] = {};  // tag counts watering (15 grown); opacity 253: cut
    yard::Sprite* crops_[19] = {};
    yard::Sprite* can_ = nullptr;  // mark::kUsed once every plant has grown
    yard::ParticleSystem* water_ = nullptr;
    yard::Sprite* waterProbe_ = nullptr;  // behind the background: the spout's point, then the blade's
    yard::Sprite* sickle_ = nullptr;
    int ploughState_ = 0;
    bool walking_ = false;
    int activeTool_ = 0;
    int counter_ = 0;
    yard::Vec2 lastSicklePoint_;
};
