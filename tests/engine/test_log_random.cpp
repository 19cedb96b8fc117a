// The log's levels, sink and line format, and the seeded random source.
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "base/Log.h"
#include "base/Random.h"
#include "io_test_support.h"

namespace yard {
namespace {

TEST(Log, LevelDropsLowerLinesAndSinkGetsTheText) {
    test::LogCapture log;
    // The level belongs to the whole program and not to the capture. It is set back to Info below,
    // which the last lines need and later tests find.
    setLogLevel(LogLevel::Warning);
    logInfo("dropped %d", 1);
    logWarning("kept %s %d", "file.png", 2);
    // The text has to arrive whole, so the formatted length must be measured and not cut off.
    logError("%s", std::string(2000, 'e').c_str());  // longer than any fixed buffer
    setLogLevel(LogLevel::Info);
    logDebug("dropped");
    logInfo("info %.1f", 0.5);

    EXPECT_EQ(log.warnings(), std::vector<std::string>{"kept file.png 2"});
    EXPECT_EQ(log.at(LogLevel::Error), std::vector<std::string>{std::string(2000, 'e')});
    EXPECT_EQ(log.at(LogLevel::Info), std::vector<std::string>{"info 0.5"});
}

TEST(Log, LinesGoToStandardErrorWithTheirLevel) {
    // Set explicitly, as the level could have been changed by a test that ran before.
    setLogLevel(LogLevel::Info);
    testing::internal::CaptureStderr();
    logWarning("cannot read %s", "cow.json");
    logError("broken");
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "[warning] cannot read cow.json\n[error] broken\n");
}

TEST(LogDeathTest, FarmLogDebugShowsDebugLines) {
    GTEST_FLAG_SET(death_test_style, "threadsafe");  // a fresh process reads the variable
    // The variable must be set before the child process starts, as the child takes over this
    // environment.
    setenv("FARM_LOG", "debug", 1);
    // The comma runs both calls as one statement in the child. The pattern is matched against the
    // child's standard error, and the backslashes keep the brackets from being read as a character
    // set.
    EXPECT_EXIT((logDebug("shown %d", 7), std::exit(0)), testing::ExitedWithCode(0), "\\[debug\\] shown 7");
    unsetenv("FARM_LOG");
}

TEST(Random, SameSeedSameStream) {
    Random a, b;
    a.seed(42);
    b.seed(42);
    // ASSERT stops at the first difference instead of reporting up to a thousand.
    for (int i = 0; i < 1000; ++i) ASSERT_EQ(a.next(), b.next());
    b.seed(43);
    int same = 0;
    for (int i = 0; i < 1000; ++i) same += a.next() == b.next();
    // Two different streams may still agree by chance now and then, so a few equal draws are
    // allowed.
    EXPECT_LT(same, 3);
}

TEST(Random, ZeroSeedStillRandom) {
    Random r;
    // Generators of the xorshift kind never leave a state of zero and would give zeros forever.
    // Joining 16 draws with OR shows whether any bit was ever set.
    r.seed(0);
    uint32_t all = 0;
    for (int i = 0; i < 16; ++i) all |= r.next();
    EXPECT_NE(all, 0u);
}

TEST(Random, SpreadEvenlyAndStaysInRange) {
    Random r;
    r.seed(1);
    int buckets[10] = {};
    int odd = 0;
    const int n = 100000;
    for (int i = 0; i < n; ++i) {
        float f = r.fraction();
        ASSERT_GE(f, 0.0f);
        ASSERT_LT(f, 1.0f);
        // f is below 1 here, so the index is at most 9. The ASSERT above must stay in front, or a
        // fraction of 1 would write past the array.
        ++buckets[int(f * 10)];
        odd += r.next() & 1;
        float v = r.range(-2.0f, 3.0f);
        ASSERT_GE(v, -2.0f);
        // The upper end is allowed here, unlike for fraction(), because scaling to a float can
        // round up to it.
        ASSERT_LE(v, 3.0f);
    }
    for (int count : buckets) {
        // With 100000 draws a bucket expects 10000, so the bounds are 9000 and 11000.
        EXPECT_GT(count, n / 10 * 9 / 10);
        EXPECT_LT(count, n / 10 * 11 / 10);
    }
    EXPECT_NEAR(odd, n / 2, n / 50);  // the low bit is used for coin flips
}

}  // namespace
}  // namespace yard
