// The game's audio played by the activity: an AudioEngine over the Java interface
// org.farmyard.app.SoundHost, so music and effects use the phone's own players.
// Volumes and the music's state are kept here too, for the game's queries; the
// host plays what it is told by file name (the game's names: "tap.mp3").
#pragma once
#include <jni.h>

#include <memory>

#include "audio/Audio.h"

namespace yard::jni {

class JavaAudio : public AudioEngine {
public:
    // Null (with a log line naming what is missing) unless `sound` implements the
    // interface's methods.
    static std::unique_ptr<JavaAudio> create(JNIEnv* env, jobject sound);
    ~JavaAudio() override;  // stops the music and every effect

    void playBackgroundMusic(const std::string& file, bool loop) override;
    void stopBackgroundMusic() override;
    void pauseBackgroundMusic() override;
    void resumeBackgroundMusic() override;
    bool isBackgroundMusicPlaying() const override { return playing_ && !paused_; }
    void setBackgroundMusicVolume(float volume) override;
    float backgroundMusicVolume() const override { return musicVolume_; }

    unsigned playEffect(const std::string& file, bool loop, float pitch, float pan, float gain) override;
    void stopEffect(unsigned id) override;
    void stopAllEffects() override;
    void pauseAllEffects() override;
    void resumeAllEffects() override;
    void setEffectsVolume(float volume) override;
    float effectsVolume() const override { return effectsVolume_; }

private:
    JavaAudio() = default;
    enum Call {
        PlayMusic,
        StopMusic,
        PauseMusic,
        ResumeMusic,
        MusicVolume,
        PlayEffect,
        StopEffect,
        StopAll,
        PauseAll,
        ResumeAll,
        EffectsVolume,
        kCalls
    };
    // `c` is a Call; an int, as va_start needs a parameter that is not promoted.
    void call(int c, ...);
    jint callWithName(Call c, const std::string& file, bool loop, float pitch = 1, float pan = 0, float gain = 1);

    jobject sound_ = nullptr;  // global reference
    jmethodID methods_[kCalls] = {};
    bool playing_ = false, paused_ = false;
    float musicVolume_ = 1, effectsVolume_ = 1;
};

}  // namespace yard::jni
