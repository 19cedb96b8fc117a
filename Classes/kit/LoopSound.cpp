/*
 * Holds one looping effect through id_, where 0 means none, so that start and stop can be
 * repeated.
 */
#include "kit/LoopSound.h"

#include "audio/Audio.h"
#include "kit/ActivityFrame.h"

using namespace yard;

void LoopSound::start(const std::string& file) {
    if (id_ == 0) id_ = ActivityFrame::playEffect(file, true);
}

void LoopSound::restart(const std::string& file) {
    stop();
    start(file);
}

void LoopSound::stop() {
    if (id_ != 0) AudioEngine::shared().stopEffect(id_);
    id_ = 0;
}

bool LoopSound::keepWhile(bool working, const std::string& file) {
    if (!working) {
        stop();
        return false;
    }
    // A loop already held gives false, even when `file` names another sound.
    if (id_ != 0) return false;
    start(file);
    return true;
}
