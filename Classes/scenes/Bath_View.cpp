/*
 * Plays a bathing scene made of jobs that can be done in any order, each setting a flag in
 * isComplet and calling Complet, at once or from a later action. A touch takes hold of an item and
 * keeps its place in startPoint_; dragging it to a ring, or over the bubbles, changes slots on the
 * boy. Opacities and tags double as state for used, busy and refusing. Once the flags add up to
 * kTasks, a tap on the body mask starts bathTime, which swaps the standing boy for the bathing one
 * and ends the play.
 */
#include "scenes/Bath_View.h"

#include <algorithm>
#include <string>

#include "SceneRegistry.h"
#include "action/Action.h"
#include "base/Random.h"
#include "kit/Marks.h"
#include "kit/SoundAction.h"
#include "kit/mHelper.h"
#include "particle/ParticleSystem.h"
#include "scene/Sprite.h"
#include "skeleton/SkeletonNode.h"

using namespace yard;

FARM_REGISTER_SCENE(Bath_View);

namespace {

// The bathing boy's slots: hidden while he stands, shown once he sits in the bath.
const char* const kBathingSlots[] = {
    "Body2",         "Hand_Left2",      "Hand_Right2",    "Face2",           "Ear_Left2",
    "Ear_Right2",    "Eyebrow_Left2",   "Eyebrow_Right2", "Eyeball_Left2",   "Eyeball_Right2",
    "Mouth2",        "Leg_Left2",       "Nose2",          "Hair2",           "Leg_Right2",
    "bathduck",      "bathball",        "Water_Back_2",   "Water_Back_3",    "Water_Front_2",
    "Water_Front_3", "Eyewhite_Right2", "Eyewhite_Left2", "Eyeclose_Right2", "Eyeclose_Left2"};
// The standing boy, hidden once he sits.
const char* const kStandingSlots[] = {
    "Body",         "Hand_Left",      "Hand_Right",    "Face",          "Ear_Left",      "Ear_Right", "Eyebrow_Right",
    "Eyebrow_Left", "Eyeball_Left",   "Eyeball_Right", "Mouth",         "Hair",          "Nose",      "Leg_Left",
    "Leg_Right",    "Eyewhite_Right", "Eyewhite_Left", "Eyeclose_Left", "Eyeclose_Right"};
// Back and front slots of three waters. Callers hide all six before showing a pair, so two waters
// are never mixed.
const char* const kWaterSlots[] = {"Water_Back",    "Water_Front",  "Water_Back_2",
                                   "Water_Front_2", "Water_Back_3", "Water_Front_3"};

// Where the five flowers stand in a bowl (the bowl's own space).
const Vec2 kFlowerAt[5] = {{73, 60}, {48, 40}, {88, 40}, {118, 40}, {83, 30}};

// Place and tilt of one bubble probe, which must match the bubble slot of the same number.
struct Marker {
    Vec2 at;
    float rotation;
};
// Entry 0 is blank, so that the index is the bubble's number from 1 to 6.
const Marker kMarkers[7] = {{},
                            {{276.39f, 352.55f}, 0},
                            {{191.03f, 409.96f}, 40},
                            {{357.26f, 384}, -30},
                            {{369.74f, 527.27f}, 90},
                            {{253.93f, 578.68f}, 0},
                            {{187.04f, 513.29f}, -60}};

// The job each item does (its flag).
constexpr int kBowlFlag[3] = {0, 1, 9};
// Indexed by bottle number, with an unused 0 in front: bottle 3 sets flag 7. Bowls, bottles, toys,
// soap and shower together use each flag from 1 to 9 once, and a new job needs a number of its
// own.
constexpr int kBottleFlag[4] = {0, 2, 6, 7};
constexpr int kToyFlag[3] = {0, 4, 8};
// kAllDone is no job: Complet sets it to remember that the end has been announced.
constexpr int kSoapFlag = 3, kShowerFlag = 5, kAllDone = 10;

// The tag of a bowl's tipping and way home.
constexpr int kPouring = 7;

// A placed toy plays once per this long; so long the boy's idle waits.
constexpr float kToyPlay = 1.67f;

}  // namespace

