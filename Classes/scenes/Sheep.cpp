/*
 * Runs a shearing scene in which timers, touches and node tags pass control along. The timers set
 * in init call Idel and Take_Photo once the first sheep has arrived; dragging the trimmer then
 * goes through moveTrimmer and cutMarkers until sheepFinished is reached. That method schedules
 * the same two calls for the second sheep, or, after the second, opens the collecting of tufts
 * through moveTuft and dropTuft. The tag and opacity of background_ are the shared phase state.
 * Take_Photo has to run before each shearing, because it refills the wool layer and resets the
 * markers and their count.
 */
#include "scenes/Sheep.h"

#include <cstdint>

#include "Globals.h"
#include "SceneRegistry.h"
#include "action/Action.h"
#include "base/Log.h"
#include "base/Random.h"
#include "event/Events.h"
#include "kit/Marks.h"
#include "kit/SoundAction.h"
#include "kit/mHelper.h"
#include "particle/ParticleSystem.h"
#include "scene/RenderTexture.h"
#include "scene/Sprite.h"
#include "scene/StrokeStamp.h"
#include "skeleton/SkeletonNode.h"

using namespace yard;

FARM_REGISTER_SCENE(Sheep);

namespace {

// Hair_Dumy 1..50: spread over the wool; every fourth drops a tuft when cut.
const Vec2 kMarker[51] = {
    {},
    {225.97f, 368.03f},
    {235.46f, 399.97f},
    {254.92f, 431.42f},
    {261.91f, 453.88f},
    {269.4f, 478.35f},
    {300.35f, 491.32f},
    {332.8f, 499.31f},
    {371.73f, 518.78f},
    {414.66f, 521.27f},
    {448.61f, 517.28f},
    {485.55f, 515.78f},
    {514, 517.78f},
    {552.93f, 531.76f},
    {593.37f, 517.28f},
    {458.09f, 494.32f},
    {434.13f, 463.37f},
    {436.13f, 413.45f},
    {464.58f, 374.02f},
    {475.06f, 352.05f},
    {511.5f, 345.06f},
    {526.48f, 338.08f},
    {558.43f, 335.58f},
    {400.19f, 427.93f},
    {521.49f, 301.64f},
    {457.09f, 272.18f},
    {380.72f, 288.16f},
    {309.83f, 335.08f},
    {334.29f, 391.99f},
    {256.42f, 328.09f},
    {402.68f, 350.06f},
    {329.8f, 303.13f},
    {285.87f, 388.49f},
    {346.77f, 448.39f},
    {400.68f, 480.84f},
    {310.33f, 438.91f},
    {380.72f, 384.5f},
    {365.24f, 338.58f},
    {439.62f, 318.61f},
    {485.55f, 297.14f},
    {423.65f, 374.52f},
    {270.9f, 357.54f},
    {329.8f, 371.02f},
    {295.86f, 409.96f},
    {368.24f, 481.34f},
    {369.24f, 413.45f},
    {387.71f, 464.87f},
    {300.85f, 297.64f},
    {460.59f, 443.4f},
    {418.65f, 313.12f},
    {409.67f, 267.69f},
};
// Entry 0 is a filler, so that sacks, fronts, rings and drop positions all share the indices 1 to
// 3.
const Vec2 kSack[4] = {{}, {900, 366.53f}, {700, 366.03f}, {795, 230}};
const Vec2 kCut{40, 80};  // the trimmer's cutting head, from the finger
// Where a shorn sheep's trimmer waits. Take_Photo changes only x when it brings the trimmer back,
// so this y is also its working height.
const Vec2 kParked{1300, 357.05f};
const char* const kTrimmerSound = "Tarvesk_hair trimmer.mp3";

// A uniform fraction in [0, 1).
float fraction() { return float(double(Random::shared().next()) / 4294967296.0); }

}  // namespace

