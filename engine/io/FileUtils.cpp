/*
 * Finds, reads and writes files by path or by game name. fullPath() searches the search paths in
 * order and then the asset root, while resolveRelative() handles a name found inside another file
 * and accepts only results within those roots. Below the asset root, sourcedName() decides whether
 * exists() and readFile() ask the asset source, if one is set, or the file system. Writes fill a
 * temporary file and rename it over the target; the first use of writableDir() creates the folder
 * and clears temporary files whose process is gone.
 */
#include "io/FileUtils.h"

#include <atomic>
#include <cctype>
#include <cerrno>
#include <climits>
#include <cstdlib>
#include <cstring>
#include <dirent.h>
#include <fcntl.h>
#include <pwd.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include "base/Log.h"

namespace yard {
namespace {

// The size test keeps "/" itself intact. liesInside() and sourcedName() count on roots without a
// trailing slash.
std::string withoutTrailingSlash(std::string dir) {
    while (dir.size() > 1 && dir.back() == '/') dir.pop_back();
    return dir;
}

std::string joinPath(const std::string& dir, const std::string& name) {
    if (dir.empty()) return name;
    if (dir.back() == '/') return dir + name;
    return dir + "/" + name;
}

// Gives "" for a bare name such as "cow.atlas", so joinPath() leaves a sibling's name relative,
// and "/" for "/a".
std::string folderOf(const std::string& path) {
    size_t slash = path.rfind('/');
    if (slash == std::string::npos) return "";
    if (slash == 0) return "/";
    return path.substr(0, slash);
}

// Empty parts are kept: "a//b" gives "a", "", "b" and "a/" gives "a", "". Even an empty path
// yields one part, so back() on the result is valid.
std::vector<std::string> components(const std::string& path) {
    std::vector<std::string> parts;
    size_t start = 0;
    while (start <= path.size()) {
        size_t end = path.find('/', start);
        if (end == std::string::npos) end = path.size();
        parts.push_back(path.substr(start, end - start));
        start = end + 1;
    }
    return parts;
}

bool isDirectory(const std::string& path) {
    struct stat st;
    return ::stat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

// mkdir -p: every missing folder along the path is created. Returns 0 or the error.
int makeFolders(const std::string& path) {
    if (path.empty()) return ENOENT;
    if (isDirectory(path)) return 0;
    // Starting at 1 skips a leading slash, which would give an empty first path. "/a/b" creates
    // "/a" and then "/a/b".
    for (size_t i = 1; i <= path.size(); ++i) {
        if (i == path.size() || path[i] == '/') {
            std::string partial = path.substr(0, i);
            // EEXIST is normal for the upper folders and when another process gets there first. It
            // also comes back for a plain file of that name, which the final isDirectory() test
            // reports as ENOTDIR.
            if (::mkdir(partial.c_str(), 0777) != 0 && errno != EEXIST) return errno;
        }
    }
    return isDirectory(path) ? 0 : ENOTDIR;
}

// An empty HOME counts as unset; the user database is asked next, and the current folder is the
// last resort.
std::string homeFolder() {
    const char* home = std::getenv("HOME");
    if (home && *home) return home;
    if (const passwd* pw = ::getpwuid(::getuid()); pw && pw->pw_dir && *pw->pw_dir) return pw->pw_dir;
    return ".";
}

std::string defaultWritableDir() {
    // XDG asks to ignore a relative XDG_DATA_HOME.
    const char* xdg = std::getenv("XDG_DATA_HOME");
    if (xdg && xdg[0] == '/') return withoutTrailingSlash(joinPath(xdg, "farmyard"));
    return withoutTrailingSlash(joinPath(homeFolder(), ".local/share/farmyard"));
}

// realpath() needs an existing path, so a missing one gives "", which liesInside() treats as
// outside every root. The buffer it returns is allocated with malloc and must be freed here.
std::string canonical(const std::string& path) {
    char* real = ::realpath(path.c_str(), nullptr);
    if (!real) return "";
    std::string result(real);
    std::free(real);
    return result;
}

bool liesInside(const std::string& path, const std::string& root) {
    if (root.empty() || path.empty()) return false;
    if (root == "/") return true;
    // The slash after the prefix matters: "/data/farm2" starts with "/data/farm" but does not lie
    // inside it. This compares text only, so links must be resolved beforehand where they matter.
    return path == root ||
           (path.size() > root.size() && path.compare(0, root.size(), root) == 0 && path[root.size()] == '/');
}

// "./a//b" and "a/b" name the same file; the refused forms were checked before.
std::string tidyRelative(const std::string& name) {
    std::string tidy;
    for (const std::string& part : components(name)) {
        if (part.empty() || part == ".") continue;
        if (!tidy.empty()) tidy += '/';
        tidy += part;
    }
    return tidy;
}

// "<name>.tmp-<pid>-<n>", as writeFileAtomic names its temporary files: the name
// before the suffix and the pid; false for any other file name.
bool parseTemporaryName(const std::string& file, std::string& name, long& pid) {
    // Parsed from the right, because the base name may itself contain dashes.
    // "save.json.tmp-412-3" gives the name "save.json" and pid 412.
    size_t dash = file.rfind('-');
    if (dash == std::string::npos || dash + 1 == file.size()) return false;
    for (size_t i = dash + 1; i < file.size(); ++i)
        if (!std::isdigit(static_cast<unsigned char>(file[i]))) return false;
    size_t mark = file.rfind(".tmp-", dash);
    if (mark == std::string::npos || mark == 0 || mark + 5 == dash) return false;
    for (size_t i = mark + 5; i < dash; ++i)
        if (!std::isdigit(static_cast<unsigned char>(file[i]))) return false;
    // Also rejects names with a single number: in "a.tmp-5" the dash is at 5 and mark + 5 is 6, so
    // the unsigned difference wraps to a huge value. Nine digits at most also fit a 32-bit pid.
    if (dash - (mark + 5) > 9) return false;  // no pid is that long
    name = file.substr(0, mark);
    pid = std::strtol(file.c_str() + mark + 5, nullptr, 10);
    // Zero is refused because kill() with pid 0 addresses the caller's whole process group, not
    // one process.
    return pid > 0;
}

// Whether the process is gone: kill() with no signal finds it, or is refused it
// (then it exists under another user).
bool processGone(long pid) { return ::kill(pid_t(pid), 0) != 0 && errno == ESRCH; }

}  // namespace

FileUtils& FileUtils::shared() {
    static FileUtils files;
    return files;
}

void FileUtils::setAssetRoot(const std::string& dir) { assetRoot_ = withoutTrailingSlash(dir); }

void FileUtils::setSearchPaths(std::vector<std::string> dirs) {
    for (std::string& d : dirs) d = withoutTrailingSlash(std::move(d));
    searchPaths_ = std::move(dirs);
}

void FileUtils::setWritableDir(const std::string& dir) {
    writableDir_ = withoutTrailingSlash(dir);
    // Makes the next writableDir() call create and clean the new folder.
    writableChecked_ = false;
}

const std::string& FileUtils::writableDir() {
    if (writableDir_.empty()) writableDir_ = defaultWritableDir();
    if (!writableChecked_) {
        // Set before the attempt, so a failure is logged once and not retried until
        // setWritableDir() is called. The path is returned even if the folder could not be made.
        writableChecked_ = true;
        if (int error = makeFolders(writableDir_))
            logWarning("writable directory %s could not be created: %s", writableDir_.c_str(), std::strerror(error));
        else if (int removed = removeLeftovers(writableDir_))
            logInfo("writable directory %s: %d temporary files of interrupted writes removed", writableDir_.c_str(),
                    removed);
    }
    return writableDir_;
}

// An absolute path comes back without a check that it exists. Otherwise the first hit wins, so a
// file in an earlier search path hides one of the same name in later paths and in the asset root;
// "" means not found.
std::string FileUtils::fullPath(const std::string& name) const {
    if (name.empty()) return "";
    if (name[0] == '/') return name;
    for (const std::string& dir : searchPaths_) {
        std::string candidate = joinPath(dir, name);
        if (exists(candidate)) return candidate;
    }
    if (!assetRoot_.empty()) {
        std::string candidate = joinPath(assetRoot_, name);
        if (exists(candidate)) return candidate;
    }
    return "";
}

bool FileUtils::isSafeRelativeName(const std::string& name) {
    if (name.empty() || name[0] == '/') return false;
    // A backslash is a separator elsewhere ("..\\x"); a NUL would cut the name short.
    if (name.find('\\') != std::string::npos || name.find('\0') != std::string::npos) return false;
    if (name.size() >= 2 && std::isalpha(static_cast<unsigned char>(name[0])) && name[1] == ':') return false;
    std::vector<std::string> parts = components(name);
    // Whole parts are compared, so "a..b" passes while "a/../b" is refused.
    for (const std::string& part : parts)
        if (part == "..") return false;
    // The name must end in a file name, not in a folder.
    return !parts.back().empty() && parts.back() != ".";
}

// Tries the name next to the containing file first, then through the normal lookup if that file
// was given by a relative name. The returned path is the candidate itself, not its resolved form;
// "" means refused or not found.
std::string FileUtils::resolveRelative(const std::string& containingFile, const std::string& name) const {
    if (!isSafeRelativeName(name)) return "";
    const std::string folder = folderOf(containingFile);
    const std::string tidyName = tidyRelative(name);

    std::vector<std::string> candidates{joinPath(folder, tidyName)};
    // A containing file given as a game name ("cow/cow.atlas") is looked up like one.
    if (!containingFile.empty() && containingFile[0] != '/' && (folder.empty() || isSafeRelativeName(folder))) {
        std::string found = fullPath(joinPath(folder, tidyName));
        if (!found.empty()) candidates.push_back(found);
    }

    std::vector<std::string> roots;
    // A root that does not exist becomes "", and liesInside() lets nothing match it.
    for (const std::string& dir : searchPaths_) roots.push_back(canonical(dir));
    if (!assetRoot_.empty()) roots.push_back(canonical(assetRoot_));

    for (const std::string& candidate : candidates) {
        if (const std::string name = sourcedName(candidate); !name.empty()) {
            // For a name served by the asset source its answer is final; the real path check is
            // only for candidates on disk.
            if (assetSource_->exists(name)) return candidate;
            continue;
        }
        // The real path is compared, so a link that leads out of the roots is refused too.
        const std::string real = canonical(candidate);
        if (real.empty()) continue;
        for (const std::string& root : roots)
            if (liesInside(real, root)) return candidate;
    }
    return "";
}

// Turns a path below the asset root into the name the asset source knows, and returns "" when the
// file system should be used instead. With root "/data", "/data/cow/./a.png" becomes "cow/a.png".
std::string FileUtils::sourcedName(const std::string& path) const {
    if (!assetSource_ || assetRoot_.empty() || !liesInside(path, assetRoot_) || path == assetRoot_) return "";
    // The root "/" already ends in the separator, so only one character is cut; adding one to its
    // size would lose the first letter of the name.
    std::string name = path.substr(assetRoot_ == "/" ? 1 : assetRoot_.size() + 1);
    return isSafeRelativeName(name) ? tidyRelative(name) : "";
}

bool FileUtils::exists(const std::string& path) const {
    if (const std::string name = sourcedName(path); !name.empty()) return assetSource_->exists(name);
    struct stat st;
    return !path.empty() && ::stat(path.c_str(), &st) == 0;
}

// The observer hears of every attempt, including failed ones. An empty file gives an empty string,
// while nullopt means it could not be read.
std::optional<std::string> FileUtils::readFile(const std::string& path) const {
    if (readObserver_) readObserver_(path);
    if (const std::string name = sourcedName(path); !name.empty()) return assetSource_->read(name);
    int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) {
        logDebug("cannot open %s: %s", path.c_str(), std::strerror(errno));
        return std::nullopt;
    }
    struct stat st;
    // A folder can be opened read-only too, so the type is checked, and on the open descriptor so
    // that it concerns the very file being read.
    if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
        logDebug("%s is not a regular file", path.c_str());
        ::close(fd);
        return std::nullopt;
    }
    std::string bytes;
    // The size is only a hint for the allocation; the loop reads until end of file, so a file that
    // changes length meanwhile is still read to its end.
    bytes.reserve(size_t(st.st_size));
    char buffer[65536];
    for (;;) {
        ssize_t n = ::read(fd, buffer, sizeof buffer);
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) {
            logDebug("cannot read %s: %s", path.c_str(), std::strerror(errno));
            ::close(fd);
            return std::nullopt;
        }
        if (n == 0) break;
        bytes.append(buffer, size_t(n));
    }
    ::close(fd);
    return bytes;
}

