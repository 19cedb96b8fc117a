/*
 * Takes the field through ploughing, sowing, watering and cutting, where finishing one stage
 * brings in the tool for the next. ploughState_ picks the strip and SetFarmer advances it when a
 * walk is complete. After that activeTool_ routes each finger move to sow, waterAt or cutAt. These
 * three share counter_, and each sets it back to 0 when its stage is done, so the next can count
 * from the start. Opacity doubles as state: arrows and tools answer only at 255, and seeds and
 * plants use it to remember that they were sown or cut.
 */
#include "scenes/Farm_View.h"

#include <cmath>

#include "Globals.h"
#include "SceneRegistry.h"
#include "action/Action.h"
#include "base/Random.h"
#include "kit/HeldFill.h"
#include "kit/Marks.h"
#include "kit/mHelper.h"
#include "particle/ParticleSystem.h"
#include "scene/Sprite.h"
#include "skeleton/SkeletonNode.h"
#include "ui/ProgressBar.h"

using namespace yard;

FARM_REGISTER_SCENE(Farm_View);

namespace {

// The strips wait before their fill, so that the furrow starts where the plough
// first touches the soil; the fill keeps pace with the cow (0.007 s per unit).
constexpr float kStripWait = 2, kStripFill = 10;
constexpr float kWalkSecondsPerUnit = 0.7f / 100;

// The change rate lets the bar grow sideways only, and the midpoint sets the side it grows from: x
// 0 fills from the left, x 1 from the right. It has to match the way the cow walks that strip.
ProgressBar* addStrip(Node* parent, Vec2 at, Vec2 midpoint, int z) {
    ProgressBar* strip = ProgressBar::create("farmsoil.png");
    strip->setMidpoint(midpoint);
    strip->setBarChangeRate({1, 0});
    strip->setPercentage(0);
    strip->setPosition(at);
    parent->addChild(strip, z);
    return strip;
}

Action* swingForever() {
    return RepeatForever::create(
        Sequence::create(EaseBackOut(RotateTo::create(0.2f, -30)), EaseBackOut(RotateTo::create(0.2f, 0))));
}

// The null test also covers a node that has not been created.
bool inside(Node* node, Vec2 p) { return node && node->getBoundingBox().containsPoint(p); }
// Full opacity means the node may be used. Arrows at 150 and tools marked kUsed fail this, so any
// fade on them also disables them.
bool ready(Node* node) { return node && node->getOpacity() == 255; }

}  // namespace

