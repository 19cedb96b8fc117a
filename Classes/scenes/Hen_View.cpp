/*
 * Touches and named timers drive two stages that share one set of sprites. While feeding,
 * onTouchBegan lifts the grain, onTouchMoved feeds the hungry hen and onTouchEnded lets another
 * hen refuse; after a meal, timers return the hen to idle and pick the next hungry one. GoNext
 * then swaps the tray for the bar and basket, and the first grab of the basket starts EggFall and
 * CheckBasket, which passes eggs to catchEgg until the bar is full. carryMode_, hungryHen_ and
 * nextPresses_ hold the progress, helped by sprite tags that serve as one-way flags.
 */
#include "scenes/Hen_View.h"

#include <string>

#include "Globals.h"
#include "SceneRegistry.h"
#include "action/Action.h"
#include "audio/Audio.h"
#include "base/Random.h"
#include "kit/Marks.h"
#include "kit/mHelper.h"
#include "particle/ParticleSystem.h"
#include "scene/Sprite.h"
#include "skeleton/SkeletonNode.h"
#include "ui/ProgressBar.h"

using namespace yard;

FARM_REGISTER_SCENE(Hen_View);

namespace {

// Hens are numbered 1 to 3, so entry 0 of these tables is a filler that keeps the index equal to
// the hen's number.
const Vec2 kHenAt[4] = {{}, {150, 410}, {500, 410}, {850, 410}};
const Vec2 kBubbleAt[4] = {{}, {220, 650}, {570, 650}, {750, 650}};
// Where the feeding hand points for each hen, and how its stroke time differs from
// the bubble's distance.
const Vec2 kHandTarget[4] = {{}, {186.1f, 578.66f}, {545.51f, 578.66f}, {885.45f, 578.66f}};
const float kHandTimeShift[4] = {0, -0.1f, 0.1f, 0};
const Vec2 kEatSpot[4] = {{}, {143.61f, 654.64f}, {495.53f, 637.17f}, {851.94f, 646.65f}};
const Vec2 kEatParticlesAt[4] = {{}, {143.61f, 634.64f}, {495.53f, 634.64f}, {851.94f, 634.64f}};
// The grain is also picked anywhere on this part of the tray.
const Rect kTrayArea{378.72f, 178.84f, 500, 100};
// The hen spots are tried in this order: the middle hen first.
const int kSpotOrder[3] = {2, 1, 3};
const float kSpotSide = 15;

const int kFirstEggTag = 500;
const int kGrainTaken = 5;     // grain tag: the feeding is over
const int kStageComplete = 1;  // basket front tag
const int kNightFallen = 1;    // day sky tag
const float kEggGain = 3;      // per cent of the bar per caught egg
// Compared with the percentage shown before the new egg's gain. From 0, with each gain run to its
// end, twelve eggs show 36, so the thirteenth brings the night.
const float kNightAt = 35;     // per cent shown when night falls
const float kBasketLift = 20;  // the catching area above the basket

const char* const kIdleKey[4] = {"", "Idel_Hen1", "Idel_Hen2", "Idel_Hen3"};

}  // namespace

Rect Hen_View::eatSpot(int n) {
    if (n < 1 || n > 3) return {};
    return {kEatSpot[n].x, kEatSpot[n].y, kSpotSide, kSpotSide};
}

Rect Hen_View::refuseSpot(int n) {
    if (n < 1 || n > 3) return {};
    return {kEatSpot[n].x, kEatSpot[n].y - 50, kSpotSide, kSpotSide};
}

