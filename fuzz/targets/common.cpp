#include "targets.h"

#include "base/Log.h"

namespace farmfuzz {

void setUp() {
    // Every bad input warns; millions of lines would only slow the run down. A
    // crash report still prints.
    yard::setLogLevel(yard::LogLevel::Error);
}

}  // namespace farmfuzz