bool Farm_View::init() {
    if (!ActivityFrame::init()) return false;
    const float shift = float(iphonPos);
    addSettingPanel();
    addGate();
    // Must be set here, because the field's default of 0 is the value of kTop, the last strip.
    ploughState_ = kBottom;
    addSkyBackdrop("Boy_Dirt_sky.png", {W / 2, 550}, 0.8f, 0.6f);
    background_ = addWindowSprite("farmbg.png", {W / 2, H / 2 - 40}, 0);
    addNextButton(15);

    // Strips and their furrow overlays, back to front; each overlay hides the foot
    // of what stands in the strip behind it.
    topStrip_ = addStrip(this, {W / 2, 440}, {0, 0.5f}, 0);
    Sprite* soil3 = addWindowSprite("farmsoil3.png", {W / 2, 0}, 2);
    soil3->setPositionY(soil3->getContentSize().height / 2 - 50);
    // This strip fills from the right, as the cow walks it from right to left.
    middleStrip_ = addStrip(this, {W / 2, 322}, {1, 0.5f}, 3);
    Sprite* soil2 = addWindowSprite("farmsoil2.png", {W / 2, 0}, 4);
    soil2->setPositionY(soil2->getContentSize().height / 2);
    bottomStrip_ = addStrip(this, {W / 2, 193.31f}, {0, 0.5f}, 4);

    cow_ = mHelper::createAnimation("Farm_Cow.json", "Farm_Cow.atlas", 1.0f);
    // The cow waits beyond the left edge, further out by the same shift that lengthens the walk on
    // the right.
    cow_->setPosition(-430 - shift, 90);
    addChild(cow_, 7);
    Sprite* soil1 = addWindowSprite("farmsoil1.png", {W / 2, 0}, 6);
    soil1->setPositionY(soil1->getContentSize().height / 2);

    rightArrow_ = addWindowSprite("Frm_next.png", {W / 2 + 60, 140}, 8);
    rightArrow_->runAction(pulseForever());
    leftArrow_ = addWindowSprite("Frm_next.png", {W / 2 - 60, 140}, 8);
    // Dimmed and therefore not ready: the left arrow wakes up only once the bottom strip is
    // ploughed.
    leftArrow_->setOpacity(150);
    leftArrow_->setFlippedX(true);

    seedBag_ = addWindowSprite("farmseedbag.png", {1200 + shift, 520}, 8);
    seedProbe_ = addSprite("farmseed.png", {-200, -20}, -1);
    // Three rows of four; the middle row is set 100 to the right.
    for (int i = 1; i <= 12; ++i) {
        // Seed 6 falls in row 1, column 1, which puts it at x 240 + 220 = 460 and y 440 - 110 =
        // 330.
        const int row = (i - 1) / 4;
        const Vec2 spot{(row == 1 ? 240.0f : 140.0f) + 220.0f * float((i - 1) % 4), 440.0f - 110.0f * float(row)};
        rings_[i] = addRingHint(spot, 0.5f, 6);
        seeds_[i] = addSprite("farmseed.png", spot, 6);
        // Hidden but still at full opacity, which is how onTouchMoved recognises a spot that is
        // not sown yet.
        seeds_[i]->setVisible(false);
    }
    // Three rows of six from the front; each row further back is drawn lower.
    for (int j = 1; j <= 18; ++j) {
        // Plant 8 falls in row 1, column 1, at x 165 + 158 = 323 and y 210 + 120 = 330, with draw
        // order 2. The rows get orders 4, 2 and 0.
        const int row = (j - 1) / 6;
        const float startX = row == 0 ? 95.0f : row == 1 ? 165.0f : 55.0f;
        const Vec2 spot{startX + 158.0f * float((j - 1) % 6), 210.0f + 120.0f * float(row)};
        const int z = 4 - 2 * row;
        plants_[j] = addSprite("farmplant1.png", spot, z);
        // Anchored at the foot, so that scaling the height up from 0 makes the plant rise out of
        // the soil.
        plants_[j]->setAnchorPoint({0.5f, 0});
        plants_[j]->setVisible(false);
        // The crop shares the plant's spot and stays hidden until the cut, when it is the part
        // that falls while the plant sprite stays behind.
        crops_[j] = addSprite("farmplant3.png", spot, z);
        crops_[j]->setAnchorPoint({0.5f, 0});
        crops_[j]->setVisible(false);
    }

    can_ = addSprite("farmwatercan.png", {1300, 540}, 10);
    waterProbe_ = addSprite("pigsoap.png", {-500, 540}, -1);
    sickle_ = addSprite("farmsickle.png", {1500, 540}, 10);
    sickle_->setAnchorPoint({0.2f, 0.2f});
    water_ = ParticleSystem::create("Frm_Water.plist");
    water_->setPosition(15, 130);
    water_->setVisible(false);
    // As a child of the can, the water follows its moves and its tilt; the position above is
    // relative to the can.
    can_->addChild(water_);

    addListenersAndLayout();
    return true;
}

// ---- touches

bool Farm_View::onTouchBegan(Touch* touch) {
    updateTouchPoint(touch);
    if (isGateOpening()) return false;
    const Vec2 p = touchPoint_;
    const float shift = float(iphonPos);
    if (inside(rightArrow_, p) && ready(rightArrow_)) {
        // The right arrow serves two strips: the bottom one first and, once the middle one is
        // done, the top one.
        walk(rightArrow_, ploughState_ == kBottom ? bottomStrip_ : topStrip_, 1409 + shift);
    } else if (inside(leftArrow_, p) && ready(leftArrow_)) {
        walk(leftArrow_, middleStrip_, -385 - shift);
    } else if (inside(seedBag_, p) && ready(seedBag_)) {
        // Ends the slide and the pulse, which would otherwise go on changing the bag while the
        // finger drags it.
        seedBag_->stopAllActions();
        seedBag_->setScale(1);
        playEffect("button_pressed.mp3");
        // Sown seeds are visible, so the rings mark just the spots that are still empty.
        for (int i = 1; i <= 12; ++i)
            if (!seeds_[i]->isVisible()) rings_[i]->setVisible(true);
        activeTool_ = kSeedBag;
    } else if (inside(can_, p) && ready(can_)) {
        playEffect("button_pressed.mp3");
        loopSound_.restart("waterfromrivertopot.mp3");
        can_->stopAllActions();
        can_->setScale(1);
        water_->setVisible(true);
        can_->runAction(EaseBackOut(RotateTo::create(0.2f, -30)));
        activeTool_ = kCan;
    } else if (inside(sickle_, p) && ready(sickle_)) {
        sickle_->stopAllActions();
        sickle_->setScale(1);
        // The first sweep is measured from where the sickle rests, not from the end of the
        // previous stroke.
        lastSicklePoint_ = sickle_->getPosition();
        playEffect("button_pressed.mp3");
        activeTool_ = kSickle;
    }
    return true;
}

