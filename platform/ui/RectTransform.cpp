/*
 * Works out where an interface object lands on screen by composing rectangles from the root down.
 * layoutOf and parentLayout call each other up the hierarchy until a canvas or the top is reached,
 * then placeIn applies each RectTransform on the way back. Nothing is cached, so every worldRect
 * call climbs the chain again and sees the current fields.
 */
#include "platform/ui/RectTransform.h"

#include <glm/common.hpp>

#include "platform/input/Input.h"
#include "platform/ui/Canvas.h"

namespace canopy {

CANOPY_REGISTER(RectTransform, Component) {
    t.field("anchorMin", &RectTransform::anchorMin);
    t.field("anchorMax", &RectTransform::anchorMax);
    t.field("pivot", &RectTransform::pivot);
    t.field("sizeDelta", &RectTransform::sizeDelta);
    t.field("anchoredPosition", &RectTransform::anchoredPosition);
    t.field("landscapeAnchorMin", &RectTransform::landscapeAnchorMin);
    t.field("landscapeAnchorMax", &RectTransform::landscapeAnchorMax);
    t.field("landscapePivot", &RectTransform::landscapePivot);
    t.field("landscapeSizeDelta", &RectTransform::landscapeSizeDelta);
    t.field("landscapePosition", &RectTransform::landscapePosition);
    t.op("setAnchoredPosition", &RectTransform::setAnchoredPosition);
    t.op("setSizeDelta", &RectTransform::setSizeDelta);
}

Rect RectLayout::screenRect() const {
    const glm::vec2 a = toScreen(rect.min), b = toScreen(rect.max);
    // A negative scale swaps the mapped corners; Rect::contains would then reject every point
    // without this reordering.
    return {glm::min(a, b), glm::max(a, b)};
}

namespace {

RectLayout screenLayout() {
    RectLayout l;
    l.rect = {{0.f, 0.f}, {float(Input::screenWidth()), float(Input::screenHeight())}};
    return l;
}

RectLayout parentLayout(const GameObject* o) {
    return o->parent() ? RectTransform::layoutOf(o->parent()) : screenLayout();
}

} // namespace

bool RectTransform::landscapeScreen() {
    // Multiplying avoids dividing by the height. At 1920x1080 the threshold is 1404, so the screen
    // is landscape; at 1200x1000 it is 1300, so it is not.
    return float(Input::screenWidth()) >= kLandscapeAspect * float(Input::screenHeight());
}

bool RectTransform::hasLandscape() const {
    // Only x is tested, as in placeIn, so a value whose x is kUnset counts as unset whatever its
    // y.
    for (const glm::vec2* v : {&landscapeAnchorMin, &landscapeAnchorMax, &landscapePivot, &landscapeSizeDelta,
                               &landscapePosition})
        if (v->x != kUnset) return true;
    return false;
}

RectLayout RectTransform::placeIn(const RectLayout& parent) const {
    const Rect& p = parent.rect;
    const bool wide = landscapeScreen();
    auto pick = [wide](const glm::vec2& portrait, const glm::vec2& landscape) -> const glm::vec2& {
        return wide && landscape.x != kUnset ? landscape : portrait;
    };
    // These locals shadow the members of the same name, so the arithmetic below works on the
    // values picked for this screen.
    const glm::vec2& anchorMin = pick(this->anchorMin, landscapeAnchorMin);
    const glm::vec2& anchorMax = pick(this->anchorMax, landscapeAnchorMax);
    const glm::vec2& pivot = pick(this->pivot, landscapePivot);
    const glm::vec2& sizeDelta = pick(this->sizeDelta, landscapeSizeDelta);
    const glm::vec2& anchoredPosition = pick(this->anchoredPosition, landscapePosition);
    const glm::vec2 a0 = p.min + anchorMin * p.size();
    const glm::vec2 a1 = p.min + anchorMax * p.size();
    const glm::vec2 size = (a1 - a0) + sizeDelta;
    const glm::vec3& lp = transform().localPosition;
    const glm::vec2 pivotAt = a0 + (a1 - a0) * pivot + anchoredPosition + glm::vec2(lp.x, lp.y);
    const glm::vec3& ls = transform().localScale;
    const glm::vec2 k(ls.x, ls.y);

    RectLayout l;
    l.rect.min = pivotAt - size * pivot;
    // With the default fields in a 1080x1920 parent, both anchors fall on (540, 960) and the rect
    // runs from (490, 910) to (590, 1010).
    l.rect.max = l.rect.min + size;
    // screen = parent(pivotAt + k * (q - pivotAt)) for a point q of this rect's space.
    l.scale = parent.scale * k;
    // The rect itself stays unscaled; this offset keeps the pivot fixed. With k 0.5, pivot x 540
    // and an identity parent, the offset is 270: 540 maps to 540, and 590 to 565.
    l.offset = parent.offset + parent.scale * (pivotAt - k * pivotAt);
    return l;
}

RectLayout RectTransform::canvasLayout(const Canvas& c) {
    RectLayout l;
    l.rect = {{0.f, 0.f}, c.size()};
    l.scale = glm::vec2(c.scaleFactor());
    return l;
}

RectLayout RectTransform::layoutOf(const GameObject* o) {
    if (!o) return screenLayout();
    // Canvas is checked first, so on an object with both components the RectTransform is ignored
    // and the climb ends here.
    if (const auto* c = o->getComponent<Canvas>()) return canvasLayout(*c);
    if (const auto* rt = o->getComponent<RectTransform>()) return rt->placeIn(parentLayout(o));
    return parentLayout(o);
}

RectLayout RectTransform::layout() const { return layoutOf(gameObject()); }

Rect RectTransform::worldRect() const { return layout().screenRect(); }

} // namespace canopy
