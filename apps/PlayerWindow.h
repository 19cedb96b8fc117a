// The player's window as the windowing system has it, and what SDL does not offer:
// its true size (SDL keeps the screen's size after a full-screen request that no
// window manager granted), full screen where no window manager makes it, and the
// icon at several sizes.
#pragma once
#include <cstddef>

struct SDL_Window;

// The application icon as PNG files, one per size (made from packaging/farmyard.svg
// into the binary at build time); empty when the build had no rsvg-convert.
struct PlayerIcon {
    int size;
    const unsigned char* png;
    size_t bytes;
};
extern const PlayerIcon kPlayerIcons[];
extern const size_t kPlayerIconCount;

// The window's size in window units now: asked of the X server on X11, else SDL's.
void realWindowSize(SDL_Window* window, int& width, int& height);

// On X11 without a window manager nothing makes a window full screen: there the
// window is placed over its whole screen by the player itself. True when it did.
bool coverScreenWithoutWindowManager(SDL_Window* window);

// The icon: SDL's (one size) everywhere, and on X11 every size in _NET_WM_ICON.
void setWindowIcons(SDL_Window* window);
