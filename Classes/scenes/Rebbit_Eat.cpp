#include "scenes/Rebbit_Eat.h"

#include <cstdio>

#include "Globals.h"
#include "SceneRegistry.h"
#include "action/Action.h"
#include "audio/Audio.h"
#include "base/Random.h"
#include "kit/Marks.h"
#include "kit/ThrowArc.h"
#include "kit/mHelper.h"
#include "scene/Sprite.h"
#include "skeleton/SkeletonNode.h"
#include "text/Label.h"
#include "ui/ProgressBar.h"

using namespace yard;

FARM_REGISTER_SCENE(Rebbit_Eat);

bool Rebbit_Eat::init() {
    if (!ActivityFrame::init()) return false;
    addSettingPanel();
    addGate();
    sky_ = addSkyBackdrop("rbtbgsky.png", {W / 2, H}, 0.6f, 0.4f);
    bush_ = addWindowSprite("rbtbgbush.png", {W / 2, H / 2 - 70});

    rabbit_ = mHelper::createAnimation("Rabbit.json", "Rabbit.atlas", 1.0f);
    rabbit_->setPosition(210, 100);
    addChild(rabbit_, 0);
    rabbitX_ = randomHoleX();
    Idel();

    mouthZone_ = addSprite("rbtbasketfront.png", {210, 550}, -1);
    const Vec2 ws = windowScale();
    mouthZone_->setScale(ws.x * 0.45f, ws.y * 0.6f);

    // Added after the rabbit at the same z: they hide it while it is down at y 100.
    grass_ = addWindowSprite("rbtbggrass.png", {W / 2, H / 2 - 160});
    front_ = addWindowSprite("rbtbgfront.png", {W / 2, 100});

    const float left = -float(iphonPos);
    counterBadge_ = addSprite("rbtcarrotbutton.png", {50 + left, 635}, 5);
    eaten_ = 0;
    const Size badge = counterBadge_->getContentSize();
    counterLabel_ = Label::createWithTTF("00", "Robaga Rounded Bold.ttf", 40);
    counterLabel_->setPosition(badge.width / 2 - 3, badge.height / 2);
    counterBadge_->addChild(counterLabel_);

    // Frame, bar and cover at one point, z 5; nothing of the basket reaches them.
    progressBar_ = addProgressBar({50 + left, H / 2}, 5);

    addSprite("rbtbasketshadow.png", {190 + left, 140}, 5);
    addSprite("rbtbasketback.png", {190 + left, 200}, 5);
    addSprite("rbtbasketcarrot.png", {190 + left, 220}, 5);
    carrot_ = addWindowSprite("rbtcarrot.png", {190 + left, 220}, 5);
    addSprite("rbtbasketfront.png", {190 + left, 200}, 6);

    SetCarrots();
    scheduleRabbitSet(0.1f);

    addHand({W / 2 + 40, 180}, 15);
    setWindowScaled(hand_);
    // An upward flick from beside the carrot.
    runHandHint(0.3f, {W / 2 + 50, 180}, {W / 2 + 50, 290}, 1.15f, 0.25f);

    addListenersAndLayout();
    return true;
}

float Rebbit_Eat::randomHoleX() { return 210 + 690 * float(double(Random::shared().next()) / 4294967296.0); }

Vec2 Rebbit_Eat::basketTop() const { return {190 - float(iphonPos), 300}; }

void Rebbit_Eat::scheduleRabbitSet(float firstDelay) {
    // A repeating timer asked for again would keep its phase: start it afresh.
    unschedule("Rebbit_set");
    schedule([this](float) { Rebbit_set(); }, "Rebbit_set", 2.1f, kRepeatForever, firstDelay);
}

// ---- the rabbit

void Rebbit_Eat::Rebbit_set() {
    mouthZone_->stopAllActions();
    rabbit_->stopAllActions();
    rabbit_->clearTracks();
    const float x = randomHoleX();
    mouthZone_->setPosition(x, -800);
    rabbit_->runAction(Sequence::create(MoveTo::create(0.3f, {rabbitX_, 100}), JumpTo::create(0, {x, 100}, 0, 1),
                                        JumpTo::create(0.67f, {x, 390}, 50, 1)));
    scheduleOnce([this](float) { Rabbit_jump(); }, 0.3f, "Rabbit_jump");
    rabbitX_ = x;
    // Not live while the rabbit goes down; from 0.3 s on it rises with the rabbit and
    // stays at its mouth.
    mouthZone_->setOpacity(mark::kBusy);
    mouthZone_->runAction(
        Sequence::create(DelayTime::create(0.3f), FadeTo::create(0, 255), MoveTo::create(0.67f, {x - 5, 505})));
}

