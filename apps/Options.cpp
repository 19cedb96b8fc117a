/*
 * Builds one Options from two sources: the argument list first, then the player's config file laid
 * under it. parseOptions walks the arguments once, checks each value as it meets it, and tests how
 * the options fit together only after the walk. applyPlayerConfig must run on that result, since
 * it tells what the command line left open by the switches that are still empty. Both read on/off
 * words through parseSwitch, so the spellings agree. A bad argument stops the parse with a reason,
 * while a bad config line is only logged and skipped.
 */
#include "Options.h"

#include <cerrno>
#include <cstdlib>
#include <fstream>
#include <string_view>

#include "SceneRegistry.h"
#include "base/Log.h"

namespace {

// Reads the width up to the first x and the height after it, and writes `size` only when both
// pass. "800x600" gives 800 by 600; "800x600x2" fails because the second number does not end the
// string.
bool parseSize(const std::string& s, yard::Size& size) {
    const size_t x = s.find_first_of("xX");
    if (x == std::string::npos) return false;
    char* end = nullptr;
    errno = 0;
    const long w = std::strtol(s.c_str(), &end, 10);
    // The width's digits must run right up to the x, so "80ax600" stops at the a and is refused.
    if (end != s.c_str() + x) return false;
    const long h = std::strtol(s.c_str() + x + 1, &end, 10);
    // A missing height, as in "800x", gets past this test with h = 0 and is caught by the range
    // check below.
    if (*end != '\0' || errno) return false;
    // Render targets of the engine stop at 8192 pixels a side.
    if (w < 1 || h < 1 || w > 8192 || h > 8192) return false;
    size = yard::Size(float(w), float(h));
    return true;
}

// The empty string is refused first because strtoull would turn it into 0 with no error. The
// leading minus is refused because strtoull accepts one and wraps the value round to a huge
// unsigned number.
bool parseSeed(const std::string& s, uint64_t& seed) {
    if (s.empty() || s[0] == '-') return false;
    char* end = nullptr;
    errno = 0;
    // Base 0 lets the prefix choose the base: "16" and "0x10" both give 16, while "010" is octal
    // and gives 8.
    const unsigned long long v = std::strtoull(s.c_str(), &end, 0);
    if (*end != '\0' || errno) return false;
    seed = v;
    return true;
}

// true/false and its other spellings; nullopt for anything else.
std::optional<bool> parseSwitch(const std::string& v) {
    // The match is exact and case-sensitive, so "On" or an empty string falls through to nullopt.
    for (const char* yes : {"true", "on", "yes", "1"})
        if (v == yes) return true;
    for (const char* no : {"false", "off", "no", "0"})
        if (v == no) return false;
    return std::nullopt;
}

}  // namespace

#ifndef FARM_VERSION
// Must be a quoted string, because versionText joins it to its neighbour as adjacent literals.
#define FARM_VERSION "0"
#endif

const char* versionText() { return "Farmyard " FARM_VERSION; }

const char* usageText() {
    return "usage: farm [--size WxH] [--scene NAME] [--seed N] [--assets DIR] [--writable DIR]\n"
           "            [--headless --script FILE [--out DIR]] [--headless --monkey N [--out DIR]]\n"
           "            [--fullscreen] [--locked] [--sound on|off] [--music on|off] [--record FILE]\n"
           "            [--renderer gl|software] [--gl es|core] [--version] [--help]\n"
           "  --size WxH        window size in pixels (default 1024x768)\n"
           "  --scene NAME      start in that scene class instead of the main menu\n"
           "  --seed N          seed of the game's random source (default: fresh)\n"
           "  --assets DIR      the asset pack (default: the pack built with the game)\n"
           "  --writable DIR    the writable directory (default: the user's data folder)\n"
           "  --headless        no window, no sound device: run --script FILE and exit\n"
           "  --monkey N        headless: N seeded random events like a child's play (seed: --seed)\n"
           "  --out DIR         where shot and dump write relative names (default: .)\n"
           "  --fullscreen      open the window full screen (F11 toggles)\n"
           "  --locked          for small children: full screen, and leaving needs Escape held\n"
           "                    for three seconds\n"
           "  --sound on|off    start with the sound effects on or off (the game's switch still\n"
           "                    flips them for the session)\n"
           "  --music on|off    start with the music on or off\n"
           "  --record FILE     write the session's input as a replayable script\n"
           "  --renderer R      gl draws the frames on the GPU, software with the software\n"
           "                    renderer (default: gl where the window gets an OpenGL context\n"
           "                    on a GPU, else software; headless: software)\n"
           "  --gl es|core      the player's OpenGL context: es (OpenGL ES 3.0) or core (desktop\n"
           "                    OpenGL 3.3 core); default: es, else core\n"
           "  --version         print the game's version\n"
           "The player's config, $XDG_CONFIG_HOME/farmyard/player.conf (~/.config/farmyard/player.conf),\n"
           "takes the lines locked = true, fullscreen = true, sound = off, music = off.\n";
}

