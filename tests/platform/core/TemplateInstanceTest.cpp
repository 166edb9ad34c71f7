// Templates placed by reference: {"instance": "Name", ...} in scene and template files.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "Fixtures.h"
#include "platform/base/Log.h"
#include "platform/core/GameObject.h"
#include "platform/scene/SceneFile.h"

using namespace canopy;
using namespace canopy::test;
namespace fs = std::filesystem;

namespace {

// A throw-away content folder; each test writes the templates it needs.
class TemplateInstance : public ::testing::Test {
protected:
    // Root of the running test's own content folder. Templates go into its "templates" subfolder,
    // and TearDown deletes the whole tree.
    fs::path dir;
    void SetUp() override {
        Probe::staticType();
        // The engine and the journal are reached through global accessors, so anything an earlier
        // test left there would still be present. The counts below rely on an empty journal.
        Engine::get().reset();
        journal().clear();
        // Process id plus test name keeps two test runs on one machine, or two tests in one run,
        // from deleting each other's files.
        dir = fs::temp_directory_path() / ("canopy-templates-" + std::to_string(::getpid()) + "-" +
                                           ::testing::UnitTest::GetInstance()->current_test_info()->name());
        // A killed run never reaches TearDown, and process ids get reused. Left-over templates
        // would change the file counts and could add duplicate names.
        fs::remove_all(dir);
        fs::create_directories(dir / "templates");
        Engine::get().setContentDir(dir.string());
    }
    // The engine outlives the test, so it is pointed back at "content" before the temporary folder
    // goes away.
    void TearDown() override {
        Engine::get().reset();
        Engine::get().setContentDir("content");
        fs::remove_all(dir);
    }
    // The relative path may hold subfolders, as in "props/Fruit.json", which are created on
    // demand. The stream is a temporary that closes at the end of its statement, so the text is on
    // disk before a later line loads it.
    void write(const std::string& relative, const std::string& text) {
        const fs::path p = dir / "templates" / relative;
        fs::create_directories(p.parent_path());
        std::ofstream(p) << text;
    }
    // The second argument is the name that errors found in the scene text start with, hence the
    // "fixture.json: " prefixes expected below.
    SceneLoadResult load(const std::string& text) { return loadSceneText(text, "fixture.json", "fixture"); }
};

// Matches a substring, so an expectation may give just the start of a message and leave its tail
// free to change.
bool mentionsError(const std::vector<std::string>& errors, const std::string& what) {
    for (auto& e : errors)
        if (e.find(what) != std::string::npos) return true;
    return false;
}

std::string joined(const std::vector<std::string>& errors) {
    std::string all;
    for (auto& e : errors) all += e + "\n";
    return all;
}

} // namespace

