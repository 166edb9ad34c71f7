// libFuzzer target: see LoaderEntries.h.
#include <cstdint>
#include <cstdio>
#include <cstdlib>

#include "fuzz/LoaderEntries.h"

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    canopy::fuzz::setUp(CANOPY_CONTENT_DIR);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    // The size travels with the pointer because libFuzzer's buffer has no terminating zero.
    const std::string problem = canopy::fuzz::feedStore({reinterpret_cast<const char*>(data), size});
    if (!problem.empty()) {
        std::fprintf(stderr, "store: %s\n", problem.c_str());
        // Aborting is how libFuzzer learns of a failure, so it keeps the input.
        std::abort();
    }
    return 0;
}