// Starts from the defaults in Options and lets a later argument overwrite an earlier one, so
// "--seed 1 --seed 2" gives 2. argv[0], the program's name, is skipped.
std::optional<Options> parseOptions(int argc, const char* const* argv, std::string& error) {
    Options o;
    for (int i = 1; i < argc; ++i) {
        std::string arg = argv[i];
        std::string inlineValue;
        bool hasInline = false;
        // Splits at the first = only, so the value may hold more of them: "--out=a=b" becomes
        // "--out" with the value "a=b".
        if (arg.rfind("--", 0) == 0) {
            const size_t eq = arg.find('=');
            if (eq != std::string::npos) {
                inlineValue = arg.substr(eq + 1);
                arg.resize(eq);
                hasInline = true;
            }
        }
        // Fetches the value from either form, "--seed=5" or "--seed 5". It holds `i` by reference,
        // so taking the next argument also makes the loop step over it. On failure it has already
        // set `error`, and callers just return.
        auto takeValue = [&](std::string& v) {
            if (hasInline) {
                v = inlineValue;
                return true;
            }
            if (i + 1 >= argc) {
                error = arg + " needs a value";
                return false;
            }
            v = argv[++i];
            return true;
        };
        std::string v;
        if (arg == "--help" || arg == "-h") {
            o.help = true;
        } else if (arg == "--version") {
            o.version = true;
        } else if (arg == "--sound" || arg == "--music") {
            if (!takeValue(v)) return std::nullopt;
            const std::optional<bool> on = parseSwitch(v);
            if (!on) {
                error = arg + " wants on or off, not '" + v + "'";
                return std::nullopt;
            }
            (arg == "--sound" ? o.sound : o.music) = on;
        } else if (arg == "--headless") {
            o.headless = true;
        } else if (arg == "--fullscreen") {
            o.fullscreen = true;
        } else if (arg == "--locked") {
            o.locked = true;
        } else if (arg == "--size") {
            if (!takeValue(v)) return std::nullopt;
            if (!parseSize(v, o.window)) {
                error = "--size wants WxH in pixels (1 to 8192 each), not '" + v + "'";
                return std::nullopt;
            }
        } else if (arg == "--seed") {
            if (!takeValue(v)) return std::nullopt;
            uint64_t seed = 0;
            if (!parseSeed(v, seed)) {
                error = "--seed wants a non-negative integer, not '" + v + "'";
                return std::nullopt;
            }
            // Stored only once parsed, so an explicit seed of 0 stays distinct from no seed at
            // all.
            o.seed = seed;
        } else if (arg == "--scene") {
            if (!takeValue(o.scene)) return std::nullopt;
        } else if (arg == "--assets") {
            if (!takeValue(o.assets)) return std::nullopt;
        } else if (arg == "--writable") {
            if (!takeValue(o.writable)) return std::nullopt;
        } else if (arg == "--script") {
            if (!takeValue(o.script)) return std::nullopt;
        } else if (arg == "--out") {
            if (!takeValue(o.out)) return std::nullopt;
        } else if (arg == "--renderer") {
            if (!takeValue(o.renderer)) return std::nullopt;
            if (o.renderer != "gl" && o.renderer != "software") {
                error = "--renderer wants gl or software, not '" + o.renderer + "'";
                return std::nullopt;
            }
        } else if (arg == "--gl") {
            if (!takeValue(o.gl)) return std::nullopt;
            if (o.gl != "es" && o.gl != "core") {
                error = "--gl wants es or core, not '" + o.gl + "'";
                return std::nullopt;
            }
        } else if (arg == "--record") {
            if (!takeValue(o.record)) return std::nullopt;
        } else if (arg == "--monkey") {
            if (!takeValue(v)) return std::nullopt;
            char* end = nullptr;
            errno = 0;
            const long long n = std::strtoll(v.c_str(), &end, 10);
            // The lower bound of 1 matters beyond the message: 0 in `monkey` means not given in
            // the checks after the loop.
            if (v.empty() || *end != '\0' || errno != 0 || n < 1 || n > 100000000) {
                error = "--monkey wants a number of events from 1 to 100000000, not '" + v + "'";
                return std::nullopt;
            }
            o.monkey = n;
        } else {
            error = "unknown argument '" + arg + "'";
            return std::nullopt;
        }
    }
    // Leaves before the cross-checks, so "--help --headless" works without a script. An unknown
    // argument still fails, since the loop has already gone through them all.
    if (o.help || o.version) return o;
    // Has to come before the checks below, which rely on `headless`: "--script a --record b" is
    // refused as a headless recording though --headless was never typed.
    if (!o.script.empty() || o.monkey) o.headless = true;  // scripts and the monkey only ever run headless
    if (!o.script.empty() && o.monkey) {
        error = "--monkey plays without a script (a script says: monkey N [SEED])";
        return std::nullopt;
    }
    if (o.headless && o.script.empty() && !o.monkey) {
        error = "--headless needs --script FILE or --monkey N";
        return std::nullopt;
    }
    if (o.headless && !o.record.empty()) {
        error = "--record is for the desktop window; a headless run already has its script";
        return std::nullopt;
    }
    if (!o.scene.empty() && !SceneRegistry::shared().has(o.scene)) {
        error = "unknown scene '" + o.scene + "'; known scenes: " + SceneRegistry::shared().namesText();
        return std::nullopt;
    }
    return o;
}

