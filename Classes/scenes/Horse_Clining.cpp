/*
 * Leads a horse through cleaning in a fixed order: eight leaves into the bin, then brush, sponge,
 * shower and comb, after which the next button opens a close-up scene. onTouchBegan takes a leaf
 * or tool, onTouchMoved passes the finger to the matching stroke method, which fades dirt, counts
 * progress and brings in the next tool, and onTouchEnded sends back what is still held. stageTool_
 * names the tool now due, selectedLeaf_ and activeTool_ what the finger holds, toolHome_ where
 * that returns to, and the tag of silhouette_ which horse animation has begun.
 */
#include "scenes/Horse_Clining.h"

#include <cstdio>

#include "Globals.h"
#include "SceneRegistry.h"
#include "action/Action.h"
#include "base/Log.h"
#include "base/Random.h"
#include "kit/mHelper.h"
#include "particle/ParticleSystem.h"
#include "scene/Director.h"
#include "scene/Sprite.h"
#include "skeleton/SkeletonNode.h"

using namespace yard;

FARM_REGISTER_SCENE(Horse_Clining);

namespace {
// The sponge brings a bubble out in 25 strokes, the spray rinses it in 48, the comb
// cleans mane or tail in 235.
const Rub kSoaping{255, 10, 0.05f, 5};
// The counts follow from full opacity, the step and the last number: 255 less 48 steps of 5 leaves
// 15, and 255 less 235 steps of 1 leaves 20, the remainder at which the work counts as done.
const Rub kRinsing{0, 5, 0.006f, 15};
const Rub kCombing{0, 1, 0.004f, 20};

// leafSlot(3) gives Leaf_3, the skeleton's picture of the leaf that leaves_[3] replaces once it is
// picked up.
std::string leafSlot(int i) { return "Leaf_" + std::to_string(i); }
}  // namespace

