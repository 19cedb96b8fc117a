/*
 * Runs a feeding loop driven by timers and touches. Cow_Think draws a food and a cow at random,
 * the touch methods carry a food from its tray, and eat, refuse or sendFoodHome settles where it
 * ends. The request lives in wantedFood_ and askingCow_, the drag in selectedFood_, and a meal
 * needs both to agree. eat clears the request and schedules the next one, so the loop keeps itself
 * going. The opacity of background_ and hand_ carries state marks, so changing it for looks alone
 * would upset the touch handling.
 */
#include "scenes/Cow_Eatting.h"

#include <string>

#include "SceneRegistry.h"
#include "action/Action.h"
#include "base/Random.h"
#include "kit/Marks.h"
#include "kit/mHelper.h"
#include "scene/Sprite.h"
#include "skeleton/SkeletonNode.h"

using namespace yard;

FARM_REGISTER_SCENE(Cow_Eatting);

namespace {

// A food is picked anywhere on its tray, even while the food itself is hidden.
const Rect kTrayArea[4] = {{}, {28, 183, 300, 100}, {380, 183, 300, 100}, {716, 183, 300, 100}};
const Rect kMouthCow1{910, 455, 30, 30};
const Rect kMouthCow2{487, 477, 30, 30};

const char* const kFoodSlot[4] = {"", "Food_1", "Food_2", "Food_3"};

}  // namespace

bool Cow_Eatting::init() {
    if (!ActivityFrame::init()) return false;
    addSettingPanel();
    addGate();
    background_ = addWindowSprite("Eat_cow_bg.png", {W / 2, H / 2});

    cow1_ = addCow({690, 160});
    cow2_ = addCow({275, 160});
    for (int i = 1; i <= 3; ++i) mHelper::hideSlot(cow2_, kFoodSlot[i]);

    bubble2_ = addSprite("cowpopup_1.png", {500.52f, 674.52f});
    bubble2_->setAnchorPoint({0.1f, 0.1f});
    bubble2_->setScale(0);
    bubble1_ = addSprite("cowpopup_1.png", {875.4f, 674.52f});
    bubble1_->setAnchorPoint({0.9f, 0.1f});
    bubble1_->setFlippedX(true);
    bubble1_->setScale(0);

    scheduleOnce([this](float) { Cow_Think(); }, 1.0f, "Cow_Think");
    schedule([this](float) { Ball_ring(); }, "Ball_ring", 15, kRepeatForever, 1.2f);

    fence_ = addSprite("Eat_cowfance.png", {W / 2, 210});
    // Each next tray stands the width of the one before it further right.
    float x = 180;
    for (int i = 1; i <= 3; ++i) {
        // The food stands 80 above its tray; onTouchBegan works out homePosition_ with the same
        // 80, so the two must change together.
        trays_[i] = addSprite(numbered("Eat_Cow_Thumb_%d.png", i), {x, 180});
        foods_[i] = addSprite(numbered("Eat_Food_%d.png", i), {x, 180 + 80}, 10);
        x += trays_[i]->getContentSize().width;
    }

    addNextButton(10);
    brush_ = addSprite("Brush_1.png", {0, 0}, -1);
    addHand({370, 284.63f}, 10);
    // With no meals counted yet these calls only clear the food slots and start the idles; the
    // next button is not offered.
    Idel_Cow1();
    Idel_Cow2();
    addListenersAndLayout();
    return true;
}

SkeletonNode* Cow_Eatting::addCow(Vec2 at) {
    SkeletonNode* cow = mHelper::createAnimation("Eat_Cow.json", "Eat_Cow.atlas", 1.0f);
    cow->setScale(0.7f);
    cow->setPosition(at);
    addChild(cow);
    // The milking scene uses the same skeleton, so the milk and bowl slots have to be hidden here.
    for (const char* slot : {"Milk", "Milk_Bowl_Back", "Milk_Bowl_Front"}) mHelper::hideSlot(cow, slot);
    return cow;
}

// ---- requests

void Cow_Eatting::Cow_Think() {
    Random& random = Random::shared();
    // The remainder is 0 to 2, so adding 1 gives a valid food index: a draw of 7 leaves 1 and asks
    // for food 2.
    wantedFood_ = int(random.next() % 3) + 1;
    Sprite* bubble = nullptr;
    // The hand moves to target, while timedTo only sets how long that takes; for cow 2 the two
    // points differ by 20 in height.
    Vec2 target, timedTo;
    if (random.next() % 2) {
        askingCow_ = 1;
        bubble = bubble1_;
        target = timedTo = {990, 415};
    } else {
        askingCow_ = 2;
        bubble = bubble2_;
        target = {567, 427};
        timedTo = {567, 447};
    }
    bubble->setTexture(numbered("cowpopup_%d.png", wantedFood_));
    bubble->runAction(ScaleTo::create(0.4f, 1));

    // The hand shows the way once, for the first request only.
    if (!mark::is(hand_, mark::kUsed)) {
        hand_->setOpacity(mark::kUsed);
        const Vec2 from = foods_[wantedFood_]->getPosition();
        // The time is 0.2 for each 100 units between the food and timedTo, so a distance of 500
        // gives 1.
        runHandHint(0.4f, {from.x, from.y - 30}, target, from.distance(timedTo) * 0.2f / 100, 0.1f);
    }

    // Touches are refused while the bubble grows; the zero-length fade after 0.4 s puts the
    // opacity back to 255 and so lifts the mark.
    background_->setOpacity(mark::kRefusing);
    background_->runAction(Sequence::create(DelayTime::create(0.4f), FadeTo::create(0, 255)));
}

// ---- touches