bool Hen_View::init() {
    if (!ActivityFrame::init()) return false;
    Random& random = Random::shared();
    // EggFall hands out tags from here upwards, so the range from kFirstEggTag to just below
    // eggCounter_ covers the eggs dropped so far.
    eggCounter_ = kFirstEggTag;
    addSettingPanel();
    addGate();

    // Both skies hang from the top edge behind the barn's windows; the night waits
    // unseen.
    daySky_ = addWindowSprite("eggbgday.png", {502.02f, 776.02f});
    daySky_->setAnchorPoint({0.5f, 1});
    nightSky_ = addWindowSprite("eggbgnight.png", {502.02f, 776.02f});
    nightSky_->setAnchorPoint({0.5f, 1});
    nightSky_->setOpacity(0);

    speakingHen_ = mHelper::createAnimation("Speaking_Hen.json", "Speaking_Hen.atlas", 1.0f);
    speakingHen_->setScale(0.8f);
    speakingHen_->setPosition({722.02f, 546.02f});
    speakingHen_->setVisible(false);
    addChild(speakingHen_);

    barn_ = addWindowSprite("eggbg.png", {512, 384});
    // Two draws of 0.5 put a feather at (525, 112.5). Taking u and v in separate statements fixes
    // the order of the draws.
    for (Sprite*& feather : feathers_) {
        const float u = random.fraction();
        const float v = random.fraction();
        feather = addWindowSprite("henfeather.png", {100 + 850 * u, 95 + 35 * v});
    }
    hay_ = addWindowSprite("henhay.png", {512, 434}, 3);
    for (int n = 1; n <= 3; ++n) hens_[n] = addHen(kHenAt[n]);

    for (int n = 1; n <= 3; ++n) {
        bubbles_[n] = addSprite("henpopup.png", kBubbleAt[n]);
        bubbles_[n]->setScale(0);
        // Scaling leaves the anchor in place, so the bubble grows out of the corner near it. Hen
        // 3's picture is mirrored, so its anchor moves from 0.1 to 0.9 across and the bubble opens
        // to the left.
        bubbles_[n]->setAnchorPoint(n == 3 ? Vec2(0.9f, 0.1f) : Vec2(0.1f, 0.1f));
        bubbles_[n]->setFlippedX(n == 3);
    }

    tray_ = addSprite("henfood.png", {512, 160}, 4);
    grain_ = addSprite("henfooduse.png", {512, 260}, 4);
    brush_ = addSprite("Brush_1.png", {0, 0}, -1);

    // Basket, hint hand and bar start at x -300, off to the left, and wait there until GoNext
    // slides them in.
    catchArea_ = addSprite("eggbasketback.png", {-300, 170 + kBasketLift});
    catchArea_->setVisible(false);
    basketBack_ = addSprite("eggbasketback.png", {-300, 170});
    basketFront_ = addSprite("eggbasketfront.png", {-300, 170}, 5);
    basketHand_ = addSprite("hand.png", {-300, 155}, 6);
    basketHand_->setRotation(40);

    // These calls need hens_ and grain_ to exist. The next button is added further down; idleHen
    // does not reach it here because fedCount_ is still 0 and that test comes first.
    Idel_Hen1();
    Idel_Hen2();
    Idel_Hen3();
    // Eggs start 40 above the hen's own point, for hen 1 at (150, 450). They are added at z 2,
    // under the hens and hay at 3, so they come out from behind them.
    for (int n = 1; n <= 3; ++n) eggSpots_[n] = kHenAt[n] + Vec2(0, 40);
    scheduleOnce([this](float) { Hen_Think(); }, 0.6f, "Hen_Think");

    addNextButton(10);
    fill_ = addProgressBar({-300, 384}, 5, &barFrame_, &barCover_);
    addHand({370, 284.63f}, 10);
    addListenersAndLayout();
    return true;
}

SkeletonNode* Hen_View::addHen(Vec2 at) {
    SkeletonNode* hen = mHelper::createAnimation("Hen.json", "Hen.atlas", 1.0f);
    hen->setPosition(at);
    addChild(hen, 3);
    return hen;
}

std::vector<Sprite*> Hen_View::fallingEggs() const {
    // Eggs are known by their tags; the hint basket shares the first egg's tag, so
    // it is left out by name.
    std::vector<Sprite*> eggs;
    for (Node* child : getChildren()) {
        if (child == hintBasket_ || child->getTag() < kFirstEggTag || child->getTag() >= eggCounter_) continue;
        if (auto* egg = dynamic_cast<Sprite*>(child)) eggs.push_back(egg);
    }
    return eggs;
}

