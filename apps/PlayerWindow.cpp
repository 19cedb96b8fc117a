/*
 * Reaches past SDL to the X server for a window's size, for covering the screen and for icons of
 * several sizes. The public functions get the native handles through x11Window. Without them, or
 * in a build without X11, the size and the icon are SDL's alone and covering the screen reports
 * false. No state is kept between calls, so the handles are asked for anew each time.
 */
#include "PlayerWindow.h"

#include <SDL.h>
#include <SDL_syswm.h>

#include <algorithm>
#include <vector>

#if defined(FARM_HAVE_X11) && defined(SDL_VIDEO_DRIVER_X11)
#include <X11/Xatom.h>
#endif

#include "base/Log.h"
#include "render/Image.h"

namespace {

#if defined(FARM_HAVE_X11) && defined(SDL_VIDEO_DRIVER_X11)
struct X11Window {
    Display* display = nullptr;
    Window window = 0;
};

bool x11Window(SDL_Window* w, X11Window& out) {
    SDL_SysWMinfo info;
    // SDL reads this version to know which layout of the struct the caller has, so it must be set
    // before the query.
    SDL_VERSION(&info.version);
    // info.info is a union: its x11 member has meaning only when the subsystem is X11, not under
    // Wayland for example.
    if (!SDL_GetWindowWMInfo(w, &info) || info.subsystem != SDL_SYSWM_X11) return false;
    out.display = info.info.x11.display;
    out.window = info.info.x11.window;
    return out.display && out.window;
}

// A window manager that follows the desktop conventions names its check window on
// the root window.
bool windowManagerRuns(Display* d) {
    // True asks for an existing atom only: None means that no client has named the property on
    // this server, so it cannot be set.
    const Atom check = XInternAtom(d, "_NET_SUPPORTING_WM_CHECK", True);
    if (check == None) return false;
    Atom type = None;
    int format = 0;
    unsigned long items = 0, after = 0;
    unsigned char* data = nullptr;
    // A missing property also gives Success, but with no items, so the count has to be tested too.
    const bool found = XGetWindowProperty(d, DefaultRootWindow(d), check, 0, 1, False, AnyPropertyType, &type, &format,
                                          &items, &after, &data) == Success &&
                       data && items == 1;
    if (data) XFree(data);
    return found;
}
#endif

// Straight-alpha RGBA for SDL and X from the engine's premultiplied pictures.
std::vector<uint8_t> straightRgba(const yard::Image& img) {
    // Works on a copy; the caller's picture stays premultiplied.
    std::vector<uint8_t> out(img.pixels);
    for (size_t i = 0; i + 3 < out.size(); i += 4) {
        const unsigned a = out[i + 3];
        if (a == 0 || a == 255) continue;
        // Divides by alpha, with a / 2 added to round to nearest: colour 64 at alpha 128 gives
        // (16320 + 64) / 128 = 128. The clamp catches a colour above its alpha, which would not
        // fit a byte.
        for (int c = 0; c < 3; ++c) out[i + c] = uint8_t(std::min(255u, (out[i + c] * 255u + a / 2) / a));
    }
    return out;
}

}  // namespace

void realWindowSize(SDL_Window* window, int& width, int& height) {
    SDL_GetWindowSize(window, &width, &height);
#if defined(FARM_HAVE_X11) && defined(SDL_VIDEO_DRIVER_X11)
    X11Window x;
    XWindowAttributes attributes;
    // SDL's size stands unless the X server answers with a positive one.
    if (x11Window(window, x) && XGetWindowAttributes(x.display, x.window, &attributes) && attributes.width > 0 &&
        attributes.height > 0) {
        width = attributes.width;
        height = attributes.height;
    }
#endif
}

bool coverScreenWithoutWindowManager(SDL_Window* window) {
#if defined(FARM_HAVE_X11) && defined(SDL_VIDEO_DRIVER_X11)
    X11Window x;
    if (!x11Window(window, x) || windowManagerRuns(x.display)) return false;
    SDL_Rect screen;
    if (SDL_GetDisplayBounds(SDL_GetWindowDisplayIndex(window), &screen) != 0) return false;
    // The screen's origin matters with several monitors: one to the right of a 1920-wide screen
    // can start at x = 1920.
    XMoveResizeWindow(x.display, x.window, screen.x, screen.y, unsigned(screen.w), unsigned(screen.h));
    XRaiseWindow(x.display, x.window);
    // Waits until the server has handled both requests; False keeps the events that arrived
    // meanwhile in the queue.
    XSync(x.display, False);
    yard::logInfo("player: no window manager; the window covers the screen (%d x %d) itself", screen.w, screen.h);
    return true;
#else
    (void)window;
    return false;
#endif
}

void setWindowIcons(SDL_Window* window) {
    std::vector<yard::Image> icons;
    for (size_t i = 0; i < kPlayerIconCount; ++i)
        if (auto img = yard::decodePng(kPlayerIcons[i].png, kPlayerIcons[i].bytes)) icons.push_back(std::move(*img));
    if (icons.empty()) return;
    // SDL's one picture: the largest up to 128 pixels.
    const yard::Image* one = &icons.front();
    for (const yard::Image& img : icons)
        if (img.width <= 128 && img.width > one->width) one = &img;
    // The surface made from these bytes does not copy them, so rgba has to live until the surface
    // is freed.
    std::vector<uint8_t> rgba = straightRgba(*one);
    if (SDL_Surface* s = SDL_CreateRGBSurfaceWithFormatFrom(rgba.data(), one->width, one->height, 32, one->width * 4,
                                                            SDL_PIXELFORMAT_RGBA32)) {
        SDL_SetWindowIcon(window, s);
        SDL_FreeSurface(s);
    }
#if defined(FARM_HAVE_X11) && defined(SDL_VIDEO_DRIVER_X11)
    // _NET_WM_ICON: width, height, then ARGB pixels, for every size; a task bar and an
    // alt-tab list each take the size they draw.
    X11Window x;
    if (!x11Window(window, x)) return;
    std::vector<unsigned long> data;  // 32-bit items travel in longs
    for (const yard::Image& img : icons) {
        const std::vector<uint8_t> px = straightRgba(img);
        // Each icon takes 2 + width * height items, so a 16 x 16 one adds 258.
        data.push_back(unsigned(img.width));
        data.push_back(unsigned(img.height));
        for (size_t i = 0; i + 3 < px.size(); i += 4)
            data.push_back((unsigned long)px[i + 3] << 24 | (unsigned long)px[i] << 16 | (unsigned long)px[i + 1] << 8 |
                           px[i + 2]);
    }
    const Atom netWmIcon = XInternAtom(x.display, "_NET_WM_ICON", False);
    // Comes after SDL_SetWindowIcon, which sets the same property on X11, so that the full list
    // replaces the single picture. The length counts items, not bytes.
    XChangeProperty(x.display, x.window, netWmIcon, XA_CARDINAL, 32, PropModeReplace,
                    reinterpret_cast<const unsigned char*>(data.data()), int(data.size()));
    XFlush(x.display);
#endif
}
