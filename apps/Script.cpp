/*
 * Turns script text into a list of commands and commands back into lines. parseScript cuts the
 * text into lines, drops comments, splits the rest into words and checks them by the command's
 * name; the first bad line ends it with a message and no script. Numbers go through helpers that
 * accept a word only as a whole, and counts are held to limits here, before the runner loops over
 * them. formatCommand writes the same syntax, with numbers that read back to the same values.
 */
#include "Script.h"

#include <charconv>
#include <cmath>
#include <cstdlib>
#include <sstream>

#include "SceneRegistry.h"

namespace {

// Longest run of frames one command may ask for: a day of game time.
constexpr long long kMaxFrames = 60LL * 60 * 60 * 24;
// Must fit an int, since the checked number is narrowed into Command::steps.
constexpr int kMaxDragSteps = 100000;
constexpr long long kMaxMonkeyEvents = 100000000;

std::vector<std::string> words(std::string_view line) {
    std::vector<std::string> out;
    std::istringstream in{std::string(line)};
    // Splits at any white space, so tabs, repeated blanks and the carriage return of a Windows
    // line end vanish. There is no quoting: a file name cannot hold a space.
    for (std::string w; in >> w;) out.push_back(w);
    return out;
}

bool toFloat(const std::string& s, float& v) {
    char* end = nullptr;
    const double d = std::strtod(s.c_str(), &end);
    // Refuses an empty number, trailing characters as in "12px", and the "inf" and "nan" that
    // strtod accepts. Up to 1e7 a float still holds every whole number exactly. On failure v is
    // left alone.
    if (end == s.c_str() || *end != '\0' || !std::isfinite(d) || std::fabs(d) > 1e7) return false;
    v = float(d);
    return true;
}

bool toCount(const std::string& s, long long& v) {
    auto r = std::from_chars(s.data(), s.data() + s.size(), v);
    // The whole word must be used up, so "12x" and "1.5" fail, and a number too large for long
    // long sets an error code. A leading minus passes, so callers check the range themselves.
    return r.ec == std::errc() && r.ptr == s.data() + s.size();
}

std::string shortest(float f) {
    // The shortest form of a float that reads back unchanged fits easily in 32 characters.
    // to_chars adds no terminator, so the length comes from its end pointer.
    char buf[32];
    auto r = std::to_chars(buf, buf + sizeof buf, f);
    return std::string(buf, size_t(r.ptr - buf));
}

}  // namespace

