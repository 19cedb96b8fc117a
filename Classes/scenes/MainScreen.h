// The main menu: the animated farm title with its hen, windmill and clouds, the
// play button that opens the level board, the sound and music switches and the
// more-games button. Back asks the host whether to leave the game.
#pragma once
#include <string>

#include "base/Math.h"
#include "scene/Layer.h"

namespace yard {
class Scene;
class SkeletonNode;
class Sprite;
struct Touch;
class TouchListener;
}  // namespace yard

class MainScreen : public yard::Layer {
public:
    static yard::Scene* createScene();
    static MainScreen* create() { return yard::makeObject<MainScreen>(); }
    bool init() override;

    void GotoPlay();    // on to the level board
    void more_fun();    // the host's more-games screen
    void Title_idel();  // title and hen back to their idle loops

    std::string className() const override { return "MainScreen"; }

private:
    bool onTouchBegan(yard::Touch* touch);
    void onTouchMoved(yard::Touch* touch);
    void onTouchEnded(yard::Touch* touch);
    void onKeyReleased(int keyCode);

    void startCloudDrift();
    // The switch pictures are slots of the play-button skeleton.
    void showSoundSwitch(bool on);
    void showMusicSwitch(bool on);
    yard::Vec2 touchInLayer(yard::Touch* touch) const;

    yard::Vec2 touchPoint_;
    yard::TouchListener* touchListener_ = nullptr;
    yard::Sprite* sky_ = nullptr;
    yard::Sprite* background_ = nullptr;
    yard::SkeletonNode* windmill_ = nullptr;
    yard::SkeletonNode* title_ = nullptr;
    yard::SkeletonNode* hen_ = nullptr;
    yard::SkeletonNode* playButton_ = nullptr;
    yard::Sprite* soundArea_ = nullptr;
    yard::Sprite* musicArea_ = nullptr;
    yard::Sprite* playArea_ = nullptr;
    yard::Sprite* leftBush_ = nullptr;
    yard::Sprite* rightBush_ = nullptr;
    yard::Sprite* moreButton_ = nullptr;
    yard::Sprite* cloud1_ = nullptr;
    yard::Sprite* cloud2_ = nullptr;
};