bool Horse_Clining::init() {
    if (!ActivityFrame::init()) return false;
    const float right = float(iphonPos);
    addSettingPanel();
    addGate();
    scrubLevel_ = 1.0f;
    sky_ = addSkyBackdrop("horsebgsky.png", {W / 2, 650}, 0.6f, 0.4f);
    background_ = addWindowSprite("horsebg.png", {W / 2, H / 2});

    horse_ = mHelper::createAnimation("Horse.json", "Horse.atlas", 1.0f);
    horse_->setPosition(W / 2 - 125, 110);
    addChild(horse_, 0);

    const Vec2 leafAt[9] = {{},
                            {488.54f, 315.74f},
                            {252.93f, 382.13f},
                            {174.56f, 253.35f},
                            {550.44f, 396.61f},
                            {621.32f, 556.35f},
                            {292.86f, 296.78f},
                            {520.49f, 638.71f},
                            {418.65f, 420.07f}};
    // The skeleton draws the leaves lying on the coat. These sprites wait hidden over them as
    // touch boxes and are shown from the pick-up on.
    for (int i = 1; i <= 8; ++i) {
        leaves_[i] = addWindowSprite("Horse_lefdirt1.png", leafAt[i], 4);
        leaves_[i]->setVisible(false);
    }

    // The probes stand where the skeleton draws its bubbles.
    bubbles_.addAtSlots(this, horse_, "horsespongebubble.png", "Bubble_%d", 124, -1);
    // Foam slots start hidden and probes fully clear, so the horse begins without bubbles and
    // soaping raises them from 0.
    for (int j = 1; j <= bubbles_.size(); ++j) {
        mHelper::hideSlot(horse_, bubbles_.slot(j));
        bubbles_.probe(j)->setScale(0.65f);
        bubbles_.probe(j)->setOpacity(0);
    }

    // isOn tests positions against this horse shape. Its tag is 1 after soaping starts or the
    // shower is picked up, 5 once rinsing starts, and 0 after the sponge is let go.
    silhouette_ = addWindowSprite("Dumy_horse.png", {425.64f, 403.97f}, -1);

    binBack_ = addWindowSprite("horsedustbinback.png", {922.82f, 201.8f}, 0);
    binFront_ = addWindowSprite("horsedustbinfront.png", {922.82f, 201.8f}, 3);
    binRing_ = addRingHint({binBack_->getPositionX(), binBack_->getPositionY() + binBack_->getContentSize().height / 2},
                           0.7f, 3);

    // The tools wait off the right edge until their stage.
    Sprite* brush = addSprite("horsebrush.png", {1300.86f + right, 378.01f}, 0);
    brush->setAnchorPoint({0.85f, 0.5f});
    Sprite* sponge = addSprite("horsespong.png", {1300.86f + right, 378.01f}, 0);
    sponge->setAnchorPoint({0.85f, 0.5f});
    // Stays hidden: its box does the rinsing, and showerStroke places it to one side of the
    // finger.
    sprayProbe_ = addSprite("horsespong.png", {1300.86f, 378.01f}, 4);
    sprayProbe_->setVisible(false);
    Sprite* shower = addSprite("horseshower.png", {1300.86f + right, H / 2}, 0);
    shower->setAnchorPoint({0.9f, 0.25f});
    // A child of the shower, so the water moves with it. takeTool turns it on; releaseTool or the
    // end of the rinse turns it off.
    showerWater_ = ParticleSystem::create("shower2.plist");
    showerWater_->setPosition(30, 80);
    showerWater_->setVisible(false);
    shower->addChild(showerWater_, 2);
    Sprite* comb = addSprite("horsecomb.png", {1300.86f + right, 378.01f}, 0);
    comb->setAnchorPoint({0.25f, 0.5f});
    // Tools are fetched by number later, so this order has to match kBrush, kSponge, kShower and
    // kComb.
    for (Sprite* t : {brush, sponge, shower, comb}) tools_.add(t);

    hair_.setCharacter(horse_);
    hair_.add(addSprite("horsecumbhairdirt.png", {555.43f, 550.73f}, -1), "Hair_Face");
    tail_.setCharacter(horse_);
    tail_.add(addSprite("horsecumbtaildirt.png", {178.05f, 296.15f}, -1), "Hair_Tail");
    hairRing_ = addRingHint(hairDirt()->getPosition() + Vec2(-60, 80), 0.7f, 2);
    tailRing_ = addRingHint(tailDirt()->getPosition(), 0.7f, 2);

    addHand({958.73f, 714.46f}, 5);
    setWindowScaled(hand_);
    handState_ = 1;
    Hand_Indicion();
    Idel();
    // From 1, soaping needs 119 more to reach the 120 it tests for; rinsing later starts from 0
    // and needs the full 120.
    bubbleCounter_ = 1;
    addNextButton(10);
    addListenersAndLayout();
    return true;
}

// ---- the horse

void Horse_Clining::Idel() {
    queueIdle(horse_, 500, 1, 3);
    // The horse has left the brushing pose, so the next contact with the brush may start it again.
    brushAnimation_ = false;
}

// Tap plays once, and the timer brings the horse back to idle after 3.34 seconds, so callers need
// not do it.
void Horse_Clining::Happy() {
    horse_->clearTracks();
    playEffect("horse_happy.mp3");
    horse_->setAnimation(0, "Tap", false);
    scheduleOnce([this](float) { Idel(); }, 3.34f, "Idel");
}

// Runs when a tool's slide ends and reads stageTool_ at that moment, so code that brings a tool in
// has to set stageTool_ as well.
void Horse_Clining::ZoomTool() { tools_.pulse(stageTool_); }

