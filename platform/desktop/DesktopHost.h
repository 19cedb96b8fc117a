// Host of the desktop player: the exit and back dialogs really ask the player (a
// question the app shows; the answer comes later) and quit on yes, a shared picture is saved into the user's pictures folder with a
// short note in the window; advertisements and other apps are a log line. In the
// locked mode for small children the dialogs wait for a grown-up's long press.
#pragma once
#include <functional>
#include <memory>
#include <string>

#include "platform/HostBridge.h"

namespace yard {

class DesktopHost : public HostBridge {
public:
    using Answer = std::function<void(bool yes)>;
    // Shows a yes/no question and returns at once: true when it shows, and `answer`
    // is then called once, later (or already inside the call); false when it cannot
    // ask, and `answer` is never called.
    using Asker = std::function<bool(const std::string& question, Answer answer)>;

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
    // (no asker, or it cannot ask), quit anyway (a grown-up's deliberate hold). While
    // one is showing, another request only logs.
    void askToLeave(bool orElseQuit = false);
    bool isAsking() const { return asking_; }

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
    bool asking_ = false;
    // Answers that come after this host is gone find the flag expired.
    std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);
};

// The user's pictures folder as the XDG user directories name it: $XDG_PICTURES_DIR,
// else its line in user-dirs.dirs ($XDG_CONFIG_HOME or ~/.config), else ~/Pictures.
std::string userPicturesDir();

}  // namespace yard
