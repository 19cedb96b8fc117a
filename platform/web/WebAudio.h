// The page's sound: music and effects played by WebAudio (web/farm.js decodes the
// pack's MP3 files with the browser's own decoder). The state and the log of every
// call are kept as the recorder keeps them, so the page's state dump reads like the
// runner's; the log keeps only the latest calls, as a page may run for hours.
#pragma once
#include <functional>
#include <string>

#include "audio/RecordingAudio.h"

namespace yard {

class WebAudio : public RecordingAudio {
public:
    // Maps a game sound name ("tap.mp3") to its path in the page's file system;
    // empty: not found (the call is then only recorded).
    void setResolver(std::function<std::string(const std::string&)> resolve) { resolve_ = std::move(resolve); }

    void playBackgroundMusic(const std::string& file, bool loop) override;
    void stopBackgroundMusic() override;
    void pauseBackgroundMusic() override;
    void resumeBackgroundMusic() override;
    void setBackgroundMusicVolume(float volume) override;
    unsigned playEffect(const std::string& file, bool loop, float pitch, float pan, float gain) override;
    void stopEffect(unsigned id) override;
    void stopAllEffects() override;
    void pauseAllEffects() override;
    void resumeAllEffects() override;
    void setEffectsVolume(float volume) override;

    static constexpr size_t kLogKept = 4096;

private:
    std::string path(const std::string& file) const;
    void trimLog();
    std::function<std::string(const std::string&)> resolve_;
};

}  // namespace yard
