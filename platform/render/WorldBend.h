#pragma once
// The curved-world bend, the same formula as the vertex shader's, for code that must know where a
// point is drawn (tests, screen-space markers).
//
// The track is flat near the camera and falls away (or turns) with the square of the distance
// ahead. With the pivot z0 = camera z + cameraOffset and d = max(0, z - z0 - bias):
//     x += xSize * k * d^2                 (the track turns right for positive xSize)
//     y -= ySize * k * d^2                 (the horizon drops for positive ySize)
//     y -= zSize * k * (x - camera x)^2    (the world rolls away to both sides)
// with k = 0.001, so a size of 1 moves a point 0.1 units at 10 units ahead and 10 units at 100.
// Only what lies beyond the pivot bends; the runner and the near track stay where the game put them.
#include <glm/vec3.hpp>

namespace canopy {

struct WorldBend {
    static constexpr float kScale = 0.001f;
    float xSize = 0.f, ySize = 0.f, zSize = 0.f, bias = 0.f, cameraOffset = 0.f;

    // The five values as the game set them in ShaderGlobals (0 when unset).
    static WorldBend current();

    glm::vec3 apply(const glm::vec3& world, const glm::vec3& camera) const {
        float d = world.z - (camera.z + cameraOffset) - bias;
        d = d > 0.f ? d : 0.f;
        const float along = kScale * d * d;
        const float side = world.x - camera.x;
        return {world.x + xSize * along, world.y - ySize * along - zSize * kScale * side * side, world.z};
    }

    // A sphere that holds every point of the sphere (centre, radius) once bent: the centre moved by
    // the middle of the range the bend moves the sphere's points by, the radius grown by half that
    // range, so culling against it never drops what the bend brings into view.
    struct Sphere {
        glm::vec3 centre;
        float radius;
    };
    Sphere bound(const glm::vec3& centre, float radius, const glm::vec3& camera) const;
};

} // namespace canopy
