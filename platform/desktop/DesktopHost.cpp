#include "platform/desktop/DesktopHost.h"

#include "base/Log.h"

namespace yard {

void DesktopHost::showFullAd() { logInfo("host: a phone would show a full-screen advertisement here"); }

void DesktopHost::moreApps() { logInfo("host: a phone would open the store page of the maker's other apps"); }

void DesktopHost::showExitDialog() {
    if (!asker_) {
        logInfo("host: a phone would ask whether to leave the game");
        return;
    }
    if (!asker_("Farmyard", "Do you want to leave the game?"))
        return;
    if (quit_)
        quit_();
    else
        logInfo("host: the player chose to leave, but the player has no way to quit");
}

void DesktopHost::openKeyBackDialog() {
    logInfo("host: a phone would show its back dialog (leave the game or keep playing)");
}

void DesktopHost::showShareDialog(const std::string& writtenFile) {
    logInfo("host: a phone would offer to share the picture %s", writtenFile.c_str());
}

}  // namespace yard