void Farm_View::onTouchMoved(Touch* touch) {
    const Vec2 p = updateTouchPoint(touch);
    switch (activeTool_) {
    case kSeedBag:
        seedBag_->setRotation(-50);
        seedBag_->setPosition(p);
        // The probe sits 60 left of and 90 below the finger, and its box decides which spot is
        // hit.
        seedProbe_->setPosition(p.x - 60, p.y - 90);
        // One seed a move at most: the first free spot under the bag's mouth.
        for (int i = 1; i <= 12; ++i) {
            // The box test works on hidden seeds too; the opacity test skips those already sown.
            if (seeds_[i]->getOpacity() != 255 ||
                !seeds_[i]->getBoundingBox().intersectsRect(seedProbe_->getBoundingBox()))
                continue;
            sow(i);
            break;
        }
        break;
    case kCan:
        can_->setPosition(p);
        waterProbe_->setPosition(p.x - 140, p.y - 100);
        waterAt(waterProbe_->getPosition());
        break;
    case kSickle: {
        // The swing starts with the first move and is left alone while it runs, as restarting it
        // on each move would keep it from completing.
        if (sickle_->getNumberOfRunningActions() == 0) sickle_->runAction(swingForever());
        waterProbe_->setPosition(p.x + 40, p.y + 120);
        sickle_->setPosition(p);
        // Positive when the finger goes left: from x 500 to x 470 gives 30. The last point is
        // replaced only after this, or the sweep would be 0.
        const float sweep = lastSicklePoint_.x - p.x;
        lastSicklePoint_ = p;
        cutAt(waterProbe_->getPosition(), sweep);
        break;
    }
    default: break;
    }
}

void Farm_View::onTouchEnded(Touch* touch) {
    updateTouchPoint(touch);
    loopSound_.stop();
    // At most one branch runs. The bottom strip is considered only in its own state, and the top
    // strip is asked about before the middle one, so a strip ploughed earlier does not get in
    // ahead of the current one.
    if (activeTool_ == kSeedBag) {
        for (int i = 1; i <= 12; ++i) rings_[i]->setVisible(false);
        activeTool_ = kNoTool;
        seedBag_->setRotation(0);
        seedBag_->setPosition(900, 520);
    } else if (activeTool_ == kCan) {
        can_->stopAllActions();
        can_->setRotation(0);
        water_->setVisible(false);
        can_->setPosition(900, 540);
        activeTool_ = kNoTool;
    } else if (walking_ && HeldFill::isStarted(bottomStrip_) && ploughState_ == kBottom) {
        pauseWalk(bottomStrip_);
    } else if (walking_ && HeldFill::isStarted(topStrip_)) {
        pauseWalk(topStrip_);
    } else if (walking_ && HeldFill::isStarted(middleStrip_)) {
        pauseWalk(middleStrip_);
    } else if (activeTool_ == kSickle) {
        sickle_->stopAllActions();
        sickle_->setRotation(0);
        sickle_->setPosition(850, 540);
        activeTool_ = kNoTool;
    } else if (isNextButtonHit()) {
        pressNextButton([this] { GoNext(); });
    }
}

// ---- ploughing

void Farm_View::walk(Sprite* arrow, ProgressBar* strip, float toX) {
    playEffect("button_pressed.mp3");
    loopSound_.restart("Framing.mp3");
    arrow->stopAllActions();
    arrow->setScale(0.8f);
    walking_ = true;
    cow_->clearTracks();
    cow_->setAnimation(0, "Tap", true);
    HeldFill::hold(strip, kStripWait, kStripFill);
    const Vec2 at = cow_->getPosition();
    // The time comes from the distance still to go, so the speed is the same after a pause. With
    // no shift, the full bottom walk is 1839 units and takes about 12.9 s; with 1000 units left it
    // takes 7 s.
    const int startedIn = ploughState_;
    cow_->runAction(Sequence::create(MoveTo::create(std::fabs(at.x - toX) * kWalkSecondsPerUnit, {toX, at.y}),
                                     CallFunc::create([this, startedIn] { SetFarmer(startedIn); })));
}

