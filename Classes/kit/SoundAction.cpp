/*
 * Binds one sound effect to an action's start and stop; the id received at the start names the
 * effect to end.
 */
#include "kit/SoundAction.h"

#include "audio/Audio.h"

bool SoundAction::init(const std::string& fileName, double duration) {
    if (!initWithDuration(float(duration))) return false;
    fileName_ = fileName;
    return true;
}

// Only file and duration carry over: the new action has no id and is not sounding.
SoundAction* SoundAction::clone() const { return create(fileName_, duration_); }

SoundAction* SoundAction::reverse() const { return create(fileName_, duration_); }

void SoundAction::startWithTarget(yard::Node* target) {
    ActionInterval::startWithTarget(target);
    soundId_ = yard::AudioEngine::shared().playEffect(fileName_, false, 1.0f, 0.0f, 1.0f);
    sounding_ = true;
}

void SoundAction::stop() {
    ActionInterval::stop();
    // Stop is called once per start, at the end or when cut short; never twice.
    if (!sounding_) return;
    // Cleared at once, so another stop before a restart does nothing.
    sounding_ = false;
    if (soundId_ != 0) yard::AudioEngine::shared().stopEffect(soundId_);
}
