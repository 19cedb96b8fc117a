/*
 * Runs the pig wash as three stages, brush, soap and shower, each driven by dragging a tool.
 * onTouchBegan() picks the tool, onTouchMoved() hands each move to that tool's stroke method, and
 * the stroke rubs hidden probe sprites that are paired with slots of the pig's skeleton. Finished
 * probes add to counter_; at the stage's goal a finish method retires the tool, resets the counter
 * and either brings in the next tool or schedules the celebration. The pig's tag is shared by all
 * of this: it tells whether a reaction is already playing, so that moves do not restart it.
 */
#include "scenes/Pig_View.h"

#include <string>

#include "Globals.h"
#include "SceneRegistry.h"
#include "action/Action.h"
#include "base/Random.h"
#include "kit/mHelper.h"
#include "particle/ParticleSystem.h"
#include "scene/Sprite.h"
#include "skeleton/SkeletonNode.h"

using namespace yard;

FARM_REGISTER_SCENE(Pig_View);

namespace {

// How each tool works its probes (opacity steps, slot alpha steps, when one is done).
const Rub kBrushing{0, 2, 0.008f, 19, true};  // a patch is done below 20: 118 strokes
// Soaping works upwards, from 0 towards 255, while the other three work down to 0. 41 steps of 6
// give 246 and the 42nd gives 252, the first value past 250.
const Rub kSoaping{255, 6, 0.01f, 5, false};  // a bubble is done at 250: 42 strokes
// Same pace as the brush, but the dirt does not count towards the end of the stage.
const Rub kRinsingDirt{0, 2, 0.008f, 19, true};
// Over 120 strokes the slot's alpha moves by 0.48, a little more than the 0.42 of soaping's 42
// strokes.
const Rub kRinsing{0, 2, 0.004f, 15, false};  // a bubble is rinsed below 16: 120 strokes

constexpr int kBubbles = 116;
// Five patches take the counter from 1 to 6, so not one may be left.
constexpr int kPatchesDone = 6;  // the counter starts at 1
// Up to three of the 116 bubbles may be missed, so the child need not hunt for the last ones.
constexpr int kSoapedGoal = 113;
// Looser still: the stage ends with up to six bubbles unrinsed, and finishShower() clears those.
constexpr int kRinsedGoal = 110;

}  // namespace

