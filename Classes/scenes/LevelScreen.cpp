/*
 * Shows the farm as a wide board that scrolls sideways, with nine vignettes to tap, and leads to
 * the activity behind the tapped one. init builds the board, starts its loops and sets the timers
 * for the characters' small acts. Touches then drag the board or, on release, pick a number from 1
 * to 9, or kHome for the home button. That number goes through choice_ to GotoPlay, which saves
 * the scroll position and replaces the scene. The background picture's opacity doubles as a flag:
 * once a choice is made it holds kRefusing, and new touches are turned away.
 */
#include "scenes/LevelScreen.h"

#include "Globals.h"
#include "SceneRegistry.h"
#include "action/Action.h"
#include "audio/Audio.h"
#include "base/Random.h"
#include "event/Events.h"
#include "kit/ActivityFrame.h"
#include "kit/Marks.h"
#include "kit/mHelper.h"
#include "particle/ParticleSystem.h"
#include "scene/Director.h"
#include "scene/Sprite.h"
#include "scenes/MainScreen.h"
#include "skeleton/SkeletonNode.h"

using namespace yard;

FARM_REGISTER_SCENE(LevelScreen);

namespace {

// Lies outside 1 to 9, so it cannot be taken for a vignette. sceneForChoice gives null for it,
// which is why GotoPlay handles it before asking for a name.
constexpr int kHome = 10;

Sprite* addSprite(Node* parent, const char* file, Vec2 at, int z = 0) {
    return ActivityFrame::addSpriteTo(parent, file, at, z);
}

SkeletonNode* addAnimation(Node* parent, const std::string& name, Vec2 at) {
    SkeletonNode* animation = mHelper::createAnimation(name + ".json", name + ".atlas", 1.0f);
    animation->setPosition(at);
    parent->addChild(animation);
    return animation;
}

// Signboards start flat (scale Y 0) and pop up once the board is in.
Sprite* addBoard(Node* parent, const char* file, Vec2 at, Vec2 anchor) {
    Sprite* board = addSprite(parent, file, at);
    board->setAnchorPoint(anchor);
    board->setScale(1, 0);
    return board;
}

// The one-shot animation on track 0, then back to the idle loop.
void playOnceThenIdle(SkeletonNode* animation, const char* name) {
    // Clearing first drops the running loop and anything still queued, so the act starts at once;
    // the idle loop is then queued behind it and takes over when the act ends.
    animation->clearTracks();
    animation->setAnimation(0, name, false);
    animation->addAnimation(0, "Idle", true);
}

bool randomBit() { return Random::shared().next() & 1; }

}  // namespace

// Choice n takes entry n - 1, so 4 gives "Horse_Clining"; a number outside 1 to 9 gives null. The
// order must agree with the cases of tapTarget. boards_ is ordered differently: the horse's board
// has index 1 there.
const char* LevelScreen::sceneForChoice(int choice) {
    static const char* const scenes[] = {"Farm_View", "Pig_View",    "Hen_View",   "Horse_Clining", "Boy_Dirt",
                                         "Bath_View", "Cow_Eatting", "Rebbit_Eat", "Sheep"};
    return choice >= 1 && choice <= 9 ? scenes[choice - 1] : nullptr;
}

Scene* LevelScreen::createScene() { return ActivityFrame::wrapInScene(create()); }

