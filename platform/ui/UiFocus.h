#pragma once
// The keyboard's and the game controller's side of the interface: one button of the open screen
// has the focus, the arrows (and Tab) move it, Return or Space (the pad's A) press it, and Escape
// (the pad's B) presses the screen's back button where it has one.
//
// What can have the focus. Every active, enabled and interactable Button marked `navigable`
// whose centre is on screen and not covered by anything drawn above it that catches the pointer
// (a dialog over the menu, the advert placeholder, a panel sliding in over another). So the focus
// is never on a hidden or covered button, and it follows panels as they slide and grow: a button
// that is still scaled to nothing or off screen is skipped until it is there.
//
// Which one. When the focused button goes away, a button that lost the focus only because it was
// covered gets it back when it shows again (the shop's entry after its question); otherwise the
// screen's default button (`defaultFocus`: PLAY, PLAY AGAIN, RESUME, No) takes it, else the first
// in reading order. Until the player moves the focus, a default button that appears later (a
// panel still sliding in) takes it over.
//
// Reading order: rows from the top of the screen down, left to right inside a row (centres less
// than half a button's height apart share a row). Right, Down, Tab and the pad's right and down
// go to the next button, Left, Up, Shift+Tab and the pad's left and up to the previous, both
// wrapping round.
//
// Runs in UiSystem's frameBegin after the pointer, so a key press is seen by the same frame's
// game steps, as a click is. Nothing allocates once the lists have grown to the largest screen.
#include <vector>

#include "platform/ui/Rect.h"

namespace canopy {

class Button;
class GameObject;

class UiFocus {
public:
    static UiFocus& get();

    // The button with the focus, or none (nothing to focus: a run in play, an advert).
    Button* focused() const { return focused_; }
    // Its rectangle in screen pixels this frame.
    const Rect& focusedRect() const { return focusedRect_; }
    // What can have the focus this frame, in reading order.
    const std::vector<Button*>& candidates() const { return order_; }
    // True on a frame where the back key pressed the screen's back button: the key is used.
    bool backTaken() const { return backTaken_; }

    // A key that moves, presses or goes back went down this frame.
    static bool navigationKeyDown();
    // A new frame: the back key is not taken yet.
    void beginFrame() { backTaken_ = false; }
    // Finds what can be focused and acts on this frame's keys.
    void update();
    // Moves the focus as the player would (it stays until the button goes away).
    void focus(Button* b);
    void forget(Button* b);
    void reset();

private:
    UiFocus() = default;
    struct Entry {
        Button* button;
        Rect rect;
    };
    struct Catcher {
        const GameObject* object;
        Rect rect;
    };
    void collect();
    void walk(const GameObject* o, const GameObject* canvasObject, const struct RectLayout& parent);
    bool covered(size_t entryIndex) const;
    void choose();
    void move(int step);
    void traceChange();

    std::vector<Entry> entries_;     // buttons found, in draw order
    std::vector<size_t> catcherAt_;  // per entry: how many catchers were drawn before its button
    std::vector<Catcher> catchers_;  // everything that catches the pointer, in draw order
    std::vector<Button*> order_;
    std::vector<Rect> orderRects_;
    std::vector<const void*> canvases_;
    Button* focused_ = nullptr;
    Button* remembered_ = nullptr;
    const Button* traced_ = nullptr; // the last focus the trace was told of
    Rect focusedRect_{};
    bool playerChose_ = false;
    bool backTaken_ = false;
};

} // namespace canopy
