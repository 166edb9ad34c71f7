#pragma once
// Absolute distances along the track. The scene is shifted back along z as the runner runs, so scene
// coordinates stay small; the rules that compare with fixed distances (piece ranges, where the next
// piece starts, the recycling distance) work on absolute z.
#if __has_include("platform/core/WorldOrigin.h")
#include "platform/core/WorldOrigin.h"
#define CANOPY_WORLD_ORIGIN 1
#endif

namespace canopy::trackz {

#ifdef CANOPY_WORLD_ORIGIN
inline double absolute(float sceneZ) { return WorldOrigin::absoluteZ(sceneZ); }
inline float scene(double absoluteZ) { return WorldOrigin::localZ(absoluteZ); }
#else
inline double absolute(float sceneZ) { return double(sceneZ); }
inline float scene(double absoluteZ) { return float(absoluteZ); }
#endif

} // namespace canopy::trackz
