// Host of the desktop player: the exit dialog really asks the player and quits on
// yes; the other requests say in one log line what a phone would show there.
#pragma once
#include <functional>
#include <string>

#include "platform/HostBridge.h"

namespace yard {

class DesktopHost : public HostBridge {
public:
    // Asks a yes/no question (the player's message box); true means yes.
    using Asker = std::function<bool(const std::string& title, const std::string& question)>;

    // Both come from the app; without an asker the exit dialog is only logged, and
    // without a quit function a yes is only logged.
    void setAsker(Asker asker) { asker_ = std::move(asker); }
    void setQuit(std::function<void()> quit) { quit_ = std::move(quit); }

    void showFullAd() override;
    void moreApps() override;
    void showExitDialog() override;
    void openKeyBackDialog() override;
    void showShareDialog(const std::string& writtenFile) override;

private:
    Asker asker_;
    std::function<void()> quit_;
};

}  // namespace yard
