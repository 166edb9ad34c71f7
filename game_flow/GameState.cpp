#include "game_flow/GameState.h"

#include "game_flow/GameGlobals.h"
#include "platform/store/Store.h"

namespace canopy {

CANOPY_REGISTER(GameState, Component) {
    t.field("Events", &GameState::Events);
    t.field("executeOnStart", &GameState::executeOnStart);
    t.field("executeDelay", &GameState::executeDelay);
    t.field("returnToState", &GameState::returnToState);
    t.op("ExecuteAll", &GameState::ExecuteAll);
    t.op("Execute", &GameState::Execute);
}

void GameState::start() {
    if (executeOnStart) Events.invoke();
    // The tutorial flag is left alone here: the track generator reads it again at every reset, so a
    // state marking it done at start would take the tutorial away from the first run. The tutorial's
    // last zone marks it done.
}

void GameState::ExecuteAll() {
    if (!Events.present) return;
    if (executeDelay > 0.f) {
        invoke("Execute", executeDelay);
        return;
    }
    Execute();
}

void GameState::Execute() {
    Events.invoke();
    // Recorded after the list has run: an inner state executed by the list is overwritten by this one.
    const GameState* named = returnToState ? returnToState : this;
    if (GameGlobals::instance) GameGlobals::instance->setCurrentGameState(named->gameObject()->name);
}

} // namespace canopy
