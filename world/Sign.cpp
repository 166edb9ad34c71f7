#include "world/Sign.h"

namespace canopy {

CANOPY_REGISTER(Sign, Component) {
}

} // namespace canopy
