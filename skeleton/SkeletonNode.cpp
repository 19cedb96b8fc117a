/*
 * Turns shared skeleton data into one node's live pose and draw calls. Each non-trivial init ends
 * in setData, which gets an empty skeleton in place of null, so the other methods use data_,
 * skeleton_ and state_ without checks. An update advances the tracks and then rebuilds the pose;
 * draw and getBoundingBox just read what the last pose left. Slots in the data and in the live
 * skeleton share one index, which ties names, blend modes, colours and attachments together.
 */
#include "skeleton/SkeletonNode.h"

#include <algorithm>

#include "render/Texture.h"
#include "skeleton/SkeletonCache.h"

namespace yard {
namespace {

// Built on first use and shared by the nodes that have no data. It has no atlas and no bones, so
// draw returns at once and isEmpty() is true.
const std::shared_ptr<const SkeletonData>& emptyData() {
    static const std::shared_ptr<const SkeletonData> empty = std::make_shared<SkeletonData>();
    return empty;
}

BlendFunc blendFor(SlotBlend b) {
    // Pictures are premultiplied.
    switch (b) {
    case SlotBlend::Additive: return {kOne, kOne};
    // Gives src × dst + dst × (1 - alpha): opaque mid-grey halves what is below, and a fully
    // transparent pixel (0, 0, 0, 0) leaves it unchanged.
    case SlotBlend::Multiply: return {kDstColor, kOneMinusSrcAlpha};
    // Gives src + dst × (1 - src), so 0.5 over 0.5 becomes 0.75 and the sum cannot pass 1.
    case SlotBlend::Screen: return {kOne, kOneMinusSrcColor};
    case SlotBlend::Normal: break;
    }
    return BlendFunc::normal();
}

// The clamp comes first because slot colours can be set to any float, and converting one outside
// the byte's range is undefined. Adding 0.5 rounds to nearest: 0.5 becomes 128.
uint8_t toByte(float v) { return uint8_t(std::clamp(v, 0.0f, 1.0f) * 255.0f + 0.5f); }

// Upright picture coordinates (0..1, rows down) to texture pixels of the region.
Vec2 regionPixel(const AtlasRegion& r, float u, float v) {
    // Both are the upright size. With one or three quarter turns the texture holds the picture h
    // wide and w high, so v runs along the texture's x there.
    float w = float(r.width), h = float(r.height);
    switch (r.quarterTurns) {
    // The upright top left (0, 0) maps to (r.x + h, r.y), the top right of the stored picture.
    case 1: return {r.x + (1 - v) * h, r.y + u * w};
    case 2: return {r.x + (1 - u) * w, r.y + (1 - v) * h};
    case 3: return {r.x + v * h, r.y + (1 - u) * w};
    default: return {r.x + u * w, r.y + v * h};
    }
}

}  // namespace

bool SkeletonNode::init() { return init(nullptr, {}); }

// Passing jsonFile on keeps fileName() reporting the requested file even if the cache hands back
// null.
bool SkeletonNode::init(const std::string& jsonFile, const std::string& atlasFile, float scale) {
    return init(SkeletonCache::shared().get(jsonFile, atlasFile, scale), jsonFile);
}

// Null data still counts as success and leaves an empty node. setData must run first, because the
// fallback name is read from data_.
bool SkeletonNode::init(const std::shared_ptr<const SkeletonData>& data, const std::string& fileName) {
    setData(data ? data : emptyData());
    file_ = fileName.empty() ? data_->fileName() : fileName;
    return true;
}

// data_ is replaced before the rest, which is built from it. The old pose and tracks go too, as
// their indices belong to the old data. pages_ keeps the atlas's page order, since draw looks
// textures up by region.page.
void SkeletonNode::setData(std::shared_ptr<const SkeletonData> data) {
    data_ = std::move(data);
    pages_.clear();
    if (const Atlas* atlas = data_->atlas())
        for (size_t i = 0; i < atlas->pages().size(); ++i) pages_.push_back(atlas->pageTexture(i));
    skeleton_ = std::make_unique<Skeleton>(data_);
    state_ = std::make_unique<AnimationState>(data_);
}

bool SkeletonNode::setAnimation(int track, const std::string& name, bool loop) {
    return state_->setAnimation(track, name, loop);
}

bool SkeletonNode::addAnimation(int track, const std::string& name, bool loop, float delay) {
    return state_->addAnimation(track, name, loop, delay);
}

// The pointer reaches into the live skeleton and is good until setData builds a new one.
SlotPose* SkeletonNode::slotPose(const std::string& name) {
    int i = data_->findSlot(name);
    return i < 0 ? nullptr : &skeleton_->slots()[size_t(i)];
}

const Color4F* SkeletonNode::getSlotColor(const std::string& slot) const {
    int i = data_->findSlot(slot);
    return i < 0 ? nullptr : &skeleton_->slots()[size_t(i)].color;
}

bool SkeletonNode::setSlotColor(const std::string& slot, Color4F color) {
    SlotPose* s = slotPose(slot);
    if (s) s->color = color;
    return s != nullptr;
}

// A fully transparent slot gives 0 as well; getSlotColor tells the two apart.
float SkeletonNode::getSlotAlpha(const std::string& slot) const {
    const Color4F* c = getSlotColor(slot);
    return c ? c->a : 0.0f;
}

bool SkeletonNode::setSlotAlpha(const std::string& slot, float alpha) {
    SlotPose* s = slotPose(slot);
    if (s) s->color.a = alpha;
    return s != nullptr;
}

// Idle tracks are left out, so track numbers may have gaps, such as 0 and 2.
std::vector<std::pair<int, std::string>> SkeletonNode::playingTracks() const {
    std::vector<std::pair<int, std::string>> out;
    for (int t = 0; t < state_->trackCount(); ++t)
        if (const AnimationData* a = state_->current(t)) out.emplace_back(t, a->name);
    return out;
}

std::vector<std::pair<std::string, float>> SkeletonNode::slotAlphas() const {
    std::vector<std::pair<std::string, float>> out;
    const auto& slots = data_->slots();
    out.reserve(slots.size());
    for (size_t i = 0; i < slots.size(); ++i) out.emplace_back(slots[i].name, skeleton_->slots()[i].color.a);
    return out;
}

void SkeletonNode::onEnter() {
    Node::onEnter();
    scheduleUpdate();
    // Poses without advancing time, so a draw that comes before the first update already has a
    // pose.
    pose();
}

void SkeletonNode::update(float dt) {
    state_->update(dt);
    pose();
}

// Starts again from setup so that a bone or attachment without a key does not keep an earlier
// frame's value. World transforms come last because they derive from what apply has just written.
void SkeletonNode::pose() {
    skeleton_->setBonesToSetupPose();
    skeleton_->setAttachmentsToSetup();
    state_->apply(*skeleton_);
    skeleton_->updateWorldTransform();
}

void SkeletonNode::draw(Renderer& r, const Affine& toTarget, uint8_t opacity) {
    const Atlas* atlas = data_->atlas();
    if (!atlas || opacity == 0) return;
    const Color3B tint = getColor();
    const float nodeAlpha = float(opacity) / 255.0f;
    const auto& slots = data_->slots();
    for (size_t i = 0; i < slots.size(); ++i) {
        const AttachmentData* att = skeleton_->currentAttachment(int(i));
        if (!att || !att->region) continue;
        const AtlasRegion& region = *att->region;
        const Texture* tex = size_t(region.page) < pages_.size() ? pages_[size_t(region.page)].get() : nullptr;
        if (!tex) continue;
        const Color4F& sc = skeleton_->slots()[i].color;
        const Color4F& ac = att->color;
        // Slot and attachment colours are 0..1 while the tint is 0..255, hence the division. Node
        // opacity enters through alpha alone: slot alpha 0.5 at opacity 128 gives 64.
        Color4B color(toByte(sc.r * ac.r * float(tint.r) / 255.0f), toByte(sc.g * ac.g * float(tint.g) / 255.0f),
                      toByte(sc.b * ac.b * float(tint.b) / 255.0f), toByte(sc.a * ac.a * nodeAlpha));
        if (color.a == 0) continue;
        const BlendFunc blend = blendFor(slots[i].blend);

        if (att->kind == AttachmentData::Kind::Region) {
            // The packed part of the picture inside the attachment's rectangle.
            float ow = float(region.origWidth > 0 ? region.origWidth : region.width);
            float oh = float(region.origHeight > 0 ? region.origHeight : region.height);
            if (ow <= 0 || oh <= 0) continue;
            // Attachment units per original pixel. With an original width of 100 shown 50 wide, sx
            // is 0.5; a packed part 80 wide at offset 10 then covers -20 to 20.
            float sx = att->width / ow, sy = att->height / oh;
            Rect upright(-att->width / 2 + float(region.offsetX) * sx, -att->height / 2 + float(region.offsetY) * sy,
                         float(region.width) * sx, float(region.height) * sy);
            Affine m = toTarget * skeleton_->regionToSkeleton(int(i), *att);
            float rx = upright.minX(), ry = upright.minY(), rw = upright.size.width, rh = upright.size.height;
            if (region.rotated()) {
                Rect srcPx(float(region.x), float(region.y), float(region.height), float(region.width));
                // Stored turned a quarter clockwise (or anticlockwise for three quarters).
                Affine unrotate = region.quarterTurns == 1 ? Affine{0, 1, -1, 0, rx + rw, ry}
                                                           : Affine{0, -1, 1, 0, rx, ry + rh};
                // The destination has the stored, swapped size and sits at the origin; unrotate
                // turns it onto the upright rectangle before m places it.
                r.drawTexture(*tex, srcPx, Rect(0, 0, rh, rw), m * unrotate, color, blend);
            } else {
                Rect srcPx(float(region.x), float(region.y), float(region.width), float(region.height));
                // A half turn keeps width and height, so flipping both axes does the job without
                // another matrix.
                bool half = region.quarterTurns == 2;
                r.drawTexture(*tex, srcPx, upright, m, color, blend, half, half);
            }
            continue;
        }

        // Mesh: one triangle list in target units.
        skeleton_->meshVertices(int(i), *att, scratch_);
        vertices_.clear();
        for (uint16_t index : att->triangles) {
            if (index >= scratch_.size()) break;
            Vec2 uv = regionPixel(region, att->uvs[2 * size_t(index)], att->uvs[2 * size_t(index) + 1]);
            vertices_.push_back(Vertex{toTarget.apply(scratch_[index]), uv, color});
        }
        // Rounds down to whole triangles, since the loop may have stopped inside one: 8 vertices
        // draw 6.
        if (vertices_.size() >= 3) r.drawTriangles(tex, vertices_.data(), vertices_.size() / 3 * 3, blend);
    }
}

Rect SkeletonNode::getBoundingBox() const {
    const Affine toParent = nodeToParentTransform();
    Rect box;
    bool any = false;
    const size_t n = data_->slots().size();
    for (size_t i = 0; i < n; ++i) {
        const AttachmentData* att = skeleton_->currentAttachment(int(i));
        if (!att || att->kind != AttachmentData::Kind::Region) continue;
        // The attachment's full rectangle, including margins that draw leaves out for a trimmed
        // picture.
        Rect local(-att->width / 2, -att->height / 2, att->width, att->height);
        Rect r = (toParent * skeleton_->regionToSkeleton(int(i), *att)).applyToRect(local);
        // The first rectangle replaces the default box, which is not a real part of the pose and
        // must not enter the union.
        box = any ? box.unionWith(r) : r;
        any = true;
    }
    if (!any) return Rect(getPositionX(), getPositionY(), 0, 0);
    return box;
}

}  // namespace yard
