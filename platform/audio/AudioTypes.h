#pragma once

namespace canopy {

// Touches the type of every audio component so that scene files can name them.
void registerAudioTypes();

} // namespace canopy
