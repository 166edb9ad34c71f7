#pragma once
// Which objects of a scene are drawn between physics steps (see platform/render/FrameInterpolation.h).
namespace canopy {
class Scene;
}

namespace canopy::app {
// Installs the interpolation and, in a run that draws, has it wire every scene that becomes active.
void installSmoothMotion();
// The runner's "Player", the villains that chase it and objects whose Rigidbody asks for
// interpolation move in physics steps; the follow camera and the ground shadow follow the object
// they are placed from.
void wireSmoothMotion(Scene& scene);
} // namespace canopy::app
