// The libFuzzer entry of one target; FARM_FUZZ_BODY names its body (targets.h).
#include "targets.h"

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    farmfuzz::setUp();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) { return farmfuzz::FARM_FUZZ_BODY(data, size); }
