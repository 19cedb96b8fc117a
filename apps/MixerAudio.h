// The audio engine of the desktop player, on SDL2_mixer: one music track (MP3,
// looping or not) and sound effects with ids on mixing channels, with volumes,
// pause and resume.
#pragma once
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "audio/Audio.h"

struct Mix_Chunk;
typedef struct _Mix_Music Mix_Music;

class MixerAudio : public yard::AudioEngine {
public:
    // Opens the sound device; nullptr (and the reason in `error`) when there is none.
    static std::unique_ptr<MixerAudio> open(std::string& error);
    ~MixerAudio() override;

    void playBackgroundMusic(const std::string& file, bool loop) override;
    void stopBackgroundMusic() override;
    void pauseBackgroundMusic() override;
    void resumeBackgroundMusic() override;
    bool isBackgroundMusicPlaying() const override;
    void setBackgroundMusicVolume(float volume) override;
    float backgroundMusicVolume() const override { return musicVolume_; }

    unsigned playEffect(const std::string& file, bool loop, float pitch, float pan, float gain) override;
    void stopEffect(unsigned id) override;
    void stopAllEffects() override;
    void pauseAllEffects() override;
    void resumeAllEffects() override;
    void setEffectsVolume(float volume) override;
    float effectsVolume() const override { return effectsVolume_; }

    // Plays the music or the effects silent whatever volume the game sets, until
    // released (then the volumes last set apply): the launch plays the music before
    // the first scene reads its switch, and a switch that starts off must not be heard.
    void holdSilent(bool music, bool effects);

private:
    MixerAudio() = default;
    Mix_Chunk* chunk(const std::string& file);
    void applyChannelVolume(int channel);

    struct Channel {
        unsigned id = 0;
        float gain = 1;
    };
    std::vector<Channel> channels_;             // what each mixing channel plays
    std::map<std::string, Mix_Chunk*> chunks_;  // decoded once; nullptr: failed
    Mix_Music* music_ = nullptr;
    std::string musicFile_;
    float musicVolume_ = 1, effectsVolume_ = 1;
    bool holdMusic_ = false, holdEffects_ = false;
    unsigned nextId_ = 1;
};
