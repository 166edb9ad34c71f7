/*
 * Turns the screen size into a canvas scale and keeps the list of enabled canvases. awake corrects
 * bad settings, onEnable appends to the list, and onDisable and the destructor remove from it. The
 * list order also settles which of two canvases from different scenes is on top.
 */
#include "platform/ui/Canvas.h"

#include <algorithm>
#include <cmath>

#include "platform/base/Log.h"
#include "platform/input/Input.h"
#include "platform/ui/UiHierarchy.h"

namespace canopy {

namespace {
// Never freed: canvases of scenes still alive at exit unlist themselves after statics die.
std::vector<Canvas*>& listed() {
    static auto* v = [] {
        auto* r = new std::vector<Canvas*>;
        r->reserve(16);
        return r;
    }();
    return *v;
}
} // namespace

CANOPY_REGISTER(Canvas, Component) {
    t.field("referenceResolution", &Canvas::referenceResolution);
    t.field("matchWidthOrHeight", &Canvas::matchWidthOrHeight);
    t.field("sortOrder", &Canvas::sortOrder);
}

Canvas::~Canvas() { unlist(); }

void Canvas::awake() {
    // The test is written as a negation so that a NaN fails it as well.
    if (!(referenceResolution.x > 0.f && referenceResolution.y > 0.f)) {
        logLine("Canvas \"", objectPath(gameObject()), "\": referenceResolution ", referenceResolution.x, "x",
                referenceResolution.y, " must be positive in both directions; using 1080x1920");
        referenceResolution = {1080.f, 1920.f};
    }
    if (!(matchWidthOrHeight >= 0.f && matchWidthOrHeight <= 1.f)) {
        logLine("Canvas \"", objectPath(gameObject()), "\": matchWidthOrHeight ", matchWidthOrHeight,
                " must lie in 0..1 (0 = width, 1 = height); using 0");
        matchWidthOrHeight = 0.f;
    }
}

float Canvas::scaleFactor() const {
    const float sw = float(Input::screenWidth()), sh = float(Input::screenHeight());
    // Guard values set from code after awake; scene data was checked there.
    const float rw = referenceResolution.x > 0.f ? referenceResolution.x : 1080.f;
    const float rh = referenceResolution.y > 0.f ? referenceResolution.y : 1920.f;
    const float m = std::clamp(matchWidthOrHeight, 0.f, 1.f);
    // The two pure cases return the plain ratio and skip the logarithms.
    if (m == 0.f) return sw / rw;
    if (m == 1.f) return sh / rh;
    const float lw = std::log2(sw / rw), lh = std::log2(sh / rh);
    // On a 1080x3840 screen with a 1080x1920 reference, lw is 0 and lh is 1, so m = 0.5 gives a
    // scale of about 1.41.
    return std::exp2(lw + (lh - lw) * m);
}

// Matching width on a 1440x3200 screen gives scale 4/3 and a canvas of 1080x2400 units.
glm::vec2 Canvas::size() const {
    const float s = scaleFactor();
    return glm::vec2(float(Input::screenWidth()), float(Input::screenHeight())) / s;
}

Rect Canvas::screenRect() const {
    return {{0.f, 0.f}, {float(Input::screenWidth()), float(Input::screenHeight())}};
}

bool Canvas::drawsAbove(const Canvas& a, const Canvas& b) {
    if (a.sortOrder != b.sortOrder) return a.sortOrder > b.sortOrder;
    const GameObject* oa = a.gameObject();
    const GameObject* ob = b.gameObject();
    if (oa->scene() == ob->scene()) return hierarchyAfter(oa, ob);
    // Different scenes have no common hierarchy: the one enabled later is on top.
    const auto& v = listed();
    return std::find(v.begin(), v.end(), &a) > std::find(v.begin(), v.end(), &b);
}

const std::vector<Canvas*>& Canvas::enabledCanvases() { return listed(); }

void Canvas::onEnable() {
    auto& v = listed();
    // A canvas is listed once at most; enabling it again after a disable puts it at the end.
    if (std::find(v.begin(), v.end(), this) == v.end()) v.push_back(this);
}

void Canvas::onDisable() { unlist(); }

// Erasing a canvas that is not listed does nothing, so the destructor may repeat what onDisable
// did.
void Canvas::unlist() { std::erase(listed(), this); }

} // namespace canopy
