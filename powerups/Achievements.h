#pragma once
// The score keeper: run coins and score, banked totals, high score. Not built yet: a reset does nothing.
#include <glm/vec3.hpp>

#include "platform/core/Component.h"

namespace canopy {

class Achievements : public Component {
    CANOPY_COMPONENT(Achievements)
public:
    int currentScore = 0;    // score of this run
    bool scoresLock = false; // no points are added while set
    void Reset() {}
};

} // namespace canopy