bool Sheep::init() {
    if (!ActivityFrame::init()) return false;
    addSettingPanel();
    addGate();
    sky_ = addSkyBackdrop("Boy_Dirt_sky.png", {512, 550}, 0.8f, 0.6f);
    background_ = addWindowSprite("sheepbg.png", {512, 384});

    sheep1_ = addSheep();
    sheep2_ = addSheep();
    sheep1_->setAnimation(0, "Walk", true);
    sheep1_->runAction(MoveTo::create(2.66f, {400, 140}));
    // A second action on the same node runs beside the walk, so the bleat comes 1.2 s in without
    // delaying the arrival.
    sheep1_->runAction(Sequence::create(DelayTime::create(1.2f), SoundAction::create("sheep2.mp3", 2.06f)));

    woolPicture_ = addWindowSprite("sheep1.png", {440.62f, 357.05f});
    woolPicture_->setVisible(false);
    woolLayer_ = RenderTexture::create(int(W), int(H));
    if (!woolLayer_) return false;
    // The view spans the whole scene, so the wool picture and the erasing stamps can use scene
    // coordinates unchanged.
    woolLayer_->setView(Rect(0, 0, W, H));
    woolLayer_->setContentSize(Size(W, H));
    woolLayer_->setPosition(512, 384);
    addChild(woolLayer_, 2);
    // Both delays equal the 2.66 s walk: idling and the swap to the erasable wool wait until the
    // sheep stands at x 400.
    scheduleOnce([this](float) { Idel(); }, 2.66f, "Idel");
    scheduleOnce([this](float) { Take_Photo(); }, 2.66f, "Take_Photo");

    trimmer_ = addWindowSprite("trimmer.png", {1200.0f + float(iphonPos), 357.05f}, 10);
    trimmer_->setAnchorPoint({0.4f, 0.5f});
    brush_ = addWindowSprite("Brush_1.png", {1200, 357.05f}, -1);
    for (int i = 1; i <= 50; ++i) markers_[i] = addSprite("Brush_1.png", kMarker[i], -1);
    shornCount_ = 1;

    for (int k = 1; k <= 3; ++k) {
        sacks_[k] = addSprite("sheepbag.png", kSack[k], 0);
        sacks_[k]->setVisible(false);
        sacks_[k]->setTag(0);
        fronts_[k] = addSprite("sheepbagfront.png", kSack[k], 5);
        fronts_[k]->setVisible(false);
        addSpriteTo(fronts_[k], "sheepbagshadow.png", {sacks_[k]->getContentSize().width / 2, 5}, -1);
    }
    // The third sack stands in front of the other two, whose fronts are at z 5. Its tufts
    // therefore need z 7 in dropTuft, where the others use 2.
    sacks_[3]->setLocalZOrder(7);
    fronts_[3]->setLocalZOrder(8);
    for (int k = 1; k <= 3; ++k) {
        const Vec2 front = fronts_[k]->getPosition();
        // The first tuft goes 30 left of the middle and each further one 8 to the right: sack 1
        // fills from x 870 to 926.
        dropX_[k] = front.x - 30;
        rings_[k] = addRingHint({front.x, front.y + fronts_[k]->getContentSize().height / 2 - 20}, 0.5f, 8);
    }

    const Vec2 wool = woolPicture_->getPosition();
    addHand({wool.x - 60, wool.y}, 10);
    addNextButton(10);
    // Tuft tags count up from here, so the first tuft gets 101 and PartCount - 100 is the number
    // made.
    PartCount = 100;
    addListenersAndLayout();
    return true;
}

// Both sheep start at the same point left of the scene, further out by iphonPos; the caller starts
// the walk.
SkeletonNode* Sheep::addSheep() {
    SkeletonNode* s = mHelper::createAnimation("Sheep.json", "Sheep.atlas", 1.0f);
    s->setPosition(-300.0f - float(iphonPos), 140);
    addChild(s, 0);
    return s;
}

// One even factor for the brush and the trimmer, so that differing x and y window scales do not
// distort them.
float Sheep::meanWindowScale() const {
    const Vec2 ws = windowScale();
    return (ws.x + ws.y) / 2;
}

// Returns null for 0 (nothing held), for 100 (none made yet) and for tags beyond the last tuft, so
// callers can pass heldTuft_ unchecked and test the result.
Sprite* Sheep::tuft(int tag) const {
    if (tag <= 100 || tag > PartCount) return nullptr;
    return dynamic_cast<Sprite*>(getChildByTag(tag));
}

// ---- the sheep in the pen

