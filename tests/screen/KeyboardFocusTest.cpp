// The menus without a mouse, on the real game scene: the open screen's default button has the focus,
// the arrows and Tab move it in reading order, Return and Space press it, the back key keeps its
// meanings, and the focus is never on a hidden or covered button (nor on the run's pause button, so
// the arrows and Space stay the runner's).
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "GameScene.h"
#include "game_flow/GameGlobals.h"
#include "menus/DialogWindow.h"
#include "platform/core/Engine.h"
#include "platform/input/Input.h"
#include "platform/store/Store.h"
#include "platform/ui/Button.h"
#include "platform/ui/UiFocus.h"

using namespace canopy;

namespace {

void frame() {
    Input::beginFrame();
    Engine::get().frame(1.0 / 60.0);
}

// A key held for one frame, then a few frames for what it started.
void tap(Key k, int after = 20) {
    Input::beginFrame();
    Input::keyPress(k);
    Engine::get().frame(1.0 / 60.0);
    Input::beginFrame();
    Input::keyRelease(k);
    Engine::get().frame(1.0 / 60.0);
    test::runFrames(after);
}

std::string focused() {
    const Button* b = UiFocus::get().focused();
    return b ? objectPath(b->gameObject()) : "";
}

std::string state() { return GameGlobals::instance ? GameGlobals::instance->currentGameState : ""; }

void waitFor(const std::string& s, int limit = 600) {
    for (int i = 0; i < limit && state() != s; ++i) frame();
}

// A fresh install that has played the tutorial and has coins to spend.
void loadMenu(int w, int h) {
    test::loadGameScene(false);
    Input::setScreenSize(w, h);
    Store::get().setInt("tutorial", 1);
    Store::get().setInt("totalCoins", 1000);
    test::runFrames(30);
}

const char* const kPlay = "Canvas/MenuPanel/PlayButton";
const char* const kNo = "Canvas/DialogPanel/Box/NoButton";

} // namespace

TEST(KeyboardFocus, TheMenuOpensOnPlayAndReturnStartsARunTheKeysThenSteer) {
    for (const auto& [w, h] : {std::pair{540, 960}, std::pair{1366, 768}}) {
        SCOPED_TRACE(std::to_string(w) + "x" + std::to_string(h));
        loadMenu(w, h);
        ASSERT_EQ(state(), "OnOpeningScene");
        EXPECT_EQ(focused(), kPlay);
        tap(Key::Return);
        waitFor("OnGameRunning");
        ASSERT_EQ(state(), "OnGameRunning");
        test::runFrames(60);
        // The run's pause button is the pointer's: nothing has the focus, so Space jumps and does not pause.
        EXPECT_EQ(focused(), "");
        tap(Key::Space);
        tap(Key::Right);
        EXPECT_EQ(state(), "OnGameRunning");
        // P pauses; the pause screen opens on RESUME, and Return resumes.
        tap(Key::P, 40);
        ASSERT_EQ(state(), "onPauseGame");
        EXPECT_EQ(focused(), "Canvas/PausePanel/ResumeButton");
        // The sound settings are on the pause screen too, within the keys' reach.
        std::vector<std::string> reach;
        for (const Button* b : UiFocus::get().candidates()) reach.push_back(objectPath(b->gameObject()));
        for (const char* setting : {"Canvas/PausePanel/SoundSwitch/Track", "Canvas/PausePanel/MusicSwitch/Track",
                                    "Canvas/PausePanel/MusicSwitch/Louder", "Canvas/PausePanel/SoundSwitch/Quieter"})
            EXPECT_NE(std::find(reach.begin(), reach.end(), setting), reach.end()) << setting;
        tap(Key::Return);
        EXPECT_EQ(state(), "OnGameRunning");
    }
}

