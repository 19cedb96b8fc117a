// The audio interface the game talks to: one background music track and sound
// effects with ids. Backends: a recorder (state and a log of every call, for tests
// and the headless runner) and the device backend of the desktop player.
#pragma once
#include <memory>
#include <string>

namespace yard {

class AudioEngine {
public:
    virtual ~AudioEngine() = default;

    virtual void playBackgroundMusic(const std::string& file, bool loop) = 0;
    virtual void stopBackgroundMusic() = 0;
    virtual void pauseBackgroundMusic() = 0;
    virtual void resumeBackgroundMusic() = 0;
    virtual bool isBackgroundMusicPlaying() const = 0;
    virtual void setBackgroundMusicVolume(float volume) = 0;  // 0..1
    virtual float backgroundMusicVolume() const = 0;

    // Returns the effect id (> 0), or 0 when the effect could not be started.
    virtual unsigned playEffect(const std::string& file, bool loop = false, float pitch = 1.0f, float pan = 0.0f,
                                float gain = 1.0f) = 0;
    virtual void stopEffect(unsigned id) = 0;
    virtual void stopAllEffects() = 0;
    virtual void pauseAllEffects() = 0;
    virtual void resumeAllEffects() = 0;
    virtual void setEffectsVolume(float volume) = 0;  // 0..1
    virtual float effectsVolume() const = 0;

    // The engine's audio: a recorder until a device backend is installed.
    static AudioEngine& shared();
    static void install(std::unique_ptr<AudioEngine> backend);
};

}  // namespace yard