TEST_F(TemplateInstance, NestedInstancesOverridesAndReferencesExpandIntoTheSceneTree) {
    // A leaf template whose component points inside itself, and a tree that places two of them.
    write("props/Fruit.json", R"({"object": {"name": "Fruit", "position": [0, 5, 0],
        "components": [{"type": "Probe", "label": "fruit", "number": 1, "buddy": "Fruit/skin"}],
        "children": [{"name": "skin", "components": [{"type": "Probe", "label": "skin"}]}]}})");
    // Fruit is placed by its file name alone, although it lies in props/. The buddy path starts
    // with the template's own root name, "Tree", and must still resolve when the instance gets
    // another name. Paths under "set" work differently: they are relative to the placed root, so
    // "skin" means pear's skin.
    write("Tree.json", R"({"object": {"name": "Tree",
        "components": [{"type": "Probe", "label": "tree", "buddy": "Tree/top/Fruit"}],
        "children": [{"name": "trunk", "position": [0, 1, 0], "components": [{"type": "Probe", "label": "trunk"}]},
                     {"name": "top", "children": [{"instance": "Fruit"},
                                                  {"instance": "Fruit", "name": "pear", "position": [1, 0, 0],
                                                   "set": [{"path": "skin", "component": "Probe", "field": "number", "value": 7}]}]}]}})");
    // An empty "path" means the instance's root. The last override aims at "extra", which this
    // same instance appends, so overrides must see the added children as well as the template's.
    auto r = load(R"({"objects": [
      {"instance": "Tree", "name": "tree 3", "active": false, "position": [4, 0, 12], "rotation": [0, 90, 0],
       "scale": [1, 1.2, 1],
       "set": [{"path": "", "component": "Probe", "field": "speed", "value": 3},
               {"path": "trunk", "component": "Probe", "field": "label", "value": "oak"},
               {"path": "top/pear", "component": "Probe", "field": "enabled", "value": false},
               {"path": "extra", "component": "Probe", "field": "number", "value": 9}],
       "components": [{"type": "Probe", "label": "added", "buddy": "tree 3/top/pear/skin"}],
       "children": [{"name": "extra", "components": [{"type": "Probe"}]}, {"instance": "Fruit", "name": "dropped"}]},
      {"instance": "Tree"},
      {"name": "Watcher", "components": [{"type": "Probe", "label": "w", "buddy": "tree 3/top/Fruit/skin"}]}
    ]})");
    // Has to stop the test on failure, because the next line dereferences the scene.
    ASSERT_TRUE(r.ok()) << joined(r.errors);
    Scene& s = *r.scene;

    GameObject* tree = s.findPath("tree 3");
    ASSERT_NE(tree, nullptr);
    EXPECT_FALSE(tree->activeSelf());
    EXPECT_EQ(tree->transform().localPosition, glm::vec3(4, 0, 12));
    // A turn of 90 degrees about y carries +z to +x. The sine and cosine are rounded, hence a
    // tolerance here and exact comparison for position and scale.
    const glm::vec3 fwd = tree->transform().forward();
    EXPECT_NEAR(fwd.x, 1.f, 1e-5f);
    EXPECT_NEAR(fwd.z, 0.f, 1e-5f);
    EXPECT_EQ(tree->transform().localScale, glm::vec3(1, 1.2f, 1));
    // Template children first, then the appended ones; added components after the template's.
    ASSERT_EQ(tree->childCount(), 4u);
    EXPECT_EQ(tree->child(0)->name, "trunk");
    EXPECT_EQ(tree->child(1)->name, "top");
    EXPECT_EQ(tree->child(2)->name, "extra");
    EXPECT_EQ(tree->child(3)->name, "dropped");
    ASSERT_EQ(tree->components().size(), 2u);
    // The unchecked casts hold because both components in the fixture are Probes, and the count
    // asserted above guarantees that the two indices exist.
    auto* root = static_cast<Probe*>(tree->components()[0].get());
    auto* added = static_cast<Probe*>(tree->components()[1].get());
    EXPECT_EQ(root->label, "tree");
    // Two Probes sit on this object. The override names just the type, and it has to land on the
    // first one, which came from the template.
    EXPECT_EQ(root->speed, 3.f);
    EXPECT_EQ(added->label, "added");

    // Fields the template did not override keep the template's values; nested names and positions too.
    EXPECT_EQ(tree->find("trunk")->transform().localPosition, glm::vec3(0, 1, 0));
    EXPECT_EQ(tree->find("trunk")->getComponent<Probe>()->label, "oak");
    GameObject* fruit = tree->find("top/Fruit");
    GameObject* pear = tree->find("top/pear");
    ASSERT_TRUE(fruit && pear);
    EXPECT_EQ(fruit->transform().localPosition, glm::vec3(0, 5, 0)); // the template root's own placement
    // A position on the instance replaces the template root's instead of adding to it: (1, 0, 0),
    // not (1, 5, 0).
    EXPECT_EQ(pear->transform().localPosition, glm::vec3(1, 0, 0));
    EXPECT_FALSE(pear->getComponent<Probe>()->enabled());
    // The 7 comes from the override in Tree.json, one level down, and must survive Tree itself
    // being placed. The sibling Fruit keeps 0, so the two copies share no state.
    EXPECT_EQ(pear->find("skin")->getComponent<Probe>()->number, 7);
    EXPECT_EQ(fruit->find("skin")->getComponent<Probe>()->number, 0);
    EXPECT_EQ(tree->find("extra")->getComponent<Probe>()->number, 9);

    // References inside a template point into this copy, at every level of nesting.
    EXPECT_EQ(root->buddy, fruit);
    EXPECT_EQ(fruit->getComponent<Probe>()->buddy, fruit->find("skin"));
    EXPECT_EQ(pear->getComponent<Probe>()->buddy, pear->find("skin"));
    // References from outside path into the expanded tree.
    EXPECT_EQ(added->buddy, pear->find("skin"));
    // Scene paths use the instance's given name, here "tree 3", and reach through two levels of
    // expanded templates.
    EXPECT_EQ(s.findPath("Watcher")->getComponent<Probe>()->buddy, fruit->find("skin"));

    // The second instance is a separate copy named after the template, without "(Clone)".
    GameObject* plain = s.roots()[1];
    EXPECT_EQ(plain->name, "Tree");
    EXPECT_NE(plain->find("top/Fruit"), fruit);
    EXPECT_EQ(plain->getComponent<Probe>()->buddy, plain->find("top/Fruit"));
    EXPECT_EQ(plain->find("trunk")->getComponent<Probe>()->label, "trunk");
    // No template or instance sets speed on this Probe, so 1.5 is the component's default. The 3
    // given to "tree 3" must not show up here.
    EXPECT_EQ(plain->getComponent<Probe>()->speed, 1.5f);

    // The library copy itself is untouched by the overrides.
    GameObject* libraryTree = Engine::get().findTemplate("Tree");
    ASSERT_NE(libraryTree, nullptr);
    EXPECT_EQ(libraryTree->find("trunk")->getComponent<Probe>()->label, "trunk");

    // The expanded scene comes alive like a written-out one.
    Engine::get().setActiveScene(std::move(r.scene));
    EXPECT_TRUE(std::count(journal().begin(), journal().end(), "fruit.awake") >= 2);
    EXPECT_EQ(std::count(journal().begin(), journal().end(), "oak.awake"), 0); // tree 3 is inactive
}