TEST(KeyboardFocus, ArrowsAndTabGoInReadingOrderAndWrapRound) {
    loadMenu(540, 960);
    const std::vector<Button*> order = UiFocus::get().candidates();
    std::vector<std::string> paths;
    for (const Button* b : order) paths.push_back(objectPath(b->gameObject()));
    // SHOP and the sound row along the top (its volume's - and +, then its switch), the music row
    // under it, then PLAY.
    const std::vector<std::string> expected = {
        "Canvas/MenuPanel/ShopButton",         "Canvas/MenuPanel/SoundSwitch/Quieter",
        "Canvas/MenuPanel/SoundSwitch/Louder", "Canvas/MenuPanel/SoundSwitch/Track",
        "Canvas/MenuPanel/MusicSwitch/Quieter", "Canvas/MenuPanel/MusicSwitch/Louder",
        "Canvas/MenuPanel/MusicSwitch/Track",  kPlay};
    ASSERT_EQ(paths, expected);
    struct Step {
        Key key;
        const char* lands;
    } steps[] = {
        {Key::Right, "Canvas/MenuPanel/ShopButton"}, // past the last: round to the first
        {Key::Down, paths[1].c_str()},
        {Key::Tab, paths[2].c_str()},
        {Key::Left, paths[1].c_str()},
        {Key::Up, "Canvas/MenuPanel/ShopButton"},
        {Key::Up, kPlay},
    };
    for (const Step& s : steps) {
        tap(s.key, 2);
        EXPECT_EQ(focused(), s.lands) << keyName(s.key);
    }
    Input::keyPress(Key::LeftShift);
    tap(Key::Tab, 2);
    Input::keyRelease(Key::LeftShift);
    EXPECT_EQ(focused(), paths[paths.size() - 2]) << "Shift+Tab goes back";
}

TEST(KeyboardFocus, AQuestionTakesTheFocusAndTheBackKeyAnswersNo) {
    loadMenu(900, 600);
    tap(Key::Left, 2); // the player picks the music switch ...
    const std::string chosen = focused();
    ASSERT_NE(chosen, kPlay);
    tap(Key::Escape, 60); // ... and the back key asks whether to quit
    ASSERT_TRUE(DialogWindow::instance && DialogWindow::instance->dialogPanel->activeInHierarchy());
    EXPECT_EQ(focused(), kNo);
    // Only the question's buttons: the menu beneath is covered.
    for (const Button* b : UiFocus::get().candidates())
        EXPECT_EQ(objectPath(b->gameObject()).rfind("Canvas/DialogPanel/", 0), 0u) << objectPath(b->gameObject());
    tap(Key::Escape, 60);
    EXPECT_FALSE(DialogWindow::instance->dialogPanel->activeInHierarchy());
    EXPECT_FALSE(Engine::get().quitRequested());
    EXPECT_EQ(focused(), chosen) << "the focus comes back to the button the player had";
}

TEST(KeyboardFocus, TheShopIsBoughtFromAndLeftWithTheKeys) {
    loadMenu(1280, 720);
    tap(Key::Right, 2); // round to SHOP
    ASSERT_EQ(focused(), "Canvas/MenuPanel/ShopButton");
    tap(Key::Return, 40);
    ASSERT_EQ(focused(), "Canvas/ShopPanel/Characters/Kit/BuyButton");
    for (const char* next : {"Rosa", "Bruno", "Zed"}) {
        tap(Key::Right, 2);
        EXPECT_EQ(focused(), std::string("Canvas/ShopPanel/Characters/") + next + "/BuyButton");
    }
    tap(Key::Left, 2);
    tap(Key::Left, 2); // ROSA, 150
    tap(Key::Return, 60);
    EXPECT_EQ(focused(), kNo);
    tap(Key::Left, 2);
    tap(Key::Return, 60);
    EXPECT_EQ(Store::get().getInt("character1_unlocked", 0), 1);
    EXPECT_EQ(focused(), "Canvas/ShopPanel/Characters/Rosa/BuyButton");
    // The back key is the shop's BACK, and it does not go on to ask whether to quit.
    tap(Key::Escape, 2);
    EXPECT_FALSE(DialogWindow::instance->dialogPanel->activeInHierarchy());
    test::runFrames(40);
    EXPECT_EQ(focused(), kPlay);
    // Let go and pressed again, the back key asks at once on the menu.
    tap(Key::Escape, 60);
    EXPECT_TRUE(DialogWindow::instance->dialogPanel->activeInHierarchy());
    EXPECT_EQ(focused(), kNo);
}