bool Bath_View::init() {
    if (!ActivityFrame::init()) return false;
    addSettingPanel();
    addGate();

    bathroom_ = addWindowSprite("bathbg.png", {512, 384});
    carpet_ = addWindowSprite("bathcarpet.png", {820, 130});

    boy_ = mHelper::createAnimation("Bath_Boy.json", "Bath_Boy.atlas", 1.0f);
    boy_->setPosition(310, 110);
    addChild(boy_, 0);
    // One skeleton holds both boys, so the bathing one has to be hidden before the scene is first
    // seen.
    for (const char* slot : kBathingSlots) mHelper::hideSlot(boy_, slot);
    for (int i = 1; i <= 18; ++i) mHelper::hideSlot(boy_, numbered("Flower_%d", i));
    for (int i = 1; i <= 6; ++i) mHelper::hideSlot(boy_, numbered("Bubble_%d", i));

    shelf_ = addWindowSprite("bathself.png", {790, 484});

    const Vec2 toyAt[3] = {{}, {885.39f, 699.08f}, {705.39f, 694}};
    const Vec2 toyRingAt[3] = {{}, {430, 319}, {145, 324}};
    for (int k = 1; k <= 2; ++k) {
        toys_[k] = addSprite(numbered("Bath_Toy_%d.png", k), toyAt[k]);
        toyRings_[k] = addRingHint(toyRingAt[k], 0.35f, 5);
    }

    const float bottleX[4] = {0, 662.75f, 782.75f, 902.75f};
    for (int k = 1; k <= 3; ++k) {
        bottles_[k] = addSprite(numbered("bathwatercolor%d.png", k), {bottleX[k], 543});
        const Size size = bottles_[k]->getContentSize();
        Sprite* cap = addSpriteTo(bottles_[k], "bathwatercolorcap.png", {size.width / 2, size.height + 8}, -1);
        // The cap sits behind the bottle as its child and moves with it; the touch and pouring
        // code finds it by this tag.
        cap->setTag(5);
    }

    // Bowl 1 and the sponge come before the shower; bowl 2 after the hand.
    bowls_[1] = addSprite("flowerbowlback.png", {710, 361.65f});
    sponge_ = addSprite("bathsponge.png", {590, 428});

    shower_ = addSprite("bathshawer.png", {280, 768});
    // Anchored at its top edge, the shower hangs down from y 768.
    shower_->setAnchorPoint({0.5f, 1});
    // The tag counts the ticks of a running shower; Hide_Soap raises it.
    shower_->setTag(0);
    spray_ = ParticleSystem::create("Bath_Shawor.plist");
    spray_->setPosition(shower_->getContentSize().width / 2, 30);
    spray_->setVisible(false);
    shower_->addChild(spray_, -1);

    for (int i = 0; i < 5; ++i) flowers1_[i] = addSpriteTo(bowls_[1], "bathflower1.png", kFlowerAt[i]);

    // Never seen: its pixels are the boy's body for the sponge, its box the final tap.
    bodyMask_ = addSprite("Bath_dumy.png", {290, 455}, -1);

    addHand({315, 355}, 10);
    hand_->runAction(
        RepeatForever::create(Sequence::create(ScaleTo::create(0.2f, 1, 0.8f), ScaleTo::create(0.2f, 1, 1))));

    const Size bowlSize = bowls_[1]->getContentSize();
    // Added after the flowers, so that they appear between the back and the front of the bowl.
    // addBowl keeps the same order for bowl 2.
    addSpriteTo(bowls_[1], "flowerbowfront.png", {bowlSize.width / 2, bowlSize.height / 2});
    bowls_[2] = addBowl({893.17f, 360.65f}, "bathflower2.png", flowers2_);

    tubRing_ = addRingHint({470, 364}, 0.5f, 5);

    // Starting at 1, the first soaping reaches the goal of 6 with five full bubbles. Later rounds
    // start at 0 and need all six.
    soapCount_ = 1;
    markers_.setCharacter(boy_);
    for (int i = 1; i <= 6; ++i) {
        Sprite* marker = addSprite("Baby_Bath_Bubble_1.png", kMarkers[i].at, -1);
        // The probes are never meant to be seen; the bubbles on screen are the boy's slots, and
        // this opacity only records their progress.
        marker->setOpacity(0);
        marker->setRotation(kMarkers[i].rotation);
        markers_.add(marker, numbered("Bubble_%d", i));
    }

    Idel();
    addListenersAndLayout();
    return true;
}

