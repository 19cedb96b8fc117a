// Under LeakSanitizer, every test binary checks for leaks once its tests are done,
// before the process's exit handlers run, instead of at exit. At exit the check
// stops every thread to scan it, while the GL driver's threads (its display stays
// open to the end of the process) are being torn down by the driver's own exit
// handlers; now and then the checker's thread then crashes ("Tracer caught signal
// 11") and fails a test that passed. Done first, the check finds the same leaks:
// what is still held then is reachable, and nothing is freed between the two.
#include <gtest/gtest.h>

#if defined(__has_feature)
#if __has_feature(address_sanitizer)
#define FARM_LEAK_CHECKED 1
#endif
#endif
#if defined(__SANITIZE_ADDRESS__)
#define FARM_LEAK_CHECKED 1
#endif

#ifdef FARM_LEAK_CHECKED
#include <sanitizer/lsan_interface.h>

namespace {

class LeakCheckFirst : public ::testing::Environment {
public:
    void TearDown() override { __lsan_do_leak_check(); }
};

// Registered before main runs the tests, as gtest_main does not know of it.
[[maybe_unused]] const auto* const kRegistered = ::testing::AddGlobalTestEnvironment(new LeakCheckFirst);

}  // namespace
#endif
