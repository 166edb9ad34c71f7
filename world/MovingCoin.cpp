#include "world/MovingCoin.h"

namespace canopy {

CANOPY_REGISTER(MovingCoin, Component) {
}

} // namespace canopy