// Fills five entries of `flowers`, so the caller's array must hold at least that many.
Sprite* Bath_View::addBowl(Vec2 at, const char* flowerFile, Sprite** flowers) {
    Sprite* bowl = addSprite("flowerbowlback.png", at);
    for (int i = 0; i < 5; ++i) flowers[i] = addSpriteTo(bowl, flowerFile, kFlowerAt[i]);
    const Size size = bowl->getContentSize();
    addSpriteTo(bowl, "flowerbowfront.png", {size.width / 2, size.height / 2});
    return bowl;
}

// ---- touches

bool Bath_View::onTouchBegan(Touch* touch) {
    updateTouchPoint(touch);
    if (mark::is(bathroom_, mark::kRefusing) || isGateOpening()) return false;

    // Complet sets this tag to 1 when the jobs are done; before that, a tap on the body means
    // nothing here.
    if (bodyMask_->getTag() == 1 && bodyMask_->getBoundingBox().containsPoint(touchPoint_)) bathTime();

    for (int k = 1; k <= 2; ++k) {
        Sprite* toy = toys_[k];
        if (!toy->getBoundingBox().containsPoint(touchPoint_)) continue;
        // Full opacity means the toy is still on offer. A placed toy has another opacity and,
        // though invisible, still takes taps through its box, which make the boy play with it.
        if (toy->getOpacity() == 255) {
            playEffect("tap.mp3");
            heldToy_ = k;
            pickUp(toy);
            toyRings_[k]->setVisible(true);
        } else if (bathroom_->getNumberOfRunningActions() == 0) {
            playToy(k);
        }
        break;
    }
    if (heldToy_) return true;

    for (int k = 1; k <= 3; ++k) {
        Sprite* bottle = bottles_[k];
        // A bottle that is pouring has the busy opacity and cannot be caught until its last action
        // restores 255.
        if (!bottle->getBoundingBox().containsPoint(touchPoint_) || bottle->getOpacity() != 255) continue;
        playEffect("tap.mp3");
        tubRing_->setVisible(true);
        heldBottle_ = k;
        pickUp(bottle);
        if (Node* cap = bottle->getChildByTag(5)) cap->setVisible(false);
        return true;
    }

    for (int b = 1; b <= 2; ++b) {
        Sprite* bowl = bowls_[b];
        // A bowl still pouring or on its way back is not taken: its way home would
        // start from wherever the finger caught it.
        if (!bowl->getBoundingBox().containsPoint(touchPoint_) || bowl->getActionByTag(kPouring)) continue;
        playEffect("tap.mp3");
        tubRing_->setVisible(true);
        heldBowl_ = b;
        pickUp(bowl);
        return true;
    }
    if (sponge_->getBoundingBox().containsPoint(touchPoint_)) {
        playEffect("tap.mp3");
        spongeHeld_ = 1;
        pickUp(sponge_);
    }
    return true;
}

void Bath_View::pickUp(Sprite* item) {
    // One field serves every item because one is held at a time. It must be set before the first
    // move, since a missed drop and the pours' way home both rely on it.
    startPoint_ = item->getPosition();
    item->setLocalZOrder(5);
}

void Bath_View::onTouchMoved(Touch* touch) {
    updateTouchPoint(touch);
    if (heldToy_) {
        toys_[heldToy_]->setPosition(touchPoint_);
        return;
    }
    if (heldBowl_) {
        bowls_[heldBowl_]->setPosition(touchPoint_);
        // pourBowl clears heldBowl_, so staying near the ring with the same touch does not pour
        // again.
        if (touchPoint_.distance(tubRing_->getPosition()) < 30) pourBowl(heldBowl_);
    }
    if (!heldBottle_ && spongeHeld_) rubSponge();
    if (heldBottle_) {
        bottles_[heldBottle_]->setPosition(touchPoint_);
        if (touchPoint_.distance(tubRing_->getPosition()) < 20) pourBottle(heldBottle_);
    }
}

