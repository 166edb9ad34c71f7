#pragma once
namespace canopy {
// Registers the effect and scene-motion component types so that scene and template files can name them.
void registerPresentationEffectTypes();
} // namespace canopy
