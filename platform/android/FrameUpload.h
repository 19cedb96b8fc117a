// Between the game's frame call and the activity's upload: the damage a frame call
// took out of the director to tell whether anything was redrawn waits here for the
// next uploadFrame (see FrameUpload.cpp), which copies it together with the rest.
#pragma once
#include <vector>

#include "render/Damage.h"

namespace yard::jni {

// Adds a frame's redrawn rectangles; many waiting frames are merged into their bounds.
void keepFrameDamage(std::vector<PixelRect> rects);
// Forgets the waiting damage (the game that made it has gone).
void dropFrameDamage();

}  // namespace yard::jni
