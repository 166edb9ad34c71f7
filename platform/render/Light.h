#pragma once
// The scene's sun: a directional light shining along its object's forward (+z), and the ambient
// light from the sky above (ambientColour) and bounced off the ground below (groundColour), blended
// by which way a surface faces. The sun's direction is also the one shadows are cast along. The first enabled light is used; with none,
// the renderer uses a default sun from above, behind the camera's right shoulder.
#include <vector>

#include <glm/vec3.hpp>

#include "platform/core/Component.h"
#include "platform/reflect/Value.h"

namespace canopy {

class Light : public Component {
    CANOPY_COMPONENT(Light)
public:
    ~Light() override;

    Color colour{1.f, 0.96f, 0.88f, 1.f};
    float intensity = 1.f;
    Color ambientColour{0.42f, 0.47f, 0.52f, 1.f};
    Color groundColour{0.33f, 0.31f, 0.22f, 1.f};

    void setIntensity(float i) { intensity = i; }
    void setColour(Color c) { colour = c; }
    void setAmbientColour(Color c) { ambientColour = c; }
    void setGroundColour(Color c) { groundColour = c; }

    // The direction the light travels, in the world (unit length).
    glm::vec3 direction() const;

    // The light the renderer uses: the first enabled one on an active object, or none.
    static Light* current();

    void onEnable() override;
    void onDisable() override;
};

} // namespace canopy
