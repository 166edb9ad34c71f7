#pragma once
// Absolute distances along the track. The scene is shifted back along z as the runner runs, so scene
// coordinates stay small; the rules that compare with fixed distances (piece ranges, where the next
// piece starts, the recycling distance) work on absolute z.
#include "platform/core/WorldOrigin.h"

namespace canopy::trackz {

inline double absolute(float sceneZ) { return WorldOrigin::absoluteZ(sceneZ); }
inline float scene(double absoluteZ) { return WorldOrigin::localZ(absoluteZ); }

} // namespace canopy::trackz
