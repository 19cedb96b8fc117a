/*
 * Builds the main menu and answers taps on it. init() lays out the scenery, starts the looping
 * animations and brings the switch pictures and volumes in line with the global flags isSoundOnOff
 * and isMusicOnOff, which are true when the sound or music is off. A touch only records its point
 * until it is released; onTouchEnded() then goes through the tap areas in a fixed order and acts
 * on the first that matches. Play, the more-games button and the title respond at once with a
 * sound and a movement, and a scheduled call does the rest after a delay.
 */
#include "scenes/MainScreen.h"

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
#include "scenes/LevelScreen.h"
#include "skeleton/SkeletonNode.h"

using namespace yard;

FARM_REGISTER_SCENE(MainScreen);

namespace {

Sprite* addSprite(Node* parent, const char* file, Vec2 at, int z = 0) {
    return ActivityFrame::addSpriteTo(parent, file, at, z);
}

}  // namespace

Scene* MainScreen::createScene() { return ActivityFrame::wrapInScene(create()); }

bool MainScreen::init() {
    if (!Layer::init()) return false;

    // Resets the two globals by which the level board finds its last place, so passing through the
    // menu discards the old scroll position.
    isLevel = false;
    Bg_Pos = -float(iphonPos);

    ActivityFrame::playEffect("title.mp3");

    sky_ = addSprite(this, "mssky.png", {512, 384 + 250});
    ActivityFrame::setWindowScaled(sky_);

    ParticleSystem* glitter = ParticleSystem::create("Glitter.plist");
    glitter->setPosition(512, 384);
    ActivityFrame::setWindowScaled(glitter);
    addChild(glitter);

    cloud1_ = addSprite(this, "rbtbgcloud.png", {1300, 690});
    ActivityFrame::setWindowScaled(cloud1_, 0.8f);
    cloud2_ = addSprite(this, "rbtbgcloud.png", {-300, 720});
    ActivityFrame::setWindowScaled(cloud2_);
    // Must come after both clouds are placed, because the drift takes their heights from their
    // current positions.
    startCloudDrift();

    windmill_ = mHelper::createAnimation("Windmill.json", "Windmill.atlas", 1.0f);
    windmill_->setPosition(60, 495);
    addChild(windmill_);
    windmill_->setScale(0.8f);

    background_ = addSprite(this, "msbg.png", {512, 384});
    ActivityFrame::setWindowScaled(background_);

    title_ = mHelper::createAnimation("Title.json", "Title.atlas", 1.0f);
    title_->setPosition(512, 384 + 65);
    addChild(title_);
    hen_ = mHelper::createAnimation("Main_Screen_Hen.json", "Main_Screen_Hen.atlas", 1.0f);
    hen_->setPosition(512, 384 + 75);
    addChild(hen_);
    playButton_ = mHelper::createAnimation("Play_Button.json", "Play_Button.atlas", 1.0f);
    playButton_->setPosition(512, 90);
    addChild(playButton_);

    // iphonPos widens the layout: the button moves left by it, and the bushes below move outwards
    // by it on either side.
    moreButton_ = addSprite(this, "more.png", {float(49.76 - iphonPos), 711.46f});

    windmill_->setAnimation(0, "Tap2", true);
    hen_->setAnimation(0, "Idle", true);
    // The entry plays once and the idle loop is queued behind it on the same track, so no timer is
    // needed for the change.
    title_->setAnimation(0, "Entry", false);
    title_->addAnimation(0, "Idle", true);
    playButton_->setAnimation(0, "Idle2", true);

    // The touch areas lie behind the sky: never seen, only hit-tested.
    soundArea_ = addSprite(this, "msmusicoff.png", {274.39f, 269.19f}, -1);
    musicArea_ = addSprite(this, "msmusicoff.png", {717.66f, 267.69f}, -1);
    playArea_ = addSprite(this, "msplaybtn.png", {498.52f, 346.06f}, -1);

    leftBush_ = addSprite(this, "msbushlrft.png", {100.0f - iphonPos, 60});
    rightBush_ = addSprite(this, "msbushright.png", {900.0f + iphonPos, 50});

    touchListener_ = ActivityFrame::addScreenListeners(this, {[this](Touch* t) { return onTouchBegan(t); },
                                                              [this](Touch* t) { onTouchMoved(t); },
                                                              [this](Touch* t) { onTouchEnded(t); },
                                                              {},
                                                              [this](int code) { onKeyReleased(code); }});

    // The flags mean "off", hence the negation for the pictures. This has to wait until
    // playButton_ exists, since both switches are slots of its skeleton.
    AudioEngine& audio = AudioEngine::shared();
    showSoundSwitch(!isSoundOnOff);
    audio.setEffectsVolume(isSoundOnOff ? 0.0f : 1.0f);
    showMusicSwitch(!isMusicOnOff);
    audio.setBackgroundMusicVolume(isMusicOnOff ? 0.0f : 0.3f);

    // Squeezes the whole layer, tap areas included. Hit tests still agree because touches are
    // converted into the layer's own space first.
    if (isIphone5) setScaleX(0.75f);
    return true;
}

