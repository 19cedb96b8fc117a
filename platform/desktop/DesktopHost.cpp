#include "platform/desktop/DesktopHost.h"

#include <fcntl.h>
#include <stdio.h>
#include <unistd.h>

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
        // Matches only at the start of the line, so a line commented out with # is skipped.
        if (line.rfind(key, 0) != 0) continue;
        std::string v = line.substr(key.size());
        if (v.size() >= 2 && v.front() == '"' && v.back() == '"') v = v.substr(1, v.size() - 2);
        // With HOME=/home/u, "$HOME/Pictures" loses its first 5 characters and becomes
        // "/home/u/Pictures". Without HOME it becomes "./Pictures", which the absolute-path test
        // below rejects, and the search goes on.
        if (v.rfind("$HOME", 0) == 0) v = homeDir() + v.substr(5);
        if (!v.empty() && v.front() == '/') return v;
    }
    return "";
}

// Writes the bytes into a temporary file of the folder, synced: named as the engine's
// atomic writes name theirs (`<name>.tmp-<pid>-<n>`), so a kill mid-write leaves
// only a file that the sweep at start removes, never a half picture under a real name.
bool writeTemporary(const std::string& dir, const std::string& data, std::string& tmp) {
    static int counter = 0;
    tmp = dir + "/share.png.tmp-" + std::to_string(getpid()) + "-" + std::to_string(++counter);
    const int fd = ::open(tmp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0644);
    if (fd < 0) return false;
    size_t done = 0;
    while (done < data.size()) {
        const ssize_t n = ::write(fd, data.data() + done, data.size() - done);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) break;
        done += size_t(n);
    }
    const bool ok = done == data.size() && ::fsync(fd) == 0;
    if (::close(fd) != 0 || !ok) {
        ::unlink(tmp.c_str());
        return false;
    }
    return true;
}

// Moves the temporary file to a name that is not taken, atomically and never over
// another file: renameat2's no-replace, or a hard link where the file system lacks it.
int moveToFreeName(const std::string& tmp, const std::string& path) {
#ifdef RENAME_NOREPLACE  // glibc's; emscripten's C library has no renameat2
    if (::renameat2(AT_FDCWD, tmp.c_str(), AT_FDCWD, path.c_str(), RENAME_NOREPLACE) == 0) return 0;
    if (errno != EINVAL && errno != ENOSYS) return -1;
#endif
    if (::link(tmp.c_str(), path.c_str()) != 0) return -1;
    ::unlink(tmp.c_str());
    return 0;
}

// Gives the written temporary file its dated name: "Farmyard 2026-12-24 21.04.05.png",
// then " (2)", " (3)"... until a name is free, so two shares in one second never meet.
bool publish(const std::string& dir, const std::string& tmp, std::string& path) {
    const std::time_t now = std::time(nullptr);
    std::tm local{};
    localtime_r(&now, &local);
    char stamp[64];
    std::strftime(stamp, sizeof stamp, "Farmyard %Y-%m-%d %H.%M.%S", &local);
    for (int n = 1; n < 1000; ++n) {
        path = dir + "/" + stamp + (n > 1 ? " (" + std::to_string(n) + ")" : std::string()) + ".png";
        if (moveToFreeName(tmp, path) == 0) return true;
        if (errno != EEXIST) break;
    }
    const int saved = errno;
    ::unlink(tmp.c_str());
    errno = saved;
    return false;
}

}  // namespace

std::string userPicturesDir() {
    // A relative path in either variable counts as unset.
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
    std::string tmp, path;
    if (!writeTemporary(dir, data, tmp)) {
        logWarning("host: cannot save the picture in %s: %s", dir.c_str(), std::strerror(errno));
        return;
    }
    if (!publish(dir, tmp, path)) {
        logWarning("host: cannot save the picture in %s: %s", dir.c_str(), std::strerror(errno));
        return;
    }
    lastShared_ = path;
    logInfo("host: the picture is saved as %s", path.c_str());
    if (toast_) toast_("Picture saved in " + dir);
}

}  // namespace yard
