#pragma once
// The glyph mesh of the Text on the same object: one quad (4 vertices, 6 indices) per visible
// character, in canvas units relative to the bottom-left corner of the label's rect, y up.
// The renderer maps it to the screen with the rect's RectLayout (screen = offset + scale *
// (rect.min + position)), so sliding or scaling a panel never rebuilds its labels.
//
// Vertex colours come from the label colour, or from a rich-text mark (whose alpha is
// multiplied by the label's, so fading a label fades its coloured words too). Each vertex
// carries the index of its character in the plain text (marks removed, code points), which is
// what per-character effects key on. After layout every active TextMeshEffect on the object
// rewrites the mesh (see TextMeshEffect.h).
//
// refresh() rebuilds only when the label, its rect size or an effect changed; the buffers keep
// their capacity, so a rebuild allocates only for a text longer than any seen before.
#include <cstdint>
#include <string>
#include <vector>

#include <glm/vec2.hpp>

#include "platform/core/Component.h"
#include "platform/reflect/Value.h"
#include "platform/ui/Text.h"

namespace canopy {

class GlyphMetrics;

struct TextVertex {
    glm::vec2 position{0.f};
    glm::vec2 uv{0.f};
    Color colour{};
    int character = 0;
};

struct TextMeshData {
    std::vector<TextVertex> vertices;
    std::vector<uint32_t> indices;
    int characterCount = 0; // characters of the plain text, visible or not
    int lineCount = 0;

    void clear() {
        vertices.clear();
        indices.clear();
        characterCount = 0;
        lineCount = 0;
    }
};

class TextMesh : public Component {
    CANOPY_COMPONENT(TextMesh)
public:
    TextMeshData mesh;

    // Builds from the Text and RectTransform on this object when anything changed since the
    // last build (or markDirty). Returns true when it rebuilt. No Text: the mesh is emptied.
    bool refresh(const GlyphMetrics& metrics);
    void markDirty() { dirty_ = true; }
    int buildCount() const { return buildCount_; }

    // Layout alone, for labels without a TextMesh (the renderer's scratch mesh).
    static void build(const Text& text, glm::vec2 rectSize, const GlyphMetrics& metrics, TextMeshData& out);
    // Runs the active-and-enabled TextMeshEffects of `object` on `mesh`, in component order.
    static void applyEffects(const GameObject& object, TextMeshData& mesh);

    void awake() override;

private:
    // The inputs of the last build.
    std::string text_;
    glm::vec2 size_{-1.f};
    const GlyphMetrics* metrics_ = nullptr;
    int fontSize_ = 0;
    Color colour_{};
    TextAlignment alignment_ = TextAlignment::UpperLeft;
    float lineSpacing_ = 0.f;
    bool bold_ = false, richText_ = false, wrap_ = false, hadText_ = false;
    bool dirty_ = true;
    int buildCount_ = 0;
};

} // namespace canopy
