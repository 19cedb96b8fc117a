#include "scenes/Boy_Dirt.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "Globals.h"
#include "SceneRegistry.h"
#include "action/Action.h"
#include "base/Random.h"
#include "kit/Marks.h"
#include "kit/SlidingLayer.h"
#include "kit/SoundAction.h"
#include "kit/mHelper.h"
#include "scene/Sprite.h"
#include "skeleton/SkeletonNode.h"
#include "ui/ProgressBar.h"

using namespace yard;

FARM_REGISTER_SCENE(Boy_Dirt);

namespace {

const char* const kMudSlots[] = {"Mud_Dirt", "Shoes_Dirt_Left", "Shoes_Dirt_Right"};

// A fresh puddle kind: 1 or 2.
int randomKind() { return int(Random::shared().next() % 2) + 1; }

}  // namespace

std::string Boy_Dirt::puddlePicture(int kind, int stage) {
    char name[32];
    std::snprintf(name, sizeof name, "mud%dof%d.png", kind, stage);
    return name;
}

int Boy_Dirt::kindOf(const Sprite* puddle) { return mark::is(puddle, mark::kSecondKind) ? 2 : 1; }

bool Boy_Dirt::init() {
    if (!ActivityFrame::init()) return false;
    addSettingPanel();
    addGate();

    // The sky stays put; its clouds cross further and slower than the frame's.
    sky_ = addSky("Boy_Dirt_sky.png", {512, 550});
    Sprite* cloudA = addCloud({1300, 720}, 0.6f);
    Sprite* cloudB = addCloud({-300, 730}, 0.4f);
    driftCloud(cloudA, -300, 17, 4);
    driftCloud(cloudB, 1300, 17, 3);

    // Everything the boy walks among slides with the yard.
    container_ = SlidingLayer::addTo(this, 0);
    addGlitter(container_);
    ground_ = addSpriteTo(container_, "Boy_Dirt_bg.png", {512, 324});
    setWindowScaled(ground_);
    addPuddles();

    boy_ = mHelper::createAnimation("Dirty_Boy_Character.json", "Dirty_Boy_Character.atlas", 1.0f);
    boy_->setPosition(512, 150);
    container_->addChild(boy_);
    Idel();
    for (const char* slot : kMudSlots) mHelper::hideSlot(boy_, slot);
    boy_->setTimeScale(1.3f);

    fill_ = addProgressBar({40.0f - float(iphonPos), 384}, 5);
    mudLevel_ = 0;
    addListenersAndLayout();
    return true;
}

// Puddle 1 and 10 at the two ends at mid height; between them four columns of two,
// a low one and a high one, each column as far right of the last as the two
// puddles' half-widths.
void Boy_Dirt::addPuddles() {
    Random& random = Random::shared();
    float x = -70, y = 180;
    for (int i = 1; i <= kPuddles; ++i) {
        const int kind = randomKind();
        Sprite* puddle = addSpriteTo(container_, puddlePicture(kind, 1), {0, 0});
        puddle->setScale(0.85f);
        puddle->setTag(1);
        puddle->setOpacity(kind == 2 ? mark::kSecondKind : 255);
        puddles_[i] = puddle;
        const float width = puddle->getContentSize().width;
        if (i == 1) {
            puddle->setPosition(x, 265);
            x += width;
        } else if (i == kPuddles) {
            puddle->setPosition(x, 265);
        } else if (i % 2 == 0) {
            puddle->setPosition(x, y);
            y = 360 + 25 * random.fraction();
        } else {
            puddle->setPosition(x, y);
            y = 170 + 20 * random.fraction();
            x += width / 2 + puddles_[i - 1]->getContentSize().width / 2;
        }
    }
}

bool Boy_Dirt::onTouchBegan(Touch* touch) {
    updateTouchPoint(touch);
    const Vec2 inYard = container_->pointOf(touch);
    if (mark::is(ground_, mark::kRefusing) || isGateOpening()) return false;
    // While he walks or lands the tap is taken and does nothing.
    if (!ground_->getBoundingBox().containsPoint(touchPoint_) || container_->isBusy() ||
        boy_->getNumberOfRunningActions() > 0)
        return true;

    playEffect("tap.mp3");
    currentPuddle_ = 0;
    for (int i = 1; i <= kPuddles && !currentPuddle_; ++i)
        if (puddles_[i]->isVisible() && puddles_[i]->getBoundingBox().containsPoint(inYard)) currentPuddle_ = i;
    loopSound_.restart("Boy_Walk.mp3");

    const Vec2 from = boy_->getPosition();
    Sprite* target = puddle(currentPuddle_);
    const float dx = from.x - (target ? target->getPositionX() : inYard.x);
    const float d = target ? from.distance(target->getPosition()) : from.distance(touchPoint_);
    const float t = std::fabs(d) * 0.4f / 170;
    // The yard pans a little against his walk.
    container_->slideBy(dx * 8 / 30, t);

    boy_->clearTracks();
    boy_->setAnimation(0, "Walk", true);
    Vec2 to;
    std::function<void()> arrive;
    if (target) {
        to = target->getPosition() - Vec2(0, 30);
        arrive = [this] { Jump(); };
    } else {
        // Up in the sky he only goes as far as the back of the yard.
        to = touchPoint_.y > 390 ? Vec2(inYard.x, 350) : inYard;
        arrive = [this] { Idel(); };
    }
    boy_->runAction(Sequence::create(MoveTo::create(t, to), CallFunc::create(std::move(arrive))));
    return true;
}

