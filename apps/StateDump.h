// The state dump of the scripted runner: the director's time and scenes, the game's
// globals, the store as flushed, the audio and host records and the running scene's
// node tree, as one JSON object. Taking it changes nothing in the game.
#pragma once
#include <string>

std::string dumpState();
