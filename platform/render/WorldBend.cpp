/*
 * Snapshots the bend settings from ShaderGlobals into a plain struct, so one apply() calculation
 * works from values that stay fixed while it runs.
 */
#include "platform/render/WorldBend.h"

#include "platform/render/ShaderGlobals.h"

namespace canopy {

WorldBend WorldBend::current() {
    WorldBend b;
    b.xSize = ShaderGlobals::getFloat(bend::kXSize);
    b.ySize = ShaderGlobals::getFloat(bend::kYSize);
    b.zSize = ShaderGlobals::getFloat(bend::kZSize);
    b.bias = ShaderGlobals::getFloat(bend::kZBias);
    b.cameraOffset = ShaderGlobals::getFloat(bend::kCameraOffset);
    return b;
}

} // namespace canopy
