#include "menus/DialogWindow.h"

#include "platform/core/Scene.h"
#include "platform/tween/PanelTween.h"
#include "platform/ui/Button.h"
#include "platform/ui/Text.h"
#include "presentation/AudioController.h"

namespace canopy {

CANOPY_REGISTER(DialogWindow, Component) {
    t.field("dialogPanel", &DialogWindow::dialogPanel);
    t.field("okButton", &DialogWindow::okButton);
    t.field("yesButton", &DialogWindow::yesButton);
    t.field("noButton", &DialogWindow::noButton);
    t.field("messageText", &DialogWindow::messageText);
    t.field("scaleTween", &DialogWindow::scaleTween);
    t.op("closeDialog", &DialogWindow::closeDialog);
    t.op("hideDialogPanel", &DialogWindow::hideDialogPanel);
}

namespace {
void show(Button* b, bool on) {
    if (b) b->gameObject()->setActive(on);
}
} // namespace

void DialogWindow::awake() {
    if (instance && instance != this) {
        destroy(gameObject());
        return;
    }
    instance = this;
    if (dialogPanel) dialogPanel->setActive(false);
}

void DialogWindow::onDestroy() {
    if (instance == this) instance = nullptr;
}

void DialogWindow::playUi(const char* id) const {
    if (sound_) sound_->playSound(id, false);
}

void DialogWindow::showDialog(DialogType dialogType, std::string message, DialogCallback cb) {
    // A close still pending (its hide comes 0.3 s after the button) belongs to the dialog before:
    // it must not hide this one, which the player has only just been shown.
    cancelInvoke("hideDialogPanel");
    playUi("UIQuestion");
    if (dialogPanel) dialogPanel->setActive(true);
    callback = std::move(cb);
    const bool yesNo = dialogType == DialogType::YesNo;
    show(yesButton, yesNo);
    show(noButton, yesNo);
    show(okButton, !yesNo);
    if (messageText) messageText->setText(std::move(message));
    if (scaleTween) scaleTween->PlayForward();
}

void DialogWindow::closeDialog(std::string buttonID) {
    playUi("UITap");
    if (scaleTween) scaleTween->PlayReverse();
    invoke("hideDialogPanel", 0.3f);
    if (buttonID.empty()) return;
    // Not cleared after use: closing again calls the same callback again.
    DialogCallback cb = callback; // a callback may open a new dialog and replace it
    if (!cb) return;
    if (buttonID == "yes") cb(DialogResult::Yes);
    else if (buttonID == "no") cb(DialogResult::No);
    else if (buttonID == "ok") cb(DialogResult::Ok);
}

void DialogWindow::hideDialogPanel() {
    if (dialogPanel) dialogPanel->setActive(false);
}

} // namespace canopy
