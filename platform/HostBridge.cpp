/*
 * Holds the process's one bridge and falls back to a do-nothing object while none is installed, so
 * callers of current() need no null check.
 */
#include "platform/HostBridge.h"

#include "base/Log.h"

namespace yard {

namespace {

class NoHost final : public HostBridge {
public:
    void showFullAd() override {}
    void moreApps() override {}
    void showExitDialog() override {}
    void openKeyBackDialog() override {}
    void showShareDialog(const std::string&) override {}
};

std::unique_ptr<HostBridge>& installed() {
    static std::unique_ptr<HostBridge> bridge;
    return bridge;
}

}  // namespace

HostBridge& HostBridge::current() {
    static NoHost none;
    auto& bridge = installed();
    return bridge ? *bridge : none;
}

// The assignment destroys the previous bridge, so a reference from current() must not be kept
// across this call.
void HostBridge::install(std::unique_ptr<HostBridge> bridge) { installed() = std::move(bridge); }

bool onBannerAdLoaded(std::string_view loaded) {
    const bool yes = loaded == "true";
    logDebug("host: banner ad loaded: %s", yes ? "yes" : "no");
    return yes;
}

}  // namespace yard
