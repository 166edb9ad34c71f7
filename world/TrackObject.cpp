/*
 * Registers the fields of TrackObject by name, so that the placeholder flags and the type and
 * group choices are available as component data.
 */
#include "world/TrackObject.h"

namespace canopy {

CANOPY_REGISTER(TrackObject, Component) {
    t.field("ID", &TrackObject::ID);
    t.field("positioned", &TrackObject::positioned);
    t.field("objectGroup", &TrackObject::objectGroup);
    t.field("objectType", &TrackObject::objectType);
    t.field("placeHolder", &TrackObject::placeHolder);
    t.field("disableShuffle", &TrackObject::disableShuffle);
}

} // namespace canopy