bool Cow_Eatting::onTouchBegan(Touch* touch) {
    updateTouchPoint(touch);
    if (mark::is(background_, mark::kRefusing) || isGateOpening()) return false;
    for (int i = 1; i <= 3; ++i) {
        if (!kTrayArea[i].containsPoint(touchPoint_) && !foods_[i]->getBoundingBox().containsPoint(touchPoint_))
            continue;
        stopHand();
        playEffect("button_pressed.mp3");
        selectedFood_ = i;
        // Home is worked out from the tray, which stays put, and not from the food, which moves
        // with the drag.
        homePosition_ = trays_[i]->getPosition() + Vec2(0, 80);
        // A food that was eaten or refused was hidden on its way home; picking it up is what
        // brings it back.
        foods_[i]->setVisible(true);
        // The contact area starts at the finger, not where the last drag left it:
        // a tap on a tray must not reach a mouth.
        brush_->setPosition(touchPoint_);
        break;
    }
    return true;
}

void Cow_Eatting::onTouchMoved(Touch* touch) {
    updateTouchPoint(touch);
    // eat clears selectedFood_ in the middle of a drag, so later moves of the same finger end here
    // until a food is picked again.
    if (!selectedFood_) return;
    brush_->setPosition(touchPoint_);
    foods_[selectedFood_]->setPosition(touchPoint_);
    // The right food at the asking cow's mouth is eaten at once; anything else waits
    // for the finger to let go.
    const Rect contact = brush_->getBoundingBox();
    // Only one cow asks at a time, so at most one of these tests can hold. After a meal
    // wantedFood_ is 0, which no dragged food can equal.
    if (contact.intersectsRect(kMouthCow2) && isWantedBy(2)) eat(2);
    else if (contact.intersectsRect(kMouthCow1) && isWantedBy(1)) eat(1);
}

void Cow_Eatting::onTouchEnded(Touch* touch) {
    updateTouchPoint(touch);
    if (isNextButtonHit()) {
        pressNextButton([this] { GoNext(); });
        return;
    }
    if (!selectedFood_) return;
    const Rect contact = brush_->getBoundingBox();
    // A refusal needs a wrong food at the mouth and a cow with no running action. In every other
    // case the food goes back to its tray and stays visible.
    if (contact.intersectsRect(kMouthCow2) && !isWantedBy(2) && cow2_->getNumberOfRunningActions() == 0) refuse(2);
    else if (contact.intersectsRect(kMouthCow1) && !isWantedBy(1) && cow1_->getNumberOfRunningActions() == 0) refuse(1);
    else sendFoodHome(false);
    // Cleared last, because refuse and sendFoodHome still use it as the index of the dragged food.
    selectedFood_ = 0;
}

// ---- feeding

void Cow_Eatting::eat(int c) {
    const int food = selectedFood_;
    SkeletonNode* eater = cow(c);
    // Counted before the idle is scheduled, so that idleCow sees the new total when it compares it
    // with four.
    ++meals_;
    loopSound_.restart("eat1.mp3");
    // Cow_Think sets this mark again 1.9 s later and its fade lifts it 0.4 s after that, about 2.3
    // s from the bite.
    background_->setOpacity(mark::kRefusing);
    wantedFood_ = 0;
    bubble(c)->runAction(ScaleTo::create(0.2f, 0));

    // The tracks are emptied first, or the eating would queue up behind the idle animations.
    eater->clearTracks();
    mHelper::showSlot(eater, kFoodSlot[food]);
    eater->addAnimation(0, food == 1 ? "Eat2" : "Eat", false);
    sendFoodHome(true);

    const std::string idle = c == 1 ? "Idel_Cow1" : "Idel_Cow2";
    // An earlier refusal may have left an idle pending under this name. If the cow refused 1.5 s
    // ago, that idle would come 0.5 s into the meal and cut it short.
    unschedule(idle);
    scheduleOnce([this](float) { Cow_Think(); }, 1.9f, "Cow_Think");
    scheduleOnce([this, c](float) { c == 1 ? Idel_Cow1() : Idel_Cow2(); }, 1.9f, idle);
    selectedFood_ = 0;
}

void Cow_Eatting::refuse(int c) {
    SkeletonNode* refuser = cow(c);
    playEffect("cow.mp3");
    refuser->clearTracks();
    refuser->addAnimation(0, "Ignore", false);
    sendFoodHome(true);
    // Busy while it shakes its head: another wrong food meanwhile only goes home.
    refuser->runAction(DelayTime::create(2));
    // The wait matches the 2 s busy delay, and the name is the one eat cancels when a meal comes
    // first.
    scheduleOnce([this, c](float) { c == 1 ? Idel_Cow1() : Idel_Cow2(); }, 2.0f, c == 1 ? "Idel_Cow1" : "Idel_Cow2");
}

// Needs a dragged food: with selectedFood_ at 0 the lookup would give the null entry at index 0.
void Cow_Eatting::sendFoodHome(bool hide) {
    Sprite* food = foods_[selectedFood_];
    if (hide) food->setVisible(false);
    food->setPosition(homePosition_);
}

// ---- idle, bell, next

void Cow_Eatting::Idel_Cow1() { idleCow(cow1_, 3); }

void Cow_Eatting::Idel_Cow2() { idleCow(cow2_, 4); }

void Cow_Eatting::idleCow(SkeletonNode* cow, int ebEvery) {
    if (meals_ == 4) offerNextButton();
    // Ends the eating sound that eat left looping.
    loopSound_.stop();
    for (int i = 1; i <= 3; ++i) mHelper::hideSlot(cow, kFoodSlot[i]);
    queueIdle(cow, 5000, 0, ebEvery);
}

void Cow_Eatting::Ball_ring() { playEffect("Bell.mp3"); }

void Cow_Eatting::GoNext() { changeScene("Cow_Milk"); }
