// Temporary folders, file helpers and log capture shared by the io tests.
#pragma once
#include <gtest/gtest.h>

#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <set>
#include <sstream>
#include <string>
#include <sys/resource.h>
#include <utility>
#include <vector>

#include "base/Log.h"
#include "support/files.h"

namespace yard::test {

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
