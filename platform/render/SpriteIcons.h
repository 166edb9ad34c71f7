#pragma once
// Procedural interface icons, drawn where an Image names one of them as its sprite: "coin", "star",
// "heart", "letter", "fruit", "vacuum", "bomb", "bomb1". The game ships no image files; each icon is a
// few layers of simple shapes in a unit square (x and y in [-1, 1], y up), painted in order.
//
// Drawing rasterises the layers into horizontal runs, one row per pixel of the icon's height (at most
// 48) with the run ends found to a fraction of a column, and hands each run to the caller as a
// coloured rectangle, so an icon costs no texture and shares the interface's one draw call. A clip
// rectangle cuts the runs: that is how a horizontal or vertical fill shows part of an icon (the heart
// gauge). The layer's colour is multiplied by the image's colour, so a white image shows the icon's
// own colours and a tinted one (a gauge, a button's press) tints it. The runs of each icon at each
// resolution are worked out once and kept (32 of them, the least recently drawn making room), so a
// frame only places them; only a new size (a resized window) allocates.
#include <string_view>

#include "platform/reflect/Value.h"
#include "platform/ui/Rect.h"

namespace canopy {

class SpriteIcons {
public:
    using Emit = void (*)(void* context, const Rect& run, const Color& colour);

    static bool known(std::string_view sprite);
    // Draws the icon into `rect` (screen pixels), cut by `clip`; false for an unknown sprite.
    static bool draw(std::string_view sprite, const Rect& rect, const Rect& clip, const Color& tint, Emit emit,
                     void* context);
};

} // namespace canopy
