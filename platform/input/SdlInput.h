#pragma once
// Translates SDL2 events into the Input feeding API.
//
// - Left mouse button = primary pointer; other buttons are ignored. Mouse events that SDL
//   synthesizes from touches are dropped (the touch is handled itself), and so are touch
//   events synthesized from the mouse.
// - Touch: the first finger to go down while no finger is primary becomes the primary
//   pointer until it lifts; other fingers are ignored. Normalized coordinates are scaled by
//   the current Input screen size.
// - y is flipped to grow upwards: y_up = height - y_sdl (so the top edge is `height` and the
//   bottom edge 0, the same mapping for mouse and touch).
// - Keys: by keycode (what the key says), falling back to the scancode (where the key is)
//   when the keycode is not one of ours, e.g. letters of a non-Latin layout. Auto-repeat is
//   ignored. The phone's back key arrives as Escape.
// - Window size changes set the Input screen size.
// - Game controllers' events go to GamePads (GamePads.h).
#include <optional>

#include "platform/input/Key.h"

union SDL_Event;

namespace canopy {

void handleSdlEvent(const SDL_Event& event);

// SDL_Keycode and SDL_Scancode values in, our key out.
std::optional<Key> keyFromSdl(int keycode, int scancode);

// Forgets which finger is primary (with Input::reset()).
void resetSdlInput();

} // namespace canopy
