/*
 * Reads a component's controller field from scene JSON: null clears it and a string is loaded as a
 * controller name.
 */
#include "platform/anim/AnimatorControllerField.h"

namespace canopy {

void FieldTraits<std::shared_ptr<const AnimatorController>>::load(const nlohmann::json& v,
                                                                  std::shared_ptr<const AnimatorController>& out,
                                                                  LoadContext& ctx) {
    if (v.is_null()) {
        out.reset();
        return;
    }
    if (!v.is_string()) {
        ctx.error("expected the name of an animator controller (a file of the content's anim folder) or null");
        return;
    }
    auto c = AnimatorController::load(v.get<std::string>());
    // After a wrong type or a failed load `out` keeps what it held; only null empties it.
    if (!c) {
        ctx.error("animator controller \"" + v.get<std::string>() + "\" could not be loaded (the log says why)");
        return;
    }
    out = std::move(c);
}

} // namespace canopy
