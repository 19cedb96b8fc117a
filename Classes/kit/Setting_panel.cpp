/*
 * Stacks five menu buttons at one spot and slides four of them out and back with relative hops.
 * Taps arrive at menuItemFunction, which branches on the button's tag; the gear and
 * OpenSettingPanel both unfold the row through unfold, with openState_ telling whether it is out.
 * The sound and music switches are globals in which true means off, and both init and the tap
 * handler derive picture and volume from them. Hop distances and resting sizes come from
 * panelScale, which reads the window afresh at each use.
 */
#include "kit/Setting_panel.h"

#include "Globals.h"
#include "action/Action.h"
#include "audio/Audio.h"
#include "io/FileUtils.h"
#include "kit/mHelper.h"
#include "scene/Director.h"
#include "scene/RenderTexture.h"
#include "ui/Menu.h"

using namespace yard;

namespace {

// Window scales of the panel: X and Y against the landscape design, and their mean.
struct PanelScale {
    float x, y, mean;
};
// A 1280 by 720 window gives x 1.25, y 0.9375 and mean 1.09375. Buttons are scaled by the mean so
// that their pictures keep their proportions, while hops stretch with x and y separately.
PanelScale panelScale() {
    const Size win = Director::shared().getWinSize();
    const float x = win.width / 1024.0f, y = win.height / 768.0f;
    return {x, y, (x + y) / 2};
}

// Each button's wait and hop distance d, for the gear and for OpenSettingPanel; a
// hop moves the button 4 d sideways.
struct Hop {
    int tag;
    float wait, gearDistance, celebrationDistance;
};
// With the gear's distances and an x scale of 1, the buttons travel 384, 288, 192 and 96, which
// leaves them an even 96 apart. The one with the longest way starts first. A tag listed here needs
// a case in item(), because unfold and fold use its result unchecked.
constexpr Hop kHops[] = {
    {Setting_panel::kShareTag, 0.05f, 96, 87},
    {Setting_panel::kMusicTag, 0.1f, 72, 66},
    {Setting_panel::kSoundTag, 0.15f, 48, 44},
    {Setting_panel::kMenuTag, 0.2f, 24, 22},
};

// Two arcs up then down, twice: 4 d sideways in 0.8 s.
Action* hopRow(float d) {
    // A negative d runs the row back. Each arc ends at the height where it began, so only x has
    // changed at the end.
    const PanelScale s = panelScale();
    return Repeat::create(Sequence::create(JumpBy::create(0.2f, {d * s.x, 0}, 25 * s.y, 1),
                                           JumpBy::create(0.2f, {d * s.x, 0}, -25 * s.y, 1)),
                          2);
}

void playTap() { AudioEngine::shared().playEffect("tap.mp3", false, 1.0f, 0.0f, 1.0f); }

}  // namespace

bool Setting_panel::init() {
    if (!Layer::init()) return false;
    const Size win = Director::shared().getWinSize();
    const PanelScale s = panelScale();
    landscape_ = win.width > win.height;

    auto makeItem = [this](const char* file, int tag) {
        MenuItemImage* item = MenuItemImage::create(file, file, [this](MenuItemImage* i) { menuItemFunction(i); });
        item->setTag(tag);
        return item;
    };
    gear_ = makeItem("Setting.png", kGearTag);
    sound_ = makeItem(isSoundOnOff ? "Sound_off.png" : "Sound_on.png", kSoundTag);
    music_ = makeItem(isMusicOnOff ? "Music_off.png" : "Music_on.png", kMusicTag);
    share_ = makeItem("Share.png", kShareTag);
    menuButton_ = makeItem("Menu.png", kMenuTag);

    const Vec2 gearAt = landscape_ ? Vec2(-460 * s.x - float(iphonPos), 330 * s.y)
                                   : Vec2(-320 * win.width / 768, 452 * win.height / 1024 + 15 + float(iphonPos));
    // The row starts on the gear's own spot because hopRow moves a button relative to where it
    // stands.
    for (MenuItemImage* item : {gear_, menuButton_, sound_, share_, music_}) {
        item->setPosition(gearAt);
        item->setScale(s.mean);
    }

    // The gear goes in last so that it is drawn over the folded row.
    menu_ = Menu::create(menuButton_, sound_, share_, music_, gear_);
    addChild(menu_);

    AudioEngine& audio = AudioEngine::shared();
    // The switches are global and may already be off when a panel is made, so the volumes are set
    // here as well as on a tap.
    audio.setEffectsVolume(isSoundOnOff ? 0.0f : 1.0f);
    audio.setBackgroundMusicVolume(isMusicOnOff ? 0.0f : 0.15f);

    for (MenuItemImage* item : {menuButton_, sound_, share_, music_}) {
        item->setEnabled(false);
        item->setVisible(false);
    }
    return true;
}

MenuItemImage* Setting_panel::item(int tag) const {
    switch (tag) {
    case kGearTag: return gear_;
    case kMenuTag: return menuButton_;
    case kSoundTag: return sound_;
    case kShareTag: return share_;
    case kMusicTag: return music_;
    default: return nullptr;
    }
}

