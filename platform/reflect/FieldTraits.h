/*
 * Picks, at compile time and by a field's C++ type, the functions that load it from JSON, copy it
 * between instances and save it as JSON. Bad input is reported to the LoadContext, and a scalar or
 * vector field then keeps the value it had. Lists and records recurse into the traits of their
 * elements and members, with the index or key pushed on the context around each nested load.
 * Object and component pointers are copied through the CopyContext, not by plain assignment.
 */
#pragma once
// How each field type is read from scene files, copied with its subtree and written for the trace.
// A game type can take part by specialising FieldTraits for it.
#include <climits>
#include <cmath>
#include <cstdint>
#include <limits>

#include <glm/gtc/quaternion.hpp>
#include <glm/vec2.hpp>
#include <glm/vec3.hpp>
#include <glm/vec4.hpp>
#include <nlohmann/json.hpp>
#include <string>
#include <type_traits>
#include <vector>

#include "platform/reflect/LoadContext.h"
#include "platform/reflect/Value.h"

namespace canopy {

class GameObject;
class Component;
std::string objectPath(const GameObject* o); // defined in core

// Enable is the slot for the enable_if conditions below, which switch a specialisation on for a
// whole family of types. Integral, enum and floating-point types do not overlap, so a type matches
// one of these at most.
template <class T, class Enable = void>
struct FieldTraits; // no default: an unsupported field type fails to compile at registration

// Every number a scene or template file gives a float field, a position or a size lies within
// this (a thousand kilometres either way): beyond it the world's arithmetic breaks down
// (a float cannot even hold 1e39, and a box at 1e30 has no size left).
inline constexpr double kMaxContentNumber = 1e6;

namespace detail {
// "1000000", "0.5": for messages.
inline std::string numberText(double v) {
    std::string s = std::to_string(v);
    // to_string writes six decimals, so 1e6 arrives as "1000000.000000" and leaves as "1000000".
    // Without a point the trailing zeros would belong to the number itself, hence the test.
    if (s.find('.') != std::string::npos) {
        while (s.back() == '0') s.pop_back();
        if (s.back() == '.') s.pop_back();
    }
    return s;
}
inline bool usableNumber(const nlohmann::json& v) {
    if (!v.is_number()) return false;
    // Tested as a double, before narrowing to float, so 1e39 is still finite here and is refused.
    // Both limits are accepted; a NaN fails the comparisons.
    const double d = v.get<double>();
    return d >= -kMaxContentNumber && d <= kMaxContentNumber;
}
inline std::string usableRangeText() {
    return "a number from -" + numberText(kMaxContentNumber) + " to " + numberText(kMaxContentNumber);
}

// Fills out with exactly N floats, or reports one error and returns false. Callers pass the
// address of a vector's first component, so N must not exceed the number of components that follow
// in memory.
template <int N>
bool readFloats(const nlohmann::json& v, float* out, LoadContext& ctx, const char* what) {
    if (!v.is_array() || v.size() != N) {
        ctx.error(std::string("expected ") + what);
        return false;
    }
    // Gathered here first, so that [1, 2, "x"] fails at its third element without having changed
    // the first two floats of out.
    float read[N];
    for (int i = 0; i < N; ++i) {
        if (!v[i].is_number()) {
            ctx.error(std::string("expected ") + what);
            return false;
        }
        if (!usableNumber(v[i])) {
            ctx.error(std::string("expected ") + what + " of numbers from -" + numberText(kMaxContentNumber) +
                      " to " + numberText(kMaxContentNumber));
            return false;
        }
        read[i] = float(v[i].get<double>());
    }
    for (int i = 0; i < N; ++i) out[i] = read[i];
    return true;
}
} // namespace detail

template <>
struct FieldTraits<bool> {
    static constexpr const char* name = "bool";
    static void load(const nlohmann::json& v, bool& out, LoadContext& ctx) {
        // The numbers 0 and 1 are taken as well; 2, -1 and 1.0 are refused, since the second test
        // wants an unsigned integer.
        if (v.is_boolean()) out = v.get<bool>();
        else if (v.is_number_unsigned() && v.get<uint64_t>() <= 1) out = v.get<uint64_t>() == 1;
        else ctx.error("expected true or false");
    }
    static void copy(const bool& s, bool& d, const CopyContext&) { d = s; }
    static nlohmann::json save(const bool& v) { return v; }
};

template <class T>
struct FieldTraits<T, std::enable_if_t<std::is_integral_v<T> && !std::is_same_v<T, bool>>> {
    static constexpr const char* name = "int";
    // A value outside T's range is an error, never a silently wrapped (or, from a float, undefined)
    // conversion.
    static void load(const nlohmann::json& v, T& out, LoadContext& ctx) {
        using L = std::numeric_limits<T>;
        // The parser stores non-negative integers as unsigned, and is_number_integer is true for
        // those too, so this case comes first. Read as int64_t, 18446744073709551615 would turn
        // into -1.
        if (v.is_number_unsigned()) {
            if (v.get<uint64_t>() <= uint64_t(L::max())) out = T(v.get<uint64_t>());
            else ctx.error(rangeText());
        } else if (v.is_number_integer()) {
            // i < 0 is tested before the cast to uint64_t, which would make a negative number
            // huge. For an int8_t, -128 passes and -129 fails the first test; for an unsigned T
            // the minimum is 0, so negatives fail there.
            const int64_t i = v.get<int64_t>();
            if (i >= int64_t(L::min()) && (i < 0 || uint64_t(i) <= uint64_t(L::max()))) out = T(i);
            else ctx.error(rangeText());
        } else if (v.is_number_float()) {
            // T's range as doubles: [min, max + 1) is exact for every integer type.
            const double d = v.get<double>();
            // Negated so that a NaN, false in both comparisons, is refused too. For a 32-bit int,
            // 2147483647.0 is stored and 2147483648.0 is out of range; 3.5 is in range but stopped
            // by the trunc test.
            if (!(d >= double(L::min()) && d < double(L::max()) + 1.0)) ctx.error(rangeText());
            else if (d != std::trunc(d)) ctx.error("expected an integer");
            else out = T(d);
        } else {
            ctx.error("expected an integer");
        }
    }
    static std::string rangeText() {
        return "expected an integer from " + std::to_string(std::numeric_limits<T>::min()) + " to " +
               std::to_string(std::numeric_limits<T>::max());
    }
    static void copy(const T& s, T& d, const CopyContext&) { d = s; }
    static nlohmann::json save(const T& v) { return v; }
};

template <class T>
struct FieldTraits<T, std::enable_if_t<std::is_enum_v<T>>> {
    static constexpr const char* name = "enum";
    static void load(const nlohmann::json& v, T& out, LoadContext& ctx) {
        // An unsigned value above the int64_t range can wrap into the int range when read as
        // int64_t: 18446744073709551615 becomes -1 and would pass the first tests. The extra
        // unsigned comparison catches it.
        if (v.is_number_integer() && v.get<int64_t>() >= INT_MIN && v.get<int64_t>() <= INT_MAX &&
            !(v.is_number_unsigned() && v.get<uint64_t>() > uint64_t(INT_MAX)))
            out = T(v.get<int>());
        else ctx.error("expected an integer enumeration value");
    }
    static void copy(const T& s, T& d, const CopyContext&) { d = s; }
    static nlohmann::json save(const T& v) { return int(v); }
};

template <class T>
struct FieldTraits<T, std::enable_if_t<std::is_floating_point_v<T>>> {
    static constexpr const char* name = "float";
    static void load(const nlohmann::json& v, T& out, LoadContext& ctx) {
        if (!v.is_number()) ctx.error("expected a number");
        else if (!detail::usableNumber(v)) ctx.error("expected " + detail::usableRangeText());
        else out = T(v.get<double>());
    }
    static void copy(const T& s, T& d, const CopyContext&) { d = s; }
    static nlohmann::json save(const T& v) { return v; }
};

template <>
struct FieldTraits<std::string> {
    static constexpr const char* name = "text";
    static void load(const nlohmann::json& v, std::string& out, LoadContext& ctx) {
        if (v.is_string()) out = v.get<std::string>();
        else ctx.error("expected a text");
    }
    static void copy(const std::string& s, std::string& d, const CopyContext&) { d = s; }
    static nlohmann::json save(const std::string& v) { return v; }
};

template <>
struct FieldTraits<glm::vec2> {
    static constexpr const char* name = "vector2";
    static void load(const nlohmann::json& v, glm::vec2& out, LoadContext& ctx) {
        detail::readFloats<2>(v, &out.x, ctx, "[x, y]");
    }
    static void copy(const glm::vec2& s, glm::vec2& d, const CopyContext&) { d = s; }
    static nlohmann::json save(const glm::vec2& v) { return {v.x, v.y}; }
};
template <>
struct FieldTraits<glm::vec3> {
    static constexpr const char* name = "vector3";
    static void load(const nlohmann::json& v, glm::vec3& out, LoadContext& ctx) {
        detail::readFloats<3>(v, &out.x, ctx, "[x, y, z]");
    }
    static void copy(const glm::vec3& s, glm::vec3& d, const CopyContext&) { d = s; }
    static nlohmann::json save(const glm::vec3& v) { return {v.x, v.y, v.z}; }
};
template <>
struct FieldTraits<glm::vec4> {
    static constexpr const char* name = "vector4";
    static void load(const nlohmann::json& v, glm::vec4& out, LoadContext& ctx) {
        detail::readFloats<4>(v, &out.x, ctx, "[x, y, z, w]");
    }
    static void copy(const glm::vec4& s, glm::vec4& d, const CopyContext&) { d = s; }
    static nlohmann::json save(const glm::vec4& v) { return {v.x, v.y, v.z, v.w}; }
};
// Rotations are written as Euler angles in degrees [x, y, z].
template <>
struct FieldTraits<glm::quat> {
    static constexpr const char* name = "rotation";
    static void load(const nlohmann::json& v, glm::quat& out, LoadContext& ctx) {
        glm::vec3 e;
        // e has no value until readFloats succeeds, so the conversion waits for its result;
        // otherwise out keeps its rotation.
        if (detail::readFloats<3>(v, &e.x, ctx, "Euler angles [x, y, z] in degrees"))
            out = glm::quat(glm::radians(e));
    }
    static void copy(const glm::quat& s, glm::quat& d, const CopyContext&) { d = s; }
    static nlohmann::json save(const glm::quat& q) {
        // The angles describe the same rotation but need not be the ones loaded: glm takes the
        // middle angle from an arcsine, within -90 to 90, so [0, 180, 0] comes back as about [180,
        // 0, 180], give or take signs.
        glm::vec3 e = glm::degrees(glm::eulerAngles(q));
        return {e.x, e.y, e.z};
    }
};
// Colours: [r, g, b] or [r, g, b, a] in 0..1, or "#rrggbb" / "#rrggbbaa".
template <>
struct FieldTraits<Color> {
    static constexpr const char* name = "colour";
    static bool parse(const nlohmann::json& v, Color& out);
    static void load(const nlohmann::json& v, Color& out, LoadContext& ctx) {
        if (!parse(v, out)) ctx.error("expected a colour: [r, g, b], [r, g, b, a] or \"#rrggbb\"");
    }
    static void copy(const Color& s, Color& d, const CopyContext&) { d = s; }
    static nlohmann::json save(const Color& c) { return {c.r, c.g, c.b, c.a}; }
};

// Objects: "Root/child/grandchild" (from the scene's roots), or {"template": "Name"}. null is none.
template <>
struct FieldTraits<GameObject*> {
    static constexpr const char* name = "object";
    static void load(const nlohmann::json& v, GameObject*& out, LoadContext& ctx);
    // The context decides which object the copy refers to.
    static void copy(GameObject* const& s, GameObject*& d, const CopyContext& c) { d = c.map(s); }
    static nlohmann::json save(GameObject* const& v) { return v ? nlohmann::json(objectPath(v)) : nlohmann::json(); }
};

const Component* findComponentOf(const GameObject* o, const struct TypeInfo& t);
const TypeInfo& typeOfComponent(const Component* c);

// Components: the path of the object that carries it (the component of the field's type on it), or
// {"object": path, "component": "Type"}, or {"template": "Name"}.
void loadComponentRef(const nlohmann::json& v, LoadContext& ctx, const TypeInfo& wanted,
                      std::function<void(Component*)> done);
nlohmann::json saveComponentRef(const Component* c);

// is_base_of needs the complete class T, so a component's full definition must be included where a
// pointer to it is used as a field.
template <class T>
struct FieldTraits<T*, std::enable_if_t<std::is_base_of_v<Component, T>>> {
    static constexpr const char* name = "component";
    static void load(const nlohmann::json& v, T*& out, LoadContext& ctx) {
        // The callback holds a reference to the field and may run after load has returned, so the
        // field must still exist at the same address then. A null component, or one that is not a
        // T, stores null.
        loadComponentRef(v, ctx, T::staticType(), [&out](Component* c) { out = dynamic_cast<T*>(c); });
    }
    static void copy(T* const& s, T*& d, const CopyContext& c) {
        // The pointer is mapped as a Component* and narrowed back; dynamic_cast gives null if the
        // result is not a T.
        d = dynamic_cast<T*>(c.map(static_cast<Component*>(s)));
    }
    static nlohmann::json save(T* const& v) { return saveComponentRef(v); }
};

template <class T>
struct FieldTraits<std::vector<T>> {
    static constexpr const char* name = "list";
    static void load(const nlohmann::json& v, std::vector<T>& out, LoadContext& ctx) {
        if (!v.is_array()) {
            ctx.error("expected a list");
            return;
        }
        // Clearing first makes the elements fresh: [5] read over {1, 2, 3} gives {5}, and a scalar
        // element that fails to load keeps its default instead of an old entry's value.
        out.clear();
        out.resize(v.size()); // sized once: deferred references keep pointing at these elements
        for (size_t i = 0; i < v.size(); ++i) {
            ctx.push(std::to_string(i));
            // vector<bool> packs its elements and hands out proxies, which cannot bind to load's
            // bool&, so a local takes the value. A bad entry becomes false.
            if constexpr (std::is_same_v<T, bool>) {
                bool b = false;
                FieldTraits<bool>::load(v[i], b, ctx);
                out[i] = b;
            } else {
                FieldTraits<T>::load(v[i], out[i], ctx);
            }
            ctx.pop();
        }
    }
    static void copy(const std::vector<T>& s, std::vector<T>& d, const CopyContext& c) {
        // Copied element by element rather than by vector assignment, so that pointers inside the
        // list go through the context as well.
        d.resize(s.size());
        for (size_t i = 0; i < s.size(); ++i) {
            if constexpr (std::is_same_v<T, bool>) d[i] = s[i];
            else FieldTraits<T>::copy(s[i], d[i], c);
        }
    }
    static nlohmann::json save(const std::vector<T>& s) {
        nlohmann::json a = nlohmann::json::array();
        for (size_t i = 0; i < s.size(); ++i) {
            if constexpr (std::is_same_v<T, bool>) a.push_back(bool(s[i]));
            else a.push_back(FieldTraits<T>::save(s[i]));
        }
        return a;
    }
};

// A plain record nested in a component: give it `static void describe(RecordBuilder<R>&)`.
template <class R>
class RecordBuilder {
public:
    template <class F>
    void field(const char* n, F R::*m) {
        // The closures hide the member's type F, so members of different types fit in one vector.
        // The name is kept as a bare pointer and must outlive the layout, which lasts until
        // program exit; a string literal does.
        entries.push_back({n,
                           [m](const nlohmann::json& v, R& r, LoadContext& ctx) { FieldTraits<F>::load(v, r.*m, ctx); },
                           [m](const R& s, R& d, const CopyContext& c) { FieldTraits<F>::copy(s.*m, d.*m, c); },
                           [m](const R& r) { return FieldTraits<F>::save(r.*m); }});
    }
    struct Entry {
        const char* name;
        std::function<void(const nlohmann::json&, R&, LoadContext&)> load;
        std::function<void(const R&, R&, const CopyContext&)> copy;
        std::function<nlohmann::json(const R&)> save;
    };
    std::vector<Entry> entries;
};

// A type without a matching describe, such as int, makes this false instead of failing to compile,
// and the record specialisation below passes it over.
template <class R>
concept DescribedRecord = requires(RecordBuilder<R>& b) { R::describe(b); };

template <DescribedRecord R>
struct FieldTraits<R> {
    static constexpr const char* name = "record";
    static const RecordBuilder<R>& layout() {
        // Built on the first call and then shared by load, copy and save, so describe runs once
        // per record type.
        static RecordBuilder<R> b = [] {
            RecordBuilder<R> r;
            R::describe(r);
            return r;
        }();
        return b;
    }
    static void load(const nlohmann::json& v, R& out, LoadContext& ctx) {
        if (!v.is_object()) {
            ctx.error("expected an object with the record's fields");
            return;
        }
        // Walks the keys of the JSON, not the described fields: a field left out of the file keeps
        // its value, and a misspelt key is reported while the remaining keys still load.
        for (auto it = v.begin(); it != v.end(); ++it) {
            bool found = false;
            for (auto& e : layout().entries)
                if (it.key() == e.name) {
                    ctx.push(it.key());
                    e.load(it.value(), out, ctx);
                    ctx.pop();
                    found = true;
                }
            if (!found) {
                ctx.push(it.key());
                ctx.error("unknown field of the record");
                ctx.pop();
            }
        }
    }
    static void copy(const R& s, R& d, const CopyContext& c) {
        // Members that describe does not list are left as they are in d.
        for (auto& e : layout().entries) e.copy(s, d, c);
    }
    static nlohmann::json save(const R& r) {
        nlohmann::json o = nlohmann::json::object();
        // The keys are the same names load looks for.
        for (auto& e : layout().entries) o[e.name] = e.save(r);
        return o;
    }
};

} // namespace canopy
