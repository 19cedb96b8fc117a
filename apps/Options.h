// The `farm` command line: window size, first scene, seed, folders, and whether to
// open a window or run a script headless.
#pragma once
#include <cstdint>
#include <optional>
#include <string>

#include "base/Math.h"

struct Options {
    yard::Size window{1024, 768};  // pixels, as the layout decision sees them
    std::string scene;             // empty: the main menu
    std::optional<uint64_t> seed;  // empty: a fresh seed
    std::string assets;            // empty: the pack built with the game
    std::string writable;          // empty: the user's data folder
    bool headless = false;
    std::string script;
    long long monkey = 0;  // headless: play this many monkey events (no script needed)
    std::string out;       // empty: the current folder
    bool fullscreen = false;
    bool locked = false;  // desktop player: the locked mode for small children
    // The game's sound and music switches at start (on unless a parent says off; the
    // child's taps still flip them for the session). Empty: not given.
    std::optional<bool> sound, music;
    std::string record;
    // "gl": the GPU renderer draws the frames; "software": the software renderer.
    // Empty (not given): the player draws with GL where its context is on a GPU (not a
    // rasteriser on the CPU), headless with software.
    std::string renderer;
    // The player's GL context: "es" (OpenGL ES 3.0) or "core" (desktop OpenGL 3.3 core
    // profile) alone. Empty: ES, and core where ES cannot be had.
    std::string gl;
    bool help = false;
    bool version = false;
};

// Parses argv; on a bad argument returns nullopt with the reason in `error`. The
// scene name is checked against the scenes built into the game.
std::optional<Options> parseOptions(int argc, const char* const* argv, std::string& error);

const char* usageText();

// The desktop player's config file: $XDG_CONFIG_HOME/farmyard/player.conf
// (~/.config/farmyard/player.conf without it).
std::string playerConfigPath();
// Reads "key = value" lines ('#' starts a comment): locked = true, fullscreen = true,
// sound = off, music = off (true/false, on/off, yes/no, 1/0). The command line wins:
// the config only adds locked and fullscreen, and sets the switches it did not name.
// A missing file changes nothing; an unknown or bad line is a warning.
void applyPlayerConfig(Options& options, const std::string& path);

// "Farmyard 1.0.0": the game's name and version.
const char* versionText();
