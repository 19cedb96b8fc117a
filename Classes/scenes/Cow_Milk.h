// The child milks a cow into a bowl by tapping its udder: each tap plays one of the
// eight milking animations, squirts, raises the milk and fills an eighth of the
// bar. After the eighth the udder rests and the next button leads to the milk truck.
#pragma once
#include "kit/ActivityFrame.h"

class Cow_Milk : public ActivityScene<Cow_Milk> {
public:
    bool init() override;

    void onTouchEnded(yard::Touch* touch) override;

    // The cow goes back to its idle, the food slots kept hidden.
    void Idel_Cow1();
    // The cow bell, now and then.
    void Ball_ring();
    // On to the milk truck.
    void GoNext();

    // ---- state, for tools and tests
    yard::SkeletonNode* cow() const { return cow_; }
    yard::ProgressBar* progressBar() const { return progressBar_; }
    // Never visible: its box is the tap area, running actions mean busy,
    // mark::kUsed finished.
    yard::Sprite* udderArea() const { return udderArea_; }
    yard::Sprite* milk() const { return milk_; }
    int milkingStep() const { return milkingStep_; }  // the next milking, from 1

private:
    void milkOnce();

    yard::Sprite* background_ = nullptr;
    yard::SkeletonNode* cow_ = nullptr;
    yard::ProgressBar* progressBar_ = nullptr;
    yard::Sprite* udderArea_ = nullptr;
    yard::Sprite* milk_ = nullptr;
    yard::Sprite* bowlFront_ = nullptr;
    int milkingStep_ = 0;
};