void Bath_View::onTouchEnded(Touch* touch) {
    updateTouchPoint(touch);
    if (heldToy_) {
        const int k = heldToy_;
        // A toy is judged where it is let go, while bowls and bottles act as soon as a move brings
        // them near the ring.
        if (toys_[k]->getPosition().distance(toyRings_[k]->getPosition()) < 30) {
            placeToy(k);
        } else {
            toyRings_[k]->setVisible(false);
            toys_[k]->setPosition(startPoint_);
            toys_[k]->setLocalZOrder(0);
            heldToy_ = 0;
        }
    } else if (heldBowl_) {
        tubRing_->setVisible(false);
        bowls_[heldBowl_]->setLocalZOrder(0);
        // Reached only when the bowl was let go before pouring; a pouring bowl is no longer held
        // and finds its own way home.
        bowls_[heldBowl_]->setPosition(startPoint_);
        heldBowl_ = 0;
    } else if (heldBottle_) {
        Sprite* bottle = bottles_[heldBottle_];
        tubRing_->setVisible(false);
        bottle->setPosition(startPoint_);
        if (Node* cap = bottle->getChildByTag(5)) cap->setVisible(true);
        bottle->setLocalZOrder(0);
        heldBottle_ = 0;
    } else if (spongeHeld_) {
        loopSound_.stop();
        // Soaping cancelled the idle, so it has to be queued again here. A sponge that never
        // touched the body leaves the current animation alone.
        if (soaping_) {
            soaping_ = false;
            Idel();
        }
        spongeHeld_ = 0;
        sponge_->setLocalZOrder(0);
        sponge_->setPosition(startPoint_);
    } else if (shower_->getBoundingBox().containsPoint(touchPoint_) && shower_->getOpacity() == 255 &&
               !mark::is(bathroom_, mark::kRefusing)) {
        // Not once the boy sits in his bath: the lifted finger of the final tap
        // must not start the shower over him.
        startShower();
    }
}

// ---- the jobs

void Bath_View::pourBowl(int b) {
    Sprite* bowl = bowls_[b];
    // The flag is set at once, but Complet runs half a second later, from SetFllawor.
    isComplet[kBowlFlag[b]] = true;
    tubRing_->setVisible(false);
    flowerChoice_ = b;
    // Let go here, or further moves would drag the bowl away while it tips.
    heldBowl_ = 0;
    bowl->setPosition(tubRing_->getPosition());
    for (Sprite* flower : b == 1 ? flowers1_ : flowers2_)
        flower->runAction(Sequence::create(DelayTime::create(0.3f), JumpBy::create(0.2f, {0, 0}, 40, 1), Hide::create(),
                                           DelayTime::create(0.4f), Show::create()));
    bowl->runAction(Sequence::create(DelayTime::create(0.5f), SoundAction::create("flw_put.mp3", 1.18)));
    // The bowl tips until 0.3 s, waits until 0.5 s, and is upright at 0.7 s and home at 0.9 s. Its
    // flowers vanish at 0.5 s, just as SetFllawor shows them on the boy's skeleton, and are back
    // at 0.9 s for the next pouring.
    Action* pour = bowl->runAction(Sequence::create(RotateTo::create(0.3f, -50), DelayTime::create(0.2f),
                                                    CallFunc::create([this] { SetFllawor(); }),
                                                    RotateTo::create(0.2f, 0), MoveTo::create(0.2f, startPoint_)));
    // onTouchBegan looks for this tag, and the action is gone once the bowl is home. Without it
    // the bowl could be caught halfway.
    pour->setTag(kPouring);
}

void Bath_View::pourBottle(int k) {
    Sprite* bottle = bottles_[k];
    // Set before the actions start, since Water_color reads it 0.2 s later to choose the water.
    waterColour_ = k;
    tubRing_->setVisible(false);
    bottle->setPosition(tubRing_->getPosition());
    bottle->runAction(Sequence::create(DelayTime::create(0.2f), SoundAction::create("sc2_tear_drop.mp3", 0.18)));
    isComplet[kBottleFlag[k]] = true;
    bottle->setLocalZOrder(1);
    if (Node* cap = bottle->getChildByTag(5)) cap->runAction(Sequence::create(DelayTime::create(0.4f), Show::create()));
    // Busy until it is back home.
    bottle->setOpacity(mark::kBusy);
    // Tipping, righting and the way home take 0.2 s each, 0.6 s in all. The cap reappears at 0.4
    // s, when the bottle is upright again.
    bottle->runAction(Sequence::create(RotateTo::create(0.2f, -90), CallFunc::create([this] { Water_color(); }),
                                       RotateTo::create(0.2f, 0), MoveTo::create(0.2f, startPoint_),
                                       FadeTo::create(0, 255)));
    heldBottle_ = 0;
}

