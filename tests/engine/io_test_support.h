// Temporary folders, file helpers and log capture shared by the io tests.
#pragma once
#include <gtest/gtest.h>

#include <csignal>
#include <cstdlib>
#include <sys/resource.h>
#include <filesystem>
#include <fstream>
#include <set>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "base/Log.h"

namespace yard::test {

// A fresh folder under $FARM_TEST_OUT (or /tmp), removed with everything in it.
class TempDir {
public:
    TempDir() {
        const char* out = std::getenv("FARM_TEST_OUT");
        std::string base = out && *out ? out : "/tmp";
        std::filesystem::create_directories(base);
        std::string pattern = base + "/yard-io-XXXXXX";
        if (!mkdtemp(pattern.data())) ADD_FAILURE() << "mkdtemp failed under " << base;
        path_ = pattern;
    }
    ~TempDir() {
        std::error_code ec;
        std::filesystem::permissions(path_, std::filesystem::perms::owner_all,
                                     std::filesystem::perm_options::add, ec);
        std::filesystem::remove_all(path_, ec);
    }
    TempDir(const TempDir&) = delete;
    TempDir& operator=(const TempDir&) = delete;

    const std::string& path() const { return path_; }
    std::string operator/(const std::string& name) const { return path_ + "/" + name; }

private:
    std::string path_;
};

inline void writeBytes(const std::string& path, const std::string& bytes) {
    std::filesystem::create_directories(std::filesystem::path(path).parent_path());
    std::ofstream(path, std::ios::binary) << bytes;
}

inline std::string readBytes(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream ss;
    ss << in.rdbuf();
    return ss.str();
}

inline std::set<std::string> entriesOf(const std::string& dir) {
    std::set<std::string> names;
    for (const auto& e : std::filesystem::directory_iterator(dir)) names.insert(e.path().filename().string());
    return names;
}

// Collects the log lines while alive; the default sink comes back afterwards.
class LogCapture {
public:
    LogCapture() {
        setLogSink([this](LogLevel level, const std::string& text) { lines_.emplace_back(level, text); });
    }
    ~LogCapture() { setLogSink({}); }

    std::vector<std::string> at(LogLevel level) const {
        std::vector<std::string> texts;
        for (const auto& [l, text] : lines_)
            if (l == level) texts.push_back(text);
        return texts;
    }
    std::vector<std::string> warnings() const { return at(LogLevel::Warning); }

private:
    std::vector<std::pair<LogLevel, std::string>> lines_;
};

// Runs `fn` while no file may grow past `bytes`, so that a write fails half-way
// (EFBIG) even for root, whom read-only folders do not stop.
template <class F>
auto withFileSizeLimit(rlim_t bytes, F fn) {
    rlimit old{};
    getrlimit(RLIMIT_FSIZE, &old);
    auto oldHandler = std::signal(SIGXFSZ, SIG_IGN);
    rlimit small = old;
    small.rlim_cur = bytes;
    setrlimit(RLIMIT_FSIZE, &small);
    auto result = fn();
    setrlimit(RLIMIT_FSIZE, &old);
    std::signal(SIGXFSZ, oldHandler);
    return result;
}

}  // namespace yard::test