// Refusing and laying run a bare DelayTime on the hen as a timer, 2 and 3.33 seconds long, and
// this test reads it. Another action put on a hen would make it count as busy too.
bool Hen_View::isBusy(int n) const { return hens_[n]->getNumberOfRunningActions() > 0; }

// ---- feeding

void Hen_View::Hen_Think() {
    loopSound_.stop();
    // Remainders 0, 1 and 2 become hens 1, 2 and 3; the same hen may be picked twice running.
    hungryHen_ = int(Random::shared().next() % 3) + 1;
    const int n = hungryHen_;
    // 0.3 seconds for 100 units. Hen 1's bubble is about 402 away, which gives 1.21, and the shift
    // of -0.1 below makes the stroke 1.11 seconds.
    const float t = kBubbleAt[n].distance({567, 447}) * 0.3f / 100;

    // The hand shows the way once a visit, to the first hungry hen.
    if (!mark::is(hand_, mark::kUsed)) {
        // The hand's opacity doubles as the used mark tested above, so setting it to another value
        // later would bring the hint back with the next hungry hen.
        hand_->setOpacity(mark::kUsed);
        const float stroke = t + kHandTimeShift[n];
        hand_->runAction(
            Sequence::create(DelayTime::create(0.4f),
                             RepeatForever::create(Sequence::create(MoveTo::create(stroke, {512, 200}), Show::create(),
                                                                    MoveTo::create(stroke, kHandTarget[n]),
                                                                    DelayTime::create(0.1f), Hide::create()))));
    }
    bubbles_[n]->runAction(ScaleTo::create(0.4f, 1));
}

void Hen_View::Idel_Hen1() { idleHen(1); }
void Hen_View::Idel_Hen2() { idleHen(2); }
void Hen_View::Idel_Hen3() { idleHen(3); }

// Common end of a meal, a refusal and a laying: the timers set in eat, refuse and EggFall lead
// here, which also ends the eating sound.
void Hen_View::idleHen(int n) {
    // From the sixth meal on the next button is offered, once; after the feeding it
    // belongs to the egg stage, which offers it itself.
    if (fedCount_ >= 6 && !nextOffered_ && nextPresses_ == 0 && nextButton_->getOpacity() == 255) {
        nextOffered_ = true;
        nextButton_->runAction(pulseForever());
    }
    loopSound_.stop();
    grain_->setVisible(true);

    SkeletonNode* hen = hens_[n];
    if (n == 1) {
        queueIdle(hen, 5000, 0, 3);
    } else if (n == 2) {
        queueIdle(hen, 5000, 0, 4);
    } else {
        hen->clearTracks();
        hen->addAnimation(0, "Idle_EB", false);
        hen->addAnimation(0, "Idle", false);
        // The function names Idle_EB for indexes divisible by five, such as 5 and 10, and Idle for
        // the rest.
        appendIdle(hen, 5000, 0, [](int i) { return i % 5 == 0 ? "Idle_EB" : "Idle"; });
    }
}

// Called during the drag, so a hen eats as soon as the grain meets its beak. Clearing hungryHen_
// and carryMode_ makes the rest of the drag do nothing, so one drag gives one meal.
void Hen_View::eat(int n) {
    SkeletonNode* hen = hens_[n];
    addBurst(this, "Hen_Eat.plist", kEatParticlesAt[n], 10);
    ++fedCount_;
    loopSound_.stop();
    loopSound_.start("eat1.mp3");
    hen->clearTracks();
    hen->addAnimation(0, "Eat", false);
    sendGrainHome(true);
    bubbles_[n]->runAction(ScaleTo::create(0.2f, 0));
    hungryHen_ = 0;

    // A hen that refused grain shortly before still has its return to idle pending. If it refused
    // at 0 and eats at 1 second, the old timer would cut the meal short at 2; the new one fires at
    // 3.
    unschedule(kIdleKey[n]);
    scheduleOnce([this, n](float) { idleHen(n); }, 2.0f, kIdleKey[n]);
    scheduleOnce([this](float) { Hen_Think(); }, 2.0f, "Hen_Think");
    carryMode_ = 0;
}