bool LevelScreen::init() {
    if (!Layer::init()) return false;

    home_ = addSprite(this, "Home.png", {60.0f - iphonPos, 720}, 20);
    // This picture stays in place while scrollLayer_ moves; onTouchBegan uses its box as the touch
    // area and its opacity as the screen's state.
    background_ = addSprite(this, "Level_bg.png", {512, 384});

    scrollLayer_ = Layer::create();
    // Three ways to start: a fixed position on isIphone5, the position saved by GotoPlay on a
    // later visit, and otherwise a two-second slide from -300 to the right end of the drag range.
    // While that slide runs, onTouchBegan starts no drag, since it wants a layer without running
    // actions.
    if (isIphone5) {
        scrollLayer_->setPosition(-float(iphonPos), 0);
    } else if (isLevel) {
        scrollLayer_->setPosition(Bg_Pos, 0);
    } else {
        scrollLayer_->setPosition(-300, 0);
        scrollLayer_->runAction(MoveTo::create(2.0f, {-float(iphonPos), 0}));
    }
    addChild(scrollLayer_);

    Sprite* sky = addSprite(scrollLayer_, "mssky.png", {512, 384 + 240});
    // The second sky begins where the first ends, one picture width further right, so no gap shows
    // as the board scrolls.
    addSprite(scrollLayer_, "mssky.png", {sky->getPositionX() + sky->getContentSize().width, sky->getPositionY()});

    ParticleSystem* glitter = ParticleSystem::create("Glitter.plist");
    glitter->setPosition(512, 384);
    ActivityFrame::setWindowScaled(glitter);
    scrollLayer_->addChild(glitter, 0);

    cloud1_ = addSprite(scrollLayer_, "rbtbgcloud.png", {1300, 690});
    ActivityFrame::setWindowScaled(cloud1_, 0.8f);
    cloud2_ = addSprite(scrollLayer_, "rbtbgcloud.png", {-300, 720});
    const Vec2 ws = ActivityFrame::windowScale();
    cloud2_->setScale(0.5f * ws.x, 0.6f * ws.y);
    startCloudDrift();

    Sprite* groundLeft = addSprite(scrollLayer_, "Level_bg.png", {512 + 150, 384});
    Sprite* groundRight = Sprite::create("Level_bg.png");
    groundRight->setFlippedX(true);
    // The mirrored ground is centred half of each width to the right of the first, so the two meet
    // edge to edge and the same side of the picture touches at the seam. With a 1024-wide picture
    // the centre would be 662 + 512 + 512 = 1686.
    groundRight->setPosition(
        groundLeft->getPositionX() + groundLeft->getContentSize().width / 2 + groundRight->getContentSize().width / 2,
        384);
    scrollLayer_->addChild(groundRight);

    buildVignettes();

    // Needs buildVignettes to have filled boards_. After half a second each board grows from its
    // flat state, and the back-out easing carries it slightly past full size before it settles.
    for (Sprite* board : boards_)
        board->runAction(Sequence::create(DelayTime::create(0.5f), EaseBackOut(ScaleTo::create(1.0f, 1.0f))));

    sheepB_->setAnimation(1, "Idle", true);
    for (SkeletonNode* animation :
         {eatingCow_, horse_, sheepC_, sheepD_, rabbit_, muddyBoy_, hen1_, hen2_, pig_, bathBoy_})
        animation->setAnimation(0, "Idle", true);

    // Set only after the start position was chosen above; set earlier, it would make the first
    // visit skip its slide and read Bg_Pos.
    isLevel = true;

    // The five timers have different intervals and delays, so the characters' first acts are
    // spread out rather than all starting together.
    schedule([this](float) { Horse_Anim(); }, "Horse_Anim", 8.0f, kRepeatForever, 2.0f);
    schedule([this](float) { Pig_Anim(); }, "Pig_Anim", 7.0f, kRepeatForever, 3.0f);
    schedule([this](float) { Play_Animation2(); }, "Play_Animation2", 10.0f, kRepeatForever, 1.5f);
    schedule([this](float) { Play_Animation(); }, "Play_Animation", 8.0f, kRepeatForever, 2.5f);
    schedule([this](float) { Cow_Anim(); }, "Cow_Anim", 6.0f, kRepeatForever, 3.2f);

    touchListener_ = ActivityFrame::addScreenListeners(this, {[this](Touch* t) { return onTouchBegan(t); },
                                                              [this](Touch* t) { onTouchMoved(t); },
                                                              [this](Touch* t) { onTouchEnded(t); },
                                                              {},
                                                              [this](int code) { onKeyReleased(code); }});

    // Squeezes the whole layer, home button included. Touches still match because touchInLayer
    // converts them into the layer's own units.
    if (isIphone5) setScaleX(0.75f);
    return true;
}

