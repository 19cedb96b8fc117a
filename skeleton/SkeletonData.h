// Skeleton data read from a skeleton JSON file: bones, slots, the default skin's
// attachments and the animations, in file order. Immutable once loaded, so one copy
// is shared by every node that shows the skeleton.
#pragma once
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "base/Math.h"
#include "skeleton/Atlas.h"

namespace yard {

// How a bone takes over its parent's transform.
enum class TransformMode : uint8_t { Normal, OnlyTranslation, NoRotationOrReflection, NoScale, NoScaleOrReflection };
enum class SlotBlend : uint8_t { Normal, Additive, Multiply, Screen };

struct BoneData {
    std::string name;
    int parent = -1;  // always an earlier bone
    float length = 0, x = 0, y = 0, rotation = 0, scaleX = 1, scaleY = 1, shearX = 0, shearY = 0;
    TransformMode transform = TransformMode::Normal;
};

struct AttachmentData {
    enum class Kind : uint8_t { Region, Mesh };
    std::string name;  // the key in the skin
    Kind kind = Kind::Region;
    const AtlasRegion* region = nullptr;  // owned by the skeleton's atlas
    Color4F color;
    // Region: the picture's centre, turn and scale in the bone's space, and its size.
    float x = 0, y = 0, rotation = 0, scaleX = 1, scaleY = 1, width = 0, height = 0;
    Affine local;  // centre-based placement in the bone's space
    // Mesh: uvs (0..1 of the upright region) per vertex and triangle indices. Plain
    // meshes carry x, y per vertex in the slot bone's space; weighted ones carry,
    // per vertex, a bone count then (bone, x, y, weight) for each bone.
    std::vector<float> uvs, vertices;
    std::vector<uint16_t> triangles;
    bool weighted = false;
    int vertexCount() const { return int(uvs.size() / 2); }
};

struct SlotData {
    std::string name;
    int bone = 0;
    Color4F color;        // setup colour
    int attachment = -1;  // setup attachment: index in the slot's skin list, -1 none
    SlotBlend blend = SlotBlend::Normal;
};

// Interpolation from a key to the next one.
struct Curve {
    enum Kind : uint8_t { Linear, Stepped, Bezier };
    Kind kind = Linear;
    float cx1 = 0, cy1 = 0, cx2 = 1, cy2 = 1;  // control points, 0..1 of the interval
    float apply(float fraction) const;         // eased fraction
};

struct BoneKey {
    float time = 0, x = 0, y = 0;  // rotate uses x only
    Curve curve;
};

struct BoneTimeline {
    enum Kind : uint8_t { Rotate, Translate, Scale, Shear };
    int bone = 0;
    Kind kind = Rotate;
    std::vector<BoneKey> keys;  // sorted by time
};

struct AttachmentTimeline {
    struct Key {
        float time;
        int attachment;
    };  // -1 = none
    int slot = 0;
    std::vector<Key> keys;
};

struct ColorTimeline {
    struct Key {
        float time;
        Color4F color;
        Curve curve;
    };
    int slot = 0;
    std::vector<Key> keys;
};

struct AnimationData {
    std::string name;
    float duration = 0;  // the largest key time of all its timelines
    std::vector<BoneTimeline> bones;
    std::vector<AttachmentTimeline> attachments;
    std::vector<ColorTimeline> colors;
};

class SkeletonData {
public:
    // Reads a skeleton file and its atlas through the search path, sizes multiplied by
    // `scale`. nullptr and one warning naming the file when either is missing or bad.
    static std::shared_ptr<const SkeletonData> load(const std::string& jsonFile, const std::string& atlasFile,
                                                    float scale = 1);
    // The same with an atlas already loaded (null gives null: the atlas has warned).
    static std::shared_ptr<const SkeletonData> load(const std::string& jsonFile, std::shared_ptr<const Atlas> atlas,
                                                    float scale = 1);
    // The same from text already read; `atlas` may be null (nothing is drawn then).
    // `fileName` names the file in warnings.
    static std::shared_ptr<const SkeletonData> parse(std::string_view json, std::shared_ptr<const Atlas> atlas,
                                                     float scale, const std::string& fileName);

    const std::string& fileName() const { return fileName_; }
    const std::vector<BoneData>& bones() const { return bones_; }
    const std::vector<SlotData>& slots() const { return slots_; }
    const std::vector<AnimationData>& animations() const { return animations_; }  // file order
    // The default skin: for every slot, its attachments by index.
    const std::vector<AttachmentData>& attachments(int slot) const { return skin_[size_t(slot)]; }
    const AttachmentData* attachment(int slot, int index) const;
    const Atlas* atlas() const { return atlas_.get(); }

    int findBone(std::string_view name) const;
    int findSlot(std::string_view name) const;
    int findAnimation(std::string_view name) const;  // the first of that name, or -1
    int findAttachment(int slot, std::string_view name) const;
    // The named animation's duration; 0 when there is none of that name.
    float duration(std::string_view animation) const;

private:
    std::string fileName_;
    std::shared_ptr<const Atlas> atlas_;
    std::vector<BoneData> bones_;
    std::vector<SlotData> slots_;
    std::vector<std::vector<AttachmentData>> skin_;
    std::vector<AnimationData> animations_;
    std::unordered_map<std::string, int> boneIndex_, slotIndex_, animationIndex_;
    friend class SkeletonReader;
};

}  // namespace yard
