/*
 * Converts an enumeration to and from JSON through a table of names. A name's position is its
 * enumerator's value, so the table must follow the enumeration's order from 0 without gaps.
 */
#pragma once
// Interface enumerations read from scene files by name ("Radial", "MiddleCenter") or by number.
#include <array>
#include <string>
#include <string_view>

#include "platform/reflect/FieldTraits.h"

namespace canopy::detail {

template <class E, size_t N>
struct NamedEnum {
    static void load(const nlohmann::json& v, E& out, LoadContext& ctx, const std::array<const char*, N>& names) {
        if (v.is_number_integer()) {
            const int i = v.get<int>();
            // The sign is tested first, since a negative number cast to size_t would become huge.
            if (i >= 0 && size_t(i) < N) {
                out = E(i);
                return;
            }
        } else if (v.is_string()) {
            const auto s = v.get<std::string>();
            for (size_t i = 0; i < N; ++i)
                if (s == names[i]) {
                    out = E(i);
                    return;
                }
        }
        // Unknown names, numbers out of range and other JSON types all end here, with `out` left
        // as it was.
        std::string msg = v.dump() + " is not valid here: expected one of";
        for (size_t i = 0; i < N; ++i) msg += std::string(i ? ", " : " ") + names[i];
        msg += " (or its number 0.." + std::to_string(N - 1) + ")";
        ctx.error(msg);
    }
    static nlohmann::json save(E e, const std::array<const char*, N>& names) {
        const auto i = size_t(e);
        // A value beyond the table has no name and is written as its number.
        return i < N ? nlohmann::json(names[i]) : nlohmann::json(int(i));
    }
};

} // namespace canopy::detail