void Horse_Clining::Hand_Indicion() {
    // State 1 shows a leaf going to the bin, state 2 a tool rubbing to and fro. Moving and turning
    // are two endless actions side by side; they keep in step because their cycles are equally
    // long, 1.4 seconds in state 1 and 3 in state 2.
    if (handState_ == 1) {
        hand_->runAction(RepeatForever::create(
            Sequence::create(JumpTo::create(0, {467.57f, 394.95f}, 0, 1), Show::create(), DelayTime::create(0.2f),
                             MoveTo::create(1, {925, 250.72f}), DelayTime::create(0.2f), Hide::create())));
        hand_->runAction(RepeatForever::create(Sequence::create(RotateTo::create(0, 0), DelayTime::create(0.2f),
                                                                RotateTo::create(1, 60), DelayTime::create(0.2f))));
    } else if (handState_ == 2) {
        hand_->setPosition(300, 384.95f);
        hand_->setRotation(0);
        hand_->setVisible(true);
        hand_->runAction(RepeatForever::create(
            Sequence::create(MoveTo::create(1.5f, {525, 384.95f}), MoveTo::create(1.5f, {300, 384.95f}))));
        hand_->runAction(
            RepeatForever::create(Sequence::create(RotateTo::create(1.5f, 60), RotateTo::create(1.5f, 0))));
    }
}

void Horse_Clining::sparkle(Vec2 at) {
    ParticleSystem* clean = ParticleSystem::create("Clean.plist");
    clean->setPosition(at);
    addChild(clean, 5);
    playEffect("object_tap_sparkle.mp3");
}

// ---- touches

bool Horse_Clining::onTouchBegan(Touch* touch) {
    updateTouchPoint(touch);
    if (isGateOpening()) return false;
    if (int n = tools_.toolAt(touchPoint_)) takeTool(n);
    // Tag 1 marks a binned leaf, which cannot be lifted again. The box test works although the
    // sprites are hidden.
    for (int i = 1; i <= 8; ++i)
        if (leaves_[i]->getTag() != 1 && leaves_[i]->getBoundingBox().containsPoint(touchPoint_)) takeLeaf(i);
    return true;
}

void Horse_Clining::onTouchMoved(Touch* touch) {
    updateTouchPoint(touch);
    // A stroke that finishes its stage may set activeTool_ to kNone, so it is read afresh for each
    // tool. A held leaf keeps sponge and shower from working.
    if (activeTool_ == kComb) combStroke();
    if (activeTool_ == kBrush) brushStroke();
    if (selectedLeaf_) {
        dragLeaf();
    } else {
        if (activeTool_ == kSponge) spongeStroke();
        if (activeTool_ == kShower) showerStroke();
    }
}

void Horse_Clining::onTouchEnded(Touch* touch) {
    updateTouchPoint(touch);
    loopSound_.stop();
    // There is no return here, so a tool or leaf still held when the button is hit goes back as
    // usual.
    if (isNextButtonHit()) pressNextButton([this] { MoveToNext(); });
    if (selectedLeaf_) {
        // Not binned: back on the coat.
        Sprite* leaf = leaves_[selectedLeaf_];
        binRing_->setVisible(false);
        leaf->setVisible(false);
        // toolHome_ serves leaves as well as tools; takeLeaf stored this leaf's place there.
        leaf->setPosition(toolHome_);
        mHelper::showSlot(horse_, leafSlot(selectedLeaf_));
        selectedLeaf_ = 0;
    } else {
        releaseTool();
    }
}

// ---- leaves

void Horse_Clining::takeLeaf(int i) {
    stopHand();
    playEffect("tap.mp3");
    toolHome_ = leaves_[i]->getPosition();
    leaves_[i]->setVisible(true);
    binRing_->setVisible(true);
    mHelper::hideSlot(horse_, leafSlot(i));
    selectedLeaf_ = i;
}

void Horse_Clining::dragLeaf() {
    Sprite* leaf = leaves_[selectedLeaf_];
    leaf->setPosition(touchPoint_);
    // A leaf counts as binned as soon as its box meets the ring's, while the finger is still down.
    if (!leaf->getBoundingBox().intersectsRect(binRing_->getBoundingBox())) return;
    playEffect("tap.mp3");
    binRing_->setVisible(false);
    leaf->setTag(1);
    leaf->setLocalZOrder(2);  // between the bin's back and front
    const Vec2 ring = binRing_->getPosition();
    leaf->setPosition(ring);
    Random& random = Random::shared();
    const bool left = random.next() % 2 == 0;
    const float dx = float(random.next() % 31);
    const float dy = float(random.next() % 41);
    // Leaves end in a loose heap, up to 30 to either side of the ring and 40 to 80 below it. Draws
    // of 12 and 25 on the left side give ring.x - 12 and ring.y - 65.
    leaf->runAction(JumpTo::create(0.45f, {left ? ring.x - dx : ring.x + dx, ring.y - 40 - dy}, 50, 1));
    ++leafCounter_;
    // Ends the drag at once, so later moves of the same finger leave the jumping leaf alone.
    selectedLeaf_ = 0;
    if (leafCounter_ >= 8) leavesDone();
}

