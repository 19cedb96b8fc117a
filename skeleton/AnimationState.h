// Which animations play on a skeleton: numbered tracks, each with the entry now
// playing and a queue of entries to follow. Queued entries are 8 bytes each, so a
// queue of thousands of one-shot entries stays small.
#pragma once
#include <cmath>
#include <cstdint>
#include <deque>
#include <memory>
#include <string_view>
#include <vector>

#include "skeleton/SkeletonData.h"

namespace yard {

class Skeleton;

class AnimationState {
public:
    explicit AnimationState(std::shared_ptr<const SkeletonData> data);

    // Plays the named animation on the track now, replacing what plays there and
    // dropping its queue. False (and nothing changes) for an unknown name.
    bool setAnimation(int track, std::string_view name, bool loop);
    // Queues the named animation after the track's last entry. A delay of 0 or less
    // starts it when that entry completes (a looping one: at the end of the loop it
    // is in when queued); a positive delay counts from that entry's start. On an
    // empty track it plays after the delay.
    bool addAnimation(int track, std::string_view name, bool loop, float delay = 0);
    void clearTrack(int track);
    void clearTracks();

    // Multiplies the time that advances every track.
    void setTimeScale(float s) { timeScale_ = std::isfinite(s) ? s : 1.0f; }
    float timeScale() const { return timeScale_; }

    // Advances every track by dt × time scale, moving on to queued entries as they
    // become due; the time past the end of one entry is carried into the next.
    void update(float dt);
    // Poses the skeleton: track 0 first, a higher track overriding what it keys.
    void apply(Skeleton& skeleton) const;

    // ---- inspection
    int trackCount() const { return int(tracks_.size()); }  // highest used track + 1
    // The animation now playing on the track, or nullptr (empty or cleared).
    const AnimationData* current(int track) const;
    float trackTime(int track) const;  // seconds since the current entry started
    bool isLooping(int track) const;
    size_t queued(int track) const;  // entries still waiting on the track
    // A one-shot entry that has reached its end (it holds its last pose).
    bool isComplete(int track) const;

    static constexpr int kMaxTracks = 64;

private:
    // A queued entry: animation index with the loop flag in the top bit, and its
    // start relative to the start of the entry before it.
    struct Queued {
        uint32_t animAndLoop;
        float startAfter;
    };
    static constexpr uint32_t kLoopBit = 0x80000000u;
    struct Track {
        int anim = -1;  // -1: nothing plays
        bool loop = false;
        float time = 0;  // negative while an entry waits for its delay
        std::deque<Queued> queue;
    };
    Track* trackFor(int track, bool create);
    const Track* trackAt(int track) const;
    float durationOf(int anim) const;

    std::shared_ptr<const SkeletonData> data_;
    std::vector<Track> tracks_;
    float timeScale_ = 1;
};

}  // namespace yard