// Only an absolute XDG_CONFIG_HOME counts; an unset, empty or relative one falls back to HOME.
// With HOME unset or empty too, the path starts at the current folder.
std::string playerConfigPath() {
    const char* config = std::getenv("XDG_CONFIG_HOME");
    if (config && config[0] == '/') return std::string(config) + "/farmyard/player.conf";
    const char* home = std::getenv("HOME");
    return std::string(home && *home ? home : ".") + "/.config/farmyard/player.conf";
}

// Changes `options` line by line, so the good lines of a partly bad file still take effect.
void applyPlayerConfig(Options& options, const std::string& path) {
    std::ifstream in(path);
    if (!in) return;  // no config: the defaults
    std::string line;
    // The count goes up in the loop header, so blank and comment lines are counted too and the
    // warning shows the line's true place in the file.
    for (int number = 1; std::getline(in, line); ++number) {
        const size_t hash = line.find('#');
        if (hash != std::string::npos) line.resize(hash);
        auto trim = [](const std::string& t) {
            // The carriage return is in the set so that files with CRLF line ends read the same.
            const size_t a = t.find_first_not_of(" \t\r"), b = t.find_last_not_of(" \t\r");
            return a == std::string::npos ? std::string() : t.substr(a, b - a + 1);
        };
        line = trim(line);
        if (line.empty()) continue;
        const size_t eq = line.find('=');
        // Without an = the whole line becomes the key and the value stays empty. parseSwitch
        // refuses that, so a bare "locked" ends in the warning.
        const std::string key = trim(line.substr(0, eq)),
                          value = eq == std::string::npos ? "" : trim(line.substr(eq + 1));
        const std::optional<bool> on = parseSwitch(value);
        const bool known = key == "locked" || key == "fullscreen" || key == "sound" || key == "music";
        if (!known || !on) {
            yard::logWarning("%s:%d: ignored '%s' (known: locked = true, fullscreen = true, sound = off, music = off)",
                             path.c_str(), number, line.c_str());
        } else if (key == "locked") {
            // An "or" can only turn the mode on: "locked = false" undoes neither the command line
            // nor an earlier line of the file.
            options.locked = options.locked || *on;  // the command line's --locked still wins
        } else if (key == "fullscreen") {
            options.fullscreen = options.fullscreen || *on;
        } else {
            std::optional<bool>& given = key == "sound" ? options.sound : options.music;
            // Filled once, so the first line in the file wins as well: "sound = off" followed by
            // "sound = on" leaves it off.
            if (!given) given = on;
        }
    }
}
