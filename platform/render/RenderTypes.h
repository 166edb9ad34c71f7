#pragma once
namespace canopy {
// Touches the type of every rendering component so that scene files can name them.
void registerRenderTypes();
} // namespace canopy
