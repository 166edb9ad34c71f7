#pragma once
// Identity of a track object: on every placeholder in a piece template and on the root of every
// concrete object template.
#include <string>

#include "platform/core/Component.h"
#include "world/TrackTypes.h"

namespace canopy {

class TrackGenerator;

class TrackObject : public Component {
    CANOPY_COMPONENT(TrackObject)
public:
    std::string ID;           // free label of the kind; "letter" and "fruit" are looked up
    bool positioned = false;  // the concrete object is in use
    ObjectGroup objectGroup = ObjectGroup::None;
    ObjectType objectType = ObjectType::None;
    bool placeHolder = false; // a marker in a piece template; cleared on pooled copies
    bool disableShuffle = false; // a grouped placeholder that asks for its exact type
    // The generator whose pool holds this object: it hands itself over when it makes the pool (null
    // on placeholders and on objects made outside a pool). Not a field of the scene files.
    TrackGenerator* generator = nullptr;
};

} // namespace canopy
