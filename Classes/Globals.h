// The process-wide flags every scene reads by name: the layout chosen at launch,
// the two audio switches (true means switched off) and where the level board was
// left. Plain variables of the main thread; nothing here is ever stored.
#pragma once
#include <cstdint>

extern bool isIphone5;     // the wide layout: scene layers drawn at X scale 0.75
extern int32_t iphonPos;   // 167 on the wide layout, else 0: how far edge items move out
extern bool isSoundOnOff;  // true: effects volume 0
extern bool isMusicOnOff;  // true: music volume 0 (the track keeps looping)
extern float Bg_Pos;       // x of the level board's scroll layer to come back to
extern bool isLevel;       // the level board was built since the main menu last was

// Puts every flag back to its value at process start (tests that launch twice).
void resetGlobals();
