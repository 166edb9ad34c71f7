#pragma once
// The text-mesh hook: a component on a label's object that may rewrite the label's glyph
// mesh each time it is built (colours per vertex or per character, small offsets). Effects
// run after layout, in component order, only while active and enabled. An effect whose
// settings change at run time calls setMeshDirty() so the label is rebuilt; one that overrides
// onEnable or onDisable calls this class's version too.
#include "platform/core/Component.h"

namespace canopy {

struct TextMeshData;

class TextMeshEffect : public Component {
    CANOPY_COMPONENT(TextMeshEffect)
public:
    virtual void modifyMesh(TextMeshData& mesh) = 0;

    void setMeshDirty();
    void onEnable() override;
    void onDisable() override;
};

} // namespace canopy
