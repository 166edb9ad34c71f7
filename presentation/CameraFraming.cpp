/*
 * Works out how far to pull the camera in by comparing the width seen at the runner's depth with
 * the width wanted there.
 */
#include <algorithm>
#include <cmath>

#include <glm/trigonometric.hpp>

#include "presentation/CameraController.h"

namespace canopy {

float landscapeFraming(float aspect, float verticalFovDegrees, float distance, float height, float pitchDegrees) {
    if (!(aspect > 0.f) || !(verticalFovDegrees > 0.f) || verticalFovDegrees >= 180.f) return 1.f;
    const float pitch = glm::radians(pitchDegrees);
    // How far ahead of the camera, along its view, the runner is.
    const float depth = height * std::sin(pitch) + distance * std::cos(pitch);
    if (!(depth > 0.f)) return 1.f;
    const float seen = 2.f * depth * std::tan(glm::radians(verticalFovDegrees) * 0.5f) * aspect;
    // 18 / 0.55 is about 32.7 units. At depth 20, 60 degrees and aspect 2 about 46.2 are seen,
    // giving 0.71.
    const float wanted = kFramedLanesWidth / kFramedLanesShare;
    return std::clamp(wanted / seen, 0.2f, 1.f);
}

} // namespace canopy
