/*
 * Calls staticType() on each listed component class for its side effect alone; a new rendering
 * component needs its own line here.
 */
#include "platform/render/RenderTypes.h"

#include "platform/render/Camera.h"
#include "platform/render/FrameInterpolation.h"
#include "platform/render/Light.h"
#include "platform/render/MeshRenderer.h"
#include "platform/render/Particles.h"

namespace canopy {
void registerRenderTypes() {
    Camera::staticType();
    MeshRenderer::staticType();
    Light::staticType();
    ParticleEmitter::staticType();
    InterpolatedMotion::staticType();
}
} // namespace canopy
