// The level board: a wide farm picture with nine animated vignettes and their
// signboards. Tapping a vignette's picture starts its activity; on the normal layout
// the board drags sideways, and it comes back where it was left (Bg_Pos, isLevel).
#pragma once
#include <array>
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

class LevelScreen : public yard::Layer {
public:
    static yard::Scene* createScene();
    static LevelScreen* create() { return yard::makeObject<LevelScreen>(); }
    bool init() override;

    // Leaves for the chosen activity (1 to 9) or the main menu (10).
    void GotoPlay();
    // The periodic character animations.
    void Cow_Anim();
    void Pig_Anim();
    void Horse_Anim();
    void Play_Animation();
    void Play_Animation2();

    std::string className() const override { return "LevelScreen"; }

private:
    // The activity each choice 1 to 9 starts, by scene class name.
    static const char* sceneForChoice(int choice);

    bool onTouchBegan(yard::Touch* touch);
    void onTouchMoved(yard::Touch* touch);
    void onTouchEnded(yard::Touch* touch);
    void onKeyReleased(int keyCode);

    void buildVignettes();
    void startCloudDrift();
    // The tap target of a choice 1 to 9 (a picture of the vignette, not its board).
    yard::Node* tapTarget(int choice) const;
    yard::Vec2 touchInLayer(yard::Touch* touch) const;

    yard::Vec2 touchPoint_;
    yard::TouchListener* touchListener_ = nullptr;
    yard::Sprite* background_ = nullptr;  // mark::kRefusing once a choice is made
    yard::Vec2 dragLastPoint_;
    yard::Vec2 touchStartPoint_;
    int dragEnabled_ = 0;
    int choice_ = 0;
    yard::Layer* scrollLayer_ = nullptr;
    yard::Sprite* home_ = nullptr;
    yard::Sprite* cloud1_ = nullptr;
    yard::Sprite* cloud2_ = nullptr;

    yard::Sprite* farm_ = nullptr;
    yard::SkeletonNode* farmCow_ = nullptr;
    yard::SkeletonNode* horse_ = nullptr;
    yard::Sprite* horseFront_ = nullptr;
    yard::SkeletonNode* eatingCow_ = nullptr;
    yard::Sprite* cowFront_ = nullptr;
    yard::Sprite* henhouse_ = nullptr;
    yard::Sprite* pigMud_ = nullptr;
    yard::Sprite* boyMud_ = nullptr;
    yard::SkeletonNode* muddyBoy_ = nullptr;
    yard::SkeletonNode* hen1_ = nullptr;
    yard::SkeletonNode* hen2_ = nullptr;
    yard::SkeletonNode* pig_ = nullptr;
    yard::SkeletonNode* rabbit_ = nullptr;
    yard::Sprite* rabbitFront_ = nullptr;
    yard::SkeletonNode* bathBoy_ = nullptr;
    yard::SkeletonNode* sheepA_ = nullptr;
    yard::SkeletonNode* sheepB_ = nullptr;
    yard::SkeletonNode* sheepC_ = nullptr;
    yard::SkeletonNode* sheepD_ = nullptr;
    yard::Sprite* sheepFront_ = nullptr;
    // Farm, Horse, Cow, Egg, Pig, BoyDirt, Rabbit, BoyBath, Sheep.
    std::array<yard::Sprite*, 9> boards_{};
};