// The old file stays whole until the rename: a crash or a full disk while writing
// leaves either the old contents or the new ones, never half of each.
bool FileUtils::writeFileAtomic(const std::string& path, const std::string& bytes) const {
    if (path.empty() || path.back() == '/') {
        logWarning("cannot write file '%s': not a file name", path.c_str());
        return false;
    }
    // Shared by all calls and atomic, so threads writing at once get different numbers; the pid
    // keeps processes apart.
    static std::atomic<unsigned> counter{0};
    std::string temp;
    int fd = -1;
    for (int attempt = 0; attempt < 100 && fd < 0; ++attempt) {
        // The temporary file lies in the target's own folder because rename() cannot cross file
        // systems.
        temp = path + ".tmp-" + std::to_string(::getpid()) + "-" + std::to_string(counter++);
        fd = ::open(temp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
        // O_EXCL refuses a name already in use, and the next attempt takes a new number. Other
        // errors would only repeat, so they end the loop.
        if (fd < 0 && errno != EEXIST) break;
    }

    int error = 0;
    if (fd < 0) {
        error = errno;
        logWarning("cannot write %s: %s", path.c_str(), std::strerror(error));
        return false;
    }
    size_t done = 0;
    // write() may take only part of the data: if 4 of 10 bytes go out, the next call starts at
    // byte 4.
    while (done < bytes.size() && !error) {
        ssize_t n = ::write(fd, bytes.data() + done, bytes.size() - done);
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) error = errno;
        else done += size_t(n);
    }
    // The data must reach the disk before the rename, or a crash could leave the target name on
    // incomplete contents. The descriptor is closed even after an error, and the first error is
    // the one reported.
    if (!error && ::fsync(fd) != 0) error = errno;
    if (::close(fd) != 0 && !error) error = errno;
    if (!error && ::rename(temp.c_str(), path.c_str()) != 0) error = errno;
    if (error) {
        ::unlink(temp.c_str());
        logWarning("cannot write %s: %s", path.c_str(), std::strerror(error));
        return false;
    }

    // Makes the rename itself durable; a folder that cannot be synced is no failure.
    std::string folder = folderOf(path);
    int dirFd = ::open(folder.empty() ? "." : folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (dirFd >= 0) {
        ::fsync(dirFd);
        ::close(dirFd);
    }
    return true;
}

// An empty name matches the temporary files of any target. Returns how many were deleted, or 0 if
// the folder cannot be opened.
int FileUtils::removeLeftovers(const std::string& dir, const std::string& name) {
    // The folder is opened once, not followed if it is a link, and every name is taken
    // inside it: a folder swapped for a link meanwhile leads nowhere else.
    int dirFd = ::open(dir.empty() ? "." : dir.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
    if (dirFd < 0) return 0;
    // On success the stream takes over dirFd; on failure it is still ours to close.
    DIR* folder = ::fdopendir(dirFd);
    if (!folder) {
        ::close(dirFd);
        return 0;
    }
    const long self = long(::getpid());
    int removed = 0;
    while (const dirent* entry = ::readdir(folder)) {
        const std::string file = entry->d_name;
        std::string base;
        long pid = 0;
        if (!parseTemporaryName(file, base, pid) || (!name.empty() && base != name)) continue;
        // Files of this process or of a living one may still be in the middle of a write, so they
        // stay.
        if (pid == self || !processGone(pid)) continue;
        struct stat st;
        // The entry itself is examined, not what a link points to, so links, folders and other
        // special files are left alone.
        if (::fstatat(dirFd, file.c_str(), &st, AT_SYMLINK_NOFOLLOW) != 0 || !S_ISREG(st.st_mode)) continue;
        if (::unlinkat(dirFd, file.c_str(), 0) == 0) ++removed;
        else logDebug("cannot remove %s/%s: %s", dir.c_str(), file.c_str(), std::strerror(errno));
    }
    ::closedir(folder);  // closes dirFd too
    return removed;
}

}  // namespace yard
