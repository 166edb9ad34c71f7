#pragma once
// What the layout tests measure: rectangles on screen, and the pixels a label's glyphs cover.
#include <optional>

#include <glm/common.hpp>

#include "platform/core/GameObject.h"
#include "platform/render/FontAtlas.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Text.h"
#include "platform/ui/TextMesh.h"

namespace canopy::test {

inline bool overlap(const Rect& a, const Rect& b) {
    return a.min.x < b.max.x && b.min.x < a.max.x && a.min.y < b.max.y && b.min.y < a.max.y;
}

inline bool inside(const Rect& inner, const Rect& outer, float slack) {
    return inner.min.x >= outer.min.x - slack && inner.min.y >= outer.min.y - slack &&
           inner.max.x <= outer.max.x + slack && inner.max.y <= outer.max.y + slack;
}

inline const FontAtlas& layoutFont() {
    static FontAtlas f = [] {
        FontAtlas a;
        a.load();
        return a;
    }();
    return f;
}

// The pixels a label's glyphs cover; none for an empty label or one without a rect.
inline std::optional<Rect> ink(const Text& t) {
    const auto* rt = t.gameObject()->getComponent<RectTransform>();
    if (!rt) return std::nullopt;
    const RectLayout l = rt->layout();
    TextMeshData mesh;
    TextMesh::build(t, l.rect.size(), layoutFont(), mesh);
    if (mesh.vertices.empty()) return std::nullopt;
    Rect r{glm::vec2(1e9f), glm::vec2(-1e9f)};
    for (const TextVertex& v : mesh.vertices) {
        const glm::vec2 p = l.toScreen(l.rect.min + v.position);
        r.min = glm::min(r.min, p);
        r.max = glm::max(r.max, p);
    }
    return r;
}

} // namespace canopy::test
