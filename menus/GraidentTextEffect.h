#pragma once
// Colours a label's glyphs with a vertical gradient, bottomColor at its lowest vertex to topColor at
// its highest.
#include "platform/reflect/Value.h"
#include "platform/ui/TextMeshEffect.h"

namespace canopy {

class GraidentTextEffect : public TextMeshEffect {
    CANOPY_COMPONENT(GraidentTextEffect)
public:
    Color topColor{1.f, 1.f, 1.f, 1.f};
    Color bottomColor{0.f, 0.f, 0.f, 1.f};

    void modifyMesh(TextMeshData& mesh) override { ModifyMesh(mesh); }
    void ModifyMesh(TextMeshData& mesh);
};

} // namespace canopy
