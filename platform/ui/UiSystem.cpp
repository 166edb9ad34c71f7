#include "platform/ui/UiSystem.h"

#include "platform/core/Component.h"
#include "platform/core/GameObject.h"
#include "platform/core/Scene.h"
#include "platform/input/Input.h"
#include "platform/ui/Button.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Image.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Text.h"

namespace canopy {

namespace {

// What the walk needs of one object, in one pass over its components. Registered types are
// compared instead of dynamic_cast: the walk visits every object of every canvas.
struct UiParts {
    const RectTransform* rect = nullptr;
    bool canvas = false;
    bool catches = false; // an active Button, or an Image or Text with raycastTarget
};

UiParts partsOf(const GameObject* o) {
    static const TypeInfo& rectType = RectTransform::staticType();
    static const TypeInfo& canvasType = Canvas::staticType();
    static const TypeInfo& buttonType = Button::staticType();
    static const TypeInfo& imageType = Image::staticType();
    static const TypeInfo& textType = Text::staticType();
    UiParts parts;
    for (const auto& c : o->components()) {
        const Component* k = c.get();
        const TypeInfo& t = k->type();
        if (t.isA(rectType)) {
            parts.rect = static_cast<const RectTransform*>(k);
        } else if (t.isA(canvasType)) {
            parts.canvas = true;
        } else if (!parts.catches && k->isActiveAndEnabled()) {
            parts.catches = t.isA(buttonType) || (t.isA(imageType) && static_cast<const Image*>(k)->raycastTarget) ||
                            (t.isA(textType) && static_cast<const Text*>(k)->raycastTarget);
        }
    }
    return parts;
}

// Depth first, so the last object found is the top-most. Each object's layout is placed in its
// parent's on the way down, so the walk costs one placement per object.
void search(const GameObject* o, const GameObject* canvasObject, const RectLayout& parent, glm::vec2 p,
            const GameObject*& best) {
    if (o->isDestroyed() || !o->activeInHierarchy()) return;
    RectLayout own = parent;
    if (o != canvasObject) {
        const UiParts parts = partsOf(o);
        if (parts.canvas) return; // searched as a canvas of its own
        if (parts.rect) {
            own = parts.rect->placeIn(parent);
            if (parts.catches && own.screenRect().contains(p)) best = o;
        }
    }
    for (const GameObject* ch : o->children()) search(ch, canvasObject, own, p, best);
}

bool underDisabledCanvas(const Canvas& c) {
    for (const GameObject* a = c.gameObject()->parent(); a; a = a->parent())
        if (const auto* pc = a->getComponent<Canvas>(); pc && !pc->enabled()) return true;
    return false;
}

} // namespace

UiSystem& UiSystem::get() {
    // Never freed: buttons of scenes still alive at exit call forget() after statics die.
    static auto* s = new UiSystem;
    return *s;
}

void UiSystem::install() { Engine::get().addService(this); }

void UiSystem::uninstall() {
    Engine::get().removeService(this);
    engineReset();
}

GameObject* UiSystem::raycast(glm::vec2 p) const {
    const GameObject* best = nullptr;
    const Canvas* bestCanvas = nullptr;
    for (const Canvas* c : Canvas::enabledCanvases()) {
        if (!c->isActiveAndEnabled() || underDisabledCanvas(*c)) continue;
        if (bestCanvas && !Canvas::drawsAbove(*c, *bestCanvas)) continue;
        const GameObject* hit = nullptr;
        search(c->gameObject(), c->gameObject(), RectTransform::canvasLayout(*c), p, hit);
        if (hit) {
            best = hit;
            bestCanvas = c;
        }
    }
    return const_cast<GameObject*>(best);
}

Button* UiSystem::hitTest(glm::vec2 p) const {
    const GameObject* o = raycast(p);
    for (; o; o = o->parent()) {
        for (const auto& c : o->components())
            if (auto* b = dynamic_cast<Button*>(c.get()); b && b->isActiveAndEnabled())
                return b->interactable ? b : nullptr;
        if (o->getComponent<Canvas>()) break;
    }
    return nullptr;
}

std::optional<glm::vec2> UiSystem::buttonCentre(std::string_view objectPath) const {
    GameObject* o = Engine::get().activeScene().findPath(objectPath);
    if (!o) o = Engine::get().persistentScene().findPath(objectPath);
    if (!o || o->isDestroyed() || !o->getComponent<Button>()) return std::nullopt;
    const auto* rt = o->getComponent<RectTransform>();
    if (!rt) return std::nullopt;
    return rt->worldRect().centre();
}

void UiSystem::press(glm::vec2 p) {
    if (pressed_) pressed_->setPressed(false);
    pressed_ = hitTest(p);
    if (pressed_) pressed_->setPressed(true);
}

void UiSystem::release(glm::vec2 p) {
    Button* b = pressed_;
    pressed_ = nullptr;
    if (!b) return;
    b->setPressed(false);
    if (hitTest(p) == b) b->click();
}

void UiSystem::frameBegin() {
    const bool down = Input::pointerDown(), up = Input::pointerUp();
    const glm::vec2 p = Input::pointerPosition();
    if (down && up) {
        // Both happened this frame; which came first follows from the state before it (a
        // press of a pointer already down is not an event), and that state stays as it was.
        if (pointerWasDown_) {
            release(p);
            press(p);
        } else {
            press(p);
            release(p);
        }
    } else if (down) {
        press(p);
        pointerWasDown_ = true;
    } else if (up) {
        release(p);
        pointerWasDown_ = false;
    } else {
        pointerWasDown_ = Input::pointerHeld();
        if (!pressed_) return;
        if (pointerWasDown_) {
            pressed_->setPressed(hitTest(p) == pressed_);
        } else {
            // The pointer was forgotten without a release (input reset): no click.
            pressed_->setPressed(false);
            pressed_ = nullptr;
        }
    }
}

void UiSystem::engineReset() {
    if (pressed_) pressed_->pressed_ = false;
    pressed_ = nullptr;
    pointerWasDown_ = false;
}

void UiSystem::forget(Button* b) {
    if (pressed_ == b) pressed_ = nullptr;
}

} // namespace canopy
