// The pig wash: a muddy pig in its pen is scrubbed with a brush until its five mud
// patches are gone, soaped until it is covered in bubbles, and rinsed with the
// shower, which then leaves for the celebration. The pig wriggles and grunts while
// it is worked on; two bees patrol overhead, and a tap swats one away for a while.
#pragma once
#include "kit/ActivityFrame.h"
#include "kit/ToolStage.h"

namespace yard {
class ParticleSystem;
}

class Pig_View : public ActivityScene<Pig_View> {
public:
    bool init() override;

    bool onTouchBegan(yard::Touch* touch) override;
    void onTouchMoved(yard::Touch* touch) override;
    void onTouchEnded(yard::Touch* touch) override;

    // The pig idles: its tracks cleared, tag 0, 500 entries on track 1.
    void Idel();
    // Pulses the tool of the stage: 1 brush, 2 soap, 3 shower.
    void ZoomTool();
    // Every 7 s: a grunt while a tool is held and the pig reacts.
    void Pig_expr();
    // Bee i (1, 2) comes to after a swat; once the wash is over it is gone instead.
    void Fly(int i);

    // ---- state, for tools and tests
    enum Tool { kNone = 0, kBrush = 1, kSoap = 2, kShower = 3 };
    yard::SkeletonNode* pig() const { return pig_; }
    yard::SkeletonNode* bee(int i) const { return i == 1 ? bee1_ : i == 2 ? bee2_ : nullptr; }
    yard::Sprite* tool(int t) const { return tools_.tool(t); }
    yard::Sprite* silhouette() const { return silhouette_; }
    yard::Sprite* workProbe() const { return workProbe_; }
    yard::ParticleSystem* showerWater() const { return showerWater_; }
    const ProbeSet& bubbles() const { return bubbles_; }
    const ProbeSet& mud() const { return mud_; }
    const ProbeSet& dirt() const { return dirt_; }
    int activeTool() const { return activeTool_; }
    int stageTool() const { return stageTool_; }
    int counter() const { return counter_; }
    yard::Vec2 toolHome() const { return toolHome_; }
    unsigned loopSoundId() const { return loopSound_.id(); }

private:
    void addBees();
    void startHandHint();
    void brushStroke();
    void soapStroke();
    void showerStroke();
    void finishBrush();
    void finishSoap();
    void finishShower();
    // Tag 1, a happy "Tap" on track 1, and the idle again 1.07 s later.
    void pigHappy();
    // The pig plays a looping reaction on track 0 with its tag set.
    void pigReacts(int tag, const char* animation);
    void swat(int i);
    void sparkleAt(yard::Vec2 at);

    yard::Sprite* penBack_ = nullptr;
    yard::SkeletonNode* onlooker_ = nullptr;
    yard::Sprite* pen_ = nullptr;
    yard::SkeletonNode* pig_ = nullptr;  // tag: 0 idling, 1 reacting, 5 under the shower
    yard::SkeletonNode* bee1_ = nullptr;
    yard::SkeletonNode* bee2_ = nullptr;
    yard::Sprite* silhouette_ = nullptr;  // "Dumy_pig.png", for the pixel test
    yard::Sprite* workProbe_ = nullptr;   // the brush's work point, the shower's spray
    yard::Sprite* brush_ = nullptr;
    yard::Sprite* soap_ = nullptr;
    yard::Sprite* shower_ = nullptr;
    yard::ParticleSystem* showerWater_ = nullptr;

    ToolRack tools_;  // 1 brush, 2 soap, 3 shower
    ProbeSet bubbles_, mud_, dirt_;
    int activeTool_ = kNone;
    int stageTool_ = kNone;
    int counter_ = 0;  // patches cleaned (from 1), bubbles soaped, bubbles rinsed
    yard::Vec2 toolHome_;
};