void Bath_View::rubSponge() {
    sponge_->setPosition(touchPoint_);
    // On the body the soap sound loops, unless the shower's water is still heard;
    // off it, whichever sound is held stops (the shower runs on silently).
    if (loopSound_.keepWhile(isOn(bodyMask_, sponge_->getPosition()), "tomato.mp3") && !soaping_) {
        // The soaping takes over from a running shower.
        shower_->setTag(0);
        spray_->setVisible(false);
        // Keeps this takeover to once per hold, so the animation does not restart on every move.
        // Lifting the finger clears it.
        soaping_ = true;
        unschedule("Idel");
        // Otherwise the ticks of the interrupted shower would go on washing off the bubbles being
        // put on.
        unschedule("Hide_Soap");
        boy_->clearTracks();
        boy_->setAnimation(0, "Soap_Apply", true);
        // The interrupted shower never reaches its own end, so its busy opacity is lifted here and
        // it can be tapped again.
        shower_->setOpacity(255);
    }

    // Soap goes on every bubble the sponge covers, on the body or not: 2 of opacity
    // and 0.007 of its slot's alpha a move; above 249 the bubble is full.
    soapCount_ += markers_.rub(sponge_->getBoundingBox(), Rub{255, 2, 0.007f, 5});
    // Several bubbles can fill in one move: past the goal is done too.
    if (soapCount_ >= 6) soapDone();
}

void Bath_View::soapDone() {
    playHappy();
    // The opacity only shows that the sponge has been used: onTouchBegan does not test it, so the
    // sponge can be taken again.
    sponge_->setOpacity(mark::kUsed);
    sparkle();
    // Fills the bubbles that were not quite done. With all of them at the target, rub passes over
    // them, so the goal cannot be reached again until a shower has reset them.
    markers_.setAll(255, true);
    isComplet[kSoapFlag] = true;
    Complet();
    soapCount_ = 0;
}

void Bath_View::placeToy(int k) {
    Sprite* toy = toys_[k];
    playEffect("dierguan.mp3");
    toy->setOpacity(mark::kUsed);
    toy->setPosition(toyRings_[k]->getPosition());
    toyRings_[k]->setVisible(false);
    isComplet[kToyFlag[k]] = true;
    toy->setScale(0.55f);
    // The sprite gives way to the toy's slot on the boy, but keeps its place and smaller scale at
    // the ring, so its box can still be tapped.
    toy->setVisible(false);
    mHelper::showSlot(boy_, k == 1 ? "bathduck" : "bathball");
    heldToy_ = 0;
    Complet();
}

void Bath_View::playToy(int k) {
    // Toy plays cannot overlap: the bathroom waits out one before the next.
    bathroom_->runAction(DelayTime::create(kToyPlay));
    boy_->clearTracks();
    if (k == 1) {
        playEffect("duck.mp3");
        boy_->setAnimation(0, "Toy_Duck", false);
    } else {
        playEffect("Ball_Baunce.mp3");
        playEffect("Duck_Water_sound.mp3");
        boy_->setAnimation(0, "Toy_Ball", false);
    }
    // An idle still pending from earlier would cut into the toy's animation; a new one is timed
    // for its end.
    unschedule("Idel");
    scheduleOnce([this](float) { Idel(); }, kToyPlay, "Idel");
}

void Bath_View::startShower() {
    playEffect("tap.mp3");
    loopSound_.stop();
    loopSound_.start("waterfromrivertopot.mp3");
    // The busy opacity keeps a second tap from starting the shower again while it runs.
    shower_->setOpacity(mark::kBusy);
    spray_->setVisible(true);
    unschedule("Idel");
    boy_->clearTracks();
    boy_->setAnimation(0, "Shower_Apply", true);
    schedule([this](float) { Hide_Soap(); }, "Hide_Soap", 0.2f, kShowerTicks - 1, 0.2f);
}

void Bath_View::Hide_Soap() {
    // Counts this tick in the shower's tag. Whatever interrupts a shower sets the tag to 0, so the
    // next one runs its full length.
    shower_->setTag(shower_->getTag() + 1);
    for (int i = 1; i <= markers_.size(); ++i) {
        const std::string& slot = markers_.slot(i);
        // Works on the slot's alpha, not the probe's opacity. From 1, 22 ticks of 0.045 bring a
        // slot to about 0.01, after which it is passed over; its probe has then gone from 255 to
        // 123.
        if (mHelper::GetItemOpacity(boy_, slot) <= 0.045f) continue;
        Sprite* marker = markers_.probe(i);
        // The limit is applied to the int, since a negative value would wrap round as a uint8_t.
        marker->setOpacity(uint8_t(std::max(0, marker->getOpacity() - 6)));
        fadeSlot(boy_, slot, -0.045f);
    }
    if (shower_->getTag() < kShowerTicks) return;

    unschedule("Hide_Soap");
    loopSound_.stop();
    isComplet[kShowerFlag] = true;
    soapCount_ = 0;
    shower_->setOpacity(255);
    shower_->setTag(0);
    spray_->setVisible(false);
    Complet();
    sparkle();
    playHappy();
    Idel();
    // Clears what the ticks left over, so probes and slots both start the next soaping from
    // nothing.
    markers_.setAll(0, false);
}