void Sheep::Idel() {
    SkeletonNode* inPen = sheep1_;
    if (background_->getTag() == 1) {
        mHelper::hideSlot(sheep2_, "Body");
        inPen = sheep2_;
    }
    queueIdle(inPen, 500, 1, 3);
}

void Sheep::Take_Photo() {
    mHelper::hideSlot(sheep1_, "Body");
    // Undoes the 150 that sheepFinished set when it parked the trimmer after the previous sheep.
    trimmer_->setOpacity(255);
    trimmer_->runAction(MoveTo::create(0.4f, {900, trimmer_->getPositionY()}));
    // The count starts at 1, not 0: with the test for more than 48 in moveTrimmer, the 48th cut
    // marker makes it 49 and ends the sheep, so two markers may stay uncut.
    shornCount_ = 1;
    for (int i = 1; i <= 50; ++i) markers_[i]->setTag(0);

    // The wool layer was left empty by set-up or by the last sheep's end.
    woolPicture_->setVisible(true);
    // The skeleton's own wool is hidden above, and this copy takes its place because strokes can
    // erase it. The picture is made visible just for this drawing.
    woolLayer_->begin();
    woolLayer_->visitNode(woolPicture_);
    woolLayer_->end();
    woolPicture_->setVisible(false);
}

// ---- touches

bool Sheep::onTouchBegan(Touch* touch) {
    updateTouchPoint(touch);
    if (isGateOpening()) return false;

    if (mark::is(background_, mark::kUsed)) {
        // Runs from the newest tuft to the oldest, so where several overlap the newest is taken.
        // Tufts already in a sack have another opacity than 255 and are passed over.
        for (int t = PartCount; t >= 101; --t) {
            Sprite* loose = tuft(t);
            if (!loose || loose->getOpacity() != 255 || !loose->getBoundingBox().containsPoint(touchPoint_)) continue;
            playEffect("button_pressed.mp3");
            heldTuft_ = t;
            loose->setLocalZOrder(20);
            stopHand();
            tuftStart_ = loose->getPosition();
            for (int k = 1; k <= 3; ++k)
                if (sacks_[k]->getTag() != 501) rings_[k]->setVisible(true);
            break;
        }
    }

    if (trimmer_->getBoundingBox().containsPoint(touchPoint_)) {
        // The brush that cuts markers is 0.3 of the size of the stamp that erases wool in
        // moveTrimmer, so a marker counts only when the middle of the stroke passes it.
        brush_->setScale(0.3f * meanWindowScale());
        // Ends the 0.4 s glide from Take_Photo, which would otherwise go on moving the trimmer
        // against the finger.
        trimmer_->stopAllActions();
        trimmer_->setScale(meanWindowScale());
        playEffect("button_pressed.mp3");
        if (hand_->getTag() != 1) {
            // The swing over the sheep is shown once a visit.
            const Vec2 wool = woolPicture_->getPosition();
            hand_->setVisible(true);
            hand_->setTag(1);
            hand_->runAction(RepeatForever::create(Sequence::create(MoveTo::create(0.5f, {wool.x + 60, wool.y}),
                                                                    MoveTo::create(0.5f, {wool.x - 60, wool.y}))));
        }
        trimmerHeld_ = 9;
    }
    return true;
}

void Sheep::onTouchMoved(Touch* touch) {
    updateTouchPoint(touch);
    if (heldTuft_ > 0) moveTuft();
    if (trimmerHeld_ == 9) moveTrimmer(touch);
}

void Sheep::onTouchEnded(Touch* touch) {
    updateTouchPoint(touch);
    // When the sheep was finished during this drag, sheepFinished has already zeroed trimmerHeld_;
    // the branch is then skipped and the trimmer stays parked.
    if (trimmerHeld_ == 9) {
        loopSound_.stop();
        trimmerHeld_ = 0;
        trimmer_->setPosition(900, 357.05f);
        return;
    }
    if (heldTuft_ > 0) {
        for (int k = 1; k <= 3; ++k) rings_[k]->setVisible(false);
        // Still holding a tuft here means that it met no ring, since dropTuft clears heldTuft_; it
        // goes back to where it was taken.
        if (Sprite* held = tuft(heldTuft_)) {
            held->setPosition(tuftStart_);
            held->setLocalZOrder(0);
        }
        heldTuft_ = 0;
        return;
    }
    if (isNextButtonHit()) pressNextButton([this] { GoNext(); }, {.keepPulse = true});
}

