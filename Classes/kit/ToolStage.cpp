/*
 * Keeps a tool's work in the sprites themselves: a tool's opacity tells whether it is finished,
 * and a probe's opacity how far its slot has come. A scene finds a tool by touch, takes it, and
 * passes its box to rub on each move; rub changes probe and slot together and reports those that
 * reach the target. Probe positions come from a setup pose computed apart from the character on
 * screen.
 */
#include "kit/ToolStage.h"

#include <algorithm>
#include <cstdlib>

#include "action/Action.h"
#include "base/Log.h"
#include "kit/ActivityFrame.h"
#include "kit/HitDetectHelper.h"
#include "kit/Marks.h"
#include "kit/mHelper.h"
#include "scene/Sprite.h"
#include "skeleton/SkeletonNode.h"

using namespace yard;

namespace {
// The pose is built on a second Skeleton over the same data, so the character keeps its current
// animation pose. World transforms come last because they are computed from the bones just reset.
Skeleton setupPose(SkeletonNode* character) {
    Skeleton setup(character->dataPtr());
    setup.setBonesToSetupPose();
    setup.setAttachmentsToSetup();
    setup.updateWorldTransform();
    return setup;
}

// The slot index is looked up on the character but used on the setup skeleton, so both must come
// from the same data.
Vec2 centreIn(const Skeleton& setup, SkeletonNode* character, const std::string& slot) {
    const int index = character->findSlot(slot);
    const AttachmentData* att = index < 0 ? nullptr : setup.currentAttachment(index);
    if (!att) return character->getPosition();
    // Read from right to left: the region's origin goes into skeleton space, then through the
    // node's transform into its parent's space.
    return (character->nodeToParentTransform() * setup.regionToSkeleton(index, *att)).apply({0, 0});
}
}  // namespace

// ---- the rack

int ToolRack::add(Sprite* tool) {
    tools_.push_back(tool);
    return count();
}

// With three tools, 1 gives tools_[0] and 3 gives tools_[2]; 0 and 4 give null.
Sprite* ToolRack::tool(int n) const { return n >= 1 && n <= count() ? tools_[size_t(n - 1)] : nullptr; }

int ToolRack::toolAt(Vec2 point, bool onlyReady) const {
    for (int n = 1; n <= count(); ++n) {
        Sprite* t = tool(n);
        if (!t || (onlyReady && t->getOpacity() != 255)) continue;
        // Where boxes overlap, the lower number wins, whatever is drawn on top.
        if (t->getBoundingBox().containsPoint(point)) return n;
    }
    return 0;
}

void ToolRack::pulse(int n) const {
    Sprite* t = tool(n);
    if (!t) return;
    const Vec2 ws = ActivityFrame::windowScale();
    t->runAction(RepeatForever::create(
        Sequence::create(ScaleTo::create(0.2f, ws.x * 0.85f, ws.y * 0.85f), ScaleTo::create(0.2f, ws.x, ws.y))));
}

bool ToolRack::isFinished(const Sprite* tool) { return mark::is(tool, mark::kUsed); }

void ToolRack::markFinished(Sprite* tool) {
    if (tool) tool->setOpacity(mark::kUsed);
}

void ToolRack::take(Sprite* tool) {
    if (!tool) return;
    tool->stopAllActions();
    // A pulse can be cut off anywhere between 0.85 and 1 times the window scale, so the scale is
    // set afresh.
    ActivityFrame::setWindowScaled(tool);
}

float ToolRack::sendHome(Node* tool, Vec2 home) {
    if (!tool) return 0;
    const float t = ActivityFrame::toolReturnTime(tool->getPosition(), home);
    tool->runAction(MoveTo::create(t, home));
    return t;
}

void ToolRack::slideTo(Node* tool, float x, float wait, float seconds, std::function<void()> then) {
    if (!tool) return;
    // The move is made when the wait is over, from wherever the tool is then (a
    // released tool first goes home, then slides on at its home's height).
    auto slide = [tool, x, seconds, then = std::move(then)] {
        std::vector<Action*> steps{MoveTo::create(seconds, {x, tool->getPositionY()})};
        if (then) steps.push_back(CallFunc::create(then));
        tool->runAction(Sequence::create(std::move(steps)));
    };
    if (wait > 0) tool->runAction(Sequence::create(DelayTime::create(wait), CallFunc::create(std::move(slide))));
    else slide();
}

