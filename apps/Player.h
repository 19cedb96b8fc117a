// The desktop player: a resizable SDL window showing the game's frame stretched to
// it (exact fit), the mouse or one finger as the game's touch, Escape and the
// Android back key as Back, F11 for full screen, minimise and restore as background
// and foreground, and sound through SDL2_mixer.
#pragma once

struct Options;

// Returns the process exit status. Without a display, says so in one line (with
// how to run headless) and returns non-zero.
int runPlayer(const Options& options);