void Horse_Clining::leavesDone() {
    const float right = float(iphonPos);
    leafCounter_ = 0;
    sparkle({450, 450});
    playEffect("Horse.mp3");
    // The leaves are not children of the bin, so they get the same slide to leave together with
    // it.
    for (int i = 1; i <= 8; ++i) ToolRack::slideTo(leaves_[i], 1300 + right, 1.2f, 1);
    stageTool_ = kBrush;
    ToolRack::slideTo(tools_.tool(kBrush), 900.86f + right, 1.2f, 1, [this] { ZoomTool(); });
    ToolRack::slideTo(binBack_, 1300 + right, 1.2f, 1);
    ToolRack::slideTo(binFront_, 1300 + right, 1.2f, 1);
    loopSound_.stop();
    Happy();
}

// ---- tools

void Horse_Clining::takeTool(int n) {
    const float right = float(iphonPos);
    Sprite* t = tools_.tool(n);
    // The stroke methods stop this rubbing hint at the first contact with the horse. The comb
    // shows rings on the patches still dirty instead.
    if (n != kComb) {
        handState_ = 2;
        Hand_Indicion();
    }
    ToolRack::take(t);
    playEffect("tap.mp3");
    toolHome_ = {n == kShower ? 850 + right : 900.86f + right, 378.01f};
    if (n == kShower) {
        // A value other than 5 makes showerStroke start Shower_Apply at the first contact of the
        // spray.
        silhouette_->setTag(1);
        horse_->clearTracks();
        horse_->setAnimation(0, "Soap_Water_Apply", true);
        showerWater_->setVisible(true);
        loopSound_.stop();
        loopSound_.start("waterfromrivertopot.mp3");
    } else if (n == kComb) {
        if (hairDirt()->getOpacity() != 0) hairRing_->setVisible(true);
        if (tailDirt()->getOpacity() != 0) tailRing_->setVisible(true);
    }
    activeTool_ = n;
}

void Horse_Clining::brushStroke() {
    Sprite* brush = tools_.tool(kBrush);
    brush->setPosition(touchPoint_);
    const bool on = isOn(silhouette_, brush->getPosition());
    if (on) {
        stopHand();
        if (!loopSound_.playing()) {
            // The horse leans into the brush once; off and on again only the sound
            // comes back.
            if (!brushAnimation_) {
                brushAnimation_ = true;
                horse_->clearTracks();
                horse_->setAnimation(0, "Dryer_Apply", true);
            }
            loopSound_.start("tomato.mp3");
        }
    } else {
        loopSound_.stop();
    }
    // scrubLevel_ falls in step with the slot's own fade, 0.003 a move. It stays at 0 once the
    // brush is done, so brushing again removes nothing more.
    if (!on || scrubLevel_ <= 0) return;
    scrubLevel_ -= 0.003f;
    fadeSlot(horse_, "Scrub_Dirt", -0.003f);
    // 334 moves on the horse: the float steps may leave a crumb above 0.
    if (scrubLevel_ > 1e-4f) return;

    const float right = float(iphonPos);
    scrubLevel_ = 0;
    sparkle({450, 450});
    ToolRack::markFinished(brush);
    mHelper::hideSlot(horse_, "Scrub_Dirt");
    playEffect("HorseLegUp.mp3");
    horse_->clearTracks();
    horse_->setAnimation(0, "Dance", false);
    scheduleOnce([this](float) { Idel(); }, 1.5f, "Idel");
    stageTool_ = kSponge;
    ToolRack::slideTo(brush, 1300.86f + right, 0, 1);
    ToolRack::slideTo(tools_.tool(kSponge), 900.86f + right, 0, 1, [this] { ZoomTool(); });
    // With no active tool releaseTool returns early; otherwise lifting the finger would send the
    // brush back to toolHome_ while it slides out.
    activeTool_ = kNone;
    loopSound_.stop();
    Happy();
}

