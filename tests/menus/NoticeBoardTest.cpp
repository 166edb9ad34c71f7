// Notices for the player: posted by any part of the game (before the window is up too), shown on the
// board one at a time, oldest first, each for its time; a sentence already waiting is not queued twice
// and a flood keeps its first ones.
#include <gtest/gtest.h>

#include <memory>

#include "menus/NoticeBoard.h"
#include "platform/base/Notices.h"
#include "platform/core/Engine.h"
#include "platform/core/EngineTypes.h"
#include "platform/core/GameObject.h"
#include "platform/core/Scene.h"
#include "platform/ui/Text.h"
#include "platform/ui/UiTypes.h"
#include "tests/support/Frames.h"

using namespace canopy;

TEST(NoticeBoard, ShowsWhatWasPostedOneAtATimeOldestFirst) {
    registerEngineTypes();
    registerUiTypes();
    NoticeBoard::staticType();
    Engine::get().reset();
    Notices::clear();
    Notices::post("Your saves are in use by another copy of the game.");
    Notices::post("No sound device was found.");
    Notices::post("No sound device was found."); // said twice before it showed: once on screen

    auto scene = std::make_unique<Scene>("notices", false);
    GameObject* panel = scene->createObject("NoticePanel");
    auto* message = scene->createObject("Message", panel)->addComponent<Text>();
    auto* board = scene->createObject("Notices")->addComponent<NoticeBoard>();
    board->panel = panel;
    board->message = message;
    board->showSeconds = 1.f;
    Engine::get().setActiveScene(std::move(scene));

    test::frames(2);
    EXPECT_TRUE(panel->activeSelf());
    EXPECT_EQ(message->text, "Your saves are in use by another copy of the game.");
    test::frames(60);
    EXPECT_EQ(message->text, "No sound device was found.");
    EXPECT_TRUE(panel->activeSelf());
    test::frames(61);
    EXPECT_FALSE(panel->activeSelf()) << "nothing left to say: the board goes";
    EXPECT_EQ(Notices::waiting(), 0);

    // Posted while the game runs, it shows at once.
    Notices::post("Progress cannot be saved just now.");
    test::frames(1);
    EXPECT_TRUE(panel->activeSelf());
    EXPECT_EQ(message->text, "Progress cannot be saved just now.");

    Notices::clear();
    for (int i = 0; i < 3 * Notices::kMaxWaiting; ++i) Notices::post("notice " + std::to_string(i));
    EXPECT_EQ(Notices::waiting(), Notices::kMaxWaiting);
    std::string first;
    ASSERT_TRUE(Notices::next(first));
    EXPECT_EQ(first, "notice 0");
    Notices::clear();
}
