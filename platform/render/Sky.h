#pragma once
// The sky around the camera, as a mesh of directions with a colour each: the gradient from the haze
// at the horizon to the deeper blue overhead, the sun with its glow, a few clouds and two layers of
// distant hills. It is built on the CPU (no window needed) whenever what it shows changes, and
// drawn at the far plane behind everything else. Below the horizon it leaves the clear colour,
// which is the horizon's: the fogged far track meets it without a seam.
#include <cstdint>
#include <vector>

#include <glm/vec3.hpp>

namespace canopy {

struct SkyVertex {
    glm::vec3 direction{0.f, 1.f, 0.f};
    glm::vec3 colour{0.f};
};

struct SkyLook {
    glm::vec3 horizon{0.62f, 0.83f, 0.91f};
    glm::vec3 zenith{0.28f, 0.55f, 0.9f};
    glm::vec3 sunDirection{0.f, 0.2f, 1.f}; // towards the sun's disc, unit length
    glm::vec3 sunColour{1.f, 0.96f, 0.88f};
    bool details = true; // clouds and hills (left out at the lowest graphics quality)

    bool operator==(const SkyLook&) const = default;
};

class Sky {
public:
    // The gradient's colour for a direction (unit length).
    static glm::vec3 gradient(const SkyLook& look, const glm::vec3& direction);
    // Where the sun's disc is drawn, for a light travelling along `lightDirection`: on the side the
    // light comes from, but always ahead of the camera and low enough to be seen through it. The
    // game's sun stands high behind the camera so that the faces the player sees are lit; its disc
    // shows where a player looking ahead expects it, and the shadows still fall away from it sideways.
    static glm::vec3 sunDisc(const glm::vec3& lightDirection);
    // Triangles, listed back to front: later ones paint over earlier ones at the same depth.
    static void build(const SkyLook& look, std::vector<SkyVertex>& vertices, std::vector<uint32_t>& indices);
};

} // namespace canopy