TEST_F(TemplateInstance, TemplatesMayPlaceTemplatesAndCopiesAtRunTimeCarryTheWholeTree) {
    // Piece 07 is written before the Bale it places. That order doesn't matter, since nothing is
    // read until findTemplate asks for it.
    write("pieces/Piece 07.json", R"({"object": {"name": "Piece", "children": [
        {"instance": "Bale", "position": [0, 0, 10]}, {"instance": "Bale", "position": [2, 0, 20]}]}})");
    write("Bale.json", R"({"object": {"name": "Bale", "components": [{"type": "Probe", "label": "bale"}]}})");
    GameObject* piece = Engine::get().findTemplate("Piece 07");
    ASSERT_NE(piece, nullptr);
    // The object in the file is called "Piece", but a template goes by its file's stem, and the
    // root is renamed to match.
    EXPECT_EQ(piece->name, "Piece 07");
    Engine::get().newScene("run");
    GameObject* copy = instantiate(*piece);
    // Copying at run time adds "(Clone)" to the root alone; the children keep their names.
    // Instances placed in scene files get no such suffix.
    EXPECT_EQ(copy->name, "Piece 07(Clone)");
    ASSERT_EQ(copy->childCount(), 2u);
    EXPECT_EQ(copy->child(1)->name, "Bale");
    EXPECT_EQ(copy->child(1)->transform().localPosition, glm::vec3(2, 0, 20));
    // The library's own Piece 07 also contains two Bales. Had those woken as well, the journal
    // would hold more than two entries.
    EXPECT_EQ(std::count(journal().begin(), journal().end(), "bale.awake"), 2);
}

