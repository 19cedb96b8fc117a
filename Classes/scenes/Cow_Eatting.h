// Two cows behind the fence ask, by turns, for one of three foods with a thought
// bubble; the child drags the wanted food from its tray to the asking cow's mouth.
// A wrong food at a mouth is refused with a moo. After the fourth meal the next
// button leads on to the milking.
#pragma once
#include "kit/ActivityFrame.h"

class Cow_Eatting : public ActivityScene<Cow_Eatting> {
public:
    bool init() override;

    bool onTouchBegan(yard::Touch* touch) override;
    void onTouchMoved(yard::Touch* touch) override;
    void onTouchEnded(yard::Touch* touch) override;

    // A cow asks for a food: its bubble grows with the food in it.
    void Cow_Think();
    // A cow goes back to its idle; the one that does so at exactly four meals
    // offers the next button.
    void Idel_Cow1();
    void Idel_Cow2();
    // The cow bell, now and then.
    void Ball_ring();
    // On to the milking.
    void GoNext();

    // ---- state, for tools and tests (cows and bubbles: 1 right, 2 left; foods 1..3)
    yard::Sprite* background() const { return background_; }
    yard::SkeletonNode* cow(int c) const { return c == 1 ? cow1_ : c == 2 ? cow2_ : nullptr; }
    yard::Sprite* bubble(int c) const { return c == 1 ? bubble1_ : c == 2 ? bubble2_ : nullptr; }
    yard::Sprite* tray(int i) const { return i >= 1 && i <= 3 ? trays_[i] : nullptr; }
    yard::Sprite* food(int i) const { return i >= 1 && i <= 3 ? foods_[i] : nullptr; }
    yard::Sprite* brush() const { return brush_; }
    int selectedFood() const { return selectedFood_; }  // 0: none is dragged
    int meals() const { return meals_; }
    int wantedFood() const { return wantedFood_; }  // 0: nobody asks
    int askingCow() const { return askingCow_; }

private:
    yard::SkeletonNode* addCow(yard::Vec2 at);
    void idleCow(yard::SkeletonNode* cow, int ebEvery);
    // The dragged food at cow c's mouth: eaten when it is what c asks for.
    bool isWantedBy(int c) const { return selectedFood_ == wantedFood_ && askingCow_ == c; }
    void eat(int c);
    void refuse(int c);
    void sendFoodHome(bool hide);

    yard::Sprite* background_ = nullptr;  // mark::kRefusing: busy, touches refused
    yard::Sprite* trays_[4] = {};         // 1..3
    yard::SkeletonNode* cow1_ = nullptr;
    yard::SkeletonNode* cow2_ = nullptr;
    yard::Sprite* bubble2_ = nullptr;
    yard::Sprite* bubble1_ = nullptr;
    yard::Vec2 homePosition_;
    yard::Sprite* brush_ = nullptr;  // never seen: its box is the drag's contact area
    yard::Sprite* foods_[4] = {};    // 1..3
    yard::Sprite* fence_ = nullptr;
    int selectedFood_ = 0;
    int meals_ = 0;
    int wantedFood_ = 0;
    int askingCow_ = 0;
};
