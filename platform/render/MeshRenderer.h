#pragma once
// Draws one procedural mesh (see MeshLibrary.h) at its object's world transform, in a flat colour
// lit by the scene's light, or unlit when emissive (coins, glowing pickups). A colour with alpha
// below 1 is drawn after everything opaque, blended.
//
// The mesh is named as in scene files ("box", "capsule", ...). An unknown name is reported once,
// with the object's path, and the renderer draws nothing until the name is fixed.
#include <optional>
#include <string>
#include <vector>

#include <glm/vec3.hpp>

#include "platform/core/Component.h"
#include "platform/reflect/Value.h"
#include "platform/render/MeshLibrary.h"

namespace canopy {

class MeshRenderer : public Component {
    CANOPY_COMPONENT(MeshRenderer)
public:
    ~MeshRenderer() override;

    std::string mesh = "box";
    Color colour{};
    bool emissive = false;
    // Added to the world position while a frame is drawn (see FrameInterpolation.h); not saved.
    glm::vec3 drawOffset{0.f};

    void setMesh(std::string name) { mesh = std::move(name); }
    void setColour(Color c) { colour = c; }
    void setEmissive(bool on) { emissive = on; }

    // The mesh to draw; none for an unknown name (logged the first time it is seen).
    std::optional<MeshKind> meshKind() const;

    // Renderers that are active and enabled, in no particular order.
    static const std::vector<MeshRenderer*>& enabledRenderers();

    void awake() override;
    bool onlyDraws() const override { return true; }
    void onEnable() override;
    void onDisable() override;

private:
    void unlist();
    // The name last resolved and what it gave, so the name is looked up only when it changes.
    mutable std::string resolvedName_;
    mutable int resolvedKind_ = -2; // -2 not resolved yet, -1 unknown
    int slot_ = -1;                 // index in the enabled list
};

} // namespace canopy
