// Audio backend that plays nothing: it keeps the state a device would have and a
// log of every call with the game time, for tests and the headless runner.
#pragma once
#include <functional>
#include <string>
#include <vector>

#include "audio/Audio.h"

namespace yard {

class RecordingAudio : public AudioEngine {
public:
    struct Effect { unsigned id; std::string file; bool loop; float pitch, pan, gain; bool paused; };
    struct Call {
        double t;                   // game time of the call
        std::string op;             // "play", "stop", "stopAll", "pauseAll", "resumeAll",
                                    // "music", "musicStop", "musicPause", "musicResume",
                                    // "musicVolume", "effectsVolume"
        std::string file;           // play, music
        unsigned id = 0;            // play, stop
        bool loop = false;          // play, music
        float value = 0;            // volumes
    };
    struct Music { std::string file; bool loop = false; bool playing = false; bool paused = false; float volume = 1; };

    // Time source for the log (the director's game time); defaults to 0.
    void setClock(std::function<double()> clock) { clock_ = std::move(clock); }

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
    // Effects still playing: looping ones until stopped, one-shots until stopAll or
    // stop (a recorder has no length to run out).
    const std::vector<Effect>& playing() const { return playing_; }
    const std::vector<Call>& log() const { return log_; }
    void clearLog() { log_.clear(); }

private:
    double now() const { return clock_ ? clock_() : 0.0; }
    std::function<double()> clock_;
    Music music_;
    float effectsVolume_ = 1;
    unsigned nextId_ = 1;
    std::vector<Effect> playing_;
    std::vector<Call> log_;
};

}  // namespace yard
