#include "audio/Audio.h"

#include "audio/RecordingAudio.h"

namespace yard {
namespace {

std::unique_ptr<AudioEngine>& backendSlot() {
    static std::unique_ptr<AudioEngine> backend;
    return backend;
}

}  // namespace

AudioEngine& AudioEngine::shared() {
    std::unique_ptr<AudioEngine>& backend = backendSlot();
    if (!backend) backend = std::make_unique<RecordingAudio>();
    return *backend;
}

// The old backend is destroyed here: references to it taken from shared() end with it.
// Installing nothing goes back to a fresh recorder.
void AudioEngine::install(std::unique_ptr<AudioEngine> backend) { backendSlot() = std::move(backend); }

}  // namespace yard
