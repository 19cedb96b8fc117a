// The headless runner's frames drawn by the GPU renderer (`--renderer gl`): a
// headless GLES 3 context replays every frame the director records, and shots are
// read back from it; the software renderer then records the frames without drawing
// them (Renderer::setFrameReplay). Where no context can be made, one log line says
// so and the software renderer's frame is used.
#pragma once
#include "render/Image.h"

// Starts drawing the director's frames with GL; false (logged) when it cannot.
bool startGlFrame();
void stopGlFrame();
bool glFrameActive();
// The picture a shot writes: the GL frame read back while GL draws, else the
// director's frame.
yard::Image shotImage();
