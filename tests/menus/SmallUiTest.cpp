// The score board, the toggle button and the gradient text effect.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "menus/GraidentTextEffect.h"
#include "menus/ScoreBoard.h"
#include "menus/ToggleButton.h"
#include "platform/core/Engine.h"
#include "platform/core/EngineTypes.h"
#include "platform/core/GameObject.h"
#include "platform/core/Scene.h"
#include "platform/core/Services.h"
#include "platform/store/Store.h"
#include "platform/tween/PanelTween.h"
#include "platform/ui/TextMesh.h"
#include "platform/ui/UiTypes.h"
#include "tests/support/Frames.h"

using namespace canopy;

namespace {

// Puts the process-wide engine and store back to empty before each test, so that a total or a
// switch stored by one test is not read by the next.
void freshUiEngine() {
    registerEngineTypes();
    registerUiTypes();
    ScoreBoard::staticType();
    ToggleButton::staticType();
    GraidentTextEffect::staticType();
    Engine::get().reset();
    Store::get().clearForTest();
}

// A board with the letter templates `letters` (by name) and the ten digits.
ScoreBoard* makeBoard(const std::string& letters) {
    // letterRoot and scoreRoot are not set here; the tests read them from the board once its first
    // frame has run. The returned pointer belongs to the engine's scene and ends with it.
    auto scene = std::make_unique<Scene>("board", false);
    GameObject* board = scene->createObject("ScoreBoard");
    scene->createObject("score", board);
    scene->createObject("letters", board);
    GameObject* templates = scene->createObject("glyphs");
    // One template per character, named by that character alone: "sCoe" makes four objects, s, C,
    // o and e.
    for (char c : letters) scene->createObject(std::string(1, c), templates);
    auto* sb = board->addComponent<ScoreBoard>();
    sb->letters = templates;
    // Pushed from 0 to 9, so that the index in numbers equals the digit the object stands for.
    for (int d = 0; d < 10; ++d) sb->numbers.push_back(scene->createObject(std::to_string(d)));
    Engine::get().setActiveScene(std::move(scene));
    test::frames(1);
    return sb;
}

// Reads back what the board has placed, as the names of the children in order: "4(Clone)" gives
// "4", and a name without that suffix is taken whole. The x positions are appended to xs, which is
// not cleared, so pass an empty vector.
std::string placed(GameObject* root, std::vector<float>* xs = nullptr) {
    std::string s;
    for (GameObject* c : root->children()) {
        // A destroyed child can stay in the list until a frame has run; without this skip the old
        // digits would be read together with the new.
        if (c->isDestroyed()) continue;
        s += c->name.substr(0, c->name.find("(Clone)"));
        if (xs) xs->push_back(c->transform().localPosition.get().x);
    }
    return s;
}

} // namespace

TEST(ScoreBoard, SpellsScoreWithTheLettersItHasClosedUp) {
    freshUiEngine();
    ScoreBoard* sb = makeBoard("sCoe"); // no "r"; names compared in lower case
    std::vector<float> xs;
    EXPECT_EQ(placed(sb->letterRoot, &xs), "sCoe");
    ASSERT_EQ(xs.size(), 4u);
    // The missing letter leaves no gap: the four stand at 0, -0.42, -0.84 and -1.26.
    for (size_t i = 0; i < xs.size(); ++i) EXPECT_NEAR(xs[i], -0.42f * float(i), 1e-5f);
}

TEST(ScoreBoard, ShowsTheBankedTotalAndReplacesItOnRefresh) {
    freshUiEngine();
    ScoreBoard* sb = makeBoard("score");
    for (GameObject* n : sb->numbers) EXPECT_FLOAT_EQ(n->transform().position().z, -5000.f) << "templates out of sight";
    // The store was cleared, so no total exists and the board has to show 0, not an empty row.
    sb->RefreshScore();
    EXPECT_EQ(placed(sb->scoreRoot), "0") << "a total of 0 is the single digit 0";
    // The 0 inside the number must be kept as a digit of its own.
    Store::get().setInt("totalScore", 4071);
    sb->RefreshScore();
    std::vector<float> xs;
    EXPECT_EQ(placed(sb->scoreRoot, &xs), "4071");
    // The fourth digit is three places from the first; at even spacing that is 3 x -0.25.
    EXPECT_NEAR(xs.back(), -0.75f, 1e-5f);
    // The destroyed digit 0 is dropped from the children during this frame, so the raw count is
    // taken after it.
    test::frames(1);
    EXPECT_EQ(sb->scoreRoot->childCount(), 4u) << "the old digits are gone";
}