bool Pig_View::init() {
    if (!ActivityFrame::init()) return false;
    addSettingPanel();
    addGate();
    addSkyBackdrop("Boy_Dirt_sky.png", {W / 2, 550}, 0.8f, 0.6f);
    penBack_ = addWindowSprite("pigbgback.png", {W / 2, 500});

    onlooker_ = mHelper::createAnimation("Backbiter.json", "Backbiter.atlas", 1.0f);
    onlooker_->setPosition(580, 430);
    addChild(onlooker_);
    // The test for 3 comes first, so entry 5 is "Tap" but entry 15, divisible by both, is
    // "Idle_EB".
    appendIdle(onlooker_, 5000, 1, [](int i) { return i % 3 == 0 ? "Idle_EB" : i % 5 == 0 ? "Tap" : "Idle"; });

    pen_ = addWindowSprite("pigbg.png", {W / 2, H / 2 - 70});
    addSprite("pigbgplant.png", {1000.0f - float(iphonPos), 450});
    addSprite("pigbgplant1.png", {60.0f + float(iphonPos), 465});

    pig_ = mHelper::createAnimation("Pig.json", "Pig.atlas", 1.0f);
    pig_->setPosition(510, 180);
    addChild(pig_);

    // The probes lie behind the sky, each at its slot's place on the pig as it stands.
    for (int j = 1; j <= kBubbles; ++j) mHelper::hideSlot(pig_, numbered("Bubble_%d", j));
    bubbles_.addAtSlots(this, pig_, "pigsoapbubble.png", "Bubble_%d", kBubbles, -1);
    // Bubble probes start at 0 so that soaping has something to raise; the mud and dirt probes are
    // to be worked down instead.
    bubbles_.setAll(0, false);
    mud_.setCharacter(pig_);
    dirt_.setCharacter(pig_);
    for (int k = 1; k <= 5; ++k) {
        const std::string mudSlot = numbered("Mud_%d", k), dirtSlot = numbered("Dirt_%d", k);
        // The probe takes the touches and the slot is what the player sees; adding them as a pair
        // lets one rub work on both.
        mud_.add(addSprite(numbered("pigmud%d.png", k), slotCentre(pig_, mudSlot), -1), mudSlot);
        dirt_.add(addSprite(numbered("pigdirt%d.png", k), slotCentre(pig_, dirtSlot), -1), dirtSlot);
    }

    // Starts at 1 for the brush stage only; the later stages count from 0.
    counter_ = 1;
    Idel();
    addBees();

    brush_ = addSprite("pigbrush.png", {900.0f + float(iphonPos), H / 2});
    // The finger holds the brush near its lower left corner, which is why brushStroke() puts the
    // work point up and to the right, at +55, +50.
    brush_->setAnchorPoint({0.2f, 0.2f});
    // The order of the add() calls gives the tools their numbers, which must match the Tool enum:
    // brush 1, soap 2, shower 3.
    tools_.add(brush_);
    addHand({pig_->getPositionX() - 60, pig_->getPositionY() + 280}, 10);
    soap_ = addSprite("pigsoap.png", {1320.0f + float(iphonPos), H / 2});
    tools_.add(soap_);
    silhouette_ = addSprite("Dumy_pig.png", {570.9f, 400.14f}, -1);
    workProbe_ = addSprite("Brush_1.png", {1300.86f, 378.01f}, -1);
    shower_ = addSprite("horseshower.png", {1300.86f + float(iphonPos), H / 2});
    // Held near its right end, so the spray in showerStroke() lies to the left of the finger.
    shower_->setAnchorPoint({0.9f, 0.25f});
    tools_.add(shower_);
    showerWater_ = ParticleSystem::create("shower2.plist");
    showerWater_->setPosition(30, 80);
    showerWater_->setVisible(false);
    shower_->addChild(showerWater_, 2);

    // Has to be set before ZoomTool(), which pulses whatever tool the stage names.
    stageTool_ = kBrush;
    ZoomTool();
    schedule([this](float) { Pig_expr(); }, "Pig_expr", 7, kRepeatForever, 2);
    addListenersAndLayout();
    return true;
}

void Pig_View::addBees() {
    // Builds an endless there-and-back flight. The two moves cancel out, so the bee does not
    // wander off: with firstDx 290 it goes +290, +10 and then -290, -10. The sign of the x scale
    // turns the bee the way it flies.
    const auto patrol = [](float firstDx, float firstScale) {
        return RepeatForever::create(Sequence::create(
            ScaleTo::create(0, firstScale, 1), MoveBy::create(3, {firstDx, firstDx > 0 ? 10.0f : -10.0f}),
            ScaleTo::create(0, -firstScale, 1), MoveBy::create(3, {-firstDx, firstDx > 0 ? -10.0f : 10.0f})));
    };
    bee1_ = mHelper::createAnimation("Bee.json", "Bee.atlas", 1.0f);
    bee1_->setPosition(-300, H / 2);
    addChild(bee1_);
    bee1_->setAnimation(0, "Tap", true);
    // The patrol is relative, so the bee must first arrive at x 360; from there it ranges between
    // 360 and 650.
    bee1_->runAction(Sequence::create(MoveTo::create(1.5f, {360, H / 2}), patrol(290, 1)));

    bee2_ = mHelper::createAnimation("Bee.json", "Bee.atlas", 1.0f);
    bee2_->setPosition(1500, H / 2);
    addChild(bee2_);
    bee2_->setAnimation(0, "Idel", false);
    bee2_->addAnimation(0, "Tap", true);
    bee2_->runAction(
        Sequence::create(ScaleTo::create(0, -1, 1), MoveTo::create(2.2f, {650, H / 2 + 80}), patrol(-290, -1)));
}

// ---- the pig

void Pig_View::Idel() {
    queueIdle(pig_, 500, 1, 3);
    // Tag 0 lets the next stroke start a reaction again and keeps Pig_expr() quiet.
    pig_->setTag(0);
}

