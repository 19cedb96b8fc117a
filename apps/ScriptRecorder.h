// Writes what the player received as a runner script: every input as its command,
// with the frames that passed between them, so that the headless runner (with the
// same size, scene and seed, named in the script's first lines) replays the session.
#pragma once
#include <string>
#include <vector>

#include "Script.h"

class ScriptRecorder {
public:
    // `replay` is the command line that replays the script, written as a comment.
    ScriptRecorder(std::string path, const std::string& replay);

    void frameStepped() { ++pendingFrames_; }
    // Coordinates in design units of the window (origin bottom-left).
    void down(float x, float y) { add(Command::Down, x, y); }
    void move(float x, float y) { add(Command::Move, x, y); }
    void up(float x, float y) { add(Command::Up, x, y); }
    void keyBack() { add(Command::KeyBack); }
    void background() { add(Command::Background); }
    void foreground() { add(Command::Foreground); }

    const std::string& text() const { return text_; }
    // Writes the file (atomically); false, with a warning, when it could not.
    bool save();

private:
    void add(Command::Kind kind, float x = 0, float y = 0);
    void flushFrames();
    std::string path_;
    std::string text_;
    long long pendingFrames_ = 0;
};
