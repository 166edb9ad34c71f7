/*
 * Registers TriggerLog as a Component, with nothing in the registration body.
 */
#include "tests/support/PhysicsFixture.h"

namespace canopy::test {
CANOPY_REGISTER(TriggerLog, Component) {}
} // namespace canopy::test
