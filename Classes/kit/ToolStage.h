// Grooming tools dragged over a character stage by stage, shared by the horse, its
// hoof close-up and the pig: the rack of tools with the inviting pulse, taking,
// sliding and sending home, the pixel test on a silhouette, and probe sprites
// whose opacity counts a tool's work on the character's slots. The work sound is
// the frame's loopSound_ (kit/LoopSound.h).
//
//     ToolRack tools_;  ProbeSet bubbles_;   // scene members; loopSound_ is the frame's
//     bubbles_.addAtSlots(this, horse_, "horsespongebubble.png", "Bubble_%d", 124, -1);
//     void ZoomTool() { tools_.pulse(stageTool_); }
//     // touch moved, sponge held:
//     if (loopSound_.keepWhile(isOn(silhouette_, pos), "soap_mask.mp3")) horseStartsSoaping();
//     counter_ += bubbles_.rub(sponge->getBoundingBox(), kSoaping);
//     if (counter_ >= 120) ...             // a move may finish several probes at once
#pragma once
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "base/Math.h"

namespace yard {
class Node;
class SkeletonNode;
class Sprite;
}  // namespace yard

// The tools of a scene, numbered from 1 in the order they are added (touches test
// them in that order). A tool at mark::kUsed has finished its stage.
class ToolRack {
public:
    int add(yard::Sprite* tool);      // its number
    yard::Sprite* tool(int n) const;  // nullptr outside 1..count()
    int count() const { return int(tools_.size()); }

    // The first tool whose box contains the point, 0 for none; with onlyReady,
    // tools not at opacity 255 are passed over.
    int toolAt(yard::Vec2 point, bool onlyReady = false) const;

    // The pulse that invites a touch: tool n repeats forever a scale to 0.85 × the
    // window scale in 0.2 s and back to the window scale in 0.2 s. Nothing for a
    // number that names no tool (0 included).
    void pulse(int n) const;

    static bool isFinished(const yard::Sprite* tool);
    static void markFinished(yard::Sprite* tool);  // mark::kUsed

    // Taking a tool: its actions stop (ending a pulse or a slide) and it gets the
    // window scale. The scene plays its own sound.
    static void take(yard::Sprite* tool);
    // A released tool goes back to `home` in distance × 0.001 s; returns that time.
    static float sendHome(yard::Node* tool, yard::Vec2 home);
    // After `wait`, moves to (x, its y at that moment) in `seconds`, then calls
    // `then`. Stopping the tool's actions during the wait cancels the slide.
    static void slideTo(yard::Node* tool, float x, float wait, float seconds, std::function<void()> then = nullptr);

private:
    std::vector<yard::Sprite*> tools_;
};

// Whether a point of the silhouette's parent space lies on an opaque pixel of it
// (the pixel-accurate test, with the silhouette drawn or not).
bool isOn(yard::Sprite* silhouette, yard::Vec2 pointInParent);

// How a tool works on probes: each probe it reaches moves `step` of opacity toward
// `target` (255 covering, 0 cleaning) and its slot `slotStep` of alpha the same
// way; once within `doneWithin` of the target it is done: it gets the target
// opacity and its slot is shown (target 255) or hidden (target 0).
struct Rub {
    uint8_t target = 255;
    int step = 1;
    float slotStep = 0;
    int doneWithin = 0;
    bool firstOnly = false;  // one probe a call: the first in order
};

// Probe sprites, each standing for a slot of one character; their opacity is the
// progress of that slot.
class ProbeSet {
public:
    void setCharacter(yard::SkeletonNode* character) { character_ = character; }
    // A probe standing for the slot.
    void add(yard::Sprite* probe, const std::string& slot);
    // `count` probes of `file` for the slots named by the printf pattern (1..count),
    // added to `parent` at z, each at its slot's centre in the character's setup
    // pose (so probes and slots come from one description); the character is taken
    // as this set's character.
    void addAtSlots(yard::Node* parent, yard::SkeletonNode* character, const std::string& file, const char* slotPattern,
                    int count, int z);

    // Works every probe (with firstOnly: the first) whose box intersects `box` and
    // that is not at the target. Returns how many this call finished, each reported
    // to onDone with its index (from 1) first.
    int rub(const yard::Rect& box, const Rub& how, const std::function<void(int index)>& onDone = nullptr);

    // Every probe at `opacity` and every slot shown or hidden.
    void setAll(uint8_t opacity, bool slotsShown);
    int size() const { return int(probes_.size()); }
    yard::Sprite* probe(int i) const;      // from 1; nullptr outside
    const std::string& slot(int i) const;  // from 1; "" outside
    int countAt(uint8_t opacity) const;

private:
    yard::SkeletonNode* character_ = nullptr;
    std::vector<std::pair<yard::Sprite*, std::string>> probes_;
};

// The centre of a slot's setup attachment in the character's parent space (the
// character's position when there is no such slot or attachment).
yard::Vec2 slotCentre(yard::SkeletonNode* character, const std::string& slot);
// A slot's alpha changed by delta, kept within 0..1.
void fadeSlot(yard::SkeletonNode* character, const std::string& slot, float delta);
