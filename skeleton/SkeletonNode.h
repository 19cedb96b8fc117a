// The skeletal-animation node: plays a skeleton's animations on numbered tracks,
// advancing every frame (not while paused), and draws the pose with slot colours and
// blend modes. A missing or bad file gives an empty node (and one warning).
#pragma once
#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "render/Renderer.h"
#include "scene/Node.h"
#include "skeleton/AnimationState.h"
#include "skeleton/Skeleton.h"
#include "skeleton/SkeletonData.h"

namespace yard {

class SkeletonNode : public Node {
public:
    // Loads through the shared skeleton cache (see SkeletonCache.h).
    static SkeletonNode* create(const std::string& jsonFile, const std::string& atlasFile, float scale = 1) {
        return makeObject<SkeletonNode>(jsonFile, atlasFile, scale);
    }
    // Shows data loaded elsewhere; null gives an empty node. `fileName` (by default
    // the data's own) is what fileName() reports, also for an empty node.
    static SkeletonNode* createWithData(std::shared_ptr<const SkeletonData> data, const std::string& fileName = {}) {
        return makeObject<SkeletonNode>(std::move(data), fileName);
    }
    bool init() override;
    bool init(const std::string& jsonFile, const std::string& atlasFile, float scale);
    bool init(const std::shared_ptr<const SkeletonData>& data, const std::string& fileName);

    // ---- tracks (false for an unknown animation name)
    bool setAnimation(int track, const std::string& name, bool loop);
    bool addAnimation(int track, const std::string& name, bool loop, float delay = 0);
    void clearTrack(int track) { state_->clearTrack(track); }
    void clearTracks() { state_->clearTracks(); }
    void setTimeScale(float s) { state_->setTimeScale(s); }
    float getTimeScale() const { return state_->timeScale(); }

    // ---- slots: the live colour, by slot name (false / nullptr when there is none)
    int findSlot(const std::string& name) const { return data_->findSlot(name); }
    const Color4F* getSlotColor(const std::string& slot) const;
    bool setSlotColor(const std::string& slot, Color4F color);
    float getSlotAlpha(const std::string& slot) const;  // 0 when there is no such slot
    bool setSlotAlpha(const std::string& slot, float alpha);

    // The named animation's duration, walking the animations in file order; 0 when
    // the skeleton has none of that name.
    float getAnimationDuration(const std::string& name) const { return data_->duration(name); }

    // ---- state, for tools and the state dump
    const SkeletonData& data() const { return *data_; }
    const std::shared_ptr<const SkeletonData>& dataPtr() const { return data_; }
    bool isEmpty() const { return data_->bones().empty(); }
    const AnimationState& state() const { return *state_; }
    const Skeleton& skeleton() const { return *skeleton_; }
    // (track, animation name now playing) for every track that plays something.
    std::vector<std::pair<int, std::string>> playingTracks() const;
    size_t queuedEntries(int track) const { return state_->queued(track); }
    // (slot name, live alpha) for every slot, in setup order.
    std::vector<std::pair<std::string, float>> slotAlphas() const;

    // ---- node
    void onEnter() override;
    void update(float dt) override;
    void draw(Renderer& r, const Affine& toTarget, uint8_t opacity) override;
    // Every region attachment in the current pose, whatever its slot's alpha, in the
    // parent's space; empty at the position when there is none.
    Rect getBoundingBox() const override;
    const char* kind() const override { return "Skeleton"; }
    std::string fileName() const override { return file_; }

private:
    void setData(std::shared_ptr<const SkeletonData> data);
    std::vector<std::shared_ptr<Texture>> pages_;  // the atlas's pictures, held while this node lives
    void pose();
    SlotPose* slotPose(const std::string& name);

    std::string file_;
    std::shared_ptr<const SkeletonData> data_;
    std::unique_ptr<Skeleton> skeleton_;
    std::unique_ptr<AnimationState> state_;
    std::vector<Vec2> scratch_;  // mesh vertices, reused between draws
    std::vector<Vertex> vertices_;
};

}  // namespace yard
