// A rabbit pops up from the grass at a random place every 2.1 s; the child touches the
// carrot in the middle of the ground and lets go where it should fly. The carrot flies
// there along a spinning arc; passing the rabbit's mouth while the rabbit is up, it is
// caught and eaten. Ten carrots fill the bar and end with the celebration.
#pragma once
#include "kit/ActivityFrame.h"

namespace yard {
class Label;
}

class Rebbit_Eat : public ActivityScene<Rebbit_Eat> {
public:
    bool init() override;

    // Touching the resting carrot takes it; letting go throws it (only there).
    bool onTouchBegan(yard::Touch* touch) override;
    void onTouchMoved(yard::Touch* touch) override;
    void onTouchEnded(yard::Touch* touch) override;

    // A carrot comes into play: it slides to the middle of the ground.
    void SetCarrots();
    // The munching stops and the rabbit idles.
    void Idel();
    // The rabbit goes down into its hole and pops up from a new one.
    void Rebbit_set();
    // The sound and the animation of a pop.
    void Rabbit_jump();
    // While a carrot flies, every frame: has it reached the rabbit's mouth?
    void Blast();

    // ---- state, for tools and tests
    yard::SkeletonNode* rabbit() const { return rabbit_; }
    // Never seen (behind the scenery): its box is where a carrot is caught, at
    // opacity 255 only.
    yard::Sprite* mouthZone() const { return mouthZone_; }
    yard::Sprite* carrot() const { return carrot_; }
    yard::Label* counterLabel() const { return counterLabel_; }
    yard::ProgressBar* progressBar() const { return progressBar_; }
    int eaten() const { return eaten_; }
    bool held() const { return held_ != 0; }
    float rabbitX() const { return rabbitX_; }

private:
    // A hole's x: 210 + 690 × a fraction in [0, 1) from the random source.
    static float randomHoleX();
    void scheduleRabbitSet(float firstDelay);
    yard::Vec2 basketTop() const;  // where a carrot comes back into play

    unsigned missSound_ = 0;
    yard::SkeletonNode* rabbit_ = nullptr;
    yard::Sprite* mouthZone_ = nullptr;
    yard::Sprite* bush_ = nullptr;
    yard::Sprite* grass_ = nullptr;
    yard::Sprite* front_ = nullptr;
    yard::Sprite* carrot_ = nullptr;
    yard::Sprite* counterBadge_ = nullptr;
    yard::Label* counterLabel_ = nullptr;
    int eaten_ = 0;
    unsigned char held_ = 0;
    yard::Sprite* sky_ = nullptr;
    float rabbitX_ = 0;
    yard::ProgressBar* progressBar_ = nullptr;
};