// The order of adding is the drawing order. Where a vignette has a back and a front picture, the
// animal is added between them and so appears to stand inside. The pictures kept in members are
// the ones tapTarget hands out.
void LevelScreen::buildVignettes() {
    Node* b = scrollLayer_;

    farm_ = addSprite(b, "Level_farm.png", {266.4f, 501.81f});
    boards_[0] = addBoard(b, "Level_board_Farm.png", {266.4f, 421.81f}, {0.9f, 0.1f});
    farmCow_ = addAnimation(b, "LS_Farm_Cow", {235, 490});
    // The cow walks 120 units right in 2.4 s, from x 235 to 355, turns by a mirrored scale and
    // walks back. The two moves cancel out, so the endless repeat does not drift.
    farmCow_->runAction(
        RepeatForever::create(Sequence::create(ScaleTo::create(0, 1, 1), MoveBy::create(2.4f, {120, 0}),
                                               ScaleTo::create(0, -1, 1), MoveBy::create(2.4f, {-120, 0}))));
    farmCow_->setAnimation(0, "Tap", true);

    addSprite(b, "Level_horseback.png", {667.25f, 581.68f});
    horse_ = addAnimation(b, "LS_Horse", {657.25f, 496.68f});
    horse_->setAnimation(1, "Idle", true);
    horseFront_ = addSprite(b, "Level_horsefront.png", {667.25f, 581.68f});
    boards_[1] = addBoard(b, "Level_board_Horse.png", {667.25f, 461.68f}, {0.2f, 0.1f});

    addSprite(b, "Level_cow_back.png", {988.22f, 542.74f});
    eatingCow_ = addAnimation(b, "LS_Eat_Cow", {987.22f, 487.83f});
    cowFront_ = addSprite(b, "Level_cow_front.png", {988.22f, 542.74f});
    addSprite(b, "Level_cow_water.png", {1083.22f, 452.74f});
    boards_[2] = addBoard(b, "Level_board_Cow.png", {858.22f, 452.74f}, {0.9f, 0.1f});

    boards_[3] = addBoard(b, "Level_board_Egg.png", {553.06f, 358.54f}, {0.1f, 0.1f});
    henhouse_ = addSprite(b, "Level_henhouse.png", {473.06f, 358.54f});

    pigMud_ = addSprite(b, "Level_pig_mud.png", {181.05f, 206.29f});
    boards_[4] = addBoard(b, "Level_board_Pig.png", {301.05f, 206.29f}, {0.1f, 0.1f});

    boyMud_ = addSprite(b, "Boy_mud.png", {618.83f, 159.87f});
    muddyBoy_ = addAnimation(b, "LS_Dirty_Boy_Character", {618.83f, 159.87f});
    boards_[5] = addBoard(b, "Level_board_BoyDirt.png", {588.83f, 119.87f}, {0.1f, 0.1f});

    hen1_ = addAnimation(b, "LS_Hen", {526.48f, 403.97f});
    hen2_ = addAnimation(b, "LS_Hen", {572.4f, 288.62f});
    pig_ = addAnimation(b, "LS_Pig", {163.08f, 171.35f});

    addSprite(b, "Level_rabbitback.png", {1004.69f, 207.79f});
    rabbit_ = addAnimation(b, "LS_Rabbit", {1004.69f, 207.79f});
    addSprite(b, "Level_carrotbasket.png", {924.69f, 207.79f});
    addSprite(b, "Level_carrot.png", {979.69f, 207.79f})->setRotation(170);
    addSprite(b, "Level_carrot.png", {1034.69f, 177.79f});
    rabbitFront_ = addSprite(b, "Level_rabbitfront.png", {1004.69f, 207.79f});
    boards_[6] = addBoard(b, "Level_board_Rabbit.png", {869.69f, 167.79f}, {0.9f, 0.1f});

    bathBoy_ = addAnimation(b, "LS_Bath_Boy", {733.14f, 309.12f});
    boards_[7] = addBoard(b, "Level_board_BoyBath.png", {863.14f, 329.12f}, {0.9f, 0.1f});

    addSprite(b, "Level_sheepback.png", {1201.46f, 360.03f});
    sheepA_ = addAnimation(b, "LS_Sheep", {1257.87f, 345.56f});
    sheepB_ = addAnimation(b, "LS_Sheep", {1173.51f, 341.57f});
    sheepB_->setScaleX(-1);
    sheepC_ = addAnimation(b, "LS_Sheep", {1257.87f, 345.56f});
    sheepD_ = addAnimation(b, "LS_Sheep", {1206.45f, 306.63f});
    sheepFront_ = addSprite(b, "Level_sheepfront.png", {1201.46f, 360.03f});
    boards_[8] = addBoard(b, "Level_board_Sheep.png", {1201.46f, 264.03f}, {0.1f, 0.1f});
}

