#include "world/Coin.h"

#include "presentation/AudioController.h"
#include "world/CoinCurve.h"
#include "world/CoinLine.h"
#include "world/TrackGenerator.h"
#include "world/TrackObject.h"
#include "world/WorldLinks.h"

namespace canopy {

CANOPY_REGISTER(Coin, Component) {
    t.field("audioPitch", &Coin::audioPitch);
    t.op("pickUp", &Coin::pickUp);
}

void Coin::pickUp() {
    const auto* to = getComponent<TrackObject>();
    TrackGenerator* gen = to ? to->generator : nullptr; // the pool's, handed over when it was made
    GameObject* parent = gameObject()->parent();
    // Laid straight on a placeholder (its parent is a piece's "trackObjects", not a formation): the
    // piece no longer reaches it once it leaves, so the generator keeps it until that piece goes.
    const bool ownPlaceholder = parent && parent->name == "trackObjects" && !parent->getComponent<CoinLine>() &&
                                !parent->getComponent<CoinCurve>();
    if (gen) {
        if (ownPlaceholder) gen->rememberPickedCoin(this, parent);
        if (gen->trackObjectsRoot) gameObject()->setParent(gen->trackObjectsRoot, false);
        transform().setPosition(gen->rootPos);
    }
    if (PickupLink* link = PickupLink::current()) link->coinPicked();
    if (gen)
        if (AudioController* audio = gen->audioController()) audio->playSoundPitched("PowerupCoin", audioPitch > 0.f ? audioPitch : 1.f);
    audioPitch = 0.f;
}

} // namespace canopy
