/*
 * Plays one music track and overlapping sound effects through SDL_mixer. open() brings up SDL
 * audio, the MP3 decoder and the device in that order, and the destructor takes them down in
 * reverse. An effect is decoded once, put on a free channel and given an id; channels_ ties the
 * channel to that id and its gain, so later stops and volume changes find it. The volumes the game
 * sets are stored apart from the hold flags, and what the mixer is told combines the two.
 */
#include "MixerAudio.h"

#include <SDL.h>
#include <SDL_mixer.h>

#include <algorithm>
#include <cmath>

#include "base/Log.h"
#include "io/FileUtils.h"

namespace {

constexpr int kRate = 44100;
constexpr int kChannels = 32;  // effects sounding at once
constexpr int kBufferFrames = 1024;

// Maps 0..1 to the mixer's 0..128, so 0.5 gives 64. NaN and infinity give silence; clamp alone
// would let NaN through to lround.
int mixVolume(float v) {
    if (!std::isfinite(v)) return 0;
    return int(std::lround(std::clamp(v, 0.0f, 1.0f) * MIX_MAX_VOLUME));
}

float clamp01(float v) { return std::isfinite(v) ? std::clamp(v, 0.0f, 1.0f) : 0.0f; }

}  // namespace

std::unique_ptr<MixerAudio> MixerAudio::open(std::string& error) {
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
        error = SDL_GetError();
        return nullptr;
    }
    // Mix_Init returns the decoders that are ready, so the MP3 bit is tested rather than the whole
    // value. From here on each failure undoes the steps already done.
    if ((Mix_Init(MIX_INIT_MP3) & MIX_INIT_MP3) == 0) {
        error = std::string("no MP3 decoder in SDL_mixer: ") + Mix_GetError();
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
        return nullptr;
    }
    if (Mix_OpenAudio(kRate, MIX_DEFAULT_FORMAT, 2, kBufferFrames) != 0) {
        error = Mix_GetError();
        Mix_Quit();
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
        return nullptr;
    }
    std::unique_ptr<MixerAudio> audio(new MixerAudio());
    // Sized by what the mixer granted, so that its channel numbers can index this.
    audio->channels_.resize(size_t(Mix_AllocateChannels(kChannels)));
    return audio;
}

MixerAudio::~MixerAudio() {
    // Playback stops before the music and chunks are freed, and both are freed before the device
    // closes. Files that failed to load are null entries.
    Mix_HaltChannel(-1);
    Mix_HaltMusic();
    if (music_) Mix_FreeMusic(music_);
    for (auto& [file, c] : chunks_)
        if (c) Mix_FreeChunk(c);
    Mix_CloseAudio();
    Mix_Quit();
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
}

void MixerAudio::playBackgroundMusic(const std::string& file, bool loop) {
    Mix_HaltMusic();
    if (music_) Mix_FreeMusic(music_);
    music_ = nullptr;
    musicFile_ = file;
    const std::string path = yard::FileUtils::shared().fullPath(file);
    if (path.empty()) {
        yard::logWarning("music %s not found", file.c_str());
        return;
    }
    music_ = Mix_LoadMUS(path.c_str());
    if (!music_) {
        yard::logWarning("music %s could not be read: %s", file.c_str(), Mix_GetError());
        return;
    }
    // Set before the track starts, so that a held track is not heard even briefly.
    Mix_VolumeMusic(mixVolume(holdMusic_ ? 0 : musicVolume_));
    if (Mix_PlayMusic(music_, loop ? -1 : 1) != 0)
        yard::logWarning("music %s could not be played: %s", file.c_str(), Mix_GetError());
}

void MixerAudio::stopBackgroundMusic() { Mix_HaltMusic(); }
void MixerAudio::pauseBackgroundMusic() { Mix_PauseMusic(); }
void MixerAudio::resumeBackgroundMusic() { Mix_ResumeMusic(); }
// SDL_mixer counts paused music as playing, hence the second test.
bool MixerAudio::isBackgroundMusicPlaying() const { return Mix_PlayingMusic() && !Mix_PausedMusic(); }

void MixerAudio::setBackgroundMusicVolume(float volume) {
    musicVolume_ = clamp01(volume);
    Mix_VolumeMusic(mixVolume(holdMusic_ ? 0 : musicVolume_));
}

void MixerAudio::holdSilent(bool music, bool effects) {
    holdMusic_ = music;
    holdEffects_ = effects;
    Mix_VolumeMusic(mixVolume(holdMusic_ ? 0 : musicVolume_));
    // Channels already sounding change too, each keeping its own gain.
    for (size_t i = 0; i < channels_.size(); ++i) applyChannelVolume(int(i));
}

Mix_Chunk* MixerAudio::chunk(const std::string& file) {
    auto it = chunks_.find(file);
    if (it != chunks_.end()) return it->second;
    Mix_Chunk* c = nullptr;
    const std::string path = yard::FileUtils::shared().fullPath(file);
    if (path.empty()) {
        yard::logWarning("sound %s not found", file.c_str());
    } else if (!(c = Mix_LoadWAV(path.c_str()))) {
        yard::logWarning("sound %s could not be read: %s", file.c_str(), Mix_GetError());
    }
    chunks_.emplace(file, c);  // a bad file is warned about once
    return c;
}

void MixerAudio::applyChannelVolume(int channel) {
    // With effects at 0.5 and a gain of 0.5 the channel gets 0.25, which is 32 of 128.
    Mix_Volume(channel, mixVolume(holdEffects_ ? 0 : effectsVolume_ * channels_[size_t(channel)].gain));
}

// The mixer has no pitch control; the game plays every effect at pitch 1.
unsigned MixerAudio::playEffect(const std::string& file, bool loop, float, float pan, float gain) {
    Mix_Chunk* c = chunk(file);
    if (!c) return 0;
    const int channel = Mix_PlayChannel(-1, c, loop ? -1 : 0);
    if (channel < 0 || size_t(channel) >= channels_.size()) return 0;  // all channels busy
    // 0 tells the caller that nothing was played, so the counter skips it after wrapping round.
    if (nextId_ == 0) nextId_ = 1;
    const unsigned id = nextId_++;
    // Replaces the record of an earlier effect, whose id then matches nothing. The gain must be
    // stored before applyChannelVolume() reads it.
    channels_[size_t(channel)] = {id, clamp01(gain)};
    applyChannelVolume(channel);
    const float p = std::isfinite(pan) ? std::clamp(pan, -1.0f, 1.0f) : 0.0f;
    // Panning only lowers the far side: pan 0.5 gives left 128 and right 255, pan -1 gives 255 and
    // 0.
    Mix_SetPanning(channel, uint8_t(std::lround(255 * std::min(1.0f, 1 - p))),
                   uint8_t(std::lround(255 * std::min(1.0f, 1 + p))));
    return id;
}

void MixerAudio::stopEffect(unsigned id) {
    if (id == 0) return;
    for (size_t i = 0; i < channels_.size(); ++i) {
        if (channels_[i].id != id) continue;
        // A finished channel may already play a later effect: that one has its own id.
        Mix_HaltChannel(int(i));
        channels_[i].id = 0;
    }
}

void MixerAudio::stopAllEffects() {
    Mix_HaltChannel(-1);
    for (Channel& c : channels_) c.id = 0;
}

void MixerAudio::pauseAllEffects() { Mix_Pause(-1); }
void MixerAudio::resumeAllEffects() { Mix_Resume(-1); }

void MixerAudio::setEffectsVolume(float volume) {
    effectsVolume_ = clamp01(volume);
    for (size_t i = 0; i < channels_.size(); ++i) applyChannelVolume(int(i));
}