// ---- collecting

void Sheep::moveTuft() {
    if (Sprite* held = tuft(heldTuft_)) held->setPosition(touchPoint_);
    // The tuft drops as soon as its box touches a ring, without waiting for the finger to lift. If
    // it touches several, the lowest number wins, and the loop must stop because dropTuft has
    // released the tuft.
    for (int k = 1; k <= 3; ++k) {
        Sprite* held = tuft(heldTuft_);
        if (!held || !rings_[k]->isVisible() || !held->getBoundingBox().intersectsRect(rings_[k]->getBoundingBox()))
            continue;
        dropTuft(k);
        break;
    }
}

void Sheep::dropTuft(int k) {
    Sprite* held = tuft(heldTuft_);
    Sprite* sack = sacks_[k];
    playEffect("tap.mp3");
    // Marks the tuft as put away: onTouchBegan takes only tufts at opacity 255.
    held->setOpacity(mark::kUsed);
    held->setLocalZOrder(k == 3 ? 7 : 2);  // between the sack and its front
    held->setPosition(dropX_[k], rings_[k]->getPositionY());
    held->setRotation(-30);
    dropX_[k] += 8;
    // The first and the eighth lie straight at -30 degrees, the others any way.
    if (sack->getTag() != 0 && sack->getTag() != 7) held->setRotation(float(Random::shared().next() % 361));
    sack->setTag(sack->getTag() + 1);
    ++Hair_put;
    // Eight tufts fill a sack, so three hold 24. That is also the most two sheep can drop, at 12
    // each.
    if (sack->getTag() % 8 == 0) {
        rings_[k]->setVisible(false);
        sack->setTag(501);
        dropX_[k] = fronts_[k]->getPositionX() - 30;
    }
    for (int r = 1; r <= 3; ++r) rings_[r]->setVisible(false);
    held->runAction(JumpBy::create(0, {0, 0}, 30, 1));
    // True when every tuft made has been put away: with 23 made, PartCount is 123 and the 23rd
    // drop matches.
    if (PartCount == Hair_put + 100) offerNextButton(0.2f);
    heldTuft_ = 0;
}

// ---- shearing

void Sheep::moveTrimmer(Touch* touch) {
    trimmer_->setPosition(touchPoint_);
    // The brush must move before the sound test and cutMarkers below, as both read its box.
    brush_->setPosition(touchPoint_ + kCut);

    if (brush_->getBoundingBox().intersectsRect(woolPicture_->getBoundingBox())) {
        stopHand();
        loopSound_.start(kTrimmerSound);
    } else {
        loopSound_.stop();
    }

    // Every unit of the finger's way since the last event leaves a stamp, so a fast
    // stroke cuts a band without gaps.
    const Vec2 current = convertToNodeSpace(touch->getLocation());
    const Vec2 previous = convertToNodeSpace(touch->getPreviousLocation());
    Sprite* stamp = Sprite::create("Brush_1.png");
    stamp->setScale(meanWindowScale());
    // Drawing the stamp with this blend removes wool from the layer instead of painting on it.
    stamp->setBlendFunc(BlendFunc::erase());
    stampStroke(*woolLayer_, *stamp, current, previous, kCut);

    cutMarkers();
    // Past 48 as well: one stroke may cut several markers at once.
    if (shornCount_ > 48) sheepFinished();
}

void Sheep::cutMarkers() {
    const Rect cut = brush_->getBoundingBox();
    for (int i = 1; i <= 50; ++i) {
        // Tag 1 means already cut, so passing over a marker again neither raises the count nor
        // drops a second tuft.
        if (markers_[i]->getTag() == 1 || !cut.intersectsRect(markers_[i]->getBoundingBox())) continue;
        markers_[i]->setTag(1);
        ++shornCount_;
        // Markers 4, 8 and so on up to 48 drop tufts, 12 a sheep. With at most two markers left
        // uncut, at least 10 fall.
        if (i % 4 != 0) continue;
        ++PartCount;
        const Vec2 at = brush_->getPosition();
        Sprite* falling = addSprite("sheephair.png", at, 0);
        falling->setTag(PartCount);
        const float u = fraction(), v = fraction();
        // The tuft lands within 30 either side of the brush and at a height from 160 down to just
        // above 140; u and v of 0.5 give the brush's own x and y 150.
        falling->runAction(Spawn::create(MoveTo::create(0.2f, {at.x - 30 + 60 * u, 160 - 20 * v}),
                                         RotateTo::create(0.2f, float(Random::shared().next() % 360))));
    }
}

