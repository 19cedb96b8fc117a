// Audio backend that plays nothing: it keeps the state a device would have and a
// log of every call with the game time, for tests and the headless runner.
#pragma once
#include <functional>
#include <string>
#include <unordered_map>
#include <vector>

#include "audio/Audio.h"

namespace yard {

class RecordingAudio : public AudioEngine {
public:
    struct Effect {
        unsigned id;
        std::string file;
        bool loop;
        float pitch, pan, gain;
        bool paused;
    };
    struct Call {
        double t;           // game time of the call
        std::string op;     // "play", "stop", "stopAll", "pauseAll", "resumeAll",
                            // "music", "musicStop", "musicPause", "musicResume",
                            // "musicVolume", "effectsVolume"
        std::string file;   // play, music
        unsigned id = 0;    // play, stop
        bool loop = false;  // play, music
        float value = 0;    // volumes
    };
    struct Music {
        std::string file;
        bool loop = false;
        bool playing = false;
        bool paused = false;
        float volume = 1;
    };

    // Time source for the log (the director's game time); defaults to 0.
    void setClock(std::function<double()> clock) { clock_ = std::move(clock); }
    // Length in seconds of a sound file, so that one-shot effects can run out; a
    // negative answer means unknown (the effect then plays until stopped).
    void setLengthLookup(std::function<double(const std::string&)> lookup) { length_ = std::move(lookup); }
    // Drops the one-shot effects that have run out by `now` (paused time does not
    // count). Every call of the interface does this first at the clock's time.
    void advance(double now);
    void advance() { advance(this->now()); }

    void playBackgroundMusic(const std::string& file, bool loop) override;
    void stopBackgroundMusic() override;
    void pauseBackgroundMusic() override;
    void resumeBackgroundMusic() override;
    bool isBackgroundMusicPlaying() const override { return music_.playing && !music_.paused; }
    void setBackgroundMusicVolume(float volume) override;
    float backgroundMusicVolume() const override { return music_.volume; }
    unsigned playEffect(const std::string& file, bool loop, float pitch, float pan, float gain) override;
    void stopEffect(unsigned id) override;
    void stopAllEffects() override;
    void pauseAllEffects() override;
    void resumeAllEffects() override;
    void setEffectsVolume(float volume) override;
    float effectsVolume() const override { return effectsVolume_; }

    const Music& music() const { return music_; }
    // Effects still playing, oldest first: looping ones until stopped; one-shots until
    // stopped or, with a length lookup, until their length has passed.
    const std::vector<Effect>& playing() const { return playing_; }
    const std::vector<Call>& log() const { return log_; }
    void clearLog() { log_.clear(); }
    // Called for every effect as it starts (tools that want to know who started it).
    void setOnPlay(std::function<void(const Effect&)> onPlay) { onPlay_ = std::move(onPlay); }

private:
    double now() const { return clock_ ? clock_() : 0.0; }
    struct Timing {
        double endsAt;
        double remaining;
    };  // remaining: while paused
    std::function<double()> clock_;
    std::function<double(const std::string&)> length_;
    std::function<void(const Effect&)> onPlay_;
    std::unordered_map<unsigned, Timing> timings_;  // one-shots of known length
    Music music_;
    float effectsVolume_ = 1;
    unsigned nextId_ = 1;
    std::vector<Effect> playing_;
    std::vector<Call> log_;
};

}  // namespace yard