// ---- on the character

bool isOn(Sprite* silhouette, Vec2 pointInParent) {
    if (!silhouette) return false;
    // The inverse transform takes the point from the parent's space into the silhouette's own,
    // which undoes its position, scale and rotation.
    const Vec2 local = silhouette->nodeToParentTransform().inverse().apply(pointInParent);
    return HitDetectHelper::hitTest(silhouette, local);
}

// ---- probes

void ProbeSet::add(Sprite* probe, const std::string& slot) {
    if (probe) probes_.emplace_back(probe, slot);
}

void ProbeSet::addAtSlots(Node* parent, SkeletonNode* character, const std::string& file, const char* slotPattern,
                          int count, int z) {
    // Stored even when null, so a set given no character also drops its earlier one.
    character_ = character;
    if (!character) return;
    const Skeleton setup = setupPose(character);
    int missing = 0;
    for (int j = 1; j <= count; ++j) {
        const std::string slot = ActivityFrame::numbered(slotPattern, j);
        // A missing slot is only counted; its probe is still made, which keeps the later probes in
        // step with the pattern's numbers.
        missing += character->findSlot(slot) < 0;
        Sprite* probe = ActivityFrame::addSpriteTo(parent, file, centreIn(setup, character, slot), z);
        add(probe, slot);
    }
    if (missing)
        logWarning("%s lacks %d of the %d slots %s; their probes stand at the character", character->fileName().c_str(),
                   missing, count, slotPattern);
}

int ProbeSet::rub(const Rect& box, const Rub& how, const std::function<void(int)>& onDone) {
    int done = 0;
    const bool covering = how.target == 255;
    for (int i = 1; i <= size(); ++i) {
        Sprite* p = probe(i);
        // Passing over probes already at the target keeps a finished one from being counted again
        // on the next move.
        if (p->getOpacity() == how.target || !p->getBoundingBox().intersectsRect(box)) continue;
        int o = int(p->getOpacity()) + (covering ? how.step : -how.step);
        // Clamped while still an int: 1 - 2 would become 255 as a uint8_t.
        o = std::clamp(o, 0, 255);
        p->setOpacity(uint8_t(o));
        fadeSlot(character_, slot(i), covering ? how.slotStep : -how.slotStep);
        // With Rub{255, 2, 0.007f, 5}, a probe starting at 0 reaches 250 on its 125th move and is
        // done. Its slot has gained about 0.875 of alpha by then, and showSlot makes that 1.
        if (std::abs(int(how.target) - o) <= how.doneWithin) {
            p->setOpacity(how.target);
            if (covering) mHelper::showSlot(character_, slot(i));
            else mHelper::hideSlot(character_, slot(i));
            ++done;
            if (onDone) onDone(i);
        }
        // Reached only by a probe that was worked, so finished or distant probes do not use up the
        // single turn.
        if (how.firstOnly) break;
    }
    return done;
}

void ProbeSet::setAll(uint8_t opacity, bool slotsShown) {
    for (auto& [p, s] : probes_) {
        p->setOpacity(opacity);
        if (slotsShown) mHelper::showSlot(character_, s);
        else mHelper::hideSlot(character_, s);
    }
}

Sprite* ProbeSet::probe(int i) const { return i >= 1 && i <= size() ? probes_[size_t(i - 1)].first : nullptr; }

const std::string& ProbeSet::slot(int i) const {
    // Static, because the function returns a reference that must outlive the call.
    static const std::string none;
    return i >= 1 && i <= size() ? probes_[size_t(i - 1)].second : none;
}

int ProbeSet::countAt(uint8_t opacity) const {
    return int(
        std::count_if(probes_.begin(), probes_.end(), [&](auto& e) { return e.first->getOpacity() == opacity; }));
}

// ---- slots

Vec2 slotCentre(SkeletonNode* character, const std::string& slot) {
    if (!character) return {};
    return centreIn(setupPose(character), character, slot);
}

void fadeSlot(SkeletonNode* character, const std::string& slot, float delta) {
    if (!character) return;
    // Clamping lets repeated steps overshoot without leaving the range: 0.03 with a delta of
    // -0.045 ends at 0.
    const float a = mHelper::GetItemOpacity(character, slot) + delta;
    mHelper::SetOpacityItem(character, slot, std::clamp(a, 0.0f, 1.0f));
}