TEST(ToggleButton, PersistsUnderItsKeyAndAnEmptyKeyNeverStores) {
    freshUiEngine();
    auto scene = std::make_unique<Scene>("toggles", false);
    // The lambda uses scene by reference, so every call has to come before the scene is moved into
    // the engine.
    auto make = [&](const char* name, const char* key) {
        GameObject* o = scene->createObject(name);
        auto* t = o->addComponent<ToggleButton>();
        t->togglePref = key;
        t->toggleTween = scene->createObject("Knob", o)->addComponent<PanelTween>();
        // With no duration the knob is at its end at once, and factor() can be compared with
        // exactly 0 or 1.
        t->toggleTween->duration = 0.f;
        return t;
    };
    Store::get().setInt("audio", 1);
    ToggleButton* sound = make("Sound", "audio");
    ToggleButton* music = make("Music", "music_off");
    ToggleButton* loose = make("Loose", "");
    loose->toggleState = true; // configured on
    Engine::get().setActiveScene(std::move(scene));
    test::frames(2);
    EXPECT_TRUE(sound->toggleState) << "a stored 1 switches it on at start";
    EXPECT_FLOAT_EQ(sound->toggleTween->factor(), 1.f);
    EXPECT_FALSE(music->toggleState) << "absent: the configured state";
    EXPECT_TRUE(loose->toggleState);

    sound->toggleSwitch();
    EXPECT_FALSE(sound->toggleState);
    // The default is 1 here, so a 0 can only come from the store: switching off writes a 0.
    EXPECT_EQ(Store::get().getInt("audio", 1), 0);
    music->toggleSwitch();
    EXPECT_EQ(Store::get().getInt("music_off", 0), 1);
    // Switched twice, so both directions are tried without a key.
    loose->toggleSwitch();
    loose->toggleSwitch();
    EXPECT_EQ(Store::get().getInt("", -1), -1) << "an empty key is never stored";
}

// A scene given services of its own: the switch reads and writes that store, not the process's.
TEST(ToggleButton, UsesTheStoreItsSceneWasGiven) {
    freshUiEngine();
    Store own;
    own.setInt("audio", 1);
    const Services& process = Services::process();
    // The engine, tweens and tasks are still the process's; the store is the one service replaced.
    const Services mine{process.engine, own, process.tweens, process.tasks};
    auto scene = std::make_unique<Scene>("toggles", false);
    // Set before the switch is added and started, since the start already reads the stored state.
    scene->setServices(mine);
    auto* sound = scene->createObject("Sound")->addComponent<ToggleButton>();
    sound->togglePref = "audio";
    Engine::get().setActiveScene(std::move(scene));
    test::frames(1);
    EXPECT_TRUE(sound->toggleState) << "the 1 of its scene's store";
    sound->toggleSwitch();
    EXPECT_EQ(own.getInt("audio", -1), 0);
    // The default of -1 would give way to either state, had the switch written to the wrong store.
    EXPECT_EQ(Store::get().getInt("audio", -1), -1) << "the process's store is not touched";
    Engine::get().reset(); // the scene goes before the store it was given
}

TEST(GraidentTextEffect, ColoursFromBottomToTopAndCopesWithAFlatMesh) {
    freshUiEngine();
    auto scene = std::make_unique<Scene>("gradient", false);
    auto* fx = scene->createObject("Label")->addComponent<GraidentTextEffect>();
    fx->topColor = {1.f, 0.f, 0.f, 1.f};
    fx->bottomColor = {0.f, 0.f, 1.f, 0.5f};
    Engine::get().setActiveScene(std::move(scene));
    test::frames(1);
    TextMeshData mesh;
    // Heights 10, 20 and 30: the middle vertex is (20 - 10) / (30 - 10) = 0.5 of the way up, so it
    // gets half of each colour, and its alpha is halfway between 0.5 and 1, which is 0.75.
    for (float y : {10.f, 20.f, 30.f}) mesh.vertices.push_back(TextVertex{{0.f, y}, {}, {}, 0});
    fx->ModifyMesh(mesh);
    EXPECT_EQ(mesh.vertices[0].colour, (Color{0.f, 0.f, 1.f, 0.5f}));
    EXPECT_EQ(mesh.vertices[1].colour, (Color{0.5f, 0.f, 0.5f, 0.75f}));
    EXPECT_EQ(mesh.vertices[2].colour, (Color{1.f, 0.f, 0.f, 1.f}));

    TextMeshData flat;
    // A single vertex makes the lowest and highest point the same, so the height to divide by is
    // 0.
    flat.vertices.push_back(TextVertex{{3.f, 7.f}, {}, {}, 0});
    fx->ModifyMesh(flat);
    EXPECT_EQ(flat.vertices[0].colour, fx->topColor) << "all at one height: the top colour, no division by zero";
    TextMeshData empty;
    fx->ModifyMesh(empty); // nothing to do, and no fault
}
