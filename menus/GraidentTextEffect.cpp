/*
 * Recolours a label's mesh in two passes: the first finds its lowest and highest vertex, the
 * second blends a colour for each vertex from its height between them.
 */
#include "menus/GraidentTextEffect.h"

#include <algorithm>

#include "platform/ui/TextMesh.h"

namespace canopy {

CANOPY_REGISTER(GraidentTextEffect, TextMeshEffect) {
    t.field("topColor", &GraidentTextEffect::topColor);
    t.field("bottomColor", &GraidentTextEffect::bottomColor);
}

void GraidentTextEffect::ModifyMesh(TextMeshData& mesh) {
    if (!isActiveAndEnabled() || mesh.vertices.empty()) return;
    float lo = mesh.vertices.front().position.y, hi = lo;
    for (const TextVertex& v : mesh.vertices) {
        lo = std::min(lo, v.position.y);
        hi = std::max(hi, v.position.y);
    }
    // Text on one line of height zero (every vertex at one height) takes the top colour.
    const float span = hi - lo;
    // With lo 10 and hi 30, a vertex at 15 gets f = 0.25, a quarter of the way from bottomColor to
    // topColor. The old colour is overwritten, alpha included.
    for (TextVertex& v : mesh.vertices) {
        const float f = span > 0.f ? (v.position.y - lo) / span : 1.f;
        v.colour = {bottomColor.r + (topColor.r - bottomColor.r) * f, bottomColor.g + (topColor.g - bottomColor.g) * f,
                    bottomColor.b + (topColor.b - bottomColor.b) * f, bottomColor.a + (topColor.a - bottomColor.a) * f};
    }
}

} // namespace canopy
