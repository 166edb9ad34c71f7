/*
 * Registers Probe's fields and operations under text names, which the tests' scene files and
 * callback lists use to set the fields and call the operations.
 */
#include "Fixtures.h"

namespace canopy::test {
CANOPY_REGISTER(Probe, Component) {
    t.field("label", &Probe::label);
    t.field("number", &Probe::number);
    t.field("speed", &Probe::speed);
    t.field("buddy", &Probe::buddy);
    t.field("other", &Probe::other);
    t.field("onPing", &Probe::onPing);
    t.field("many", &Probe::many);
    t.op("ping", &Probe::ping);
    t.op("say", &Probe::say);
    t.op("add", &Probe::add);
    t.op("fail", &Probe::fail);
    t.op("pingList", &Probe::pingList);
}
} // namespace canopy::test
