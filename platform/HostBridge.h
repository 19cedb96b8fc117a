// The game's requests to the application that hosts it (advertisements, system
// dialogs, sharing). The game talks to the current bridge only; which host answers
// (a phone, the desktop player, a recorder) is chosen once at start.
#pragma once
#include <memory>
#include <string>
#include <string_view>

namespace yard {

class HostBridge {
public:
    virtual ~HostBridge() = default;

    // Each request is fire-and-forget: no answer comes back and none waits for the
    // host. All are made on the engine's main thread.
    virtual void showFullAd() = 0;         // a full-screen advertisement
    virtual void moreApps() = 0;           // the maker's other apps
    virtual void showExitDialog() = 0;     // "leave the game?"; ending is the host's
    virtual void openKeyBackDialog() = 0;  // the host's back dialog
    // The screenshot has been written to `writtenFile` for the host to share.
    virtual void showShareDialog(const std::string& writtenFile) = 0;

    // The process-wide bridge; a do-nothing one until a host is installed.
    static HostBridge& current();
    // Replaces the current bridge; nullptr goes back to the do-nothing one.
    static void install(std::unique_ptr<HostBridge> bridge);
};

// The host tells whether a banner advertisement has loaded ("true" when it has).
// Only logged: the game keeps no banner state. Returns the comparison.
bool onBannerAdLoaded(std::string_view loaded);

}  // namespace yard
