/*
 * Flattens the enabled canvases into one vertex buffer and one index buffer. build() picks and
 * sorts the canvases, walk() descends each one's objects carrying the parent's layout down, and
 * the add methods append what it finds, with the focus ring last. Position in the buffers alone
 * decides what covers what, so the order of these calls is the order of painting. Shapes other
 * than glyphs take the font atlas's white texel as their uv, which lets them share the glyphs'
 * texture. Indices count from the start of the shared vertex buffer, so each shape notes the
 * vertex count before it adds its own.
 */
#include "platform/render/UiDrawList.h"

#include <algorithm>
#include <cmath>
#include <numbers>

#include "platform/core/GameObject.h"
#include "platform/render/FontAtlas.h"
#include "platform/render/SpriteIcons.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Image.h"
#include "platform/ui/UiFocus.h"
#include "platform/input/Input.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Text.h"

namespace canopy {

namespace {

// Clamped before scaling, as a colour above 1 would otherwise wrap in the byte: 1.2 gives 306,
// stored as 50.
uint8_t channel(float v) { return uint8_t(std::lround(std::clamp(v, 0.f, 1.f) * 255.f)); }

UiVertex vertex(glm::vec2 p, glm::vec2 uv, const Color& c) {
    return {p, uv, {channel(c.r), channel(c.g), channel(c.b), channel(c.a)}};
}

// Looks at the ancestors only; build() tests the canvas itself.
bool underDisabledCanvas(const Canvas& c) {
    for (const GameObject* a = c.gameObject()->parent(); a; a = a->parent())
        if (const auto* pc = a->getComponent<Canvas>(); pc && !pc->enabled()) return true;
    return false;
}

// Where the ray from the centre of a rect at angle a leaves it.
glm::vec2 rimPoint(glm::vec2 centre, glm::vec2 half, float a) {
    const glm::vec2 d(std::cos(a), std::sin(a));
    // An axis the ray barely moves along gets infinity, so the other one decides. With half (50,
    // 20), 45 degrees gives tx 70.7 and ty 28.3, and the ray leaves through the top at (20, 20)
    // from the centre.
    const float tx = std::abs(d.x) > 1e-6f ? half.x / std::abs(d.x) : INFINITY;
    const float ty = std::abs(d.y) > 1e-6f ? half.y / std::abs(d.y) : INFINITY;
    return centre + d * std::min(tx, ty);
}

} // namespace

UiDrawList::UiDrawList() {
    // Room for 4096 quads of four vertices and six indices each; the scratch mesh starts with room
    // for 256.
    vertices_.reserve(16384);
    indices_.reserve(24576);
    canvases_.reserve(16);
    scratch_.vertices.reserve(1024);
    scratch_.indices.reserve(1536);
}

void UiDrawList::clear() {
    vertices_.clear();
    indices_.clear();
}

void UiDrawList::build(const FontAtlas& font) {
    clear();
    canvases_.clear();
    for (Canvas* c : Canvas::enabledCanvases())
        if (c->isActiveAndEnabled() && !underDisabledCanvas(*c)) canvases_.push_back(c);
    // Bottom first. std::sort works in place (stable_sort may allocate).
    std::sort(canvases_.begin(), canvases_.end(), [](const Canvas* a, const Canvas* b) { return Canvas::drawsAbove(*b, *a); });
    // The canvas's own object is both the start and the canvasObject, which keeps walk() from
    // taking it for a nested canvas and stopping.
    for (const Canvas* c : canvases_) walk(c->gameObject(), c->gameObject(), RectTransform::canvasLayout(*c), font);
    addFocusRing(font.whiteUv());
}

// The focused button's ring, over everything (nothing covers a focused button): a pale band with
// a dark edge outside it, so it shows on the orange and grey buttons and on the track alike.
void UiDrawList::addFocusRing(glm::vec2 whiteUv) {
    const UiFocus& focus = UiFocus::get();
    if (!focus.focused()) return;
    const Rect r = focus.focusedRect();
    if (r.width() <= 0.f || r.height() <= 0.f) return;
    // A 120th of the shorter screen side, at least 3 pixels: 9 on a 1920 x 1080 screen.
    const float band = std::max(3.f, std::round(float(std::min(Input::screenWidth(), Input::screenHeight())) / 120.f));
    // Four strips around `inner`. The top and bottom ones take the corners and the side ones stop
    // short of them, so the translucent edge colour is not blended twice there.
    auto frame = [&](const Rect& inner, float t, const Color& c) {
        addRect({{inner.min.x - t, inner.max.y}, {inner.max.x + t, inner.max.y + t}}, whiteUv, c);
        addRect({{inner.min.x - t, inner.min.y - t}, {inner.max.x + t, inner.min.y}}, whiteUv, c);
        addRect({{inner.min.x - t, inner.min.y}, {inner.min.x, inner.max.y}}, whiteUv, c);
        addRect({{inner.max.x, inner.min.y}, {inner.max.x + t, inner.max.y}}, whiteUv, c);
    };
    // With a band of 9 the pale frame runs from 4.5 to 13.5 pixels outside the button, and the
    // dark one from there to 18.
    const Rect pale{r.min - glm::vec2(band * 0.5f), r.max + glm::vec2(band * 0.5f)};
    frame(pale, band, Color{1.f, 0.98f, 0.85f, 1.f});
    const Rect edge{pale.min - glm::vec2(band), pale.max + glm::vec2(band)};
    frame(edge, std::max(1.f, band * 0.5f), Color{0.08f, 0.06f, 0.02f, 0.85f});
}

void UiDrawList::walk(const GameObject* o, const GameObject* canvasObject, const RectLayout& parent,
                      const FontAtlas& font) {
    static const TypeInfo& rectType = RectTransform::staticType();
    static const TypeInfo& canvasType = Canvas::staticType();
    static const TypeInfo& imageType = Image::staticType();
    static const TypeInfo& textType = Text::staticType();
    if (o->isDestroyed() || !o->activeInHierarchy()) return;

    const RectTransform* rect = nullptr;
    const Image* image = nullptr;
    const Text* text = nullptr;
    // The first enabled Image and the first enabled Text are drawn. A nested canvas ends the walk
    // here even when it is disabled, so its objects never appear as part of the outer canvas.
    for (const auto& comp : o->components()) {
        const Component* k = comp.get();
        const TypeInfo& t = k->type();
        if (t.isA(rectType)) rect = static_cast<const RectTransform*>(k);
        else if (t.isA(canvasType) && o != canvasObject) return; // drawn as a canvas of its own
        else if (!image && t.isA(imageType) && k->isActiveAndEnabled()) image = static_cast<const Image*>(k);
        else if (!text && t.isA(textType) && k->isActiveAndEnabled()) text = static_cast<const Text*>(k);
    }
    // An object without a RectTransform hands its parent's layout on to its children. The canvas
    // object's layout came ready from canvasLayout, so it is not placed a second time.
    RectLayout own = parent;
    if (rect && o != canvasObject) own = rect->placeIn(parent);
    if (image) addImage(*image, own.screenRect(), font.whiteUv());
    if (text) addText(*o, *text, own, font);
    for (const GameObject* ch : o->children()) walk(ch, canvasObject, own, font);
}

void UiDrawList::addRect(const Rect& r, glm::vec2 uv, const Color& c) {
    // Corners go anticlockwise from the bottom left, and the two triangles share the diagonal from
    // there: with `first` at 8 the indices are 8, 9, 10 and 8, 10, 11.
    const auto first = uint32_t(vertices_.size());
    vertices_.push_back(vertex(r.min, uv, c));
    vertices_.push_back(vertex({r.max.x, r.min.y}, uv, c));
    vertices_.push_back(vertex(r.max, uv, c));
    vertices_.push_back(vertex({r.min.x, r.max.y}, uv, c));
    for (uint32_t q : {0u, 1u, 2u, 0u, 2u, 3u}) indices_.push_back(first + q);
}

void UiDrawList::addImage(const Image& image, const Rect& screen, glm::vec2 whiteUv) {
    const Color c = image.displayColour();
    const float fill = image.fill();
    if (c.a <= 0.f || fill <= 0.f || screen.width() <= 0.f || screen.height() <= 0.f) return;
    if (!image.sprite.empty() && drawSprite(image, screen, whiteUv, c)) return;
    if (image.fillMethod != FillMethod::Radial || fill >= 1.f) {
        addRect(image.filledRect(screen), whiteUv, c);
        return;
    }
    // A fan from the centre. Between two corners the rim is straight, so the start, every corner
    // the sweep passes and the end are all the rim points the fan needs.
    const glm::vec2 centre = screen.centre(), half = screen.size() * 0.5f;
    const float start = image.radialStartAngle(), sweep = image.radialSweep();
    const float dir = sweep < 0.f ? -1.f : 1.f;
    constexpr float twoPi = 2.f * std::numbers::pi_v<float>;
    // Taken from the real proportions, since only a square has its corners at 45 degrees: half
    // (50, 20) puts the top right one at about 21.8.
    const float cornerAngles[4] = {std::atan2(half.y, half.x), std::atan2(half.y, -half.x),
                                   std::atan2(-half.y, -half.x), std::atan2(-half.y, half.x)};
    const auto first = uint32_t(vertices_.size());
    vertices_.push_back(vertex(centre, whiteUv, c));
    vertices_.push_back(vertex(rimPoint(centre, half, start), whiteUv, c));
    // Corners in sweep order: their distance along the sweep from the start, in 0..2 pi.
    float along[4];
    for (int i = 0; i < 4; ++i) {
        // `dir` makes distances positive along a clockwise sweep too. In a square, a start at 90
        // degrees sweeping -180 finds the corners at 45, 135, 225 and 315, and the fan uses the
        // first two.
        float a = (cornerAngles[i] - start) * dir;
        a = std::fmod(a, twoPi);
        // fmod keeps the sign, so negative distances are wrapped. A corner exactly at the start
        // becomes a full turn away, as the start point is already in the fan.
        if (a <= 0.f) a += twoPi;
        along[i] = a;
    }
    std::sort(along, along + 4);
    for (float a : along) {
        // A corner exactly at the end is left to the end point added below.
        if (a >= std::abs(sweep)) break;
        vertices_.push_back(vertex(rimPoint(centre, half, start + dir * a), whiteUv, c));
    }
    vertices_.push_back(vertex(rimPoint(centre, half, start + sweep), whiteUv, c));
    const auto last = uint32_t(vertices_.size()) - 1;
    for (uint32_t i = first + 1; i < last; ++i) indices_.insert(indices_.end(), {first, i, i + 1});
}

// A known sprite is drawn as its icon (SpriteIcons.h); a radial fill shows it whole.
bool UiDrawList::drawSprite(const Image& image, const Rect& screen, glm::vec2 whiteUv, const Color& c) {
    const bool cut = image.fillMethod != FillMethod::Radial && image.fill() < 1.f;
    const Rect clip = cut ? image.filledRect(screen) : screen;
    // Emit is a plain function pointer, so the lambda cannot capture; the uv reaches it through
    // this member.
    spriteUv_ = whiteUv;
    return SpriteIcons::draw(
        image.sprite, screen, clip, c,
        [](void* self, const Rect& run, const Color& colour) {
            auto* list = static_cast<UiDrawList*>(self);
            list->addRect(run, list->spriteUv_, colour);
        },
        this);
}

void UiDrawList::addText(const GameObject& o, const Text& text, const RectLayout& layout, const FontAtlas& font) {
    const TextMeshData* mesh = nullptr;
    if (auto* tm = o.getComponent<TextMesh>(); tm && tm->isActiveAndEnabled()) {
        tm->refresh(font);
        mesh = &tm->mesh;
    } else {
        // The scratch mesh is shared by all labels without an active TextMesh, so its contents
        // must be copied out before the next label is built.
        TextMesh::build(text, layout.rect.size(), font, scratch_);
        TextMesh::applyEffects(o, scratch_);
        mesh = &scratch_;
    }
    const auto first = uint32_t(vertices_.size());
    // Mesh positions count from the rect's minimum corner, so that is added before the layout maps
    // them to the screen.
    for (const TextVertex& v : mesh->vertices)
        vertices_.push_back(vertex(layout.toScreen(layout.rect.min + v.position), v.uv, v.colour));
    for (uint32_t i : mesh->indices) indices_.push_back(first + i);
}

} // namespace canopy
