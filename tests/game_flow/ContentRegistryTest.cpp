// Every scene and template under content/ must name only registered component types, fields and
// operations. The files are found by globbing the folders, so a new scene or template is checked
// the day it is added; a type the game forgets to register fails here rather than in the game.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "game_flow/RegisterTypes.h"
#include "platform/core/Engine.h"
#include "platform/core/Scene.h"
#include "platform/scene/SceneFile.h"

using namespace canopy;
namespace fs = std::filesystem;

namespace {

const fs::path kContent = fs::path(CANOPY_SOURCE_DIR) / "content";

std::vector<fs::path> jsonFilesIn(const fs::path& dir) {
    std::vector<fs::path> files;
    if (!fs::is_directory(dir)) return files;
    for (const auto& e : fs::directory_iterator(dir))
        if (e.is_regular_file() && e.path().extension() == ".json") files.push_back(e.path());
    return files;
}

std::string joined(const std::vector<std::string>& lines) {
    std::string s;
    for (const auto& l : lines) s += l + "\n";
    return s;
}

class ContentRegistry : public ::testing::Test {
protected:
    void SetUp() override {
        registerAllTypes();
        Engine::get().reset();
        Engine::get().setContentDir(kContent.string());
    }
};

} // namespace

TEST_F(ContentRegistry, EverySceneLoadsWithOnlyKnownTypesFieldsAndOperations) {
    const auto scenes = jsonFilesIn(kContent / "scenes");
    bool sawMain = false;
    for (const fs::path& f : scenes) {
        sawMain |= f.filename() == "Main.json";
        SceneLoadResult r = loadSceneFile(f, f.stem().string());
        EXPECT_TRUE(r.ok()) << f << ":\n" << joined(r.errors);
    }
    EXPECT_TRUE(sawMain) << "the game scene was not among the files found under " << kContent / "scenes";
}

TEST_F(ContentRegistry, EveryTemplateLoadsWithOnlyKnownTypesFieldsAndOperations) {
    Scene library("templates", false);
    for (const fs::path& f : jsonFilesIn(kContent / "templates")) {
        std::vector<std::string> errors;
        GameObject* root = loadTemplateFile(f, library, errors);
        EXPECT_TRUE(root && errors.empty()) << f << ":\n" << joined(errors);
    }
}

// The check above is only worth something if the loader refuses what the registry does not know.
TEST_F(ContentRegistry, AnUnknownTypeFieldOrOperationIsRefusedByName) {
    struct Case {
        const char* what;
        const char* scene;
        const char* named;
    };
    const Case cases[] = {
        {"type", R"({"objects":[{"name":"A","components":[{"type":"Teleporter"}]}]})", "Teleporter"},
        {"field", R"({"objects":[{"name":"A","components":[{"type":"Controller","warpSpeed":3}]}]})", "warpSpeed"},
        {"operation",
         R"({"objects":[{"name":"A","components":[{"type":"GameState","Events":[{"target":"A","component":"GameState","op":"Explode"}]}]}]})",
         "Explode"},
    };
    for (const Case& c : cases) {
        SceneLoadResult r = loadSceneText(c.scene, "bad.json", "bad");
        EXPECT_FALSE(r.ok()) << "an unknown " << c.what << " was accepted";
        EXPECT_NE(joined(r.errors).find(c.named), std::string::npos) << joined(r.errors);
    }
}