void Horse_Clining::spongeStroke() {
    Sprite* sponge = tools_.tool(kSponge);
    sponge->setPosition(touchPoint_);
    if (isOn(silhouette_, sponge->getPosition())) {
        stopHand();
        if (!loopSound_.playing()) {
            // The tag returns to 0 when the sponge is let go, so the animation starts once per
            // pick-up, while the sound stops and starts with the contact.
            if (silhouette_->getTag() != 1) {
                silhouette_->setTag(1);
                horse_->clearTracks();
                horse_->setAnimation(0, "Soap_Apply", true);
            }
            loopSound_.start("soap_mask.mp3");
        }
    } else {
        loopSound_.stop();
    }
    // A finished sponge taken again only moves: soaping now would undo the rinse.
    if (ToolRack::isFinished(sponge)) return;
    // The counter and the probes keep their values when the sponge is let go, so soaping goes on
    // from where it stopped.
    bubbleCounter_ += bubbles_.rub(sponge->getBoundingBox(), kSoaping);
    // The count need not cover the whole set of bubbles: setAll below fills in the few the sponge
    // did not reach.
    if (bubbleCounter_ < 120) return;

    const float right = float(iphonPos);
    ToolRack::markFinished(sponge);
    sparkle({450, 450});
    Happy();
    // Rinsing uses the same counter, so it has to be back at 0 before the first spray.
    bubbleCounter_ = 0;
    bubbles_.setAll(255, true);  // the whole horse soaped
    stageTool_ = kShower;
    ToolRack::slideTo(tools_.tool(kShower), 850 + right, 0.2f, 1, [this] { ZoomTool(); });
    ToolRack::slideTo(sponge, 1300.86f + right, 0.2f, 1);
    activeTool_ = kNone;
}

void Horse_Clining::showerStroke() {
    Sprite* shower = tools_.tool(kShower);
    shower->setPosition(touchPoint_);
    // The spray works 85 to the left of the finger and 40 above it: a finger at (500, 400) rinses
    // around (415, 440).
    sprayProbe_->setPosition(touchPoint_ + Vec2(-85, 40));
    if (isOn(silhouette_, sprayProbe_->getPosition())) {
        stopHand();
        if (silhouette_->getTag() != 5) {
            silhouette_->setTag(5);
            horse_->clearTracks();
            horse_->setAnimation(0, "Shower_Apply", true);
        }
    }
    // A finished shower taken again only sprays.
    if (ToolRack::isFinished(shower)) return;
    // This slot fades by the shower's own position, while the bubbles below answer to the probe's
    // box.
    if (isOn(silhouette_, shower->getPosition()) && mHelper::GetItemOpacity(horse_, "Sponge_Dirt") > 0)
        fadeSlot(horse_, "Sponge_Dirt", -0.004f);
    bubbleCounter_ += bubbles_.rub(sprayProbe_->getBoundingBox(), kRinsing);
    if (bubbleCounter_ < 120) return;

    const float right = float(iphonPos);
    ToolRack::markFinished(shower);
    sparkle({450, 450});
    Happy();
    // The stage ends on the bubble count, so part of this slot may still be visible and is hidden
    // in one go.
    mHelper::hideSlot(horse_, "Sponge_Dirt");
    bubbleCounter_ = 0;
    loopSound_.stop();
    activeTool_ = kNone;
    stageTool_ = kComb;
    ToolRack::slideTo(tools_.tool(kComb), 850 + right, 0.2f, 1, [this] { ZoomTool(); });
    showerWater_->setVisible(false);
    ToolRack::slideTo(shower, 1400.86f + right, 0.2f, 1);
    bubbles_.setAll(0, false);  // rinsed clean
}