// Called from within a drag, so it first lets go of the trimmer; later moves of the same touch
// then cut nothing.
void Sheep::sheepFinished() {
    trimmerHeld_ = 0;
    trimmer_->setPosition(kParked);
    trimmer_->setOpacity(150);
    loopSound_.stop();
    // Removes the scraps left around uncut markers, and leaves the layer empty for the next
    // Take_Photo.
    woolLayer_->clear(Color4B(0, 0, 0, 0));

    ParticleSystem* sparkle = ParticleSystem::create("Clean.plist");
    sparkle->setPosition(woolPicture_->getPosition());
    addChild(sparkle, 5);
    playEffect("object_tap_sparkle.mp3");
    playEffect("sheep2.mp3");

    const Vec2 away{1300.0f + float(iphonPos), 140};
    if (sheepDone_ == 0) {
        sheep1_->clearTracks();
        sheep1_->setAnimation(0, "Jump", false);
        sheep1_->addAnimation(0, "Walk", true);
        sheep1_->runAction(Sequence::create(DelayTime::create(1), MoveTo::create(2.66f, away)));
        sheep1_->runAction(Sequence::create(DelayTime::create(1.8f), SoundAction::create("sheep2.mp3", 2.06f)));
        sheep2_->setAnimation(0, "Walk", true);
        // The second sheep sets off 1.1 s from now and walks 2.66 s, which gives the 3.76 s of the
        // two timers below.
        sheep2_->runAction(Sequence::create(DelayTime::create(1.1f), MoveTo::create(2.66f, {400, 140})));
        // Has to be set before the timer calls Idel, which reads this tag to choose the second
        // sheep and hide its wool.
        background_->setTag(1);
        scheduleOnce([this](float) { Idel(); }, 3.76f, "Idel");
        scheduleOnce([this](float) { Take_Photo(); }, 3.76f, "Take_Photo");
        sheepDone_ = 1;
        return;
    }

    sheep2_->clearTracks();
    sheep2_->setAnimation(0, "Jump", false);
    sheep2_->addAnimation(0, "Walk", true);
    sheep2_->runAction(Sequence::create(DelayTime::create(1), MoveTo::create(2.66f, away)));

    // The hand shows the way from the twentieth tuft (every visit has at least
    // twenty: each sheep drops ten or more) to the first sack.
    // Its place is read when the hint starts: a tuft cut by the last stroke is
    // still falling now.
    const int shownTag = tuft(120) ? 120 : PartCount;
    if (Sprite* shown = tuft(shownTag)) {
        hand_->stopAllActions();
        hand_->setPosition(shown->getPosition());
        hand_->runAction(
            Sequence::create(DelayTime::create(3.66f), CallFunc::create([this, shownTag] {
                                 const Vec2 from = tuft(shownTag)->getPosition();
                                 hand_->setPosition(from);
                                 hand_->runAction(RepeatForever::create(handStroke(from, {940, 416.53f}, 1, 0.3f)));
                             })));
    }
    for (int k = 1; k <= 3; ++k) {
        sacks_[k]->runAction(Sequence::create(DelayTime::create(3.66f), Show::create()));
        fronts_[k]->runAction(Sequence::create(DelayTime::create(3.66f), Show::create()));
    }
    // Collecting opens after 3.66 s, when the second sheep has left (1 s wait and 2.66 s walk) and
    // the sacks appear. Until then onTouchBegan ignores the tufts.
    background_->runAction(Sequence::create(DelayTime::create(3.66f), FadeTo::create(0, mark::kUsed)));
}

void Sheep::GoNext() { changeScene("Sheep_Load"); }
