// The child taps mud puddles in a farmyard and a boy walks there and jumps in. Each
// puddle takes three jumps: two make it splash deeper, the third bursts it into
// flying mud, makes the boy muddier and fills a tenth of the bar; a burst puddle
// comes back a few seconds later. The tenth burst fills the bar and ends the visit
// with the celebration. The ground, the puddles and the boy stand in a sliding yard
// that pans a little against the boy's walk.
#pragma once
#include "kit/ActivityFrame.h"

class SlidingLayer;

class Boy_Dirt : public ActivityScene<Boy_Dirt> {
public:
    static constexpr int kPuddles = 10;
    static constexpr int kBursts = 10;  // bursts that end the visit

    bool init() override;

    bool onTouchBegan(yard::Touch* touch) override;

    // The boy idles: footsteps stop, then 500 one-shot "Idle" / "Idle_EB" on track 1.
    void Idel();
    // The boy lands in the puddle he walked to.
    void Jump();
    // Puddle i comes back at stage 1 with a fresh kind, 2 to 6 s later.
    void Reset_Dyust(int i);
    // The ending: the celebration and the boy's cheer.
    void Complet();

    // ---- state, for tools and tests
    yard::Sprite* sky() const { return sky_; }
    yard::Sprite* ground() const { return ground_; }  // mark::kRefusing: complete
    yard::SkeletonNode* boy() const { return boy_; }
    SlidingLayer* container() const { return container_; }
    yard::ProgressBar* progressBar() const { return fill_; }
    // Puddles 1 to 10 (nullptr otherwise). Kind 2 is mark::kSecondKind; the tag is the stage.
    yard::Sprite* puddle(int i) const { return i >= 1 && i <= kPuddles ? puddles_[i] : nullptr; }
    static int kindOf(const yard::Sprite* puddle);
    int currentPuddle() const { return currentPuddle_; }  // 0: none
    int bursts() const { return GetCount; }
    float mudLevel() const { return mudLevel_; }
    unsigned walkSound() const { return loopSound_.id(); }  // the looping footsteps
    // The picture of a puddle of kind k at stage s: "mud<k>of<s>.png".
    static std::string puddlePicture(int kind, int stage);

private:
    void addPuddles();
    void burst(yard::Sprite* puddle, int p);
    void dirtyBoy();
    void throwMud();

    yard::Sprite* sky_ = nullptr;
    SlidingLayer* container_ = nullptr;
    yard::Sprite* ground_ = nullptr;
    yard::Sprite* puddles_[kPuddles + 1] = {};  // 1..10
    yard::SkeletonNode* boy_ = nullptr;
    yard::ProgressBar* fill_ = nullptr;
    int currentPuddle_ = 0;
    int GetCount = 0;
    float mudLevel_ = 0;
};
