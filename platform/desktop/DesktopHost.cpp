#include "platform/desktop/DesktopHost.h"

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "base/Log.h"

namespace yard {
namespace {

std::string homeDir() {
    const char* home = std::getenv("HOME");
    return home && *home ? home : ".";
}

// The value of XDG_PICTURES_DIR in a user-dirs.dirs file: "$HOME/Pictures" with
// $HOME expanded; empty when the file or the line is not there.
std::string picturesFromUserDirs(const std::string& file) {
    std::ifstream in(file);
    std::string line;
    while (std::getline(in, line)) {
        const std::string key = "XDG_PICTURES_DIR=";
        if (line.rfind(key, 0) != 0) continue;
        std::string v = line.substr(key.size());
        if (v.size() >= 2 && v.front() == '"' && v.back() == '"') v = v.substr(1, v.size() - 2);
        if (v.rfind("$HOME", 0) == 0) v = homeDir() + v.substr(5);
        if (!v.empty() && v.front() == '/') return v;
    }
    return "";
}

// "Farmyard 2026-12-24 21.04.05.png", then " (2)", " (3)"... until a name is free;
// the file is created here, so two shares in one second never meet.
std::FILE* createNewFile(const std::string& dir, std::string& path) {
    const std::time_t now = std::time(nullptr);
    std::tm local{};
    localtime_r(&now, &local);
    char stamp[64];
    std::strftime(stamp, sizeof stamp, "Farmyard %Y-%m-%d %H.%M.%S", &local);
    for (int n = 1; n < 1000; ++n) {
        path = dir + "/" + stamp + (n > 1 ? " (" + std::to_string(n) + ")" : std::string()) + ".png";
        if (std::FILE* f = std::fopen(path.c_str(), "wbx")) return f;
        if (errno != EEXIST) return nullptr;
    }
    return nullptr;
}

}  // namespace

std::string userPicturesDir() {
    if (const char* env = std::getenv("XDG_PICTURES_DIR"); env && env[0] == '/') return env;
    const char* config = std::getenv("XDG_CONFIG_HOME");
    const std::string configDir = config && config[0] == '/' ? config : homeDir() + "/.config";
    std::string fromFile = picturesFromUserDirs(configDir + "/user-dirs.dirs");
    return fromFile.empty() ? homeDir() + "/Pictures" : fromFile;
}

std::string DesktopHost::picturesDir() const {
    return picturesDir_.empty() ? userPicturesDir() + "/Farmyard" : picturesDir_;
}

void DesktopHost::showFullAd() { logInfo("host: a phone would show a full-screen advertisement here"); }

void DesktopHost::moreApps() { logInfo("host: a phone would open the store page of the maker's other apps"); }

void DesktopHost::askToLeave(bool orElseQuit) {
    if (asking_) {
        logInfo("host: the leave question is already showing");
        return;
    }
    asking_ = true;
    std::weak_ptr<bool> alive = alive_;
    auto answered = [this, alive](bool yes) {
        if (alive.expired()) return;
        asking_ = false;
        if (!yes) return;
        if (quit_) quit_();
        else logInfo("host: the player chose to leave, but the player has no way to quit");
    };
    if (asker_ && asker_("Do you want to leave the game?", answered)) return;
    asking_ = false;
    if (orElseQuit) {
        logInfo("host: no question can be shown; the grown-up's hold is the answer");
        answered(true);
        return;
    }
    logInfo("host: a phone would ask whether to leave the game");
}

void DesktopHost::showExitDialog() {
    if (locked_) {
        logInfo("host: locked; leaving needs a grown-up (hold Escape for three seconds)");
        return;
    }
    askToLeave();
}

// The panel's menu button: on the desktop the same question as the exit dialog.
void DesktopHost::openKeyBackDialog() {
    if (locked_) {
        logInfo("host: locked; the back dialog needs a grown-up (hold Escape for three seconds)");
        return;
    }
    askToLeave();
}

void DesktopHost::showShareDialog(const std::string& writtenFile) {
    lastShared_.clear();
    std::ifstream in(writtenFile, std::ios::binary);
    std::stringstream bytes;
    bytes << in.rdbuf();
    const std::string data = bytes.str();
    if (!in || data.empty()) {
        logWarning("host: cannot share %s: the picture cannot be read", writtenFile.c_str());
        return;
    }
    const std::string dir = picturesDir();
    std::error_code ec;
    std::filesystem::create_directories(dir, ec);
    std::string path;
    std::FILE* f = createNewFile(dir, path);
    if (!f) {
        logWarning("host: cannot save the picture in %s: %s", dir.c_str(), std::strerror(errno));
        return;
    }
    const bool written = std::fwrite(data.data(), 1, data.size(), f) == data.size();
    if (std::fclose(f) != 0 || !written) {
        logWarning("host: cannot save the picture as %s", path.c_str());
        std::remove(path.c_str());
        return;
    }
    lastShared_ = path;
    logInfo("host: the picture is saved as %s", path.c_str());
    if (toast_) toast_("Picture saved in " + dir);
}

}  // namespace yard