void Boy_Dirt::Idel() {
    loopSound_.stop();
    queueIdle(boy_, 500, 1, 3);
}

void Boy_Dirt::Jump() {
    loopSound_.stop();
    Sprite* p = puddle(currentPuddle_);
    if (!p) {
        Idel();
        return;
    }
    p->runAction(Sequence::create(DelayTime::create(0.1f), SoundAction::create("Jump.mp3", 1.06)));
    const int stage = p->getTag();
    if (stage >= 3) {
        burst(p, currentPuddle_);
    } else {
        const int kind = kindOf(p);
        p->runAction(Sequence::create(DelayTime::create(0.22f), CallFunc::create([p, kind, stage] {
                                          p->setTexture(puddlePicture(kind, stage + 1));
                                      })));
        p->setTag(stage + 1);
    }

    // Landing: touches wait for the yard's delay.
    container_->runAction(DelayTime::create(0.57f));
    boy_->clearTracks();
    boy_->runAction(JumpBy::create(0.15f, {0, 0}, 45, 1));
    boy_->setAnimation(1, "Tap2", false);

    if (GetCount < kBursts) {
        scheduleOnce([this](float) { Idel(); }, 0.57f, "Idel");
    } else {
        fill_->stopAllActions();
        fill_->setPercentage(100);
        ground_->setOpacity(mark::kRefusing);
        scheduleOnce([this](float) { Complet(); }, 0.57f, "Complet");
    }
    currentPuddle_ = 0;
}

// The third jump: mud flies, the boy gets muddier, the bar rises and the puddle
// goes to come back later. The two kinds time it a little differently.
void Boy_Dirt::burst(Sprite* p, int index) {
    const bool second = kindOf(p) == 2;
    if (!second) dirtyBoy();
    playEffect("Boy_splash.mp3");
    playEffect(numbered("b_happy_%d.mp3", int(Random::shared().next() % 2) + 1));
    ++GetCount;
    // Each burst stands for a tenth of the bar, whatever the bar shows this moment.
    const float filled = std::min(100.0f, 10.0f * float(GetCount));
    fill_->runAction(Sequence::create(DelayTime::create(second ? 0.57f : 0.4f), ProgressTo::create(0.2f, filled)));
    if (second) dirtyBoy();
    p->runAction(Sequence::create(DelayTime::create(second ? 0.47f : 0.39f), Hide::create(), ScaleTo::create(0, 0),
                                  CallFunc::create([this, index] { Reset_Dyust(index); })));
    throwMud();
}

void Boy_Dirt::dirtyBoy() {
    mudLevel_ = std::min(1.0f, mudLevel_ + 0.1f);
    for (const char* slot : kMudSlots) mHelper::SetOpacityItem(boy_, slot, mudLevel_);
}

// Seven splashes across the window pop up, fall off the bottom and fade.
void Boy_Dirt::throwMud() {
    Random& random = Random::shared();
    float x = 100 + 50 * random.fraction();
    for (int j = 1; j <= 7; ++j) {
        const std::string file = numbered("mudsplash%d.png", int(random.next() % 3) + 1);
        Sprite* splash = addSprite(file, {x, 300 + 250 * random.fraction()});
        splash->setOpacity(180);
        splash->setScale(0);
        splash->runAction(Sequence::create(
            DelayTime::create(0.57f),
            Spawn::create(EaseBackOut(ScaleTo::create(0.15f, 2)), JumpBy::create(0.15f, {0, 0}, 50, 1))));
        splash->runAction(
            Sequence::create(DelayTime::create(0.72f), MoveTo::create(2.5f, {x, -200}), RemoveSelf::create()));
        splash->runAction(Sequence::create(DelayTime::create(0.72f), FadeTo::create(2.3f, 0)));
        x += 200;
    }
}

void Boy_Dirt::Reset_Dyust(int i) {
    Sprite* p = puddle(i);
    if (!p) return;
    const int kind = randomKind();
    p->setTexture(puddlePicture(kind, 1));
    p->setTag(1);
    p->setOpacity(kind == 2 ? mark::kSecondKind : 255);
    p->runAction(Sequence::create(DelayTime::create(2 + 4 * Random::shared().fraction()), Show::create(),
                                  EaseBackOut(ScaleTo::create(0.2f, 0.8f))));
}

void Boy_Dirt::Complet() {
    FullScreen();
    boy_->clearTracks();
    boy_->setAnimation(0, "Tap", false);
    scheduleOnce([this](float) { Idel(); }, 2.67f, "Idel");
}
