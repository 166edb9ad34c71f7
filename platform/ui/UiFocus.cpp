#include "platform/ui/UiFocus.h"

#include <algorithm>
#include <cmath>

#include <nlohmann/json.hpp>

#include "platform/core/Trace.h"
#include "platform/input/Input.h"
#include "platform/ui/UiParts.h"

namespace canopy {

using ui_detail::partsOf;
using ui_detail::UiParts;

UiFocus& UiFocus::get() {
    // Never freed, like UiSystem: buttons alive at exit call forget() after statics die.
    static auto* f = new UiFocus;
    return *f;
}

void UiFocus::walk(const GameObject* o, const GameObject* canvasObject, const RectLayout& parent) {
    if (o->isDestroyed() || !o->activeInHierarchy()) return;
    RectLayout own = parent;
    if (o != canvasObject) {
        const UiParts parts = partsOf(o);
        if (parts.canvas) return; // a canvas of its own, in its own place in the draw order
        if (parts.rect) {
            own = parts.rect->placeIn(parent);
            const Rect r = own.screenRect();
            if (parts.button && parts.button->navigable && parts.button->canClick()) {
                entries_.push_back({parts.button, r});
                catcherAt_.push_back(catchers_.size() + 1); // its own face is not above it
            }
            if (parts.catches) catchers_.push_back({o, r});
        }
    }
    for (const GameObject* ch : o->children()) walk(ch, canvasObject, own);
}

void UiFocus::collect() {
    // Room for every screen's buttons and whatever covers them from the first walk on: a screen with
    // more of them than the ones before (the end screens after a run) must not grow the lists.
    constexpr size_t kRoom = 128;
    if (entries_.capacity() < kRoom) {
        entries_.reserve(kRoom);
        catcherAt_.reserve(kRoom);
        catchers_.reserve(kRoom);
        order_.reserve(kRoom);
        orderRects_.reserve(kRoom);
        canvases_.reserve(kRoom);
    }
    entries_.clear();
    catcherAt_.clear();
    catchers_.clear();
    canvases_.clear();
    for (Canvas* c : Canvas::enabledCanvases())
        if (c->isActiveAndEnabled() && !ui_detail::underDisabledCanvas(*c)) canvases_.push_back(c);
    std::sort(canvases_.begin(), canvases_.end(), [](const void* a, const void* b) {
        return Canvas::drawsAbove(*static_cast<const Canvas*>(b), *static_cast<const Canvas*>(a));
    });
    for (const void* p : canvases_) {
        const auto* c = static_cast<const Canvas*>(p);
        walk(c->gameObject(), c->gameObject(), RectTransform::canvasLayout(*c));
    }
}

// Covered: something drawn after the button, and not part of it, catches the pointer at its centre.
bool UiFocus::covered(size_t i) const {
    const Entry& e = entries_[i];
    const glm::vec2 c = e.rect.centre();
    const GameObject* own = e.button->gameObject();
    for (size_t k = catcherAt_[i]; k < catchers_.size(); ++k) {
        if (!catchers_[k].rect.contains(c)) continue;
        const GameObject* o = catchers_[k].object;
        bool inside = false;
        for (const GameObject* a = o; a; a = a->parent())
            if (a == own) {
                inside = true;
                break;
            }
        if (!inside) return true;
    }
    return false;
}

bool UiFocus::navigationKeyDown() {
    static constexpr Key kKeys[] = {Key::Right,    Key::Down,       Key::Left,      Key::Up,        Key::Tab,
                                    Key::Return,   Key::Space,      Key::Escape,    Key::PadA,      Key::PadB,
                                    Key::PadRight, Key::PadDown,    Key::PadLeft,   Key::PadUp,     Key::StickRight,
                                    Key::StickDown, Key::StickLeft, Key::StickUp};
    for (Key k : kKeys)
        if (Input::keyDown(k)) return true;
    return false;
}

void UiFocus::update() {
    backTaken_ = false;
    collect();
    const Rect screen{{0.f, 0.f}, {float(Input::screenWidth()), float(Input::screenHeight())}};
    order_.clear();
    orderRects_.clear();
    for (size_t i = 0; i < entries_.size(); ++i) {
        const Rect& r = entries_[i].rect;
        if (r.width() < 2.f || r.height() < 2.f || !screen.contains(r.centre()) || covered(i)) continue;
        order_.push_back(entries_[i].button);
        orderRects_.push_back(r);
    }
    // Reading order: by the top edge, then rows left to right. An insertion sort keeps it free of
    // allocation and the lists are a handful of buttons.
    for (size_t i = 1; i < order_.size(); ++i) {
        for (size_t j = i; j > 0; --j) {
            const Rect &a = orderRects_[j - 1], &b = orderRects_[j];
            const float rowSpan = 0.5f * std::min(a.height(), b.height());
            const bool sameRow = std::fabs(a.centre().y - b.centre().y) < rowSpan;
            const bool before = sameRow ? b.centre().x < a.centre().x : b.centre().y > a.centre().y;
            if (!before) break;
            std::swap(order_[j - 1], order_[j]);
            std::swap(orderRects_[j - 1], orderRects_[j]);
        }
    }
    if (remembered_ && !remembered_->gameObject()->activeInHierarchy()) remembered_ = nullptr;
    choose();

    // The keys. A modifier held turns Return into the desktop's fullscreen key, not a press.
    const bool shift = Input::key(Key::LeftShift) || Input::key(Key::RightShift);
    const bool alt = Input::key(Key::LeftAlt) || Input::key(Key::RightAlt);
    if (Input::keyDown(Key::Escape) || Input::keyDown(Key::PadB)) {
        for (Button* b : order_)
            if (b->backButton) {
                if (Trace::enabled()) Trace::emit({{"event", "press"}, {"button", objectPath(b->gameObject())}});
                b->click();
                backTaken_ = true;
                return;
            }
    }
    if (order_.empty()) {
        traceChange();
        return;
    }
    int step = 0;
    if (Input::keyDown(Key::Right) || Input::keyDown(Key::Down) || Input::keyDown(Key::PadRight) ||
        Input::keyDown(Key::PadDown) || Input::keyDown(Key::StickRight) || Input::keyDown(Key::StickDown) ||
        (Input::keyDown(Key::Tab) && !shift))
        ++step;
    if (Input::keyDown(Key::Left) || Input::keyDown(Key::Up) || Input::keyDown(Key::PadLeft) ||
        Input::keyDown(Key::PadUp) || Input::keyDown(Key::StickLeft) || Input::keyDown(Key::StickUp) ||
        (Input::keyDown(Key::Tab) && shift))
        --step;
    if (step) move(step);
    traceChange();
    if (focused_ && ((Input::keyDown(Key::Return) && !alt) || Input::keyDown(Key::Space) || Input::keyDown(Key::PadA))) {
        if (Trace::enabled()) Trace::emit({{"event", "press"}, {"button", objectPath(focused_->gameObject())}});
        focused_->click();
    }
}

void UiFocus::traceChange() {
    if (focused_ == traced_) return;
    traced_ = focused_;
    if (Trace::enabled()) Trace::emit({{"event", "focus"}, {"button", focused_ ? objectPath(focused_->gameObject()) : ""}});
}

void UiFocus::choose() {
    auto listed = [&](const Button* b) { return b && std::find(order_.begin(), order_.end(), b) != order_.end(); };
    if (focused_ && listed(focused_)) {
        if (!playerChose_ && !focused_->defaultFocus)
            for (Button* b : order_)
                if (b->defaultFocus) {
                    focused_ = b;
                    break;
                }
    } else {
        // Lost: covered for now (kept to come back to), or gone with its panel.
        // The first one covered is kept: a question's own buttons shrinking away must not replace
        // the button that asked it.
        if (focused_ && focused_->gameObject()->activeInHierarchy() && playerChose_ && !remembered_)
            remembered_ = focused_;
        focused_ = nullptr;
        playerChose_ = false;
        if (listed(remembered_)) {
            focused_ = remembered_;
            playerChose_ = true;
            remembered_ = nullptr;
        } else {
            for (Button* b : order_)
                if (b->defaultFocus) {
                    focused_ = b;
                    break;
                }
            if (!focused_ && !order_.empty()) focused_ = order_.front();
        }
    }
    focusedRect_ = {};
    for (size_t i = 0; i < order_.size(); ++i)
        if (order_[i] == focused_) focusedRect_ = orderRects_[i];
}

void UiFocus::move(int step) {
    const auto n = int(order_.size());
    int at = 0;
    for (int i = 0; i < n; ++i)
        if (order_[size_t(i)] == focused_) at = i;
    at = ((at + step) % n + n) % n;
    focus(order_[size_t(at)]);
    focusedRect_ = orderRects_[size_t(at)];
}

void UiFocus::focus(Button* b) {
    focused_ = b;
    playerChose_ = b != nullptr;
}

void UiFocus::forget(Button* b) {
    if (focused_ == b) {
        focused_ = nullptr;
        playerChose_ = false;
    }
    if (remembered_ == b) remembered_ = nullptr;
    if (traced_ == b) traced_ = nullptr;
    for (size_t i = order_.size(); i-- > 0;)
        if (order_[i] == b) {
            order_.erase(order_.begin() + std::ptrdiff_t(i));
            orderRects_.erase(orderRects_.begin() + std::ptrdiff_t(i));
        }
}

void UiFocus::reset() {
    entries_.clear();
    catcherAt_.clear();
    catchers_.clear();
    order_.clear();
    orderRects_.clear();
    focused_ = remembered_ = nullptr;
    traced_ = nullptr;
    playerChose_ = backTaken_ = false;
}

} // namespace canopy
