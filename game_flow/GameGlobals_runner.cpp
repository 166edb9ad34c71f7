// The run controller's answers to the runner's contacts and character set-up (RunControl).
#include "game_flow/GameGlobals.h"
#include "menus/ShopWindow.h"
#include "menus/ShopWindowCharacterItem.h"
#include "menus/TutorialController.h"
#include "powerups/Achievements.h"

namespace canopy {

GameObject* GameGlobals::selectedCharacterCopy() {
    ShopWindow* shop = ShopWindow::Instance();
    ShopWindowCharacterItem* item = shop ? shop->getSelectedCharacter() : nullptr;
    return item ? item->getPlayerClone() : nullptr;
}

void GameGlobals::tutorialCrashed() {
    if (TutorialController* tutorial = TutorialController::instance) {
        tutorial->hideMessagePanel();
        tutorial->hideHand();
        tutorial->showMessage("Let's try it again !", 1.f);
    }
}

void GameGlobals::resetScore() {
    if (achievements) achievements->Reset();
}

void GameGlobals::addScore(int points) {
    if (achievements && !achievements->scoresLock) achievements->currentScore += points;
}

} // namespace canopy
