#pragma once
// A perspective camera. It looks along its object's forward (+z) with its up (+y), and x to the
// right on screen: the game's world is left-handed, as its content was authored (lanes at x = -6
// are on the left). The renderer draws through Camera::main() only.
//
// Fog blends towards clearColor between fogStart and fogEnd (distance from the camera, after the
// world bend), so the track fades into the sky instead of ending at the far clip.
#include <optional>
#include <vector>

#include <glm/mat4x4.hpp>
#include <glm/vec2.hpp>
#include <glm/vec3.hpp>

#include "platform/core/Component.h"
#include "platform/reflect/Value.h"

namespace canopy {

class Camera : public Component {
    CANOPY_COMPONENT(Camera)
public:
    ~Camera() override;

    float fieldOfView = 60.f; // vertical, degrees
    float nearClip = 0.3f;
    float farClip = 1000.f;
    Color clearColor{0.56f, 0.80f, 0.92f, 1.f}; // the sky at the horizon, and the fog
    // The sky straight up; with alpha 0 (the default) a deeper blue worked out from clearColor.
    Color skyTopColor{0.f, 0.f, 0.f, 0.f};
    // Among several main cameras, the lowest depth wins.
    float depth = 0.f;
    bool fog = true;
    float fogStart = 120.f;
    float fogEnd = 320.f;
    // Added to the field of view while drawing (the follow camera widens it with speed), and to the
    // eye's position (a stumble's jolt): effects of the drawn view only, not saved, not read by the game.
    float fieldOfViewBoost = 0.f;
    glm::vec3 viewOffset{0.f};

    void setFieldOfView(float degrees);
    void setClearColor(Color c) { clearColor = c; }
    void setSkyTopColor(Color c) { skyTopColor = c; }
    // The zenith colour the sky is drawn with.
    Color skyTop() const;

    // The enabled camera of an active object tagged "MainCamera" or named "Main Camera" (the
    // lowest depth, then the first enabled); none when there is no such camera.
    static Camera* main();
    // Enabled cameras on active objects, in the order they were enabled.
    static const std::vector<Camera*>& enabledCameras();

    // World to the camera's view (GL convention: looking down -z, x right, y up).
    glm::mat4 viewMatrix() const;
    glm::mat4 projectionMatrix(float aspect) const;
    // Where a world point is drawn, in pixels from the bottom-left of a screen of that size, the
    // world bend included; none when it lies behind the camera.
    std::optional<glm::vec2> worldToScreenPoint(const glm::vec3& world, glm::vec2 screenSize) const;

    void awake() override;
    void onEnable() override;
    void onDisable() override;
};

} // namespace canopy
