// The settings overlay of every activity: a gear in the top-left corner that
// unfolds a row of four buttons (menu, sound, music, share) and folds it back.
// Sound and music flip the global switches; menu asks the host for its back
// dialog; share saves a picture of the activity and asks the host to share it.
#pragma once
#include <string>

#include "base/Math.h"
#include "scene/Layer.h"

namespace yard {
class Menu;
class MenuItemImage;
}  // namespace yard

class Setting_panel : public yard::Layer {
public:
    static constexpr int kGearTag = 1001, kMenuTag = 1002, kSoundTag = 1003, kShareTag = 1004, kMusicTag = 1005;
    // Written into the writable directory by the share button.
    static constexpr const char* kShareFile = "Image_Save.png";

    // Two-phase: nullptr when the set-up fails.
    static Setting_panel* create() { return yard::makeObject<Setting_panel>(); }
    // Places the gear, hides the row and applies the audio switches (music 0.15 when on).
    bool init() override;

    // The celebration's unfold: once per panel; from an unfolded row it only starts
    // the menu button's pulse.
    void OpenSettingPanel();
    // The tap handler of every button, dispatching on the button's tag.
    void menuItemFunction(yard::MenuItemImage* item);

    // ---- state, for tools and tests
    int openState() const { return openState_; }       // 0 folded, 1 unfolded
    bool isCelebrated() const { return celebrated_; }  // OpenSettingPanel has acted
    yard::MenuItemImage* item(int tag) const;          // nullptr for another tag
    yard::Menu* menu() const { return menu_; }
    std::string className() const override { return "Setting_panel"; }

private:
    void unfold(bool byCelebration);
    void fold();
    void press(yard::MenuItemImage* item);
    void showSoundSwitch();
    void showMusicSwitch();
    void shareScreenshot();

    int openState_ = 0;
    bool celebrated_ = false;
    bool landscape_ = false;
    yard::MenuItemImage* gear_ = nullptr;
    yard::MenuItemImage* sound_ = nullptr;
    yard::MenuItemImage* music_ = nullptr;
    yard::MenuItemImage* share_ = nullptr;
    yard::MenuItemImage* menuButton_ = nullptr;
    yard::Menu* menu_ = nullptr;
};
