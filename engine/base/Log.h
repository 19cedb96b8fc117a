// The one log of the engine and the game, with levels. Warnings about files name
// the file. Tests can capture the lines through a sink.
#pragma once
#include <functional>
#include <string>

namespace yard {

enum class LogLevel { Debug, Info, Warning, Error };

void logMessage(LogLevel level, const std::string& text);
void logDebug(const char* fmt, ...) __attribute__((format(printf, 1, 2)));
void logInfo(const char* fmt, ...) __attribute__((format(printf, 1, 2)));
void logWarning(const char* fmt, ...) __attribute__((format(printf, 1, 2)));
void logError(const char* fmt, ...) __attribute__((format(printf, 1, 2)));

// Lines below this level are dropped (default Info; FARM_LOG=debug lowers it, and
// FARM_LOG=info|warning|error sets it likewise).
void setLogLevel(LogLevel level);
// Replaces where lines go (default: standard error); an empty sink restores it.
using LogSink = std::function<void(LogLevel, const std::string&)>;
void setLogSink(LogSink sink);

}  // namespace yard