void Pig_View::ZoomTool() { tools_.pulse(stageTool_); }

void Pig_View::Pig_expr() {
    if (activeTool_ != kNone && pig_->getTag() != 0) playEffect(Random::shared().next() % 2 ? "pig3.mp3" : "pig4.mp3");
}

// Clearing the tracks restarts the pose, so stroke methods check the tag before calling this;
// otherwise every finger move would throw the loop back to its first frame.
void Pig_View::pigReacts(int tag, const char* animation) {
    pig_->setTag(tag);
    pig_->clearTracks();
    pig_->setAnimation(0, animation, true);
}

void Pig_View::pigHappy() {
    pig_->setTag(1);
    pig_->clearTracks();
    pig_->setAnimation(1, "Tap", false);
    // Drops an idle still pending from an earlier call, which would cut this "Tap" short.
    unschedule("Idel");
    scheduleOnce([this](float) { Idel(); }, 1.07f, "Idel");
}

void Pig_View::sparkleAt(Vec2 at) { addBurst(this, "Clean.plist", at, 5); }

// ---- touches

bool Pig_View::onTouchBegan(Touch* touch) {
    updateTouchPoint(touch);
    // No tool can be taken while the gate is still opening.
    if (isGateOpening()) return false;
    // A finished tool left lying where it was let go must not hide the tool of the
    // stage: a ready tool under the finger is taken first.
    int taken = tools_.toolAt(touchPoint_, true);
    // Falls back to any tool, finished ones included, so the stroke methods have to cope with a
    // finished tool in hand.
    if (!taken) taken = tools_.toolAt(touchPoint_);
    switch (taken) {
    case kBrush:
        startHandHint();
        ToolRack::take(brush_);
        playEffect("tap.mp3");
        toolHome_ = {920.0f + float(iphonPos), H / 2};
        activeTool_ = kBrush;
        break;
    case kSoap:
        startHandHint();
        toolHome_ = {920.0f + float(iphonPos), H / 2};
        ToolRack::take(soap_);
        playEffect("tap.mp3");
        activeTool_ = kSoap;
        break;
    case kShower:
        ToolRack::take(shower_);
        playEffect("tap.mp3");
        toolHome_ = {930.0f + float(iphonPos), H / 2};
        // Tag 1 differs from the 5 that showerStroke() looks for, so the first move over the pig
        // still switches to "Shower_Apply".
        pigReacts(1, "Soap_Water_Apply");
        // Water and sound run from the moment the shower is picked up, over the pig or not, and
        // stop on release.
        showerWater_->setVisible(true);
        loopSound_.start("waterfromrivertopot.mp3");
        activeTool_ = kShower;
        break;
    default: break;
    }
    return true;
}

void Pig_View::startHandHint() {
    const Vec2 from{pig_->getPositionX() - 100, pig_->getPositionY() + 180};
    const Vec2 to{pig_->getPositionX() + 120, pig_->getPositionY() + 180};
    // Ends the previous sweep first, so that taking a tool again does not run two at once. The
    // zero-length jump then puts the hand at its start; with the pig at 510, 180 it sweeps from x
    // 410 to 630 at y 360.
    hand_->stopAllActions();
    hand_->runAction(RepeatForever::create(Sequence::create(JumpTo::create(0, from, 0, 1), Show::create(),
                                                            MoveTo::create(1, to), MoveTo::create(1, from))));
}

void Pig_View::onTouchMoved(Touch* touch) {
    updateTouchPoint(touch);
    switch (activeTool_) {
    case kBrush: brushStroke(); break;
    case kSoap: soapStroke(); break;
    case kShower: showerStroke(); break;
    default: break;
    }
}

