// The dialog window: a close hides the panel 0.3 s later, unless a dialog was opened meanwhile.
#include <gtest/gtest.h>

#include <memory>

#include "menus/DialogWindow.h"
#include "platform/core/Engine.h"
#include "platform/core/EngineTypes.h"
#include "platform/core/GameObject.h"
#include "platform/core/Scene.h"
#include "tests/support/Frames.h"

using namespace canopy;

namespace {

struct Dialog {
    DialogWindow* window = nullptr;
    GameObject* panel = nullptr;
};

Dialog makeDialog() {
    registerEngineTypes();
    DialogWindow::staticType();
    Engine::get().reset();
    auto scene = std::make_unique<Scene>("dialog", false);
    Dialog d;
    d.panel = scene->createObject("DialogPanel");
    d.window = scene->createObject("Dialog")->addComponent<DialogWindow>();
    d.window->dialogPanel = d.panel;
    Engine::get().setActiveScene(std::move(scene));
    test::frames(1);
    return d;
}

} // namespace

TEST(DialogWindow, ACloseHidesThePanelAfterAMoment) {
    Dialog d = makeDialog();
    EXPECT_FALSE(d.panel->activeSelf());
    d.window->showDialog(DialogType::YesNo, "Sure?", nullptr);
    EXPECT_TRUE(d.panel->activeSelf());
    d.window->closeDialog("no");
    test::frames(12); // 0.2 s
    EXPECT_TRUE(d.panel->activeSelf()) << "it shrinks away first";
    test::frames(12);
    EXPECT_FALSE(d.panel->activeSelf());
}

// The quit question answered No and asked again at once (the back key acts again in the next
// frame): the new question stays up.
TEST(DialogWindow, ADialogOpenedJustAfterACloseStaysOpen) {
    for (bool fromTheCallback : {true, false}) {
        Dialog d = makeDialog();
        DialogWindow* w = d.window;
        w->showDialog(DialogType::YesNo, "Quit?", [w, fromTheCallback](DialogResult) {
            if (fromTheCallback) w->showDialog(DialogType::YesNo, "Quit?", nullptr);
        });
        w->closeDialog("no");
        if (!fromTheCallback) {
            test::frames(6); // 0.1 s later
            w->showDialog(DialogType::YesNo, "Quit?", nullptr);
        }
        test::frames(60);
        EXPECT_TRUE(d.panel->activeSelf()) << (fromTheCallback ? "opened by the answer" : "opened 0.1 s later");
        w->closeDialog("no");
        test::frames(60);
        EXPECT_FALSE(d.panel->activeSelf()) << "its own close still hides it";
    }
}
