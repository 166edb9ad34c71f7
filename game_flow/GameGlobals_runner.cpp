// The run controller's answers to the runner's contacts and character set-up (RunControl).
#include "game_flow/GameGlobals.h"
#include "menus/ShopWindow.h"
#include "menus/ShopWindowCharacterItem.h"
#include "menus/TutorialController.h"
#include <nlohmann/json.hpp>

#include "platform/anim/Animator.h"
#include "platform/core/Trace.h"
#include "powerups/Achievements.h"
#include "presentation/AnimatorHelper.h"

namespace canopy {

// Walks from shop to selected item to its clone, and returns null as soon as one of them is
// missing.
GameObject* GameGlobals::selectedCharacterCopy() {
    ShopWindow* shop = ShopWindow::Instance();
    ShopWindowCharacterItem* item = shop ? shop->getSelectedCharacter() : nullptr;
    GameObject* copy = item ? item->getPlayerClone() : nullptr;
    // A copy can only come from an item, so testing the copy is enough to use item in the trace
    // event.
    if (copy && Trace::enabled())
        Trace::emit({{"event", "character"}, {"id", item->characterID}, {"name", item->characterName}});
    return copy;
}

void GameGlobals::tutorialCrashed() {
    if (TutorialController* tutorial = TutorialController::instance) {
        // The old message and the hand go first, so the new text does not share the screen with
        // them.
        tutorial->hideMessagePanel();
        tutorial->hideHand();
        tutorial->showMessage("Let's try it again !", 1.f);
    }
}

void GameGlobals::resetScore() {
    // The same reset that ResetGame performs, without touching the track, the runner or the
    // power-ups.
    if (achievements) achievements->Reset();
}

void GameGlobals::addScore(int points) {
    // Points that arrive without a score keeper are dropped.
    if (achievements) achievements->increaseScore(points);
}

void GameGlobals::setPlayerAnimatorEnabled(bool enabled) {
    // A missing model and a model without an animator both end as null here, and the call does
    // nothing.
    if (auto* anim = playerController ? playerController->getComponent<Animator>() : nullptr) anim->setEnabled(enabled);
}

void GameGlobals::playPlayerHelperAnimation(std::string animation) {
    if (auto* helper = playerController ? playerController->getComponent<AnimatorHelper>() : nullptr)
        helper->play(std::move(animation));
}

} // namespace canopy
