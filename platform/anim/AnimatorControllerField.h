#pragma once
// Lets a component hold a controller asset as a field:
//     std::shared_ptr<const AnimatorController> playerRuntimeAnimController;
//     t.field("playerRuntimeAnimController", &Controller::playerRuntimeAnimController);
// In scene files the field is the controller's name ("runner") or null; copies share the asset.
#include <memory>

#include "platform/anim/AnimatorController.h"
#include "platform/reflect/FieldTraits.h"

namespace canopy {

template <>
struct FieldTraits<std::shared_ptr<const AnimatorController>> {
    static constexpr const char* name = "animator controller";
    static void load(const nlohmann::json& v, std::shared_ptr<const AnimatorController>& out, LoadContext& ctx);
    static void copy(const std::shared_ptr<const AnimatorController>& s, std::shared_ptr<const AnimatorController>& d,
                     const CopyContext&) {
        d = s;
    }
    static nlohmann::json save(const std::shared_ptr<const AnimatorController>& v) {
        return v ? nlohmann::json(v->name()) : nlohmann::json();
    }
};

} // namespace canopy
