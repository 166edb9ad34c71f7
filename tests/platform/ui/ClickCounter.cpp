/*
 * Registers the click counter component and exposes its two operations by name.
 */
#include "UiTestSupport.h"

namespace canopy::test {

CANOPY_REGISTER(ClickCounter, Component) {
    t.op("hit", &ClickCounter::hit);
    t.op("hitWith", &ClickCounter::hitWith);
}

} // namespace canopy::test