void LevelScreen::startCloudDrift() {
    Random& random = Random::shared();
    // Each leg's length is drawn once, so a cloud keeps its pace for the whole visit.
    float legs[4];
    // The two low bits add 0 to 3, so a leg lasts 19 to 22 seconds.
    for (float& leg : legs) leg = float(19 + (random.next() & 3));
    const float y1 = cloud1_->getPositionY(), y2 = cloud2_->getPositionY();
    // The clouds cross in opposite directions between x -300 and 1500 at their own heights, and
    // each turns its picture at the end of a leg.
    cloud1_->runAction(
        RepeatForever::create(Sequence::create(MoveTo::create(legs[0], {-300, y1}), FlipX::create(true),
                                               MoveTo::create(legs[1], {1500, y1}), FlipX::create(false))));
    cloud2_->runAction(
        RepeatForever::create(Sequence::create(MoveTo::create(legs[2], {1500, y2}), FlipX::create(true),
                                               MoveTo::create(legs[3], {-300, y2}), FlipX::create(false))));
}

// Gives the node whose box takes the tap for a choice. onTouchEnded uses the result without a null
// test, so each number from 1 to 9 needs a case here that buildVignettes has filled.
Node* LevelScreen::tapTarget(int choice) const {
    switch (choice) {
    case 1: return farm_;
    case 2: return pigMud_;
    case 3: return henhouse_;
    case 4: return horseFront_;
    case 5: return boyMud_;
    case 6: return bathBoy_;
    case 7: return cowFront_;
    case 8: return rabbitFront_;
    case 9: return sheepFront_;
    default: return nullptr;
    }
}

Vec2 LevelScreen::touchInLayer(Touch* touch) const { return convertToNodeSpace(touch->getLocation()); }

bool LevelScreen::onTouchBegan(Touch* touch) {
    touchPoint_ = touchInLayer(touch);
    // Refusing the touch here also keeps its moves and its release from arriving, so a choice
    // already made cannot be changed while GotoPlay is pending.
    if (mark::is(background_, mark::kRefusing)) return false;
    // Only a touch on the settled board starts a drag or a tap.
    if (background_->getBoundingBox().containsPoint(touchPoint_) && scrollLayer_->getNumberOfRunningActions() == 0 &&
        background_->getOpacity() == 255) {
        dragLastPoint_ = touchPoint_;
        touchStartPoint_ = touchPoint_;
        // On isIphone5 the board keeps its one position, so dragging is not switched on there.
        if (!isIphone5) dragEnabled_ = 1;
    }
    return true;
}

void LevelScreen::onTouchMoved(Touch* touch) {
    touchPoint_ = touchInLayer(touch);
    if (dragEnabled_ != 1) return;
    const float d = touchPoint_.x - dragLastPoint_.x;
    const float x = scrollLayer_->getPositionX();
    // The board's x stays between these limits. With iphonPos 0 they are -310 and 0: a drag of -20
    // from -300 gives -320 and is put back to -310, which lies in the range again, so the next
    // step is applied.
    const float left = float(iphonPos - 310), right = -float(iphonPos);
    // A step that begins outside the range is not applied, but the clamp still runs.
    if (left <= x && x <= right) {
        scrollLayer_->setPositionX(x + d);
        dragLastPoint_ = touchPoint_;
    }
    if (scrollLayer_->getPositionX() < left) scrollLayer_->setPositionX(left);
    else if (scrollLayer_->getPositionX() > right) scrollLayer_->setPositionX(right);
}