// Sends the clouds back and forth between x -300 and 1300 in opposite directions, mirroring them
// at each turn. A draw of 7 gives 7 % 3 + 16 = 17 s for a leg of cloud1_; the legs of cloud2_ are
// drawn one second longer, from 17 to 19 s.
void MainScreen::startCloudDrift() {
    Random& random = Random::shared();
    // Each leg's length is drawn once, so a cloud keeps its pace for the whole visit.
    const float leg1 = float(random.next() % 3 + 16), leg2 = float(random.next() % 3 + 16);
    const float leg3 = float(random.next() % 3 + 17), leg4 = float(random.next() % 3 + 17);
    const float y1 = cloud1_->getPositionY(), y2 = cloud2_->getPositionY();
    cloud1_->runAction(RepeatForever::create(Sequence::create(MoveTo::create(leg1, {-300, y1}), FlipX::create(true),
                                                              MoveTo::create(leg2, {1300, y1}), FlipX::create(false))));
    cloud2_->runAction(RepeatForever::create(Sequence::create(MoveTo::create(leg3, {1300, y2}), FlipX::create(true),
                                                              MoveTo::create(leg4, {-300, y2}), FlipX::create(false))));
}

// Changes the pictures only; the caller sets the volume and the flag. Each state is made of three
// slots, and all six must be switched together or parts of both pictures would show.
void MainScreen::showSoundSwitch(bool on) {
    for (const char* slot : {"Sound_On", "Sound_On2", "Sound_On3"})
        on ? mHelper::showSlot(playButton_, slot) : mHelper::hideSlot(playButton_, slot);
    for (const char* slot : {"Sound_Off", "Sound_Off2", "Sound_Off3"})
        on ? mHelper::hideSlot(playButton_, slot) : mHelper::showSlot(playButton_, slot);
}

void MainScreen::showMusicSwitch(bool on) {
    for (const char* slot : {"Music_On", "Music_On2", "Music_On3"})
        on ? mHelper::showSlot(playButton_, slot) : mHelper::hideSlot(playButton_, slot);
    for (const char* slot : {"Music_Off", "Music_Off2", "Music_Off3"})
        on ? mHelper::hideSlot(playButton_, slot) : mHelper::showSlot(playButton_, slot);
}

// The areas' bounding boxes are in layer coordinates, so a raw screen location would miss them
// once the layer is scaled.
Vec2 MainScreen::touchInLayer(Touch* touch) const { return convertToNodeSpace(touch->getLocation()); }

// Accepts every touch and decides nothing yet: a finger may slide onto or off a button, and the
// point of release is what counts.
bool MainScreen::onTouchBegan(Touch* touch) {
    touchPoint_ = touchInLayer(touch);
    return true;
}

void MainScreen::onTouchMoved(Touch* touch) { touchPoint_ = touchInLayer(touch); }

