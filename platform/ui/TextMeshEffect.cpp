/*
 * Switching an effect on or off marks the object's TextMesh, if it has one, for rebuilding.
 */
#include "platform/ui/TextMeshEffect.h"

#include "platform/ui/TextMesh.h"

namespace canopy {

CANOPY_REGISTER(TextMeshEffect, Component) {}

void TextMeshEffect::setMeshDirty() {
    if (auto* m = getComponent<TextMesh>()) m->markDirty();
}

void TextMeshEffect::onEnable() { setMeshDirty(); }
void TextMeshEffect::onDisable() { setMeshDirty(); }

} // namespace canopy
