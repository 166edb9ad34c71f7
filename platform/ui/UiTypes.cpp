/*
 * Asks seven interface component classes for their static type and discards the answers; the calls
 * matter only for what they set off, so each component needs its own line.
 */
#include "platform/ui/UiTypes.h"

#include "platform/ui/Button.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Image.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Text.h"
#include "platform/ui/TextMesh.h"
#include "platform/ui/TextMeshEffect.h"

namespace canopy {

void registerUiTypes() {
    (void)Canvas::staticType();
    (void)RectTransform::staticType();
    (void)Image::staticType();
    (void)Text::staticType();
    (void)Button::staticType();
    (void)TextMesh::staticType();
    (void)TextMeshEffect::staticType();
}

} // namespace canopy
