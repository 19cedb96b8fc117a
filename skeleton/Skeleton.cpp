/*
 * Turns shared skeleton data into a pose for one moment, in two stages. Setup values and keyed
 * values first fill each bone's local fields; updateWorldTransform then combines these down the
 * bone tree into world matrices. Placing regions and meshes reads just those matrices, so it must
 * come after updateWorldTransform or it sees the previous pose. A frame therefore runs as reset,
 * apply, updateWorldTransform, then the queries.
 */
#include "skeleton/Skeleton.h"

#include <algorithm>
#include <cassert>
#include <cmath>

namespace yard {
namespace {

// Index of the last key at or before `time`, or -1 when time is before the first.
template <class K>
int keyAt(const std::vector<K>& keys, float time) {
    // The binary search needs keys sorted by time, which the reader ensures. Among equal times the
    // last wins: with keys at 0, 1, 1, 2 and time 1 the result is 2.
    auto it = std::upper_bound(keys.begin(), keys.end(), time, [](float t, const K& k) { return t < k.time; });
    return int(it - keys.begin()) - 1;
}

// Eased fraction of the way from key i to key i + 1 at `time`.
template <class K>
float fractionAt(const std::vector<K>& keys, int i, float time) {
    const K& a = keys[size_t(i)];
    // Key i + 1 must exist, so callers check that first. A zero span counts as already arrived,
    // which avoids a division by zero.
    float span = keys[size_t(i) + 1].time - a.time;
    float f = span > 0 ? std::clamp((time - a.time) / span, 0.0f, 1.0f) : 1.0f;
    return a.curve.apply(f);
}

// The difference of two angles, wrapped into -180..180 (the shorter way round).
float wrapDegrees(float d) { return d - 360.0f * std::floor((d + 180.0f) / 360.0f); }

float lerp(float a, float b, float t) { return a + (b - a) * t; }

Affine localTransform(const BonePose& b) {
    // The two angles are the directions of the bone's x and y axes, a quarter turn apart unless
    // sheared. Rotation 90 with unit scale gives the axes (0, 1) and (-1, 0).
    float rx = degToRad(b.rotation + b.shearX), ry = degToRad(b.rotation + 90.0f + b.shearY);
    return Affine{
        std::cos(rx) * b.scaleX, std::sin(rx) * b.scaleX, std::cos(ry) * b.scaleY, std::sin(ry) * b.scaleY, b.x, b.y};
}

}  // namespace

// The data must not be null. Bones and slots are sized once to match it, so an index in the data
// is also an index in the pose.
Skeleton::Skeleton(std::shared_ptr<const SkeletonData> data) : data_(std::move(data)) {
    assert(data_);
    bones_.resize(data_->bones().size());
    slots_.resize(data_->slots().size());
    setBonesToSetupPose();
    setAttachmentsToSetup();
    setColorsToSetup();
    updateWorldTransform();
}

void Skeleton::setBonesToSetupPose() {
    const auto& setup = data_->bones();
    for (size_t i = 0; i < bones_.size(); ++i) {
        const BoneData& s = setup[i];
        BonePose& b = bones_[i];
        b.x = s.x;
        b.y = s.y;
        b.rotation = s.rotation;
        b.scaleX = s.scaleX;
        b.scaleY = s.scaleY;
        b.shearX = s.shearX;
        b.shearY = s.shearY;
    }
}

void Skeleton::setAttachmentsToSetup() {
    const auto& setup = data_->slots();
    for (size_t i = 0; i < slots_.size(); ++i) slots_[i].attachment = setup[i].attachment;
}

void Skeleton::setColorsToSetup() {
    const auto& setup = data_->slots();
    for (size_t i = 0; i < slots_.size(); ++i) slots_[i].color = setup[i].color;
}

// Values are written, not accumulated: applying a second animation replaces the fields both of
// them key. World matrices stay stale until updateWorldTransform runs.
void Skeleton::apply(const AnimationData& anim, float time) {
    const auto& setup = data_->bones();
    for (const BoneTimeline& tl : anim.bones) {
        int i = keyAt(tl.keys, time);
        if (i < 0) continue;  // before its first key a timeline leaves the bone alone
        const BoneKey& k = tl.keys[size_t(i)];
        float x = k.x, y = k.y;
        // After the last key there is nothing to blend towards, so its value is held.
        if (size_t(i) + 1 < tl.keys.size()) {
            const BoneKey& n = tl.keys[size_t(i) + 1];
            float p = fractionAt(tl.keys, i, time);
            if (tl.kind == BoneTimeline::Rotate) {
                // Going from 350 to 10 degrees the raw difference is -340, wrapped to 20, so
                // halfway gives 360 rather than 180.
                x = k.x + wrapDegrees(n.x - k.x) * p;
            } else {
                x = lerp(k.x, n.x, p);
                y = lerp(k.y, n.y, p);
            }
        }
        const BoneData& s = setup[size_t(tl.bone)];
        BonePose& b = bones_[size_t(tl.bone)];
        switch (tl.kind) {
        case BoneTimeline::Rotate: b.rotation = s.rotation + x; break;
        case BoneTimeline::Translate:
            b.x = s.x + x;
            b.y = s.y + y;
            break;
        case BoneTimeline::Scale:
            // Scale keys are factors on the setup scale: setup 2 with key 1.5 gives 3. The other
            // kinds are offsets added to it.
            b.scaleX = s.scaleX * x;
            b.scaleY = s.scaleY * y;
            break;
        case BoneTimeline::Shear:
            b.shearX = s.shearX + x;
            b.shearY = s.shearY + y;
            break;
        }
    }
    for (const AttachmentTimeline& tl : anim.attachments) {
        int i = keyAt(tl.keys, time);
        // Attachments switch at the key without blending; an index of -1 empties the slot.
        if (i >= 0) slots_[size_t(tl.slot)].attachment = tl.keys[size_t(i)].attachment;
    }
    for (const ColorTimeline& tl : anim.colors) {
        int i = keyAt(tl.keys, time);
        if (i < 0) continue;
        Color4F c = tl.keys[size_t(i)].color;
        if (size_t(i) + 1 < tl.keys.size()) {
            const Color4F& n = tl.keys[size_t(i) + 1].color;
            float p = fractionAt(tl.keys, i, time);
            c = {lerp(c.r, n.r, p), lerp(c.g, n.g, p), lerp(c.b, n.b, p), lerp(c.a, n.a, p)};
        }
        slots_[size_t(tl.slot)].color = c;
    }
}

void Skeleton::updateWorldTransform() {
    const auto& setup = data_->bones();
    // One forward pass is enough because the reader accepts a parent only if it stands earlier in
    // the list, so its world matrix is already final.
    for (size_t i = 0; i < bones_.size(); ++i) {
        BonePose& b = bones_[i];
        Affine local = localTransform(b);
        int parent = setup[i].parent;
        if (parent < 0) {
            b.world = local;
            continue;
        }
        const Affine& p = bones_[size_t(parent)].world;
        // The bone's origin goes through the parent's full matrix in all modes; the mode changes
        // just what the bone's own axes inherit.
        Vec2 at = p.apply({b.x, b.y});
        Affine linear{p.a, p.b, p.c, p.d, 0, 0};  // what the bone takes over from its parent
        switch (setup[i].transform) {
        case TransformMode::Normal: break;
        case TransformMode::OnlyTranslation: linear = Affine{}; break;
        case TransformMode::NoRotationOrReflection: {
            // Keeps the parent's scale along the skeleton's axes, drops its turn and mirror.
            float sx = std::hypot(p.a, p.b);
            // Dividing the area by the x length gives the height across the x axis, so shear adds
            // nothing: axes (2, 0) and (1, 3) give 6 / 2 = 3.
            float sy = sx > 0 ? std::fabs(p.a * p.d - p.b * p.c) / sx : std::hypot(p.c, p.d);
            linear = Affine{sx, 0, 0, sy, 0, 0};
            break;
        }
        case TransformMode::NoScale:
        case TransformMode::NoScaleOrReflection: {
            // Keeps the parent's turn only; plain noScale keeps a mirror too.
            float len = std::hypot(p.a, p.b);
            // This is the unit direction of the parent's x axis; an axis of zero length counts as
            // unturned.
            float ca = len > 0 ? p.a / len : 1, sa = len > 0 ? p.b / len : 0;
            // A negative determinant means the parent is mirrored.
            float mirror = (setup[i].transform == TransformMode::NoScale && p.a * p.d - p.b * p.c < 0) ? -1.0f : 1.0f;
            linear = Affine{ca, sa, -sa * mirror, ca * mirror, 0, 0};
            break;
        }
        }
        b.world = linear * local;
        // The product placed the origin with the reduced matrix, so it is overwritten with the
        // position found above.
        b.world.tx = at.x;
        b.world.ty = at.y;
    }
}

const AttachmentData* Skeleton::currentAttachment(int slot) const {
    if (slot < 0 || size_t(slot) >= slots_.size()) return nullptr;
    // The index -1 of an empty slot ends as nullptr here too.
    return data_->attachment(slot, slots_[size_t(slot)].attachment);
}

Affine Skeleton::regionToSkeleton(int slot, const AttachmentData& region) const {
    // The slot index is not checked here, so it must be valid.
    const BonePose& bone = bones_[size_t(data_->slots()[size_t(slot)].bone)];
    return bone.world * region.local;
}

void Skeleton::meshVertices(int slot, const AttachmentData& mesh, std::vector<Vec2>& out) const {
    out.clear();
    const std::vector<float>& v = mesh.vertices;
    if (!mesh.weighted) {
        const Affine& w = bones_[size_t(data_->slots()[size_t(slot)].bone)].world;
        for (size_t i = 0; i + 1 < v.size(); i += 2) out.push_back(w.apply({v[i], v[i + 1]}));
        return;
    }
    // Weighted data is a run per vertex: a bone count, then bone, x, y and weight for each. Two
    // bones putting the vertex at (10, 0) and (20, 0) with weights 0.5 give (15, 0). The reader
    // has checked counts and bone indices, so they are used directly.
    size_t p = 0;
    for (int i = 0; i < mesh.vertexCount() && p < v.size(); ++i) {
        int count = int(v[p++]);
        Vec2 sum;
        for (int b = 0; b < count; ++b, p += 4) {
            Vec2 q = bones_[size_t(v[p])].world.apply({v[p + 1], v[p + 2]});
            sum += q * v[p + 3];
        }
        out.push_back(sum);
    }
}

}  // namespace yard
