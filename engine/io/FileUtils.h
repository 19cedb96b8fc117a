// Where files come from: the search path (writable directory first, then the asset
// pack), the writable directory itself, and reading files. Names that come from
// inside asset files are resolved inside the asset folders only.
#pragma once
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace yard {

// Where the asset pack's files come from when they are not a folder (a phone's
// packaged assets). Names are relative to the pack ("cow/cow.json").
class FileSource {
public:
    virtual ~FileSource() = default;
    virtual bool exists(const std::string& name) = 0;
    virtual std::optional<std::string> read(const std::string& name) = 0;
};

class FileUtils {
public:
    static FileUtils& shared();

    // The asset pack folder (searched after the search path entries).
    void setAssetRoot(const std::string& dir);
    const std::string& assetRoot() const { return assetRoot_; }

    // Serves the pack from `source` instead of the folder: the asset root becomes a
    // name only, and exists/readFile/resolveRelative ask the source for every path
    // under it. Null (the default) reads the folder again.
    void setAssetSource(std::shared_ptr<FileSource> source) { assetSource_ = std::move(source); }
    const std::shared_ptr<FileSource>& assetSource() const { return assetSource_; }

    // Search path entries, searched in order before the asset pack.
    void setSearchPaths(std::vector<std::string> dirs);
    const std::vector<std::string>& searchPaths() const { return searchPaths_; }

    // Writable directory: default $XDG_DATA_HOME/farmyard, else ~/.local/share/farmyard.
    // Created on first use (with any missing parents), and the temporary files that
    // killed writes left in it are removed then (removeLeftovers). Always ends without
    // a slash.
    void setWritableDir(const std::string& dir);
    const std::string& writableDir();

    // Full path of the first match of a plain game file name ("tap.mp3",
    // "cow/cow.json"): search path entries first, then the asset pack.
    // Absolute names are taken as they are. Empty when nothing matches.
    std::string fullPath(const std::string& name) const;

    // A name read from inside an asset file (an atlas page, a particle texture),
    // relative to the folder of the asset that names it. Refuses absolute names and
    // any ".." component; the result must lie inside the search path or the pack.
    // Empty when refused or not found (the refusal is logged once by the caller).
    std::string resolveRelative(const std::string& containingFile, const std::string& name) const;
    static bool isSafeRelativeName(const std::string& name);

    bool exists(const std::string& path) const;
    std::optional<std::string> readFile(const std::string& path) const;  // bytes; nullopt on failure
    // Told the path of every file readFile opens (tests record which files a scene
    // reads). None by default: then it costs one test of an empty function.
    using ReadObserver = std::function<void(const std::string& path)>;
    static void setReadObserver(ReadObserver observer) { readObserver_ = std::move(observer); }
    // Writes a file atomically: a temporary file in the same folder, synced, then
    // renamed over the target. On failure the target is untouched, the temporary file
    // removed, a warning logged, and false returned.
    bool writeFileAtomic(const std::string& path, const std::string& bytes) const;
    // Removes the temporary files writeFileAtomic leaves when the process is killed
    // while writing: `<name>.tmp-<pid>-<n>` in `dir` itself (no subfolder), regular
    // files only (a link of that name is left alone, and no link is followed: `dir`
    // must not be one either), of processes that are gone (another game's write under
    // way stays). With `name`, only that file's temporaries. Returns how many went.
    static int removeLeftovers(const std::string& dir, const std::string& name = "");

private:
    std::string assetRoot_;
    std::vector<std::string> searchPaths_;
    std::string writableDir_;
    bool writableChecked_ = false;  // creation tried since the directory was set
    std::shared_ptr<FileSource> assetSource_;
    // The pack-relative name of `path` when the source serves it, else empty.
    std::string sourcedName(const std::string& path) const;
    static inline ReadObserver readObserver_;
};

}  // namespace yard
