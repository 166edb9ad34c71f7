// The desktop's keys beside the back key: P (and the pad's Start) pauses and resumes a run, the back
// key answers an open question with No instead of asking it again, and the pad's B is the back key
// everywhere but in a run, where it rolls. A back key that pressed the screen's own back button
// (the shop's BACK, an end screen's MAIN MENU: platform/ui/UiFocus.h) is used up.
#include "game_flow/GameGlobals.h"
#include "game_flow/GameState.h"
#include "menus/DialogWindow.h"
#include "platform/input/Input.h"
#include "platform/ui/UiFocus.h"

namespace canopy {

namespace {
bool backKeyUsed = false; // the back key went to a screen's back button and is still held

bool questionOpen() {
    const DialogWindow* d = DialogWindow::instance;
    return d && d->dialogPanel && d->dialogPanel->activeInHierarchy();
}
} // namespace

// True when this frame's keys were taken here and the back-key handling is to be skipped.
bool GameGlobals::handleDesktopKeys() {
    // Taken by a back button: the key does nothing more here until it is let go (a new press then
    // acts at once, as after any screen change).
    if (UiFocus::get().backTaken()) {
        backKeyUsed = true;
        return true;
    }
    if (backKeyUsed) {
        if (Input::key(Key::Escape)) return true;
        backKeyUsed = false;
        backButtonDelay = 0;
    }
    const bool padBack = Input::keyDown(Key::PadB) && currentGameState != GameStateName::gameRunning;
    if (padBack && !questionOpen()) {
        if (currentGameState == GameStateName::pauseGame) {
            if (resumeGameState) resumeGameState->ExecuteAll();
            playPlayerAnimaiton("run");
        } else if (currentGameState == GameStateName::openingScene) {
            showQuitDialog();
        }
        return true;
    }
    // A new press answers at once (the back key's repeat delay is for a key held down, which does
    // not answer); the answer resets the delay, and a key still held must not ask again at once.
    if ((Input::keyDown(Key::Escape) || padBack) && questionOpen()) {
        DialogWindow::instance->closeDialog("no");
        backButtonDelay = 50;
        return true;
    }
    if (!(Input::keyDown(Key::P) || Input::keyDown(Key::PadStart)) || Input::key(Key::Escape)) return false;
    if (currentGameState == GameStateName::gameRunning) {
        if (pauseGameState) pauseGameState->ExecuteAll();
        return true;
    }
    if (currentGameState == GameStateName::pauseGame) {
        if (resumeGameState) resumeGameState->ExecuteAll();
        playPlayerAnimaiton("run");
        return true;
    }
    return false;
}

void GameGlobals::pauseOnFocusLoss() {
    if (currentGameState == GameStateName::gameRunning && pauseGameState) pauseGameState->ExecuteAll();
}

} // namespace canopy
