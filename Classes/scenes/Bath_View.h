// The boy's bath: a boy stands in the tub and the child gets his bath ready with
// nine jobs in any order: two bowls of flowers and three bottles of bath colour
// poured into the tub, the soap sponge rubbed over the boy until his bubbles are
// full, the shower run to its end, and the duck and the ball put into the water.
// When all nine are done a hand pulses over the boy; a tap on him sits him down in
// the bath and ends the visit with the celebration.
#pragma once
#include "kit/ActivityFrame.h"
#include "kit/ToolStage.h"

namespace yard {
class ParticleSystem;
}

class Bath_View : public ActivityScene<Bath_View> {
public:
    bool init() override;

    bool onTouchBegan(yard::Touch* touch) override;
    void onTouchMoved(yard::Touch* touch) override;
    void onTouchEnded(yard::Touch* touch) override;

    // The boy's idle: 500 one-shot entries on track 1, every third "Idle_EB".
    void Idel();
    // Counts the jobs done; at exactly nine the hand shows over the boy and the
    // final tap is enabled.
    void Complet();
    // The last bowl poured decides which flowers float on the water.
    void SetFllawor();
    // The last bottle poured decides the colour of the water.
    void Water_color();
    // One shower tick: the soap is washed off a little; the 21st ends the shower.
    void Hide_Soap();

    static constexpr int kTasks = 9;
    static constexpr int kShowerTicks = 21;

    // ---- state, for tools and tests (indices as the game counts them, from 1)
    yard::Sprite* bathroom() const { return bathroom_; }  // mark::kRefusing: the bath has begun
    yard::SkeletonNode* boy() const { return boy_; }
    yard::Sprite* bowl(int b) const { return b >= 1 && b <= 2 ? bowls_[b] : nullptr; }
    yard::Sprite* bottle(int b) const { return b >= 1 && b <= 3 ? bottles_[b] : nullptr; }
    yard::Sprite* toy(int t) const { return t >= 1 && t <= 2 ? toys_[t] : nullptr; }
    yard::ParticleSystem* toyRing(int t) const { return t >= 1 && t <= 2 ? toyRings_[t] : nullptr; }
    yard::ParticleSystem* tubRing() const { return tubRing_; }
    yard::Sprite* sponge() const { return sponge_; }
    yard::Sprite* shower() const { return shower_; }  // tag: ticks; mark::kBusy while it runs
    yard::ParticleSystem* spray() const { return spray_; }
    yard::Sprite* bodyMask() const { return bodyMask_; }  // tag 1: the final tap is enabled
    yard::Sprite* bubbleMarker(int i) const { return markers_.probe(i); }
    bool isComplete(int flag) const { return flag >= 1 && flag <= 10 && isComplet[flag]; }
    int completedTasks() const;
    int soapCount() const { return soapCount_; }
    bool soaping() const { return soaping_; }
    unsigned loopSound() const { return loopSound_.id(); }  // the shower's water or the soap
    int waterColour() const { return waterColour_; }
    int flowerChoice() const { return flowerChoice_; }
    int heldToy() const { return heldToy_; }
    int heldBottle() const { return heldBottle_; }
    int heldBowl() const { return heldBowl_; }
    bool spongeHeld() const { return spongeHeld_ != 0; }

private:
    yard::Sprite* addBowl(yard::Vec2 at, const char* flowerFile, yard::Sprite** flowers);
    void bathTime();
    void pickUp(yard::Sprite* item);
    void pourBowl(int b);
    void pourBottle(int k);
    void rubSponge();
    void soapDone();
    void placeToy(int k);
    void playToy(int k);
    void startShower();
    void showWaterPair();
    void playHappy();
    void sparkle();

    yard::Sprite* bathroom_ = nullptr;
    yard::SkeletonNode* boy_ = nullptr;
    yard::Sprite* shelf_ = nullptr;
    int heldBowl_ = 0;
    yard::Sprite* bowls_[3] = {};  // 1, 2
    yard::ParticleSystem* tubRing_ = nullptr;
    yard::ParticleSystem* toyRings_[3] = {};  // 1, 2
    yard::Vec2 startPoint_;
    int heldToy_ = 0;
    int heldBottle_ = 0;
    yard::Sprite* shower_ = nullptr;
    yard::ParticleSystem* spray_ = nullptr;
    yard::Sprite* sponge_ = nullptr;
    int spongeHeld_ = 0;
    ProbeSet markers_;  // 1..6, each for its "Bubble_%d" slot
    int soapCount_ = 0;
    yard::Sprite* flowers1_[5] = {};
    yard::Sprite* flowers2_[5] = {};
    yard::Sprite* bodyMask_ = nullptr;
    yard::Sprite* toys_[3] = {};     // 1 duck, 2 ball
    yard::Sprite* bottles_[4] = {};  // 1..3
    bool soaping_ = false;
    int waterColour_ = 0;
    int flowerChoice_ = 0;
    yard::Sprite* carpet_ = nullptr;
    bool isComplet[11] = {};  // 1..9 the jobs, 10 all done
};
