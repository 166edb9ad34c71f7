// The run controller's answers to the runner's contacts and character set-up (RunControl).
#include "game_flow/GameGlobals.h"
#include "powerups/Achievements.h"

namespace canopy {

// The shop and the tutorial are not part of the game yet: no character to swap in, no panel to hide.
GameObject* GameGlobals::selectedCharacterCopy() { return nullptr; }
void GameGlobals::tutorialCrashed() {}

void GameGlobals::resetScore() {
    if (achievements) achievements->Reset();
}

void GameGlobals::addScore(int points) {
    if (achievements) achievements->increaseScore(points);
}

} // namespace canopy