void Pig_View::brushStroke() {
    workProbe_->setPosition(touchPoint_ + Vec2(55, 50));
    brush_->setPosition(touchPoint_);
    // Tests the silhouette at the work point, not at the finger, so the pig reacts only when the
    // bristles are on it.
    const bool onPig = isOn(silhouette_, workProbe_->getPosition());
    if (onPig) stopHand();
    if (loopSound_.keepWhile(onPig, "sc3_vata_stick.mp3") && pig_->getTag() != 1) pigReacts(1, "Dryer_Apply");
    // Mud counts wherever the bristles overlap it, on the pig's pixels or not.
    counter_ += mud_.rub(workProbe_->getBoundingBox(), kBrushing, [this](int k) {
        sparkleAt(mud_.probe(k)->getPosition());
        playEffect("object_tap_sparkle.mp3");
    });
    // A finished brush taken again finds no mud; the counter then counts the soap.
    if (counter_ >= kPatchesDone && !ToolRack::isFinished(brush_)) finishBrush();
}

// Retires the brush and calls in the soap. Clearing activeTool_ while the finger is still down
// matters: the release then neither sends the brush home against its slide nor calls Idel() over
// the happy "Tap".
void Pig_View::finishBrush() {
    counter_ = 0;
    ToolRack::markFinished(brush_);
    loopSound_.stop();
    playEffect("pig2.mp3");
    pigHappy();
    // Set before the slide starts, because the ZoomTool() call at its end must pulse the soap.
    stageTool_ = kSoap;
    ToolRack::slideTo(brush_, 1200.0f + float(iphonPos), 0, 0.5f);
    // The soap waits 0.5 s, exactly as long as the brush takes to leave.
    ToolRack::slideTo(soap_, 920.0f + float(iphonPos), 0.5f, 1, [this] { ZoomTool(); });
    activeTool_ = kNone;
}

void Pig_View::soapStroke() {
    soap_->setPosition(touchPoint_);
    const bool onPig = isOn(silhouette_, soap_->getPosition());
    if (onPig) stopHand();
    if (loopSound_.keepWhile(onPig, "soap_mask.mp3") && pig_->getTag() != 1) pigReacts(1, "Soap_Apply");
    // A finished soap taken again while it leaves must not soap the bubbles the
    // shower is rinsing, nor count them.
    if (ToolRack::isFinished(soap_)) return;
    // rub() returns how many bubbles this stroke finished; the soap's own box does the work here,
    // without the work probe.
    counter_ += bubbles_.rub(soap_->getBoundingBox(), kSoaping);
    if (counter_ >= kSoapedGoal) finishSoap();
}

void Pig_View::finishSoap() {
    playEffect("pig2.mp3");
    loopSound_.stop();
    ToolRack::markFinished(soap_);
    playEffect("object_tap_sparkle.mp3");
    pigHappy();
    sparkleAt({450, 450});
    activeTool_ = kNone;
    stageTool_ = kShower;
    ToolRack::slideTo(shower_, 930.0f + float(iphonPos), 0.01f, 1, [this] { ZoomTool(); });
    ToolRack::slideTo(soap_, 1500, 0, 0.5f);
    counter_ = 0;
    // Lifts all the probes to full, including the missed ones and those that stopped at 252, so
    // that rinsing starts from the same value everywhere.
    bubbles_.setAll(255, true);
}

void Pig_View::showerStroke() {
    shower_->setPosition(touchPoint_);
    workProbe_->setPosition(touchPoint_ + Vec2(-85, 40));
    if (isOn(silhouette_, workProbe_->getPosition()) && pig_->getTag() != 5) pigReacts(5, "Shower_Apply");
    const Rect spray = workProbe_->getBoundingBox();
    // The result is dropped on purpose of the count: only bubbles move the stage on.
    dirt_.rub(spray, kRinsingDirt);
    counter_ += bubbles_.rub(spray, kRinsing);
    if (counter_ >= kRinsedGoal && !ToolRack::isFinished(shower_)) finishShower();
}

