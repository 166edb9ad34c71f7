/*
 * Turns pointers to fields and member functions into callables that code knowing just a Component*
 * and a name can run. A TypeBuilder's field and op calls append entries to the TypeInfo it refers
 * to, in call order. The callables cast the object they are handed back to T, so they must be run
 * on an object that is a T. ArgOf ties a parameter type to an ArgKind for the stored signature and
 * unpacks the matching Arg at the call.
 */
#pragma once
// Binding of fields and operations; included by TypeInfo.h.
#include <string_view>
#include <tuple>
#include <utility>

#include "platform/reflect/FieldTraits.h"

namespace canopy {

class Component;

namespace detail {
// Declared without a body, so binding an operation with a parameter type that has no
// specialisation below stops the build.
template <class A>
struct ArgOf;
template <>
struct ArgOf<bool> {
    static constexpr ArgKind kind = ArgKind::Bool;
    static bool get(const Arg& a) { return std::get<bool>(a); }
};
template <>
struct ArgOf<int> {
    static constexpr ArgKind kind = ArgKind::Int;
    static int get(const Arg& a) { return std::get<int>(a); }
};
template <>
struct ArgOf<float> {
    static constexpr ArgKind kind = ArgKind::Float;
    static float get(const Arg& a) { return std::get<float>(a); }
};
template <>
struct ArgOf<double> {
    static constexpr ArgKind kind = ArgKind::Double;
    static double get(const Arg& a) { return std::get<double>(a); }
};
template <>
struct ArgOf<std::string> {
    static constexpr ArgKind kind = ArgKind::Text;
    static const std::string& get(const Arg& a) { return std::get<std::string>(a); }
};
template <>
struct ArgOf<std::string_view> {
    static constexpr ArgKind kind = ArgKind::Text;
    // The view points into the string held by the Arg, so an operation that keeps the text beyond
    // the call must copy it.
    static std::string_view get(const Arg& a) { return std::get<std::string>(a); }
};
template <>
struct ArgOf<Color> {
    static constexpr ArgKind kind = ArgKind::Colour;
    static Color get(const Arg& a) { return std::get<Color>(a); }
};
template <>
struct ArgOf<glm::vec2> {
    static constexpr ArgKind kind = ArgKind::Vec2;
    static glm::vec2 get(const Arg& a) { return std::get<glm::vec2>(a); }
};
template <>
struct ArgOf<glm::vec3> {
    static constexpr ArgKind kind = ArgKind::Vec3;
    static glm::vec3 get(const Arg& a) { return std::get<glm::vec3>(a); }
};
template <>
struct ArgOf<glm::vec4> {
    static constexpr ArgKind kind = ArgKind::Vec4;
    static glm::vec4 get(const Arg& a) { return std::get<glm::vec4>(a); }
};
template <>
struct ArgOf<GameObject*> {
    static constexpr ArgKind kind = ArgKind::Object;
    static GameObject* get(const Arg& a) { return std::get<ObjectRef>(a).object; }
};
template <class A>
    requires std::is_enum_v<A>
struct ArgOf<A> {
    static constexpr ArgKind kind = ArgKind::Int;
    static A get(const Arg& a) { return A(std::get<int>(a)); }
};
template <class C>
    requires(std::is_base_of_v<Component, C>)
struct ArgOf<C*> {
    static constexpr ArgKind kind = ArgKind::Object;
    // Null when the reference carries no component or one of another type, so the bound operation
    // has to accept a null pointer.
    static C* get(const Arg& a) { return dynamic_cast<C*>(std::get<ObjectRef>(a).component); }
};

// Pairs each parameter with the Arg at the same position; const and references are stripped first,
// so const std::string& finds ArgOf<std::string>. The caller must supply an Arg for every
// parameter, and of the listed kind: std::get throws on another one, and Int is not converted to
// Float.
template <class T, class R, class... A, size_t... I>
void callWith(T* self, R (T::*fn)(A...), [[maybe_unused]] std::span<const Arg> args, std::index_sequence<I...>) {
    (self->*fn)(ArgOf<std::remove_cvref_t<A>>::get(args[I])...);
}
template <class T, class R, class... A, size_t... I>
void callWithConst(const T* self, R (T::*fn)(A...) const, [[maybe_unused]] std::span<const Arg> args, std::index_sequence<I...>) {
    (void)(self->*fn)(ArgOf<std::remove_cvref_t<A>>::get(args[I])...);
}
} // namespace detail

// Creates the TypeInfo of T, runs T::registerType, adds it to the registry.
template <class T, class Base>
TypeInfo* defineType(const char* name);

template <class T>
class TypeBuilder {
public:
    explicit TypeBuilder(TypeInfo& info) : info_(info) {}

