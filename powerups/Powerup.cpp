/*
 * Turns a touched pickup into its effect: the object is taken off the track first, then the sound
 * and runner effect are requested, and last the manager's handler for its type runs. The manager
 * is looked up on each pickup, and the steps that need it are skipped when there is none.
 */
#include "powerups/Powerup.h"

#include <nlohmann/json.hpp>

#include "platform/core/Trace.h"
#include "powerups/PowerupController.h"
#include "runner/Controller.h"
#include "world/TrackGenerator.h"
#include "world/TrackObject.h"

namespace canopy {

CANOPY_REGISTER(Powerup, Component) { t.op("pickUp", &Powerup::pickUp); }

void Powerup::awake() { trackObject = getComponent<TrackObject>(); }

void Powerup::pickUp() {
    if (!trackObject) trackObject = getComponent<TrackObject>();
    // Copied before the object is parked, since the switch below still needs it afterwards;
    // without a track object the type is None and no handler runs.
    const ObjectType type = trackObject ? trackObject->objectType : ObjectType::None;
    if (Trace::enabled()) Trace::emit({{"event", "pickup"}, {"type", objectTypeName(type)}});
    // The manager's peers: the generator whose pool the object goes back to, the runner that shows
    // the pick-up effect.
    PowerupController* pc = PowerupController::instance;
    // Parking comes before the handlers, so one that clears the track no longer finds this object
    // there.
    if (TrackGenerator* gen = pc ? pc->generator() : nullptr) gen->park(gameObject());
    else gameObject()->setActive(false);
    if (pc) pc->playSound("PowerupPoof");
    if (Controller* c = pc ? pc->runner() : nullptr) c->doAnEffect(Controller::EffetcType::PowerupPickUp);
    if (!pc) return;
    switch (type) {
    case ObjectType::PowerupVacuum: pc->doVacuumCollected(); break;
    case ObjectType::PowerupBomb: pc->dobombcollected(); break;
    case ObjectType::PickableLetter: pc->doLetterCollected(); break;
    case ObjectType::PickableFruit: pc->doFruitCollected(); break;
    case ObjectType::PowerupBomb1: pc->dobomb1collected(); break;
    default: break;
    }
}

} // namespace canopy