// hungryHen_ is left alone, so the hen that is waiting for food stays hungry.
void Hen_View::refuse(int n) {
    SkeletonNode* hen = hens_[n];
    playEffect("Hen.mp3");
    hen->clearTracks();
    hen->addAnimation(0, "Ignore", false);
    sendGrainHome(true);
    // Busy while it turns away: more grain meanwhile only goes back to the tray.
    hen->runAction(DelayTime::create(2));
    scheduleOnce([this, n](float) { idleHen(n); }, 2.0f, kIdleKey[n]);
    carryMode_ = 0;
}

// Needs grainStart_, which onTouchBegan stores at pick-up. After a meal or a refusal the grain
// stays hidden until idleHen shows it; after a drop elsewhere it is back in view at once.
void Hen_View::sendGrainHome(bool hide) {
    if (hide) grain_->setVisible(false);
    grain_->setPosition(grainStart_);
}

// ---- touches

bool Hen_View::onTouchBegan(Touch* touch) {
    updateTouchPoint(touch);
    if (isGateOpening()) return false;

    if ((kTrayArea.containsPoint(touchPoint_) || grain_->getBoundingBox().containsPoint(touchPoint_)) &&
        grain_->getTag() != kGrainTaken) {
        playEffect("button_pressed.mp3");
        carryMode_ = 1;
        stopHand();
        grainStart_ = grain_->getPosition();
        grain_->setVisible(true);
        // The contact area starts at the finger, not where the last drag left it:
        // a tap on the tray must not reach a hen.
        brush_->setPosition(touchPoint_);
        return true;
    }

    if (basketFront_->getBoundingBox().containsPoint(touchPoint_) && basketFront_->getTag() != kStageComplete) {
        if (!eggsStarted_) {
            eggsStarted_ = true;
            if (hintBasket_) {
                hintBasket_->stopAllActions();
                hintBasket_->setVisible(false);
            }
            basketHand_->stopAllActions();
            basketHand_->setVisible(false);
            // A fall of 1100 in 2 to 5 seconds moves an egg 22 to 55 between checks 0.1 seconds
            // apart, so a thinner catching area or slower checks could let eggs slip through.
            schedule([this](float) { EggFall(); }, "EggFall", 0.6f, kRepeatForever, 0.3f);
            schedule([this](float) { CheckBasket(); }, "CheckBasket", 0.1f, kRepeatForever, 0.1f);
        }
        playEffect("button_pressed.mp3");
        carryMode_ = 2;
    }
    // A touch that hits nothing is accepted as well, because the next button is tested in
    // onTouchEnded.
    return true;
}

void Hen_View::onTouchMoved(Touch* touch) {
    updateTouchPoint(touch);
    if (carryMode_ == 1) {
        brush_->setPosition(touchPoint_);
        grain_->setPosition(touchPoint_);
        const Rect contact = brush_->getBoundingBox();
        for (int n : kSpotOrder) {
            // At most one hen equals hungryHen_, which is 0 between meals, so the order of the
            // spots matters for the refusals in onTouchEnded and not here.
            if (n == hungryHen_ && contact.intersectsRect(eatSpot(n))) {
                eat(n);
                break;
            }
        }
    } else if (carryMode_ == 2) {
        // The basket slides along the floor: only its x follows the finger.
        for (Sprite* part : {catchArea_, basketFront_, basketBack_})
            part->setPosition(touchPoint_.x, part->getPositionY());
    }
}

