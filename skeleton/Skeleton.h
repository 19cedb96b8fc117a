// One posed copy of a skeleton: the bones' current transforms and the slots' live
// colours and attachments, over shared, read-only skeleton data.
#pragma once
#include <memory>
#include <vector>

#include "base/Math.h"
#include "skeleton/SkeletonData.h"

namespace yard {

struct BonePose {
    float x = 0, y = 0, rotation = 0, scaleX = 1, scaleY = 1, shearX = 0, shearY = 0;
    Affine world;  // bone space to skeleton space
};

struct SlotPose {
    Color4F color;        // live colour: kept from frame to frame
    int attachment = -1;  // index in the slot's skin list, -1 none
};

class Skeleton {
public:
    explicit Skeleton(std::shared_ptr<const SkeletonData> data);

    const SkeletonData& data() const { return *data_; }
    const std::shared_ptr<const SkeletonData>& dataPtr() const { return data_; }
    std::vector<BonePose>& bones() { return bones_; }
    const std::vector<BonePose>& bones() const { return bones_; }
    std::vector<SlotPose>& slots() { return slots_; }
    const std::vector<SlotPose>& slots() const { return slots_; }

    // Start of every frame: bones and attachments go back to the setup pose; slot
    // colours do not (a colour set from code stays until a colour key changes it).
    void setBonesToSetupPose();
    void setAttachmentsToSetup();
    void setColorsToSetup();
    // Applies what the animation keys at `time` seconds (0..duration), over what is
    // there: bones relative to their setup values.
    void apply(const AnimationData& animation, float time);
    // Recomputes every bone's world transform, parents first.
    void updateWorldTransform();

    // The attachment a slot shows now, or nullptr.
    const AttachmentData* currentAttachment(int slot) const;
    // A region attachment's placement in skeleton space: maps its own rectangle
    // (centred at 0, 0, width × height) to the skeleton.
    Affine regionToSkeleton(int slot, const AttachmentData& region) const;
    // A mesh's vertices in skeleton space (x, y per vertex) into `out`.
    void meshVertices(int slot, const AttachmentData& mesh, std::vector<Vec2>& out) const;

private:
    std::shared_ptr<const SkeletonData> data_;
    std::vector<BonePose> bones_;
    std::vector<SlotPose> slots_;
};

}  // namespace yard
