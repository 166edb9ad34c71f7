#pragma once

namespace canopy {

// Touches the type of every interface component so that scene files can name them.
void registerUiTypes();

} // namespace canopy