void Hen_View::onTouchEnded(Touch* touch) {
    updateTouchPoint(touch);
    if (isNextButtonHit()) {
        pressNextButton([this] { GoNext(); });
        // GoNext sets nextPresses_ to 1, so this test relies on the callback running later.
        // Without the timer no further hen gets hungry, and the tag keeps onTouchBegan from
        // lifting the grain again.
        if (nextPresses_ == 0) {
            unschedule("Hen_Think");
            grain_->setTag(kGrainTaken);
        }
        // Grain carried onto the button goes back to the tray before the tray leaves.
        if (carryMode_ == 1) sendGrainHome(false);
        carryMode_ = 0;
        return;
    }
    if (carryMode_ == 2) {
        carryMode_ = 0;
    } else if (carryMode_ == 1) {
        const Rect contact = brush_->getBoundingBox();
        for (int n : kSpotOrder) {
            // Grain let go at the hungry hen just returns to the tray. For hen 1 the refusing
            // square spans y 604.64 to 619.64, below the eating one at 654.64 to 669.64.
            if (n != hungryHen_ && !isBusy(n) && contact.intersectsRect(refuseSpot(n))) {
                refuse(n);
                return;
            }
        }
        sendGrainHome(false);
        carryMode_ = 0;
    }
}

// ---- the egg stage

void Hen_View::GoNext() {
    if (nextPresses_ != 0) {
        changeScene("Egg_Load");
        return;
    }
    const float move = 0.3f;
    grain_->stopAllActions();
    for (Node* piece : {(Node*)barFrame_, (Node*)fill_, (Node*)barCover_}) {
        piece->setScale(1);
        // iphonPos pushes both ends outwards: at 0 the bar stops at x 40 and the tray at 1400, at
        // 50 they stop at -10 and 1450.
        piece->runAction(MoveTo::create(move, {40.0f - float(iphonPos), piece->getPositionY()}));
    }
    for (Sprite* piece : {grain_, tray_}) {
        piece->setScale(1);
        piece->runAction(MoveTo::create(move, {1400.0f + float(iphonPos), piece->getPositionY()}));
    }
    for (Sprite* piece : {catchArea_, basketBack_, basketFront_})
        piece->runAction(MoveTo::create(move, {512, piece->getPositionY()}));

    hintBasket_ = addSprite("eggbasketback.png", {-300, 170}, 5);
    hintBasket_->setTag(kFirstEggTag);
    hintBasket_->runAction(Sequence::create(
        MoveTo::create(move, {512, 170}), FadeTo::create(0, 160),
        RepeatForever::create(Sequence::create(MoveTo::create(1, {850, 170}), MoveTo::create(1, {512, 170}),
                                               MoveTo::create(1, {100, 170}), MoveTo::create(1, {512, 170})))));
    // Hand and hint basket make the same four one-second moves after the same 0.3 seconds, so the
    // hand seems to hold the basket. Times and x values have to change in both.
    basketHand_->runAction(Sequence::create(
        MoveTo::create(move, {512, 155}),
        RepeatForever::create(Sequence::create(MoveTo::create(1, {850, 155}), MoveTo::create(1, {512, 155}),
                                               MoveTo::create(1, {100, 155}), MoveTo::create(1, {512, 155})))));
    // A bubble may still be growing when the button is pressed; stopping it first keeps the growth
    // from overriding the zero scale.
    for (int n = 1; n <= 3; ++n) {
        bubbles_[n]->stopAllActions();
        bubbles_[n]->setScale(0);
    }
    nextPresses_ = 1;
}

void Hen_View::EggFall() {
    Random& random = Random::shared();
    const int n = int(random.next() % 3) + 1;
    Sprite* egg = Sprite::create(numbered("egg%d.png", int(random.next() % 2) + 1));
    egg->setTag(eggCounter_);
    egg->setPosition(eggSpots_[n]);

    // A hen already busy (laying or turning away) lets the egg drop without a fuss.
    if (!isBusy(n)) {
        SkeletonNode* hen = hens_[n];
        hen->clearTracks();
        hen->addAnimation(0, "Tap", false);
        // With an egg every 0.6 seconds, up to five more may drop from this hen within the 3.33
        // seconds, without restarting its clip or its timer.
        hen->runAction(DelayTime::create(3.33f));
        addBurst(this, "feather_plist.plist", hen->getPosition(), 13);
        scheduleOnce([this, n](float) { idleHen(n); }, 3.33f, kIdleKey[n]);
    }

    // From y 450 the egg ends at -650, below the scene, and removes itself, so missed eggs do not
    // pile up.
    egg->runAction(Sequence::create(MoveBy::create(2 + 3 * random.fraction(), {0, -1100}), RemoveSelf::create()));
    addChild(egg, 2);
    ++eggCounter_;
}