void Farm_View::pauseWalk(ProgressBar* strip) {
    rightArrow_->setScale(1);
    leftArrow_->setScale(1);
    HeldFill::release(strip);
    // This drops the pending SetFarmer call along with the move, so a strip counts as done only
    // when the cow reaches its end. The next press builds a new walk from where the cow stands.
    cow_->stopAllActions();
    cow_->clearTracks();
    cow_->setAnimation(1, "Idle_EB", true);
    walking_ = false;
}

void Farm_View::SetFarmer(int /*startedIn*/) {
    // The walk always ends in the state it began in: the finger leaving the arrow
    // stops the walk before anything else can change the state.
    loopSound_.stop();
    const float shift = float(iphonPos);
    switch (ploughState_) {
    case kBottom:
        bottomStrip_->setTag(0);
        walking_ = false;
        // The arrows swap roles: the left one becomes ready and pulses, the right one dims and
        // stops answering.
        leftArrow_->setOpacity(255);
        leftArrow_->runAction(pulseForever());
        rightArrow_->setOpacity(150);
        rightArrow_->setScale(1);
        ploughState_ = kMiddle;
        cow_->setLocalZOrder(6);
        // Mirrored to face left, and placed beyond the right edge at the height of the middle
        // strip.
        cow_->setScaleX(-1);
        cow_->stopAllActions();
        cow_->setPosition(1504 + shift, 238);
        break;
    case kMiddle:
        rightArrow_->runAction(pulseForever());
        leftArrow_->setOpacity(150);
        rightArrow_->setOpacity(255);
        leftArrow_->setScale(1);
        cow_->setScaleX(1);
        cow_->setLocalZOrder(6);
        // Back beyond the left edge and unmirrored, at the height of the top strip for the last
        // walk.
        cow_->setPosition(-430 - shift, 353);
        ploughState_ = kTop;
        break;
    case kTop:
        // Ploughing is over: the bag slides in while both arrows leave downwards. ploughState_
        // stays at kTop, and with the right arrow dimmed as well neither arrow can start another
        // walk.
        seedBag_->runAction(Sequence::create(MoveTo::create(0.4f, {900 + shift, seedBag_->getPositionY()}),
                                             pulseForever(0.9f, 1.0f, 0.25f)));
        for (Sprite* arrow : {rightArrow_, leftArrow_})
            arrow->runAction(MoveTo::create(0.2f, {arrow->getPositionX(), -300}));
        rightArrow_->setOpacity(150);
        rightArrow_->setScale(1);
        break;
    default: break;
    }
}

// ---- sowing, watering, harvest

void Farm_View::sow(int i) {
    Sprite* seed = seeds_[i];
    const Vec2 at = seed->getPosition();
    playEffect("button_pressed.mp3");
    ++counter_;
    // Marked at once and not when the drop ends, since the next move may come while the seed is
    // still falling and would sow and count it again.
    seed->setOpacity(mark::kUsed);
    rings_[i]->setVisible(false);
    // The zero-length jump lifts the hidden seed 95 above its spot before it is shown; it then
    // falls into place and hops once.
    seed->runAction(Sequence::create(JumpTo::create(0, {at.x + 10, at.y + 95}, 0, 1), Show::create(),
                                     MoveTo::create(0.2f, at), JumpBy::create(0.2f, {0, 0}, 30, 1)));
    if (counter_ < 12) return;
    counter_ = 0;
    seedBag_->setOpacity(mark::kUsed);
    const float shift = float(iphonPos);
    can_->runAction(Sequence::create(DelayTime::create(0.2f), MoveTo::create(0.4f, {900 + shift, can_->getPositionY()}),
                                     pulseForever(0.9f, 1.0f, 0.25f)));
    seedBag_->runAction(
        Sequence::create(DelayTime::create(0.12f), MoveTo::create(0.2f, {1500 + shift, seedBag_->getPositionY()})));
    // The finger is usually still down. Without this the next move would pull the bag back, and
    // letting go would return it to its resting place.
    activeTool_ = kNoTool;
}

