// Two sheep walk into the pen one after the other; the child shears each with an
// electric trimmer (the wool is a picture in an off-screen target that every stroke
// of the trimmer erases; 50 hidden markers over it decide when the sheep is shorn),
// then puts the fallen tufts into three sacks. The next button leads to the wool
// truck.
#pragma once
#include "kit/ActivityFrame.h"

namespace yard {
class ParticleSystem;
class RenderTexture;
}  // namespace yard

class Sheep : public ActivityScene<Sheep> {
public:
    bool init() override;

    bool onTouchBegan(yard::Touch* touch) override;
    void onTouchMoved(yard::Touch* touch) override;
    void onTouchEnded(yard::Touch* touch) override;

    // The sheep standing in the pen idles.
    void Idel();
    // Readies the sheep in the pen for shearing: its wool into the wool layer, the
    // trimmer back to hand, every marker uncut.
    void Take_Photo();
    // On to the wool truck.
    void GoNext();

    // ---- state, for tools and tests (markers 1..50, sacks 1..3)
    yard::Sprite* background() const { return background_; }  // tag 1: second sheep in; mark::kUsed: shorn, collecting
    yard::SkeletonNode* sheep(int n) const { return n == 1 ? sheep1_ : n == 2 ? sheep2_ : nullptr; }
    yard::Sprite* woolPicture() const { return woolPicture_; }
    yard::RenderTexture* woolLayer() const { return woolLayer_; }
    yard::Sprite* trimmer() const { return trimmer_; }
    yard::Sprite* brush() const { return brush_; }
    yard::Sprite* marker(int i) const { return i >= 1 && i <= 50 ? markers_[i] : nullptr; }
    yard::Sprite* sack(int k) const { return k >= 1 && k <= 3 ? sacks_[k] : nullptr; }
    yard::Sprite* sackFront(int k) const { return k >= 1 && k <= 3 ? fronts_[k] : nullptr; }
    yard::ParticleSystem* ringHint(int k) const { return k >= 1 && k <= 3 ? rings_[k] : nullptr; }
    yard::Sprite* tuft(int tag) const;              // tags 101 .. partCount()
    int shornCount() const { return shornCount_; }  // markers cut in this sheep, plus one
    int partCount() const { return PartCount; }     // tag of the last tuft made (100: none yet)
    int tuftsPut() const { return Hair_put; }
    int sheepDone() const { return sheepDone_; }
    int heldTuft() const { return heldTuft_; }
    bool trimmerHeld() const { return trimmerHeld_ == 9; }
    unsigned trimmerSound() const { return loopSound_.id(); }

private:
    yard::SkeletonNode* addSheep();
    void moveTuft();
    void dropTuft(int k);
    void moveTrimmer(yard::Touch* touch);
    void cutMarkers();
    void sheepFinished();
    float meanWindowScale() const;

    yard::Sprite* sky_ = nullptr;
    yard::Sprite* background_ = nullptr;
    int Hair_put = 0;
    yard::Sprite* woolPicture_ = nullptr;  // hidden: drawn into the wool layer; its box is the shearing area
    yard::Sprite* trimmer_ = nullptr;
    yard::Sprite* brush_ = nullptr;  // behind the background: the trimmer's cutting area
    yard::RenderTexture* woolLayer_ = nullptr;
    yard::Sprite* markers_[51] = {};  // Hair_Dumy 1..50, behind the background
    int shornCount_ = 0;
    int PartCount = 0;
    int sheepDone_ = 0;
    int heldTuft_ = 0;
    yard::ParticleSystem* rings_[4] = {};  // 1..3
    float dropX_[4] = {};                  // 1..3
    yard::Sprite* sacks_[4] = {};          // 1..3; tag counts the tufts in it, 501 = full
    yard::Sprite* fronts_[4] = {};         // 1..3
    yard::Vec2 tuftStart_;
    int trimmerHeld_ = 0;  // 9 while dragged
    yard::SkeletonNode* sheep1_ = nullptr;
    yard::SkeletonNode* sheep2_ = nullptr;
};