void Hen_View::CheckBasket() {
    const Rect area = catchArea_->getBoundingBox();
    for (Sprite* egg : fallingEggs()) {
        // The egg's position, a single point, has to lie inside the area; an overlap of the two
        // pictures is not enough.
        if (!area.containsPoint(egg->getPosition())) continue;
        catchEgg(egg);
        if (basketFront_->getTag() == kStageComplete) break;
    }
}

void Hen_View::catchEgg(Sprite* egg) {
    playEffect("egg.mp3");
    // This also drops the RemoveSelf at the end of the fall, so the new sequence needs its own.
    egg->stopAllActions();
    egg->runAction(Sequence::create(Spawn::create(JumpBy::create(0.2f, {0, 0}, 30, 1), ScaleTo::create(0.2f, 0)),
                                    RemoveSelf::create()));
    // The shrinking takes 0.2 seconds and checks come every 0.1, so an egg still tagged as falling
    // would be caught twice.
    egg->setTag(0);

    const float shown = fill_->getPercentage();
    if (basketFront_->getTag() != kStageComplete) {
        // Two eggs caught in one check both count: the second gain starts where the
        // first one ends, not where the bar stands now.
        const float from = fill_->getNumberOfRunningActions() > 0 ? fillTarget_ : shown;
        // With the bar at 30, two eggs in one check set the target to 33 and then to 36.
        fillTarget_ = from + kEggGain;
        fill_->stopAllActions();
        fill_->runAction(ProgressTo::create(0.1f, fillTarget_));
    }
    if (shown >= kNightAt && daySky_->getTag() != kNightFallen) nightFalls();
    // The bar has to stand at 100 before this egg, so it is the egg after the full bar that ends
    // the stage.
    if (shown >= 100 && basketFront_->getTag() != kStageComplete) eggStageComplete();
}

void Hen_View::nightFalls() {
    daySky_->runAction(FadeTo::create(1.2f, 0));
    nightSky_->runAction(FadeTo::create(1.2f, 255));
    // Hen_Idel does nothing while this hen is hidden, so the first crow comes from this sequence
    // at 1.2 seconds and the timer's crows follow at 8, 16 and so on.
    speakingHen_->runAction(
        Sequence::create(DelayTime::create(1.2f), Show::create(), CallFunc::create([this] { Hen_Idel(); })));
    schedule([this](float) { Hen_Idel(); }, "Hen_Idel", 8);
    daySky_->setTag(kNightFallen);
}

// Reached from CheckBasket through catchEgg. The tag blocks new grabs and gains, and clearing
// carryMode_ lets go of a basket still being dragged. Eggs already in the air finish their fall
// uncaught.
void Hen_View::eggStageComplete() {
    basketFront_->setTag(kStageComplete);
    fill_->stopAllActions();
    fill_->setPercentage(100);
    carryMode_ = 0;
    nextButton_->stopAllActions();
    nextButton_->setVisible(true);
    nextButton_->setOpacity(255);
    nextButton_->runAction(pulseForever());
    unschedule("EggFall");
    unschedule("CheckBasket");
}

void Hen_View::Hen_Idel() {
    if (!speakingHen_->isVisible()) return;
    playEffect("Rooster.mp3");
    speakingHen_->clearTracks();
    speakingHen_->addAnimation(0, "Talk", false);
    // Queued behind Talk, this loop runs until the next crow clears the track.
    speakingHen_->addAnimation(0, "Idle", true);
}
