// A looping sound held by its effect id: a tool's work sound, the munching of an
// animal, the boy's steps. Every activity has one in its frame (ActivityFrame),
// which stops it when the scene leaves the stage, so Back never leaves it playing.
//
//     loopSound_.start("eat1.mp3");                       // nothing if one is held
//     if (loopSound_.keepWhile(onPig, "soap_mask.mp3")) pigReacts(1, "Soap_Apply");
//     loopSound_.stop();
#pragma once
#include <string>

class LoopSound {
public:
    // Starts `file` looping unless one is held.
    void start(const std::string& file);
    // Stops the held one (if any) and starts `file` looping: for a sound that each
    // new walk or meal starts afresh.
    void restart(const std::string& file);
    // Stops the held one (if any); the id becomes 0.
    void stop();
    // While a tool works, its sound loops; as soon as it does not, the sound stops.
    // True just when the sound starts: the moment a character starts its animation.
    bool keepWhile(bool working, const std::string& file);
    bool playing() const { return id_ != 0; }
    unsigned id() const { return id_; }

private:
    unsigned id_ = 0;
};
