// A timed action that plays a sound effect for its duration, so sounds can stand
// inside action sequences: the effect starts (once) when the action starts and is
// stopped when the action ends, whether its time ran out or it was stopped early.
#pragma once
#include <string>

#include "action/Action.h"

class SoundAction : public yard::ActionInterval {
public:
    // nullptr if the action could not be set up.
    static SoundAction* create(const std::string& fileName, double duration) {
        return yard::makeObject<SoundAction>(fileName, duration);
    }
    bool init(const std::string& fileName, double duration);

    const std::string& getFileName() const { return fileName_; }
    // The id the audio engine gave the effect; 0 until the action has started.
    unsigned getID() const { return soundId_; }

    // Both give a new action with the same file and duration.
    SoundAction* clone() const;
    SoundAction* reverse() const;

    void startWithTarget(yard::Node* target) override;
    void stop() override;
    void update(float) override {}

private:
    std::string fileName_;
    unsigned soundId_ = 0;
    bool sounding_ = false;  // started and not stopped yet
};
