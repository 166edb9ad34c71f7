#pragma once
// A game state: a screen or phase of the game (main menu, running, pause, game over, end screens).
// Executing it runs its callback list and then records its name (or its returnToState's) as the
// current state of the run controller. Code never names states itself; it executes them.
#include "platform/core/Component.h"
#include "platform/reflect/CallbackList.h"

namespace canopy {

class GameState : public Component {
    CANOPY_COMPONENT(GameState)
public:
    CallbackList Events;
    bool executeOnStart = false;
    float executeDelay = 0.f;
    GameState* returnToState = nullptr;

    // Runs the list now, or after executeDelay seconds; a state without a list ignores it.
    void ExecuteAll();
    // Runs the list, then records the state's name.
    void Execute();

    void start() override;
};

} // namespace canopy
