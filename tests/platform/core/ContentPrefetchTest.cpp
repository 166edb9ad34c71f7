#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <thread>

#include <unistd.h>

#include <nlohmann/json.hpp>

#include "Fixtures.h"
#include "platform/scene/ContentPrefetch.h"
#include "platform/scene/SceneFile.h"

using namespace canopy;
using namespace canopy::test;
namespace fs = std::filesystem;

namespace {
std::string write(const fs::path& dir, const std::string& name, const std::string& text) {
    const fs::path p = dir / name;
    std::ofstream(p) << text;
    return p.string();
}
} // namespace

// What a load takes from the helper is what it would have read itself; a file the helper could not
// read or parse is read again by its load, which reports it as before; each prefetched file is
// taken once. The helper starts once per process, so one test covers it.
TEST(ContentPrefetch, LoadsGetWhatTheyWouldHaveReadAndFaultsAreReportedByTheLoad) {
    Probe::staticType();
    const fs::path dir = fs::temp_directory_path() / ("prefetch-" + std::to_string(::getpid()));
    fs::create_directories(dir);
    const std::string scene = write(dir, "Scene.json", R"({"objects": [{"name": "A", "position": [1, 2, 3]}]})");
    const std::string other = write(dir, "Other.json", R"({"objects": [], "x": [1, 2]})");
    const std::string broken = write(dir, "Broken.json", "{\"objects\": [\n  {\"name\": }\n]}");
    const std::string missing = (dir / "Missing.json").string();
    prefetch::start({scene, broken, missing, other});
    std::this_thread::sleep_for(std::chrono::milliseconds(50)); // most likely all parsed by now

    nlohmann::json j;
    EXPECT_TRUE(prefetch::take(other, j));
    EXPECT_EQ(j, nlohmann::json::parse(R"({"objects": [], "x": [1, 2]})"));
    EXPECT_FALSE(prefetch::take(other, j)) << "taken once: a second load reads the file again";
    EXPECT_FALSE(prefetch::take((dir / "Unknown.json").string(), j));

    auto loaded = loadSceneFile(scene, "S");
    ASSERT_TRUE(loaded.ok());
    EXPECT_EQ(loaded.scene->findPath("A")->transform().localPosition, glm::vec3(1, 2, 3));
    auto again = loadSceneFile(scene, "S");
    ASSERT_TRUE(again.ok()) << "read from the file";

    auto bad = loadSceneFile(broken, "B");
    ASSERT_EQ(bad.errors.size(), 1u);
    EXPECT_NE(bad.errors[0].find(broken + ":2:"), std::string::npos) << bad.errors[0];
    auto none = loadSceneFile(missing, "M");
    ASSERT_EQ(none.errors.size(), 1u);
    EXPECT_NE(none.errors[0].find(missing), std::string::npos);
    fs::remove_all(dir);
}
