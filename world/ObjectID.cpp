/*
 * Registers the component's single field under the name "ID".
 */
#include "world/ObjectID.h"

namespace canopy {

CANOPY_REGISTER(ObjectID, Component) {
    t.field("ID", &ObjectID::ID);
}

} // namespace canopy
