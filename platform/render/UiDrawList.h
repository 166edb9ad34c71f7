#pragma once
// The interface as triangles in screen pixels (origin bottom-left, y up), ready for one draw call
// with the font atlas bound: every active Image and Text of every enabled canvas, canvases in
// their draw order (Canvas::drawsAbove) and, inside one, objects in hierarchy order, so what comes
// later in the buffers is on top. A nested canvas is drawn as a canvas of its own, in its own
// place in that order, and a canvas under a disabled canvas is not drawn.
//
// Images are coloured rectangles, or the procedural icon their sprite names (SpriteIcons.h; an
// unknown sprite shows the rectangle in the image's colour), cut by their fill: horizontal and vertical fills shrink the rectangle, radial fills
// become a fan around the centre. Labels use their TextMesh when the object has one (it rebuilds
// only on change), otherwise they are laid out into a scratch mesh each frame.
//
// The button with the keyboard's focus (platform/ui/UiFocus.h) gets a ring drawn over everything.
//
// Building reuses the buffers: nothing is allocated once they have grown to the largest frame.
#include <cstdint>
#include <vector>

#include <glm/vec2.hpp>

#include "platform/reflect/Value.h"
#include "platform/ui/TextMesh.h"

namespace canopy {

class Canvas;
class FontAtlas;
class GameObject;
struct RectLayout;
struct Rect;
class Image;
class Text;

struct UiVertex {
    glm::vec2 position{0.f};
    glm::vec2 uv{0.f};
    uint8_t rgba[4]{255, 255, 255, 255};
};

class UiDrawList {
public:
    UiDrawList();

    void build(const FontAtlas& font);
    void clear();

    const std::vector<UiVertex>& vertices() const { return vertices_; }
    const std::vector<uint32_t>& indices() const { return indices_; }
    bool empty() const { return indices_.empty(); }

private:
    void walk(const GameObject* o, const GameObject* canvasObject, const RectLayout& parent, const FontAtlas& font);
    void addImage(const Image& image, const Rect& screen, glm::vec2 whiteUv);
    void addText(const GameObject& o, const Text& text, const RectLayout& layout, const FontAtlas& font);
    void addRect(const Rect& r, glm::vec2 uv, const Color& c);
    void addFocusRing(glm::vec2 whiteUv);
    bool drawSprite(const Image& image, const Rect& screen, glm::vec2 whiteUv, const Color& c);

    std::vector<UiVertex> vertices_;
    std::vector<uint32_t> indices_;
    std::vector<Canvas*> canvases_;
    TextMeshData scratch_;
    glm::vec2 spriteUv_{0.f};
};

} // namespace canopy
