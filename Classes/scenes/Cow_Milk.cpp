/*
 * Turns each accepted tap on the udder into one milking step. onTouchEnded checks that the udder
 * is free, and milkOnce starts the animation, sound, milk and bar together, then schedules
 * Idel_Cow1 for the moment the udder is free again. udderArea_ holds the gate: a running action
 * means busy, and an opacity below full means finished.
 */
#include "scenes/Cow_Milk.h"

#include "Globals.h"
#include "SceneRegistry.h"
#include "action/Action.h"
#include "kit/Marks.h"
#include "kit/SoundAction.h"
#include "kit/mHelper.h"
#include "scene/Sprite.h"
#include "skeleton/SkeletonNode.h"
#include "ui/ProgressBar.h"

using namespace yard;

FARM_REGISTER_SCENE(Cow_Milk);

bool Cow_Milk::init() {
    if (!ActivityFrame::init()) return false;
    addSettingPanel();
    background_ = addWindowSprite("Eat_cowbg2.png", {W / 2, H / 2});

    cow_ = mHelper::createAnimation("Eat_Cow.json", "Eat_Cow.atlas", 1.0f);
    cow_->setPosition(550, 80);
    addChild(cow_);

    progressBar_ = addProgressBar({70.0f - float(iphonPos), H / 2}, 0);
    // Steps count from 1 because the number goes straight into the animation name, starting with
    // Milk_Apply_1.
    milkingStep_ = 1;

    udderArea_ = addSprite("Milk_Cow_Part.png", {364.74f, 304.63f});
    udderArea_->setVisible(false);
    // A squeezing hand on the udder, until the first milking.
    addHand({370, 284.63f}, 10);
    hand_->setVisible(true);
    hand_->runAction(
        RepeatForever::create(Sequence::create(ScaleTo::create(0.2f, 1, 1.1f), ScaleTo::create(0.2f, 1, 1))));
    milk_ = addSprite("bucket_milk.png", {388.21f, 211.25f});
    milk_->setScale(0.52f);
    bowlFront_ = addSprite("Milk_Bowl_Front.png", {387.21f, 166.86f});
    bowlFront_->setScale(1.015f, 1.05f);

    mHelper::hideSlot(cow_, "Milk");
    Idel_Cow1();
    addNextButton(10);
    schedule([this](float) { Ball_ring(); }, "Ball_ring", 18, kRepeatForever, 1.2f);
    addListenersAndLayout();
    return true;
}

// Only where the finger lets go counts.
void Cow_Milk::onTouchEnded(Touch* touch) {
    updateTouchPoint(touch);
    if (isNextButtonHit()) pressNextButton([this] { GoNext(); });
    if (udderArea_->getBoundingBox().containsPoint(touchPoint_) && udderArea_->getNumberOfRunningActions() == 0 &&
        udderArea_->getOpacity() == 255)
        milkOnce();
}

void Cow_Milk::milkOnce() {
    stopHand();
    // The scale grows by 0.06 a milking, from 0.52 to 1.0 after eight, while the milk rises 20 in
    // all. Each step ends after 1.5 s, before the next tap is accepted, so getScale reads a
    // settled value.
    milk_->runAction(Sequence::create(
        DelayTime::create(0.9f),
        Spawn::create(MoveBy::create(0.6f, {0, 2.5f}), ScaleTo::create(0.6f, milk_->getScale() + 0.06f))));
    mHelper::showSlot(cow_, "Milk");
    udderArea_->runAction(Sequence::create(DelayTime::create(0.55f), SoundAction::create("CowMilking.mp3", 1.04)));
    // Busy while the cow is milked: taps meanwhile do nothing.
    udderArea_->runAction(DelayTime::create(1.72f));
    cow_->clearTracks();
    cow_->addAnimation(0, numbered("Milk_Apply_%d", milkingStep_), false);
    ++milkingStep_;
    // The eighth tap plays Milk_Apply_8 and moves the step to 9, which closes the udder for good.
    if (milkingStep_ > 8) {
        offerNextButton(1.72f);
        udderArea_->setOpacity(mark::kUsed);
    }
    // Eight steps of 12.5 make 100. The fill is over after 1.3 s, inside the 1.72 s busy time, so
    // the next step starts from a settled percentage.
    progressBar_->runAction(
        Sequence::create(DelayTime::create(0.3f), ProgressTo::create(1, progressBar_->getPercentage() + 12.5f)));
    scheduleOnce([this](float) { Idel_Cow1(); }, 1.72f, "Idel_Cow1");
}

void Cow_Milk::Idel_Cow1() {
    for (const char* slot : {"Food_1", "Food_2", "Food_3"}) mHelper::hideSlot(cow_, slot);
    queueIdle(cow_, 5000, 0, 3);
}

void Cow_Milk::Ball_ring() { playEffect("Cow_Bell.mp3"); }

void Cow_Milk::GoNext() { changeScene("Milk_Load"); }