TEST_F(TemplateInstance, EveryProblemNamesTheFileAndJsonPath) {
    // The one template here that loads without errors, so whatever is reported under /objects/6
    // comes from the instance's own keys and overrides.
    write("Good.json", R"({"object": {"name": "Good", "components": [{"type": "Probe"}],
                            "children": [{"name": "leaf"}]}})");
    // Loop A places Loop B, which places Loop A again. The error belongs to the reference that
    // closes the circle, so it is expected in Loop B's file.
    write("Loop A.json", R"({"object": {"name": "A", "children": [{"instance": "Loop B"}]}})");
    write("Loop B.json", R"({"object": {"name": "B", "children": [{"name": "x", "children": [{"instance": "Loop A"}]}]}})");
    write("Self.json", R"({"object": {"name": "Self", "children": [{"instance": "Self"}]}})");
    // Templates are found by stem whatever their folder, so these two files compete for the name
    // "Twin".
    write("one/Twin.json", R"({"object": {"name": "Twin"}})");
    write("two/Twin.json", R"({"object": {"name": "Twin"}})");
    write("Broken.json", R"({"object": {"name": "Broken", "components": [{"type": "Probe", "number": "x"}]}})");

    // The load is meant to fail many times over, so the echo to stderr is off just for that call
    // and back on before the checks.
    Log::setEchoToStderr(false);
    // The position in this list is the index in the expected paths. Object 6 packs many mistakes
    // into one instance to show that one error doesn't hide the next.
    auto r = load(R"({"objects": [
      {"instance": "Missing"},
      {"instance": "Loop A"},
      {"instance": "Self"},
      {"instance": "Twin"},
      {"instance": "Broken"},
      {"instance": 4},
      {"instance": "Good", "colour": 1, "position": "here",
       "set": [{"path": "nowhere", "component": "Probe", "field": "number", "value": 1},
               {"path": "leaf", "component": "Probe", "field": "number", "value": 1},
               {"component": "Nope", "field": "number", "value": 1},
               {"component": "Probe", "field": "colour", "value": 1},
               {"component": "Probe", "field": "number", "value": "seven"},
               {"component": "Probe", "field": "number"},
               {"component": "Probe", "field": "buddy", "value": "Good/absent"}]},
      {"instance": "Broken"}
    ]})");
    Log::setEchoToStderr(true);
    EXPECT_FALSE(r.ok());
    const std::string all = joined(r.errors);
    // Errors inside a template carry that file's full path, while errors in the scene text carry
    // "fixture.json".
    const std::string t = (dir / "templates").string();
    struct Case {
        std::string expected;
    };
    // A template that fails gives errors at two places: where the scene places it, and where its
    // own file is wrong. The Twin entry also fixes the order of the two paths, one/ before two/.
    const Case cases[] = {
        {"fixture.json: /objects/0/instance: no template named \"Missing\""},
        {"fixture.json: /objects/1/instance: template \"Loop A\""},
        {t + "/Loop B.json: /object/children/0/children/0/instance: a cycle of templates: Loop A -> Loop B -> Loop A"},
        {t + "/Self.json: /object/children/0/instance: a cycle of templates: Self -> Self"},
        {"fixture.json: /objects/3/instance: template \"Twin\" is defined twice: " + t + "/one/Twin.json and " + t +
         "/two/Twin.json"},
        {t + "/Broken.json: /object/components/0/number: expected an integer"},
        {"fixture.json: /objects/4/instance: template \"Broken\""},
        {"fixture.json: /objects/5/instance: expected the name of a template"},
        {"fixture.json: /objects/6/colour: unknown instance key"},
        {"fixture.json: /objects/6/position: expected"},
        {"fixture.json: /objects/6/set/0/path: no object at \"nowhere\" inside template \"Good\""},
        {"fixture.json: /objects/6/set/1/component: \"leaf\" has no \"Probe\" component"},
        {"fixture.json: /objects/6/set/2/component: unknown component type \"Nope\""},
        {"fixture.json: /objects/6/set/3/field: \"Probe\" has no field \"colour\""},
        {"fixture.json: /objects/6/set/4/value: expected an integer"},
        {"fixture.json: /objects/6/set/5: expected \"value\""},
        {"fixture.json: /objects/6/set/6/value: no object at path \"Good/absent\""},
    };
    for (const auto& c : cases) EXPECT_TRUE(mentionsError(r.errors, c.expected)) << c.expected << "\nin:\n" << all;

    // A broken template placed twice is read, and its own errors listed, once.
    EXPECT_TRUE(mentionsError(r.errors, "fixture.json: /objects/7/instance: template \"Broken\""));
    // Objects 4 and 7 both place Broken. Each gets its own error in the scene, but the mistake
    // inside the file must be counted once, not twice.
    EXPECT_EQ(std::count_if(r.errors.begin(), r.errors.end(),
                            [](const std::string& e) { return e.find("Broken.json: /object/components/0/number") != std::string::npos; }),
              1);

    // A failed template is not kept half-read; the library holds only what loaded cleanly.
    for (auto* root : Engine::get().templates().roots()) EXPECT_NE(root->name, "Broken");

    // The listing reports two files with one stem.
    std::vector<std::string> errors;
    auto files = Engine::get().templateFiles(errors);
    // Seven files were written, but the two Twins share one entry: 7 - 1 = 6. Files that failed to
    // load are still listed.
    EXPECT_EQ(files.size(), 6u);
    EXPECT_TRUE(mentionsError(errors, "template \"Twin\" is defined by 2 files"));
}
