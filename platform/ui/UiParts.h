#pragma once
// What the interface walks (the hit test, the focus) need of one object, in one pass over its
// components. Registered types are compared instead of dynamic_cast: the walks visit every object
// of every canvas.
#include "platform/core/Component.h"
#include "platform/core/GameObject.h"
#include "platform/ui/Button.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Image.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Text.h"

namespace canopy::ui_detail {

struct UiParts {
    const RectTransform* rect = nullptr;
    Button* button = nullptr; // active and enabled
    bool canvas = false;
    bool catches = false; // an active Button, or an Image or Text with raycastTarget
};

inline UiParts partsOf(const GameObject* o) {
    static const TypeInfo& rectType = RectTransform::staticType();
    static const TypeInfo& canvasType = Canvas::staticType();
    static const TypeInfo& buttonType = Button::staticType();
    static const TypeInfo& imageType = Image::staticType();
    static const TypeInfo& textType = Text::staticType();
    UiParts parts;
    for (const auto& c : o->components()) {
        Component* k = c.get();
        const TypeInfo& t = k->type();
        if (t.isA(rectType)) {
            parts.rect = static_cast<const RectTransform*>(k);
        } else if (t.isA(canvasType)) {
            parts.canvas = true;
        } else if (k->isActiveAndEnabled()) {
            if (!parts.button && t.isA(buttonType)) parts.button = static_cast<Button*>(k);
            if (!parts.catches)
                parts.catches = t.isA(buttonType) ||
                                (t.isA(imageType) && static_cast<const Image*>(k)->raycastTarget) ||
                                (t.isA(textType) && static_cast<const Text*>(k)->raycastTarget);
        }
    }
    return parts;
}

inline bool underDisabledCanvas(const Canvas& c) {
    for (const GameObject* a = c.gameObject()->parent(); a; a = a->parent())
        if (const auto* pc = a->getComponent<Canvas>(); pc && !pc->enabled()) return true;
    return false;
}

} // namespace canopy::ui_detail