// Each branch returns after acting, so where areas overlap the earlier test wins: play, more
// games, title, sound, music.
void MainScreen::onTouchEnded(Touch* touch) {
    touchPoint_ = touchInLayer(touch);
    AudioEngine& audio = AudioEngine::shared();

    // Play is used once: the level board opens once per visit.
    if (playArea_->getBoundingBox().containsPoint(touchPoint_) && playArea_->getOpacity() == 255) {
        ActivityFrame::playEffect("tap.mp3");
        // The opacity doubles as the "already used" flag that the test above reads; the area is
        // out of sight, so the change does not show.
        playArea_->setOpacity(mark::kUsed);
        playButton_->clearTracks();
        playButton_->setAnimation(0, "Tap1", false);
        // The delay leaves time for the tap animation before the scene is replaced.
        scheduleOnce([this](float) { GotoPlay(); }, 1.67f, "GotoPlay");
        return;
    }

    if (moreButton_->getBoundingBox().containsPoint(touchPoint_)) {
        // Silences the running effects before the tap sound starts; the other way round the tap
        // itself would be cut off.
        audio.stopAllEffects();
        ActivityFrame::playEffect("tap.mp3");
        moreButton_->runAction(Sequence::create(ScaleTo::create(0.1f, 0.9f), ScaleTo::create(0.1f, 1.0f)));
        scheduleOnce([this](float) { more_fun(); }, 1.0f, "more_fun");
        return;
    }

    if (title_->getBoundingBox().containsPoint(touchPoint_) && title_->getNumberOfRunningActions() == 0) {
        ActivityFrame::playEffect("title.mp3");
        // Only keeps the title busy, so a second tap within the second is ignored.
        title_->runAction(DelayTime::create(1.0f));
        title_->clearTracks();
        title_->setAnimation(0, "Tap", false);
        hen_->clearTracks();
        hen_->setAnimation(0, "Tap", false);
        // Title and hen play "Tap" without looping, so this call is what sets both moving again.
        scheduleOnce([this](float) { Title_idel(); }, 1.67f, "Title_idel");
        return;
    }

    if (soundArea_->getBoundingBox().containsPoint(touchPoint_) && soundArea_->getNumberOfRunningActions() == 0) {
        // Played before the flip: with sound off it is heard at volume 0.
        ActivityFrame::playEffect("tap.mp3");
        // Picture, volume and flag change together in each branch; the flag must match what is
        // heard, because init() rebuilds the switch from it on the next visit.
        if (isSoundOnOff) {
            showSoundSwitch(true);
            audio.setEffectsVolume(1.0f);
            isSoundOnOff = false;
        } else {
            showSoundSwitch(false);
            audio.setEffectsVolume(0.0f);
            isSoundOnOff = true;
        }
        return;
    }

    if (musicArea_->getBoundingBox().containsPoint(touchPoint_) && musicArea_->getNumberOfRunningActions() == 0) {
        ActivityFrame::playEffect("tap.mp3");
        // The area is invisible; the running scale keeps a second flip out for 0.4 s.
        musicArea_->runAction(Sequence::create(ScaleTo::create(0.2f, 0.8f), ScaleTo::create(0.2f, 1.0f)));
        if (isMusicOnOff) {
            showMusicSwitch(true);
            isMusicOnOff = false;
            // The same 0.3 as in init(); change both together, or the music would come back at a
            // different loudness after a visit elsewhere.
            audio.setBackgroundMusicVolume(0.3f);
        } else {
            showMusicSwitch(false);
            audio.setBackgroundMusicVolume(0.0f);
            isMusicOnOff = true;
        }
    }
}

void MainScreen::onKeyReleased(int keyCode) {
    if (keyCode != kKeyBack) return;
    ActivityFrame::playEffect("tap.mp3");
    mHelper::ExitPopUp();
}

// If no scene could be made, the menu simply stays up.
void MainScreen::GotoPlay() {
    if (Scene* next = LevelScreen::createScene()) Director::shared().replaceScene(next);
}

void MainScreen::more_fun() { mHelper::MoreApps(); }

// Both skeletons are cleared and restarted in the same call, so the hen and the title begin their
// idle loops together.
void MainScreen::Title_idel() {
    title_->clearTracks();
    title_->setAnimation(0, "Idle", true);
    hen_->clearTracks();
    hen_->setAnimation(0, "Idle", true);
}
