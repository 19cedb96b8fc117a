// Every input the fuzz campaigns kept (regressions/<target>/, each a fault that was
// found and fixed) and every hand-made seed (seeds/<target>/) run through the same
// target bodies in the normal builds, so a fixed fault stays fixed under gcc,
// AddressSanitizer and UndefinedBehaviorSanitizer too.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "targets.h"

namespace fs = std::filesystem;

namespace farmfuzz {
void PrintTo(const Target& t, std::ostream* os) { *os << t.name; }
}  // namespace farmfuzz

namespace {

std::vector<fs::path> inputsOf(const std::string& target) {
    std::vector<fs::path> files;
    for (const char* kind : {"regressions", "seeds"}) {
        fs::path dir = fs::path(FARM_FUZZ_DIR) / kind / target;
        if (!fs::is_directory(dir)) continue;
        for (const auto& entry : fs::directory_iterator(dir))
            if (entry.is_regular_file()) files.push_back(entry.path());
    }
    std::sort(files.begin(), files.end());
    return files;
}

class Replay : public testing::TestWithParam<farmfuzz::Target> {};

TEST_P(Replay, KeptInputsRunClean) {
    farmfuzz::setUp();
    const std::vector<fs::path> files = inputsOf(GetParam().name);
    EXPECT_FALSE(files.empty()) << "no seeds or regressions for " << GetParam().name;
    for (const fs::path& file : files) {
        SCOPED_TRACE(file.string());
        std::ifstream in(file, std::ios::binary);
        std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        EXPECT_EQ(0, GetParam().body(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size()));
    }
}

INSTANTIATE_TEST_SUITE_P(Fuzz, Replay, testing::ValuesIn(farmfuzz::kTargets),
                         [](const testing::TestParamInfo<farmfuzz::Target>& info) {
                             return std::string(info.param.name);
                         });

}  // namespace
