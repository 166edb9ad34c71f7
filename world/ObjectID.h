#pragma once
// A free tag set in the editor; no game logic reads it.
#include <string>

#include "platform/core/Component.h"

namespace canopy {

class ObjectID : public Component {
    CANOPY_COMPONENT(ObjectID)
public:
    std::string ID;
};

} // namespace canopy
