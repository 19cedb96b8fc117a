/*
 * Builds the script text in memory as input arrives. Frames are only counted until the next input
 * or save, when flushFrames writes them as one line; three frames between a press and a release
 * become "frames 3". Inputs within one frame get no line between them.
 */
#include "ScriptRecorder.h"

#include "base/Log.h"
#include "io/FileUtils.h"

ScriptRecorder::ScriptRecorder(std::string path, const std::string& replay) : path_(std::move(path)) {
    text_ = "# recorded by the farm desktop player; replay with:\n# " + replay + "\n";
}

void ScriptRecorder::flushFrames() {
    if (pendingFrames_ == 0) return;
    Command c;
    c.kind = Command::Frames;
    c.frames = pendingFrames_;
    text_ += formatCommand(c) + "\n";
    pendingFrames_ = 0;
}

void ScriptRecorder::add(Command::Kind kind, float x, float y) {
    flushFrames();
    Command c;
    c.kind = kind;
    c.x1 = x;
    c.y1 = y;
    text_ += formatCommand(c) + "\n";
}

bool ScriptRecorder::save() {
    flushFrames();
    if (yard::FileUtils::shared().writeFileAtomic(path_, text_)) return true;
    yard::logWarning("could not write the recorded script %s", path_.c_str());
    return false;
}