void Setting_panel::unfold(bool byCelebration) {
    for (const Hop& hop : kHops) {
        MenuItemImage* button = item(hop.tag);
        const float d = byCelebration ? hop.celebrationDistance : hop.gearDistance;
        // Show follows the wait, so a button stays hidden until its own hop begins. It is enabled
        // at once, but menuItemFunction drops taps until the sound button lands, at 0.15 + 0.8 =
        // 0.95 s.
        button->runAction(Sequence::create(DelayTime::create(hop.wait), Show::create(), hopRow(d)));
        button->setEnabled(true);
    }
    openState_ = 1;
}

void Setting_panel::fold() {
    for (const Hop& hop : kHops) {
        MenuItemImage* button = item(hop.tag);
        // Disabled before the hop, so a returning button takes no tap; Hide comes last, so the way
        // back is seen.
        button->setEnabled(false);
        button->runAction(Sequence::create(DelayTime::create(hop.wait), hopRow(-hop.gearDistance), Hide::create()));
    }
    openState_ = 0;
}

void Setting_panel::press(MenuItemImage* button) {
    const float mean = panelScale().mean;
    if (isIphone5) {
        button->runAction(Sequence::create(ScaleTo::create(0.2f, 1.2f * mean), ScaleTo::create(0.2f, 0.9f * mean)));
    } else {
        button->runAction(Sequence::create(ScaleTo::create(0.2f, 0.8f), ScaleTo::create(0.2f, mean)));
    }
}

void Setting_panel::OpenSettingPanel() {
    if (celebrated_) return;
    if (openState_ == 0) unfold(true);
    celebrated_ = true;
    const float mean = panelScale().mean;
    // The pulse changes only the scale and can run beside the hop, which changes the position. It
    // has no end of its own: the menu tap stops it, and celebrated_ keeps it from starting again.
    menuButton_->runAction(
        RepeatForever::create(Sequence::create(ScaleTo::create(0.2f, 0.8f * mean), ScaleTo::create(0.2f, mean))));
}

void Setting_panel::menuItemFunction(MenuItemImage* button) {
    // While the sound button still moves, every tap is ignored.
    if (!button || sound_->getNumberOfRunningActions() > 0) return;
    playTap();
    AudioEngine& audio = AudioEngine::shared();
    const float mean = panelScale().mean;
    switch (button->getTag()) {
    case kGearTag:
        // The share button's hop ends at 0.85 s, before the sound button's, so this check matters
        // during the share button's 0.4 s press animation.
        if (share_->getNumberOfRunningActions() > 0) break;
        gear_->runAction(Sequence::create(ScaleTo::create(0.2f, 0.8f), ScaleTo::create(0.2f, mean)));
        if (openState_ == 0) unfold(false);
        else fold();
        break;
    case kMenuTag:
        audio.stopAllEffects();
        // stopAllEffects has also cut off the tap sound begun above, so it is played again.
        playTap();
        // Ends the celebration's endless pulse; resetting the scale then lets the press animation
        // start from the resting size.
        menuButton_->stopAllActions();
        menuButton_->setScale(mean);
        menuButton_->runAction(Sequence::create(ScaleTo::create(0.2f, 0.8f), ScaleTo::create(0.2f, mean)));
        mHelper::OpenKeyBackDialog();
        break;
    case kSoundTag:
        press(sound_);
        // Flipped first, because the picture and the volume are both read from the new value.
        isSoundOnOff = !isSoundOnOff;
        showSoundSwitch();
        audio.setEffectsVolume(isSoundOnOff ? 0.0f : 1.0f);
        break;
    case kShareTag:
        press(share_);
        shareScreenshot();
        break;
    case kMusicTag:
        press(music_);
        isMusicOnOff = !isMusicOnOff;
        showMusicSwitch();
        audio.setBackgroundMusicVolume(isMusicOnOff ? 0.0f : 0.15f);
        break;
    default: break;
    }
}

void Setting_panel::showSoundSwitch() {
    const char* file = isSoundOnOff ? "Sound_off.png" : "Sound_on.png";
    sound_->setNormalImage(file);
    sound_->setSelectedImage(file);
}

void Setting_panel::showMusicSwitch() {
    const char* file = isMusicOnOff ? "Music_off.png" : "Music_on.png";
    music_->setNormalImage(file);
    music_->setSelectedImage(file);
}

void Setting_panel::shareScreenshot() {
    Node* activity = getParent();
    if (!activity) return;
    const Size win = Director::shared().getWinSize();
    RenderTexture* target = RenderTexture::create(int(win.width), int(win.height));
    if (!target) return;
    target->setPosition(win.width / 2, win.height / 2);

    // The picture is of the activity, not of the panel's own buttons.
    target->begin();
    // Visiting the parent reaches this panel too, so the menu is hidden for that one visit and
    // shown again straight after.
    menu_->setVisible(false);
    target->visitNode(activity);
    menu_->setVisible(true);
    target->end();

    const std::string path = FileUtils::shared().writableDir() + "/" + kShareFile;
    // Only a picture that is really on disk is offered to the host.
    if (target->saveToFile(path)) mHelper::shareImage(path);
}
