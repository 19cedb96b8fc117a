/*
 * Filters messages by level, formats them and hands them to the installed sink, or to stderr when
 * there is none. The printf-style functions go through logFormatted into logMessage, which can
 * also be called directly and so checks the level itself. Level and sink share one mutex, held
 * only while they are read or set.
 */
#include "base/Log.h"

#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <mutex>

namespace yard {
namespace {

const char* levelName(LogLevel level) {
    switch (level) {
    case LogLevel::Debug: return "debug";
    case LogLevel::Info: return "info";
    case LogLevel::Warning: return "warning";
    case LogLevel::Error: return "error";
    }
    return "?";
}

// FARM_LOG names the lowest level to show ("debug" is the one people reach for).
LogLevel levelFromEnvironment() {
    // Names must match exactly in lower case; an unset or unknown value gives Info.
    const char* env = std::getenv("FARM_LOG");
    if (!env) return LogLevel::Info;
    for (LogLevel l : {LogLevel::Debug, LogLevel::Info, LogLevel::Warning, LogLevel::Error})
        if (std::strcmp(env, levelName(l)) == 0) return l;
    return LogLevel::Info;
}

struct LogState {
    std::mutex mutex;
    LogLevel level = levelFromEnvironment();
    LogSink sink;
};

LogState& state() {
    static LogState s;
    return s;
}

void logFormatted(LogLevel level, const char* fmt, va_list args) {
    {
        LogState& s = state();
        std::lock_guard<std::mutex> lock(s.mutex);
        // Drops hidden messages before the cost of formatting. The lock must end with this block,
        // because logMessage takes the same non-recursive mutex.
        if (level < s.level) return;
    }
    char small[512];
    va_list copy;
    // The first vsnprintf uses up the list it is given, so it gets a copy and args stays fresh for
    // a second pass.
    va_copy(copy, args);
    int n = std::vsnprintf(small, sizeof small, fmt, copy);
    va_end(copy);
    if (n < 0) return;
    // n leaves out the terminator: 511 characters still fit, 512 need the second pass with a
    // 513-byte buffer.
    if (size_t(n) < sizeof small) {
        logMessage(level, std::string(small, size_t(n)));
        return;
    }
    std::string text(size_t(n) + 1, '\0');
    std::vsnprintf(text.data(), text.size(), fmt, args);
    text.resize(size_t(n));
    logMessage(level, text);
}

}  // namespace

void logMessage(LogLevel level, const std::string& text) {
    LogSink sink;
    {
        LogState& s = state();
        std::lock_guard<std::mutex> lock(s.mutex);
        if (level < s.level) return;
        sink = s.sink;  // called outside the lock so that a sink may log itself
    }
    if (sink) {
        sink(level, text);
        return;
    }
    std::string line = std::string("[") + levelName(level) + "] " + text + "\n";
    std::fwrite(line.data(), 1, line.size(), stderr);
}

#define YARD_LOG_AT(level)          \
    va_list args;                   \
    va_start(args, fmt);            \
    logFormatted(level, fmt, args); \
    va_end(args)

void logDebug(const char* fmt, ...) { YARD_LOG_AT(LogLevel::Debug); }
void logInfo(const char* fmt, ...) { YARD_LOG_AT(LogLevel::Info); }
void logWarning(const char* fmt, ...) { YARD_LOG_AT(LogLevel::Warning); }
void logError(const char* fmt, ...) { YARD_LOG_AT(LogLevel::Error); }

#undef YARD_LOG_AT

void setLogLevel(LogLevel level) {
    LogState& s = state();
    std::lock_guard<std::mutex> lock(s.mutex);
    s.level = level;
}

// An empty sink brings back stderr output. A message that has already copied the old sink may
// still reach it after this returns.
void setLogSink(LogSink sink) {
    LogState& s = state();
    std::lock_guard<std::mutex> lock(s.mutex);
    s.sink = std::move(sink);
}

}  // namespace yard
