// Scripts of input events for the headless runner: one command a line, `#` starts a
// comment. Parsing checks every line before anything runs.
#pragma once
#include <optional>
#include <string>
#include <string_view>
#include <vector>

struct Command {
    enum Kind { Wait, Frames, Down, Move, Up, Tap, Drag, KeyBack, Background, Foreground, Shot, Dump, Scene, Monkey };
    Kind kind = Wait;
    int line = 0;
    long long frames = 0;                  // wait (already in frames), frames; monkey: events
    float x1 = 0, y1 = 0, x2 = 0, y2 = 0;  // design units
    int steps = 20;                        // drag
    std::string arg;                       // shot/dump file, scene name
    unsigned long long seed = 1;           // monkey
};

struct Script {
    std::string file;  // as named in messages
    std::vector<Command> commands;
};

// Seconds of game time per frame.
constexpr double kFrameTime = 1.0 / 60;

// Nullopt with "file:line: message" in `error` on the first bad line. Scene names
// are checked against the scenes built into the game.
std::optional<Script> parseScript(std::string_view text, const std::string& file, std::string& error);

// Writes a command back as a script line (the recorder uses it).
std::string formatCommand(const Command& c);