std::optional<Script> parseScript(std::string_view text, const std::string& file, std::string& error) {
    Script script;
    script.file = file;
    int lineNo = 0;
    size_t pos = 0;
    // A final newline leaves one more empty line, which adds no command; an empty text gives a
    // script with no commands and no error.
    while (pos <= text.size()) {
        size_t end = text.find('\n', pos);
        if (end == std::string_view::npos) end = text.size();
        std::string_view line = text.substr(pos, end - pos);
        pos = end + 1;
        ++lineNo;
        // The comment is cut before the words are split, so "tap 10 20 # start" has two arguments.
        // A '#' inside a file name cuts it as well.
        if (size_t hash = line.find('#'); hash != std::string_view::npos) line = line.substr(0, hash);
        const std::vector<std::string> w = words(line);
        if (w.empty()) {
            if (end == text.size()) break;
            continue;
        }

        // Returns nullopt so that a check can set the error and leave the parser in one statement.
        auto fail = [&](const std::string& message) {
            error = file + ":" + std::to_string(lineNo) + ": " + message;
            return std::nullopt;
        };
        Command c;
        c.line = lineNo;
        c.steps = 20;
        const std::string& name = w[0];
        // The command's name is not counted: "drag 0 0 100 0" has four arguments.
        const size_t args = w.size() - 1;

        // The caller checks the number of words first, as w[1] to w[count] are read unchecked;
        // count is at most 4. With two coordinates, x2 and y2 become 0. A failure has set the
        // error already, so the caller only returns.
        auto points = [&](size_t count, const char* usage) -> bool {
            float v[4] = {0, 0, 0, 0};
            for (size_t i = 0; i < count; ++i)
                if (!toFloat(w[1 + i], v[i])) {
                    error = file + ":" + std::to_string(lineNo) + ": '" + w[1 + i] +
                            "' is not a coordinate; usage: " + usage;
                    return false;
                }
            c.x1 = v[0];
            c.y1 = v[1];
            c.x2 = v[2];
            c.y2 = v[3];
            return true;
        };

        if (name == "wait") {
            if (args != 1) return fail("usage: wait SECONDS");
            char* endp = nullptr;
            const double s = std::strtod(w[1].c_str(), &endp);
            if (endp == w[1].c_str() || *endp != '\0' || !std::isfinite(s) || s < 0)
                return fail("wait wants a non-negative number of seconds, not '" + w[1] + "'");
            // Compared as a double before the rounding, because a huge value would not fit the
            // long long that llround returns.
            if (s / kFrameTime > double(kMaxFrames)) return fail("wait of more than a day of game time");
            c.kind = Command::Wait;
            // Rounds to the nearest frame: 0.5 seconds is 30 frames, 0.01 is 0.6 and becomes 1,
            // and 0.008 is 0.48 and becomes none.
            c.frames = std::llround(s / kFrameTime);
        } else if (name == "frames") {
            if (args != 1) return fail("usage: frames N");
            if (!toCount(w[1], c.frames) || c.frames < 0)
                return fail("frames wants a whole number of frames, not '" + w[1] + "'");
            if (c.frames > kMaxFrames) return fail("more than a day of frames");
            c.kind = Command::Frames;
        } else if (name == "down" || name == "move" || name == "up" || name == "tap") {
            if (args != 2) return fail("usage: " + name + " X Y");
            if (!points(2, (name + " X Y").c_str())) return std::nullopt;
            c.kind = name == "down"   ? Command::Down
                     : name == "move" ? Command::Move
                     : name == "up"   ? Command::Up
                                      : Command::Tap;
        } else if (name == "drag") {
            if (args != 4 && args != 5) return fail("usage: drag X1 Y1 X2 Y2 [N]");
            if (!points(4, "drag X1 Y1 X2 Y2 [N]")) return std::nullopt;
            if (args == 5) {
                // Read as a long long and checked before the cast, so that a large number is
                // refused and not wrapped.
                long long n = 0;
                if (!toCount(w[5], n) || n < 1 || n > kMaxDragSteps)
                    return fail("drag wants N from 1 to " + std::to_string(kMaxDragSteps) + " moves, not '" + w[5] +
                                "'");
                c.steps = int(n);
            }
            c.kind = Command::Drag;
        } else if (name == "key") {
            if (args != 1 || w[1] != "back") return fail("usage: key back");
            c.kind = Command::KeyBack;
        } else if (name == "background" || name == "foreground") {
            if (args != 0) return fail("usage: " + name);
            c.kind = name == "background" ? Command::Background : Command::Foreground;
        } else if (name == "shot") {
            if (args != 1) return fail("usage: shot FILE");
            c.kind = Command::Shot;
            c.arg = w[1];
        } else if (name == "dump") {
            if (args > 1) return fail("usage: dump [FILE]");
            c.kind = Command::Dump;
            if (args == 1) c.arg = w[1];
        } else if (name == "scene") {
            if (args != 1) return fail("usage: scene NAME");
            // Checked while parsing, so a misspelt scene late in a script is reported before any
            // command has run.
            if (!SceneRegistry::shared().has(w[1]))
                return fail("unknown scene '" + w[1] + "'; known scenes: " + SceneRegistry::shared().namesText());
            c.kind = Command::Scene;
            c.arg = w[1];
        } else if (name == "monkey") {
            if (args != 1 && args != 2) return fail("usage: monkey N [SEED]");
            // The count shares the frames field, where it means events and not frames.
            if (!toCount(w[1], c.frames) || c.frames < 0 || c.frames > kMaxMonkeyEvents)
                return fail("monkey wants a number of events from 0 to " + std::to_string(kMaxMonkeyEvents) +
                            ", not '" + w[1] + "'");
            // The seed used when the line names none, the same as the default in Command. It is
            // read as signed, so that a minus sign can be refused before the cast.
            long long seed = 1;
            if (args == 2 && (!toCount(w[2], seed) || seed < 0))
                return fail("monkey wants a seed of 0 or more, not '" + w[2] + "'");
            c.seed = (unsigned long long)seed;
            c.kind = Command::Monkey;
        } else {
            return fail("unknown command '" + name + "'");
        }
        script.commands.push_back(std::move(c));
        if (end == text.size()) break;
    }
    return script;
}

std::string formatCommand(const Command& c) {
    auto xy = [&](float x, float y) { return shortest(x) + " " + shortest(y); };
    switch (c.kind) {
    // The float is exact enough for the way back: near 86400 seconds it is off by at most about
    // 0.004 seconds, a quarter of a frame, which parseScript rounds away.
    case Command::Wait: return "wait " + shortest(float(c.frames * kFrameTime));
    case Command::Frames: return "frames " + std::to_string(c.frames);
    case Command::Down: return "down " + xy(c.x1, c.y1);
    case Command::Move: return "move " + xy(c.x1, c.y1);
    case Command::Up: return "up " + xy(c.x1, c.y1);
    case Command::Tap: return "tap " + xy(c.x1, c.y1);
    // The number of moves is written even when it is the default, so the line does not depend on
    // that default.
    case Command::Drag: return "drag " + xy(c.x1, c.y1) + " " + xy(c.x2, c.y2) + " " + std::to_string(c.steps);
    case Command::KeyBack: return "key back";
    case Command::Background: return "background";
    case Command::Foreground: return "foreground";
    case Command::Shot: return "shot " + c.arg;
    case Command::Dump: return c.arg.empty() ? "dump" : "dump " + c.arg;
    case Command::Scene: return "scene " + c.arg;
    case Command::Monkey: return "monkey " + std::to_string(c.frames) + " " + std::to_string(c.seed);
    }
    return "";
}
