#pragma once
// On every letter, fruit, vacuum and bomb object: the runner's contact handling calls `pickUp` when
// the runner touches it. The object goes back to the track's pool at once, the pick-up sound and
// effect play, and the power-up manager acts by the object's track type.
#include "platform/core/Component.h"

namespace canopy {

class TrackObject;

class Powerup : public Component {
    CANOPY_COMPONENT(Powerup)
public:
    TrackObject* trackObject = nullptr;

    void awake() override;
    void pickUp();
};

} // namespace canopy
