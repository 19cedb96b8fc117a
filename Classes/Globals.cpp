/*
 * Defines the shared flags; resetGlobals repeats their starting values, so both lists must change
 * together.
 */
#include "Globals.h"

bool isIphone5 = false;
int32_t iphonPos = 0;
bool isSoundOnOff = false;
bool isMusicOnOff = false;
float Bg_Pos = 0.0f;
bool isLevel = false;

void resetGlobals() {
    isIphone5 = false;
    iphonPos = 0;
    isSoundOnOff = false;
    isMusicOnOff = false;
    Bg_Pos = 0.0f;
    isLevel = false;
}
