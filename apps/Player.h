// The desktop player: a resizable SDL window titled "Farmyard" showing the game's
// frame stretched to it (exact fit), the mouse or one finger as the game's touch,
// Escape and the Android back key as Back, Enter as the leave question's yes, F11 for
// full screen, minimise and restore as background and foreground, and sound through
// SDL2_mixer. The host's leave question is the game's own LeaveQuestion.
#pragma once

struct Options;

// Returns the process exit status. Without a display, says so in one line (with
// how to run headless) and returns non-zero.
int runPlayer(const Options& options);