    // C may be a base of T, which lets a type bind fields it inherits.
    template <class F, class C>
        requires std::is_base_of_v<C, T>
    TypeBuilder& field(const char* name, F C::*member) {
        FieldInfo f;
        f.name = name;
        f.typeName = FieldTraits<F>::name;
        f.load = [member](Component* self, const nlohmann::json& v, LoadContext& ctx) {
            FieldTraits<F>::load(v, static_cast<T*>(self)->*member, ctx);
        };
        f.copy = [member](const Component* s, Component* d, const CopyContext& ctx) {
            FieldTraits<F>::copy(static_cast<const T*>(s)->*member, static_cast<T*>(d)->*member, ctx);
        };
        f.save = [member](const Component* self) { return FieldTraits<F>::save(static_cast<const T*>(self)->*member); };
        info_.fields.push_back(std::move(f));
        return *this;
    }

    // A number that a scene file may set only within [lo, hi]; a value outside is an error that
    // names the range, and the field keeps its value.
    template <class F, class C>
        requires std::is_base_of_v<C, T> && std::is_floating_point_v<F>
    TypeBuilder& field(const char* name, F C::*member, double lo, double hi) {
        field(name, member);
        // Replaces only the load of the entry just pushed; its copy and save stay as bound. With a
        // range of 0 to 1, 1.5 is reported and never reaches the field, while a string skips the
        // test, whose get would throw on it, and goes on to FieldTraits.
        info_.fields.back().load = [member, lo, hi](Component* self, const nlohmann::json& v, LoadContext& ctx) {
            if (v.is_number() && !(v.get<double>() >= lo && v.get<double>() <= hi)) {
                ctx.error("expected a number from " + detail::numberText(lo) + " to " + detail::numberText(hi));
                return;
            }
            FieldTraits<F>::load(v, static_cast<T*>(self)->*member, ctx);
        };
        return *this;
    }

    template <class R, class C, class... A>
        requires std::is_base_of_v<C, T>
    TypeBuilder& op(const char* name, R (C::*fn)(A...)) {
        OpInfo o;
        o.name = name;
        // An operation taking (int, const std::string&) is listed as {Int, Text}.
        o.params = {detail::ArgOf<std::remove_cvref_t<A>>::kind...};
        // self must be a Component* passed as void*, so the casts retrace that path: back to
        // Component*, down to T, then up to the C that declares fn. Casting void* straight to T*
        // would give a wrong address wherever the Component part does not start at offset zero.
        o.call = [fn](void* self, std::span<const Arg> args) {
            detail::callWith<C>(static_cast<C*>(static_cast<T*>(static_cast<Component*>(self))), fn, args,
                                std::index_sequence_for<A...>{});
        };
        info_.ops.push_back(std::move(o));
        return *this;
    }

    template <class R, class C, class... A>
        requires std::is_base_of_v<C, T>
    TypeBuilder& op(const char* name, R (C::*fn)(A...) const) {
        OpInfo o;
        o.name = name;
        o.params = {detail::ArgOf<std::remove_cvref_t<A>>::kind...};
        o.call = [fn](void* self, std::span<const Arg> args) {
            detail::callWithConst<C>(static_cast<const C*>(static_cast<T*>(static_cast<Component*>(self))), fn,
                                     args, std::index_sequence_for<A...>{});
        };
        info_.ops.push_back(std::move(o));
        return *this;
    }

    TypeInfo& info() { return info_; }

private:
    TypeInfo& info_;
};

} // namespace canopy
