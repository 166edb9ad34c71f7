// Every file under tests/fuzz_regressions/TARGET/ is an input that once crashed, hung or broke a
// rule of that loader. Each is fed again the way its fuzz target feeds it.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "fuzz/LoaderEntries.h"
#include "platform/base/Log.h"

namespace fs = std::filesystem;

namespace {

using Feed = std::string (*)(std::string_view);

struct Target {
    const char* folder;
    Feed feed;
};

const Target kTargets[] = {
    {"scene", canopy::fuzz::feedScene},
    {"input_script", canopy::fuzz::feedInputScript},
    {"animator_controller", canopy::fuzz::feedAnimatorController},
    {"store", canopy::fuzz::feedStore},
};

class Replay : public ::testing::TestWithParam<Target> {};

TEST_P(Replay, EveryKeptInputIsHandled) {
    canopy::fuzz::setUp(CANOPY_SOURCE_DIR "/content");
    canopy::Log::setEchoToStderr(false); // the inputs are bad on purpose
    const fs::path dir = fs::path(CANOPY_SOURCE_DIR) / "tests" / "fuzz_regressions" / GetParam().folder;
    ASSERT_TRUE(fs::is_directory(dir)) << dir;
    int n = 0;
    for (const auto& e : fs::directory_iterator(dir)) {
        if (!e.is_regular_file()) continue;
        std::ifstream in(e.path(), std::ios::binary);
        std::stringstream bytes;
        bytes << in.rdbuf();
        EXPECT_EQ(GetParam().feed(bytes.str()), "") << e.path();
        ++n;
    }
    canopy::Log::setEchoToStderr(true);
    std::cout << n << " kept input(s) for " << GetParam().folder << "\n";
}

INSTANTIATE_TEST_SUITE_P(Loaders, Replay, ::testing::ValuesIn(kTargets),
                         [](const auto& info) { return std::string(info.param.folder); });

} // namespace
