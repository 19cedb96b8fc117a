/*
 * Keeps a clock for each track and turns it into poses. setAnimation and addAnimation look the
 * name up and store its index; update moves the clocks and takes queued entries over as they fall
 * due; apply reads the clocks without changing them. The clock counts from the start of the
 * current entry, and a queued entry's startAfter is measured on that same clock.
 */
#include "skeleton/AnimationState.h"

#include <algorithm>
#include <cmath>

#include "skeleton/Skeleton.h"

namespace yard {
namespace {
// Past this many seconds an entry's clock is folded back (a loop keeps its phase,
// a held one-shot stays at its end), so float time never loses its precision.
constexpr float kLongTime = 4096.0f;
}  // namespace

AnimationState::AnimationState(std::shared_ptr<const SkeletonData> data) : data_(std::move(data)) {}

AnimationState::Track* AnimationState::trackFor(int track, bool create) {
    if (track < 0 || track >= kMaxTracks) return nullptr;
    if (size_t(track) >= tracks_.size()) {
        if (!create) return nullptr;
        // Tracks skipped over by the resize get anim -1, which update and apply pass by. Growing
        // the vector can move the tracks, so a Track pointer must not be kept across this call.
        tracks_.resize(size_t(track) + 1);
    }
    return &tracks_[size_t(track)];
}

const AnimationState::Track* AnimationState::trackAt(int track) const {
    if (track < 0 || size_t(track) >= tracks_.size()) return nullptr;
    return &tracks_[size_t(track)];
}

float AnimationState::durationOf(int anim) const { return data_->animations()[size_t(anim)].duration; }

bool AnimationState::setAnimation(int track, std::string_view name, bool loop) {
    int anim = data_ ? data_->findAnimation(name) : -1;
    // The name is looked up before the track, so an unknown name does not create one.
    Track* t = anim >= 0 ? trackFor(track, true) : nullptr;
    if (!t) return false;
    t->anim = anim;
    t->loop = loop;
    t->time = 0;
    // Swapping with an empty deque also gives up the old queue's storage, which matters after a
    // queue of thousands.
    std::deque<Queued>().swap(t->queue);
    return true;
}

bool AnimationState::addAnimation(int track, std::string_view name, bool loop, float delay) {
    int anim = data_ ? data_->findAnimation(name) : -1;
    Track* t = anim >= 0 ? trackFor(track, true) : nullptr;
    if (!t) return false;
    if (!std::isfinite(delay)) delay = 0;
    if (t->anim < 0) {
        t->anim = anim;
        t->loop = loop;
        // A delay of 0.5 starts the clock at -0.5; apply leaves the track out until it reaches 0.
        t->time = delay > 0 ? -delay : 0;
        return true;
    }
    float startAfter;
    if (delay > 0) {
        startAfter = delay;
    } else if (!t->queue.empty()) {
        // The entry before has not started yet: it completes after its first run.
        startAfter = durationOf(int(t->queue.back().animAndLoop & ~kLoopBit));
    } else {
        float d = durationOf(t->anim), now = std::max(t->time, 0.0f);
        // The end of the loop now running: with d = 2 and now = 5 this gives 2 × (2 + 1) = 6.
        if (t->loop && d > 0) startAfter = d * (std::floor(now / d) + 1);
        else startAfter = std::max(d, now);
    }
    t->queue.push_back(Queued{uint32_t(anim) | (loop ? kLoopBit : 0u), startAfter});
    return true;
}

void AnimationState::clearTrack(int track) {
    // The emptied track keeps its place, so trackCount does not shrink here as it does in
    // clearTracks.
    if (Track* t = trackFor(track, false)) *t = Track{};
}

void AnimationState::clearTracks() { tracks_.clear(); }

void AnimationState::update(float dt) {
    float step = dt * timeScale_;
    // Written as a negated test so that NaN is turned away too. A zero or negative time scale
    // therefore holds the clocks still.
    if (!(step > 0) || !std::isfinite(step)) return;
    for (Track& t : tracks_) {
        if (t.anim < 0) continue;
        t.time += step;
        // One long step can pass several entries. Taking startAfter off carries the rest over: a
        // clock at 1.3 with startAfter 1.0 begins the next entry at 0.3.
        while (!t.queue.empty() && t.time >= t.queue.front().startAfter) {
            const Queued q = t.queue.front();
            t.queue.pop_front();
            t.time -= q.startAfter;
            t.anim = int(q.animAndLoop & ~kLoopBit);
            t.loop = (q.animAndLoop & kLoopBit) != 0;
        }
        // Folding waits for an empty queue because startAfter is compared with the unfolded clock.
        // A held one-shot is never set below its duration, so isComplete stays true.
        if (t.queue.empty() && t.time > kLongTime) {
            float d = durationOf(t.anim);
            if (t.loop && d > 0) t.time = std::fmod(t.time, d);
            else if (t.time > d) t.time = std::max(d, kLongTime);
        }
    }
}

void AnimationState::apply(Skeleton& skeleton) const {
    const auto& animations = data_->animations();
    for (const Track& t : tracks_) {
        if (t.anim < 0 || t.time < 0) continue;
        const AnimationData& a = animations[size_t(t.anim)];
        float at = (t.loop && a.duration > 0) ? std::fmod(t.time, a.duration) : std::min(t.time, a.duration);
        skeleton.apply(a, at);
    }
}

const AnimationData* AnimationState::current(int track) const {
    const Track* t = trackAt(track);
    return (t && t->anim >= 0) ? &data_->animations()[size_t(t->anim)] : nullptr;
}

float AnimationState::trackTime(int track) const {
    const Track* t = trackAt(track);
    return (t && t->anim >= 0) ? t->time : 0;
}

bool AnimationState::isLooping(int track) const {
    const Track* t = trackAt(track);
    return t && t->anim >= 0 && t->loop;
}

size_t AnimationState::queued(int track) const {
    const Track* t = trackAt(track);
    return t ? t->queue.size() : 0;
}

bool AnimationState::isComplete(int track) const {
    const Track* t = trackAt(track);
    return t && t->anim >= 0 && !t->loop && t->time >= durationOf(t->anim);
}

}  // namespace yard
