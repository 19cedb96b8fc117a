/*
 * Records audio requests in the base class, then repeats them to a JavaScript player by operation
 * name. The base class goes first because the effect ids and the volumes sent to the page are the
 * ones it holds after the call. Log trimming comes last in the methods that do it.
 */
#include "platform/web/WebAudio.h"

#include <emscripten.h>

// The page's player is Module.farmAudio (web/farm.js); without it the calls are only
// recorded.
EM_JS(void, farm_audio_call, (const char* op, const char* path, int id, int loop, double a, double b, double c), {
    var audio = Module.farmAudio;
    if (audio && audio[UTF8ToString(op)]) audio[UTF8ToString(op)](path ? UTF8ToString(path) : "", id, !!loop, a, b, c);
});

namespace yard {

namespace {
void call(const char* op, const std::string& path = {}, unsigned id = 0, bool loop = false, double a = 0, double b = 0,
          double c = 0) {
    // UTF8ToString copies the text during the call, so a temporary path only has to live until the
    // call returns.
    farm_audio_call(op, path.c_str(), int(id), loop ? 1 : 0, a, b, c);
}
}  // namespace

std::string WebAudio::path(const std::string& file) const { return resolve_ ? resolve_(file) : file; }

void WebAudio::trimLog() {
    // Drops the whole log, not just the oldest entries: 4096 entries stay, while 4097 leave it
    // empty.
    if (log().size() > kLogKept) clearLog();
}

void WebAudio::playBackgroundMusic(const std::string& file, bool loop) {
    RecordingAudio::playBackgroundMusic(file, loop);
    call("music", path(file), 0, loop, backgroundMusicVolume());
    trimLog();
}

void WebAudio::stopBackgroundMusic() {
    RecordingAudio::stopBackgroundMusic();
    call("musicStop");
}

void WebAudio::pauseBackgroundMusic() {
    RecordingAudio::pauseBackgroundMusic();
    call("musicPause");
}

void WebAudio::resumeBackgroundMusic() {
    RecordingAudio::resumeBackgroundMusic();
    call("musicResume");
}

void WebAudio::setBackgroundMusicVolume(float volume) {
    RecordingAudio::setBackgroundMusicVolume(volume);
    call("musicVolume", {}, 0, false, backgroundMusicVolume());
    trimLog();
}

unsigned WebAudio::playEffect(const std::string& file, bool loop, float pitch, float pan, float gain) {
    const unsigned id = RecordingAudio::playEffect(file, loop, pitch, pan, gain);
    const std::string where = path(file);
    // A sound that resolves to no path is not sent to the page, yet its id is still returned. The
    // page gets the same id, so a later stopEffect() names the same sound on both sides.
    if (id && !where.empty()) call("play", where, id, loop, pitch, pan, gain);
    trimLog();
    return id;
}

void WebAudio::stopEffect(unsigned id) {
    RecordingAudio::stopEffect(id);
    call("stop", {}, id);
    trimLog();
}

void WebAudio::stopAllEffects() {
    RecordingAudio::stopAllEffects();
    call("stopAll");
}

void WebAudio::pauseAllEffects() {
    RecordingAudio::pauseAllEffects();
    call("pauseAll");
}

void WebAudio::resumeAllEffects() {
    RecordingAudio::resumeAllEffects();
    call("resumeAll");
}

void WebAudio::setEffectsVolume(float volume) {
    RecordingAudio::setEffectsVolume(volume);
    call("effectsVolume", {}, 0, false, effectsVolume());
    trimLog();
}

}  // namespace yard