// ---- the bath

void Bath_View::bathTime() {
    shower_->setTag(0);
    spray_->setVisible(false);
    loopSound_.stop();
    // While this is set, rubSponge skips its takeover, so a sponge held during the final tap does
    // not bring back the soaping animation.
    soaping_ = true;
    unschedule("Idel");
    unschedule("Hide_Soap");
    Idel();
    // From here on onTouchBegan refuses each new touch, and a lifted finger cannot start the
    // shower.
    bathroom_->setOpacity(mark::kRefusing);
    stopHand();
    // Above the held items at 5 and the hand at 10.
    boy_->setLocalZOrder(15);
    for (const char* slot : kBathingSlots) mHelper::showSlot(boy_, slot);
    for (const char* slot : kStandingSlots) mHelper::hideSlot(boy_, slot);
    // Must follow the loop over the bathing slots, which has just shown four of these water slots;
    // showWaterPair then brings back the chosen two.
    for (const char* slot : kWaterSlots) mHelper::hideSlot(boy_, slot);
    showWaterPair();
    FullScreen();
}

void Bath_View::Complet() {
    // With kAllDone set the sum is kTasks + 1 and no longer matches, so repeating a job does not
    // announce the end again.
    if (completedTasks() + int(isComplet[kAllDone]) != kTasks) return;
    isComplet[kAllDone] = true;
    hand_->setVisible(true);
    bodyMask_->setTag(1);
}

int Bath_View::completedTasks() const {
    int n = 0;
    // Each flag adds 0 or 1, so a job done twice still counts once.
    for (int flag = 1; flag <= kTasks; ++flag) n += isComplet[flag];
    return n;
}

void Bath_View::SetFllawor() {
    Complet();
    // Hidden first, so that pouring one bowl after the other replaces the flowers. Bowl 1 then
    // shows Flower_1 and 3 to 9, bowl 2 Flower_2 and 10 to 18.
    for (int i = 1; i <= 18; ++i) mHelper::hideSlot(boy_, numbered("Flower_%d", i));
    if (flowerChoice_ == 1) {
        mHelper::showSlot(boy_, "Flower_1");
        for (int i = 3; i <= 9; ++i) mHelper::showSlot(boy_, numbered("Flower_%d", i));
    } else if (flowerChoice_ == 2) {
        mHelper::showSlot(boy_, "Flower_2");
        for (int i = 10; i <= 18; ++i) mHelper::showSlot(boy_, numbered("Flower_%d", i));
    }
}

void Bath_View::Water_color() {
    for (const char* slot : kWaterSlots) mHelper::hideSlot(boy_, slot);
    showWaterPair();
    // The bottle's flag was set when the pouring began; the check waits until the new water is
    // showing.
    Complet();
}

void Bath_View::showWaterPair() {
    // The slot suffixes do not follow the bottle numbers: bottle 3 uses the slots ending in _2 and
    // bottle 2 those ending in _3. Bottle 1, or no choice yet, gives the plain pair.
    const char* back = waterColour_ == 3 ? "Water_Back_2" : waterColour_ == 2 ? "Water_Back_3" : "Water_Back";
    const char* front = waterColour_ == 3 ? "Water_Front_2" : waterColour_ == 2 ? "Water_Front_3" : "Water_Front";
    mHelper::showSlot(boy_, back);
    mHelper::showSlot(boy_, front);
}

void Bath_View::Idel() { queueIdle(boy_, 500, 1, 3); }

// ---- sounds and sparkles

void Bath_View::playHappy() { playEffect(numbered("b_happy_%d.mp3", int(Random::shared().next() % 2) + 1)); }

// Called when the soaping or a full shower ends; each call adds a new particle system in front of
// the boy.
void Bath_View::sparkle() {
    playEffect("object_tap_sparkle.mp3");
    ParticleSystem* clean = ParticleSystem::create("Clean.plist");
    clean->setPosition(300, 450);
    addChild(clean, 5);
}