void Farm_View::waterAt(Vec2 spout) {
    const Rect wet = waterProbe_->getBoundingBox();
    // Index 0 of the array is null, as seeds count from 1. Water hides a sown seed as soon as the
    // probe's box touches it.
    for (Sprite* seed : seeds_)
        if (seed && seed->isVisible() && seed->getBoundingBox().intersectsRect(wet)) seed->setVisible(false);

    for (int j = 1; j <= 18; ++j) {
        Sprite* plant = plants_[j];
        if (plant->getPosition().distance(spout) > 40) continue;
        // The first watering makes the plant sprout and sets its tag to -1. Every later move
        // within 40 of its foot adds 1, so the sixth brings tag 5 and the second picture, and the
        // tenth brings tag 9.
        if (!plant->isVisible()) {
            plant->setScale(1, 0);
            plant->setVisible(true);
            plant->runAction(ScaleTo::create(0.2f, 1, 1));
            plant->setTag(-1);
        } else if (plant->getTag() != 15) {
            plant->setTag(plant->getTag() + 1);
            if (plant->getTag() == 5) {
                plant->setTexture("farmplant2.png");
            } else if (plant->getTag() == 9) {
                // 15 marks a grown plant; the test above then skips it, so it is counted just
                // once.
                plant->setTag(15);
                ++counter_;
                plant->setTexture("farmplant3.png");
            }
        }
    }
    if (counter_ <= 15) return;

    // Sixteen grown: the whole field stands ripe, and the seeds the can never reached
    // have come up with it (none is left lying on the field).
    for (Sprite* plant : plants_) {
        if (!plant) continue;
        plant->setTexture("farmplant3.png");
        plant->setVisible(true);
    }
    for (Sprite* seed : seeds_)
        if (seed) seed->setVisible(false);
    loopSound_.stop();
    counter_ = 0;
    // Lets go of the can, so that neither a further move nor the end of the touch disturbs its way
    // out.
    activeTool_ = kNoTool;
    can_->setOpacity(mark::kUsed);
    const float shift = float(iphonPos);
    can_->runAction(
        Sequence::create(DelayTime::create(0.1f), MoveTo::create(0.2f, {1500 + shift, can_->getPositionY()})));
    sickle_->runAction(Sequence::create(DelayTime::create(0.2f),
                                        MoveTo::create(0.4f, {850 + shift, sickle_->getPositionY()}),
                                        pulseForever(0.9f, 1.0f, 0.25f)));
}

void Farm_View::cutAt(Vec2 blade, float sweep) {
    // Only a stroke to the left cuts.
    if (sweep > 0) {
        Random& random = Random::shared();
        for (int j = 1; j <= 18; ++j) {
            Sprite* plant = plants_[j];
            // Opacity 253 marks a plant as cut, so one stroke can take several plants but none of
            // them twice.
            if (plant->getOpacity() == 253 || plant->getPosition().distance(blade) > 90) continue;
            plant->setOpacity(253);
            Sprite* crop = crops_[j];
            crop->setLocalZOrder(6);
            // The fall and the turn are separate actions so that they run at the same time.
            crop->runAction(Sequence::create(Show::create(), MoveTo::create(0.33f, {crop->getPositionX(), 120})));
            crop->runAction(Sequence::create(Show::create(), RotateBy::create(0.3f, 180 + 90 * random.fraction())));
            // The wait on the background spaces the sound at least 0.78 s apart, however many
            // plants a stroke cuts.
            if (background_->getNumberOfRunningActions() == 0) {
                background_->runAction(DelayTime::create(0.78f));
                playEffect("Garden_Sickle.mp3");
            }
            ++counter_;
            plant->setTexture("farmplant1.png");
        }
    }
    // All eighteen must be cut here, whereas watering is content with sixteen grown plants.
    if (counter_ < 18) return;
    counter_ = 0;
    activeTool_ = kNoTool;
    // The endless swing has to stop before the sickle slides away; with no active tool, letting go
    // will not bring it back.
    sickle_->stopAllActions();
    sickle_->setRotation(0);
    sickle_->runAction(MoveTo::create(0.2f, {1200 + float(iphonPos), sickle_->getPositionY()}));
    offerNextButton(0.2f);
}

void Farm_View::GoNext() { changeScene("cone_Load"); }
