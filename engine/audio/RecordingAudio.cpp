/*
 * Plays no sound: each call updates the state a device would hold and appends a log entry stamped
 * with the clock's time. Before changing anything, calls drop the one-shots that have run out, so
 * the list of playing effects is current when they act on it. Effects live in playing_, while
 * timings_ holds end times only for one-shots whose length is known, and both are keyed by the
 * same id.
 */
#include "audio/RecordingAudio.h"

#include <algorithm>
#include <cmath>

namespace yard {
namespace {

// std::clamp would hand NaN straight back, as each comparison with it is false, so NaN is turned
// into silence first.
float clampVolume(float v) {
    if (std::isnan(v)) return 0;
    return std::clamp(v, 0.0f, 1.0f);
}

RecordingAudio::Call call(double t, const char* op, const std::string& file = "", unsigned id = 0, bool loop = false,
                          float value = 0) {
    RecordingAudio::Call c;
    c.t = t;
    c.op = op;
    c.file = file;
    c.id = id;
    c.loop = loop;
    c.value = value;
    return c;
}

}  // namespace

void RecordingAudio::advance(double now) {
    // An effect without a timing entry never runs out here, and a paused one is kept because its
    // endsAt is stale. An end time equal to now counts as over. The timing goes together with its
    // effect.
    auto ranOut = [&](const Effect& e) {
        auto it = timings_.find(e.id);
        if (it == timings_.end() || e.paused || it->second.endsAt > now) return false;
        timings_.erase(it);
        return true;
    };
    playing_.erase(std::remove_if(playing_.begin(), playing_.end(), ranOut), playing_.end());
}

void RecordingAudio::playBackgroundMusic(const std::string& file, bool loop) {
    advance();
    music_.file = file;
    music_.loop = loop;
    music_.playing = true;
    music_.paused = false;
    log_.push_back(call(now(), "music", file, 0, loop, 0));
}

void RecordingAudio::stopBackgroundMusic() {
    advance();
    music_.playing = false;
    music_.paused = false;
    log_.push_back(call(now(), "musicStop"));
}

void RecordingAudio::pauseBackgroundMusic() {
    advance();
    if (music_.playing) music_.paused = true;
    log_.push_back(call(now(), "musicPause"));
}

void RecordingAudio::resumeBackgroundMusic() {
    advance();
    music_.paused = false;
    log_.push_back(call(now(), "musicResume"));
}

void RecordingAudio::setBackgroundMusicVolume(float volume) {
    advance();
    music_.volume = clampVolume(volume);
    log_.push_back(call(now(), "musicVolume", "", 0, false, music_.volume));
}

// Started whatever the effects volume: a silent effect still runs and can be stopped.
unsigned RecordingAudio::playEffect(const std::string& file, bool loop, float pitch, float pan, float gain) {
    const double t = now();
    advance(t);
    // The counter can come round to 0 after unsigned overflow, and that id is reserved.
    if (nextId_ == 0) nextId_ = 1;  // 0 means "not started"
    const unsigned id = nextId_++;
    playing_.push_back({id, file, loop, pitch, pan, gain, false});
    if (!loop && length_) {
        double length = length_(file);
        // A length of 0 is stored too, so that effect is dropped by the next advance, even at the
        // same time.
        if (length >= 0) timings_[id] = {t + length, length};
    }
    log_.push_back(call(t, "play", file, id, loop, 0));
    if (onPlay_) onPlay_(playing_.back());
    return id;
}

void RecordingAudio::stopEffect(unsigned id) {
    advance();
    playing_.erase(std::remove_if(playing_.begin(), playing_.end(), [id](const Effect& e) { return e.id == id; }),
                   playing_.end());
    timings_.erase(id);
    log_.push_back(call(now(), "stop", "", id));
}

void RecordingAudio::stopAllEffects() {
    advance();
    playing_.clear();
    timings_.clear();
    log_.push_back(call(now(), "stopAll"));
}

void RecordingAudio::pauseAllEffects() {
    const double t = now();
    advance(t);
    for (Effect& e : playing_) {
        // A second pause must not recompute remaining from the old endsAt, or time spent paused
        // would be counted as played.
        if (e.paused) continue;
        e.paused = true;
        if (auto it = timings_.find(e.id); it != timings_.end()) it->second.remaining = it->second.endsAt - t;
    }
    log_.push_back(call(t, "pauseAll"));
}

void RecordingAudio::resumeAllEffects() {
    const double t = now();
    advance(t);
    for (Effect& e : playing_) {
        if (!e.paused) continue;
        e.paused = false;
        // The end moves by the length of the pause: a 3 s effect started at 10 and paused at 11
        // has 2 s left, so resuming at 20 makes it end at 22.
        if (auto it = timings_.find(e.id); it != timings_.end()) it->second.endsAt = t + it->second.remaining;
    }
    log_.push_back(call(t, "resumeAll"));
}

void RecordingAudio::setEffectsVolume(float volume) {
    advance();
    effectsVolume_ = clampVolume(volume);
    log_.push_back(call(now(), "effectsVolume", "", 0, false, effectsVolume_));
}

}  // namespace yard