void Horse_Clining::combStroke() {
    Sprite* comb = tools_.tool(kComb);
    comb->setPosition(touchPoint_);
    const Rect box = comb->getBoundingBox();
    // Opacity 0 means clean. The mane goes first when the comb touches both, so one move works on
    // one patch.
    const bool mane = hairDirt()->getOpacity() != 0 && box.intersectsRect(hairDirt()->getBoundingBox());
    const bool tailToo = !mane && tailDirt()->getOpacity() != 0 && box.intersectsRect(tailDirt()->getBoundingBox());
    loopSound_.keepWhile(mane || tailToo, "Tarvesk_comb.mp3");
    if (!mane && !tailToo) return;

    (mane ? hairRing_ : tailRing_)->setVisible(false);
    ProbeSet& dirt = mane ? hair_ : tail_;
    // rub gives a non-zero result once the patch is finished; until then nothing below runs.
    if (!dirt.rub(box, kCombing, [this, &dirt](int) { sparkle(dirt.probe(1)->getPosition()); })) return;
    // With the mane finished first, the tail is still visible and the method stops here; the
    // stroke that later clears the tail finds both at 0.
    if ((mane ? tailDirt() : hairDirt())->getOpacity() != 0) return;

    // Mane and tail both clean.
    ToolRack::markFinished(comb);
    playEffect("HorseLegUp.mp3");
    horse_->clearTracks();
    horse_->setAnimation(0, "Dance", false);
    scheduleOnce([this](float) { Idel(); }, 1.5f, "Idel");
}

void Horse_Clining::releaseTool() {
    if (activeTool_ == kNone) return;
    const float right = float(iphonPos);
    Sprite* t = tools_.tool(activeTool_);
    stopHand();
    // brushAnimation_ is set at the first contact, so a brush that never met the horse leaves the
    // idle clips running.
    if (activeTool_ == kBrush && brushAnimation_) Idel();
    // The returned time is handed to the slides below, so a finished tool first goes home and then
    // leaves the screen.
    const float back = ToolRack::sendHome(t, toolHome_);
    switch (activeTool_) {
    case kSponge:
        silhouette_->setTag(0);
        // Reached when a finished sponge is picked up again, since the stroke that finished it had
        // already cleared activeTool_. The shower is offered once more and the sponge leaves.
        if (ToolRack::isFinished(t)) {
            stageTool_ = kShower;
            ToolRack::slideTo(tools_.tool(kShower), 850 + right, back, 1, [this] { ZoomTool(); });
            ToolRack::slideTo(t, 1300.86f + right, back, 1);
        } else {
            Idel();
        }
        break;
    case kShower:
        loopSound_.stop();
        showerWater_->setVisible(false);
        if (ToolRack::isFinished(t)) {
            stageTool_ = kComb;
            ToolRack::slideTo(tools_.tool(kComb), 850 + right, back, 1, [this] { ZoomTool(); });
            ToolRack::slideTo(t, 1300.86f + right, back, 1);
        } else {
            Idel();
        }
        break;
    case kComb:
        hairRing_->setVisible(false);
        tailRing_->setVisible(false);
        // The usual end of the comb: combStroke marks it finished but keeps it active, so it
        // leaves and the next button is offered when the finger lifts.
        if (ToolRack::isFinished(t)) {
            ToolRack::slideTo(t, 1300.86f + right, back, 1);
            // The wait covers the way home and the one-second slide after it.
            offerNextButton(back + 1);
        }
        break;
    default: break;
    }
    activeTool_ = kNone;
}

// ---- the way out

void Horse_Clining::MoveToNext() {
    Scene* closeUp = SceneRegistry::shared().createScene("Horse_Zoom");
    // Without the close-up the method ends before the push and the timer, so this scene simply
    // goes on.
    if (!closeUp) {
        logWarning("scene class Horse_Zoom is not built; staying in Horse_Clining");
        return;
    }
    // Pushing keeps this scene and its state beneath the close-up instead of replacing it.
    Director::shared().pushScene(closeUp);
    // Paused under the close-up, this timer runs on once it returns.
    scheduleOnce([this](float) { FullScreen(); }, 0.25f, "FullScreen");
}
