// The henhouse. Three hens sit on a hay nest; one at a time a hen thinks of food and
// the child drags grain from the feed tray to its beak, six times. The next button
// then turns the day to the egg stage: the hens lay, the eggs drop from the nest and
// the child slides a basket left and right to catch them until the bar is full.
// Night falls on the way, with a crowing hen in the window; the next button at the
// end leads on to the egg truck.
#pragma once
#include <vector>

#include "kit/ActivityFrame.h"

class Hen_View : public ActivityScene<Hen_View> {
public:
    bool init() override;

    bool onTouchBegan(yard::Touch* touch) override;
    void onTouchMoved(yard::Touch* touch) override;
    void onTouchEnded(yard::Touch* touch) override;

    // A random hen gets hungry: its thought bubble grows (and, the first time, the
    // hand shows the way from the tray to it).
    void Hen_Think();
    // One hen back to its idle loop; the grain comes back and, after the sixth meal,
    // the next button is offered.
    void Idel_Hen1();
    void Idel_Hen2();
    void Idel_Hen3();
    // One crow of the hen in the window (night only).
    void Hen_Idel();
    // A random hen lays: an egg drops from under it.
    void EggFall();
    // Eggs inside the basket's catching area are caught and fill the bar.
    void CheckBasket();
    // First call: the egg stage. Second call: on to the egg truck.
    void GoNext();

    // ---- state, for tools and tests (hens 1 left, 2 middle, 3 right)
    yard::SkeletonNode* hen(int n) const { return n >= 1 && n <= 3 ? hens_[n] : nullptr; }
    yard::Sprite* bubble(int n) const { return n >= 1 && n <= 3 ? bubbles_[n] : nullptr; }
    yard::SkeletonNode* speakingHen() const { return speakingHen_; }
    yard::Sprite* daySky() const { return daySky_; }
    yard::Sprite* nightSky() const { return nightSky_; }
    yard::Sprite* grain() const { return grain_; }
    yard::Sprite* tray() const { return tray_; }
    yard::Sprite* grainBrush() const { return brush_; }
    yard::Sprite* basketFront() const { return basketFront_; }
    yard::Sprite* basketBack() const { return basketBack_; }
    yard::Sprite* catchArea() const { return catchArea_; }
    yard::Sprite* hintBasket() const { return hintBasket_; }
    yard::Sprite* basketHand() const { return basketHand_; }
    yard::ProgressBar* fill() const { return fill_; }
    int fedCount() const { return fedCount_; }
    int hungryHen() const { return hungryHen_; }  // 0: none
    int carryMode() const { return carryMode_; }  // 0 nothing, 1 grain, 2 basket
    bool eggsStarted() const { return eggsStarted_; }
    int nextPresses() const { return nextPresses_; }
    int eggCounter() const { return eggCounter_; }  // tag of the next egg (from 500)
    // The eggs still falling (caught ones are not counted).
    std::vector<yard::Sprite*> fallingEggs() const;

    // Hen spots (lower-left corners of 15 × 15 squares): the beak, where dragged
    // grain is eaten, and 50 lower, where grain let go is refused.
    static yard::Rect eatSpot(int n);
    static yard::Rect refuseSpot(int n);

private:
    yard::SkeletonNode* addHen(yard::Vec2 at);
    void idleHen(int n);
    bool isBusy(int n) const;
    void eat(int n);
    void refuse(int n);
    void sendGrainHome(bool hide);
    void catchEgg(yard::Sprite* egg);
    void nightFalls();
    void eggStageComplete();

    yard::Sprite* daySky_ = nullptr;  // tag 1 once night has fallen
    yard::Sprite* nightSky_ = nullptr;
    yard::Sprite* barn_ = nullptr;
    yard::Sprite* hay_ = nullptr;
    yard::SkeletonNode* hens_[4] = {};  // 1..3; running an action = busy
    yard::SkeletonNode* speakingHen_ = nullptr;
    yard::Sprite* bubbles_[4] = {};  // 1..3
    yard::Vec2 eggSpots_[4];         // 1..3
    yard::Sprite* tray_ = nullptr;
    yard::Sprite* grain_ = nullptr;  // tag 5: no longer offered
    yard::Sprite* basketBack_ = nullptr;
    yard::Sprite* basketFront_ = nullptr;  // tag 1 once the egg stage is complete
    yard::Sprite* catchArea_ = nullptr;    // hidden, 20 above the basket: its box catches
    yard::Sprite* hintBasket_ = nullptr;   // the see-through basket sweeping as a hint
    yard::Sprite* brush_ = nullptr;        // never seen: its box is the grain's contact area
    yard::Sprite* basketHand_ = nullptr;
    yard::Sprite* feathers_[5] = {};
    yard::ProgressBar* fill_ = nullptr;
    yard::Sprite* barFrame_ = nullptr;
    yard::Sprite* barCover_ = nullptr;
    yard::Vec2 grainStart_;
    float fillTarget_ = 0;  // where the running gain of the bar ends
    int fedCount_ = 0;
    int carryMode_ = 0;
    bool eggsStarted_ = false;
    bool nextOffered_ = false;  // the feeding's next button is pulsing
    int nextPresses_ = 0;
    int hungryHen_ = 0;
    int eggCounter_ = 0;
};
