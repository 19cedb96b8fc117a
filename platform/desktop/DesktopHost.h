// Host of the desktop player: the exit and back dialogs really ask the player and
// quit on yes, a shared picture is saved into the user's pictures folder with a
// short note in the window; advertisements and other apps are a log line. In the
// locked mode for small children the dialogs wait for a grown-up's long press.
#pragma once
#include <functional>
#include <optional>
#include <string>

#include "platform/HostBridge.h"

namespace yard {

class DesktopHost : public HostBridge {
public:
    // Asks a yes/no question (the player's message box): yes, no, or nullopt when
    // it cannot ask at all.
    using Asker = std::function<std::optional<bool>(const std::string& title, const std::string& question)>;

    // Both come from the app; without an asker the dialogs are only logged, and
    // without a quit function a yes is only logged.
    void setAsker(Asker asker) { asker_ = std::move(asker); }
    void setQuit(std::function<void()> quit) { quit_ = std::move(quit); }
    // A short message shown in the window (where a shared picture went).
    void setToast(std::function<void(const std::string&)> toast) { toast_ = std::move(toast); }
    // Where shared pictures go; by default userPicturesDir() + "/Farmyard".
    void setPicturesDir(std::string dir) { picturesDir_ = std::move(dir); }
    std::string picturesDir() const;
    // Locked: the game's own requests to leave only log; askToLeave (the grown-up's
    // hold) still asks.
    void setLocked(bool locked) { locked_ = locked; }
    bool locked() const { return locked_; }
    // The leave question; quits on yes. `orElseQuit`: when no question can be shown
    // (no asker, or it cannot ask), quit anyway (a grown-up's deliberate hold).
    void askToLeave(bool orElseQuit = false);

    void showFullAd() override;
    void moreApps() override;
    void showExitDialog() override;
    void openKeyBackDialog() override;
    // Copies the picture into the pictures folder under a new dated name (never over
    // an existing file) and shows where.
    void showShareDialog(const std::string& writtenFile) override;
    // The file the last share wrote (empty when it failed or none was made).
    const std::string& lastSharedFile() const { return lastShared_; }

private:
    Asker asker_;
    std::function<void()> quit_;
    std::function<void(const std::string&)> toast_;
    std::string picturesDir_, lastShared_;
    bool locked_ = false;
};

// The user's pictures folder as the XDG user directories name it: $XDG_PICTURES_DIR,
// else its line in user-dirs.dirs ($XDG_CONFIG_HOME or ~/.config), else ~/Pictures.
std::string userPicturesDir();

}  // namespace yard
