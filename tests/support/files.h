// Temporary folders and whole-file reads and writes for tests.
#pragma once
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

namespace yard::test {

// A fresh folder under $FARM_TEST_OUT (or /tmp), removed with everything in it,
// also when a test left it read-only.
class TempDir {
public:
    explicit TempDir(const std::string& prefix = "farm-test") {
        const char* out = std::getenv("FARM_TEST_OUT");
        std::string base = out && *out ? out : "/tmp";
        std::filesystem::create_directories(base);
        std::string pattern = base + "/" + prefix + "-XXXXXX";
        if (!mkdtemp(pattern.data())) ADD_FAILURE() << "mkdtemp failed under " << base;
        path_ = pattern;
    }
    ~TempDir() {
        std::error_code ec;
        std::filesystem::permissions(path_, std::filesystem::perms::owner_all, std::filesystem::perm_options::add, ec);
        std::filesystem::remove_all(path_, ec);
    }
    TempDir(const TempDir&) = delete;
    TempDir& operator=(const TempDir&) = delete;

    const std::string& path() const { return path_; }
    std::string operator/(const std::string& name) const { return path_ + "/" + name; }

private:
    std::string path_;
};

inline void writeFile(const std::string& path, const std::string& bytes) {
    std::filesystem::create_directories(std::filesystem::path(path).parent_path());
    // An existing file is replaced; the temporary stream closes at the end of this statement, so
    // the bytes can be read back straight after.
    std::ofstream(path, std::ios::binary) << bytes;
}

inline std::string readFile(const std::string& path) {
    // A file that can't be opened yields an empty string, just like an empty file.
    std::ifstream in(path, std::ios::binary);
    std::stringstream ss;
    ss << in.rdbuf();
    return ss.str();
}

}  // namespace yard::test