void Rebbit_Eat::Rabbit_jump() {
    playEffect("Rabbit_Jump.mp3");
    rabbit_->clearTracks();
    rabbit_->addAnimation(0, "Jump", false);
    scheduleOnce([this](float) { Idel(); }, 0.67f, "Idel");
}

void Rebbit_Eat::Idel() {
    loopSound_.stop();
    queueIdle(rabbit_, 5000, 0, 3);
}

// ---- throwing

bool Rebbit_Eat::onTouchBegan(Touch* touch) {
    updateTouchPoint(touch);
    if (isGateOpening()) return false;
    // A flying or sliding carrot has running actions and cannot be taken.
    if (carrot_->getBoundingBox().containsPoint(touchPoint_) && carrot_->getNumberOfRunningActions() == 0) {
        stopHand();
        playEffect("button_pressed.mp3");
        carrot_->setLocalZOrder(5);
        held_ = 1;
    }
    return true;
}

// The carrot stays where it is: only where the finger lets go counts.
void Rebbit_Eat::onTouchMoved(Touch* touch) { updateTouchPoint(touch); }

void Rebbit_Eat::onTouchEnded(Touch* touch) {
    updateTouchPoint(touch);
    if (!held_) return;
    schedule([this](float) { Blast(); }, "Blast");
    held_ = 0;
    // A throw never falls short of the rabbits' mouths: below them it goes straight
    // up to their height.
    const bool low = touchPoint_.y < 506;
    const ThrowArc arc{low ? Vec2(touchPoint_.x, 506) : touchPoint_, 190, 0.15f / 100, 0.8f};
    arc.launch(carrot_,
               {ScaleTo::create(low ? 0.08f : 0.05f, 0), JumpTo::create(0, basketTop(), 0, 1), RotateTo::create(0, 0),
                ScaleTo::create(0.09f, 1, 1), CallFunc::create([this] { SetCarrots(); })});
    missSound_ = playEffect("Carrot_Missing.mp3");
}

void Rebbit_Eat::Blast() {
    if (!mouthZone_->getBoundingBox().containsPoint(carrot_->getPosition()) || mouthZone_->getOpacity() != 255) return;
    AudioEngine::shared().stopEffect(missSound_);
    unschedule("Idel");

    carrot_->stopAllActions();
    carrot_->unscheduleAllCallbacks();
    carrot_->runAction(
        Sequence::create(RotateTo::create(0, 0), MoveTo::create(0.1f, mouthZone_->getPosition()), Hide::create()));

    rabbit_->clearTracks();
    // A catch before the last meal's idle came would otherwise lose that loop's id
    // and leave it munching for good.
    loopSound_.stop();
    loopSound_.start("eat1.mp3");
    rabbit_->addAnimation(0, "Eat", false);

    unschedule("Blast");
    scheduleRabbitSet(2.0f);
    carrot_->runAction(Sequence::create(DelayTime::create(2), JumpTo::create(0, basketTop(), 0, 1),
                                        RotateTo::create(0, 0), ScaleTo::create(0, 0), Show::create(),
                                        ScaleTo::create(0.05f, 1, 1), CallFunc::create([this] { SetCarrots(); })));

    ++eaten_;
    char count[16];
    std::snprintf(count, sizeof count, eaten_ > 9 ? "%d" : "0%d", eaten_);
    counterLabel_->setString(count);
    progressBar_->runAction(ProgressTo::create(0.2f, progressBar_->getPercentage() + 10));

    if (eaten_ >= 10) {
        // Done: the rabbit stays where it is and the carrot leaves for good.
        unscheduleAllCallbacks();
        scheduleOnce([this](float) { FullScreen(); }, 2.0f, "FullScreen");
        carrot_->stopAllActions();
        carrot_->runAction(Sequence::create(DelayTime::create(0.2f), JumpTo::create(0, {-500, -500}, 0, 1)));
        carrot_->unscheduleAllCallbacks();
        scheduleOnce([this](float) { Idel(); }, 2.0f, "Idel");
    }
}

void Rebbit_Eat::SetCarrots() {
    AudioEngine::shared().stopEffect(missSound_);
    unschedule("Blast");
    held_ = 0;
    carrot_->setLocalZOrder(7);
    carrot_->setVisible(true);
    carrot_->runAction(MoveTo::create(0.2f, {W / 2, 200}));
}
