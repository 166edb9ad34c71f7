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
#include "platform/ui/UiFocus.h"
#include "platform/ui/UiParts.h"

namespace canopy {

namespace {

using ui_detail::partsOf;
using ui_detail::underDisabledCanvas;
using ui_detail::UiParts;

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
    pointerFrame();
    // The focus is found every frame that is drawn (its highlight shows), otherwise only when a key
    // could use it: a run that draws nothing does not walk the interface every frame.
    UiFocus& focus = UiFocus::get();
    focus.beginFrame();
    if (Engine::get().drawsFrames() || UiFocus::navigationKeyDown()) focus.update();
}

void UiSystem::pointerFrame() {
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
    UiFocus::get().reset();
    if (pressed_) pressed_->pressed_ = false;
    pressed_ = nullptr;
    pointerWasDown_ = false;
}

void UiSystem::forget(Button* b) {
    UiFocus::get().forget(b);
    if (pressed_ == b) pressed_ = nullptr;
}

} // namespace canopy