// Ends the wash. The finished mark set on the shower is also what Fly() reads to decide whether a
// swatted bee comes back.
void Pig_View::finishShower() {
    activeTool_ = kNone;
    ToolRack::slideTo(shower_, 1400.86f + float(iphonPos), 0.2f, 1);
    // The celebration keeps its time even if the leaving shower is taken again
    // (taking a tool stops its actions).
    scheduleOnce([this](float) { FullScreen(); }, 1.2f, "FullScreen");
    showerWater_->setVisible(false);
    loopSound_.stop();
    ToolRack::markFinished(shower_);
    playEffect("object_tap_sparkle.mp3");
    sparkleAt({450, 450});
    playEffect("pig2.mp3");
    // The stage may end with dirt only partly faded, so all five patches are forced clear.
    for (int k = 1; k <= 5; ++k) mHelper::SetOpacityItem(pig_, numbered("Dirt_%d", k), 0);
    pigHappy();
    counter_ = 0;
    bubbles_.setAll(0, false);
}

void Pig_View::onTouchEnded(Touch* touch) {
    updateTouchPoint(touch);
    switch (activeTool_) {
    case kBrush:
        // A pig already idling is left alone, so a release does not restart its idle.
        if (pig_->getTag() != 0) Idel();
        stopHand();
        loopSound_.stop();
        // A finished brush stays where it was let go; only one still in use goes back.
        if (brush_->getOpacity() == 255) ToolRack::sendHome(brush_, toolHome_);
        break;
    case kSoap:
        if (pig_->getTag() != 0) Idel();
        stageTool_ = kShower;
        if (soap_->getOpacity() == 255) ToolRack::sendHome(soap_, toolHome_);
        loopSound_.stop();
        break;
    case kShower:
        if (pig_->getTag() != 0) Idel();
        loopSound_.stop();
        showerWater_->setVisible(false);
        ToolRack::sendHome(shower_, toolHome_);
        break;
    default: break;
    }
    activeTool_ = kNone;
    // A release over a bee swats it whether or not a tool was being held.
    for (int i = 1; i <= 2; ++i)
        if (bee(i)->getBoundingBox().containsPoint(touchPoint_)) swat(i);
}

// ---- the bees

void Pig_View::swat(int i) {
    SkeletonNode* b = bee(i);
    b->clearTracks();
    playEffect("button_pressed.mp3");
    // The patrol must end first, or it would go on moving the bee during the fall.
    b->stopAllActions();
    const float x = b->getPositionX();
    if (i == 1) {
        // Straight down out of view in 0.4 s, across to the left side in 0.2 s, a 1.5 s pause
        // there, then 2.5 s back to x 360: 4.6 s in all. It has to return to the point where the
        // patrol began, since the patrol's moves are relative.
        b->runAction(Sequence::create(
            MoveTo::create(0.4f, {x, -300}), MoveTo::create(0.2f, {-300, H / 2}), CallFunc::create([this] { Fly(1); }),
            ScaleTo::create(0, 1, 1), DelayTime::create(1.5f), MoveTo::create(2.5f, {360, H / 2}),
            RepeatForever::create(Sequence::create(ScaleTo::create(0, 1, 1), MoveBy::create(3, {290, 10}),
                                                   ScaleTo::create(0, -1, 1), MoveBy::create(3, {-290, -10})))));
    } else {
        b->runAction(Sequence::create(
            MoveTo::create(0.4f, {x, -300}), MoveTo::create(0.2f, {1300, H / 2 + 80}),
            CallFunc::create([this] { Fly(2); }), ScaleTo::create(0, -1, 1), DelayTime::create(1.5f),
            MoveTo::create(2.2f, {650, H / 2 + 80}),
            RepeatForever::create(Sequence::create(ScaleTo::create(0, -1, 1), MoveBy::create(3, {-290, -10}),
                                                   ScaleTo::create(0, 1, 1), MoveBy::create(3, {290, 10})))));
    }
}

// Called from inside the swat sequence, once the bee is out of view and before its return flight.
void Pig_View::Fly(int i) {
    SkeletonNode* b = bee(i);
    if (!b) return;
    b->clearTracks();
    b->setAnimation(0, "Idel", false);
    b->addAnimation(0, "Tap", true);
    if (ToolRack::isFinished(shower_)) {
        // Cancels the rest of that sequence, which would otherwise fly the bee back in. It is also
        // moved far away because the tap test looks only at its box, not at whether it is visible.
        b->stopAllActions();
        b->setVisible(false);
        b->setPosition(-500, -500);
    }
}