void LevelScreen::onTouchEnded(Touch* touch) {
    touchPoint_ = touchInLayer(touch);
    // A drag is not a tap.
    if (touchStartPoint_.distance(touchPoint_) >= 30) return;

    // The home button is a child of this layer and does not scroll, so it is tested with the layer
    // point and before the vignettes, which gives it precedence where they overlap.
    if (home_->getBoundingBox().containsPoint(touchPoint_)) {
        ActivityFrame::playEffect("tap.mp3");
        background_->setOpacity(mark::kRefusing);
        choice_ = kHome;
        // GotoPlay runs after both scalings, 0.4 s later; the mark set above turns new touches
        // away until then.
        home_->runAction(Sequence::create(ScaleTo::create(0.2f, 0.8f), ScaleTo::create(0.2f, 1.0f),
                                          CallFunc::create([this] { GotoPlay(); })));
        return;
    }

    // The vignettes live in scrollLayer_, so the point has to be taken into its space. With the
    // board at x -100, a tap at x 400 on the layer is x 500 on the board.
    const Vec2 onBoard = scrollLayer_->convertToNodeSpace(convertToWorldSpace(touchPoint_));
    // The first box that contains the point wins, so where boxes overlap the lower choice number
    // is taken.
    for (int choice = 1; choice <= 9; ++choice) {
        Node* target = tapTarget(choice);
        if (!target->getBoundingBox().containsPoint(onBoard)) continue;
        // A vignette whose activity is not in this build does nothing.
        if (!SceneRegistry::shared().has(sceneForChoice(choice))) return;
        ActivityFrame::playEffect("object_tap_sparkle.mp3");
        ParticleSystem* sparkle = ParticleSystem::create("Clean.plist");
        sparkle->setPosition(target->getPosition());
        scrollLayer_->addChild(sparkle, 15);
        background_->setOpacity(mark::kRefusing);
        choice_ = choice;
        scheduleOnce([this](float) { GotoPlay(); }, 0.3f, "GotoPlay");
        return;
    }
}

void LevelScreen::onKeyReleased(int keyCode) {
    if (keyCode != kKeyBack) return;
    // The effects are stopped before the tap sound starts; the other way round the tap itself
    // would be cut off.
    AudioEngine::shared().stopAllEffects();
    ActivityFrame::playEffect("tap.mp3");
    if (Scene* menu = MainScreen::createScene()) Director::shared().replaceScene(menu);
}

void LevelScreen::GotoPlay() {
    // Saved before any branch, so the board comes back at the same place after the menu as well as
    // after an activity.
    Bg_Pos = scrollLayer_->getPositionX();
    if (choice_ == kHome) {
        if (Scene* menu = MainScreen::createScene()) Director::shared().replaceScene(menu);
        return;
    }
    const char* sceneName = sceneForChoice(choice_);
    if (!sceneName) return;
    // The scene is made before the ad is asked for, so a failed creation returns without showing
    // one.
    Scene* next = SceneRegistry::shared().createScene(sceneName);
    if (!next) return;
    mHelper::showFullScreenAd();
    Director::shared().replaceScene(next);
}

// Does for two characters what playOnceThenIdle does for one, with the horse's act drawn at
// random. Clearing all tracks also ends the horse's idle loop on track 1 that buildVignettes
// started.
void LevelScreen::Horse_Anim() {
    horse_->clearTracks();
    muddyBoy_->clearTracks();
    horse_->setAnimation(0, randomBit() ? "Tap" : "Pain", false);
    horse_->addAnimation(0, "Idle", true);
    muddyBoy_->setAnimation(0, "Tap2", false);
    muddyBoy_->addAnimation(0, "Idle", true);
}

void LevelScreen::Pig_Anim() {
    playOnceThenIdle(pig_, "Tap2");
    playOnceThenIdle(sheepD_, "Tap");
}

void LevelScreen::Play_Animation2() {
    playOnceThenIdle(sheepC_, "Tap3");
    playOnceThenIdle(hen2_, randomBit() ? "Jump" : "Tap2");
}

void LevelScreen::Play_Animation() {
    playOnceThenIdle(rabbit_, "Jump");
    // Three times in four the duck, else the ball.
    playOnceThenIdle(bathBoy_, (Random::shared().next() & 3) != 0 ? "Toy_Duck" : "Toy_Ball");
}

void LevelScreen::Cow_Anim() {
    playOnceThenIdle(eatingCow_, "Ignore");
    playOnceThenIdle(hen1_, randomBit() ? "Jump" : "Tap2");
}
