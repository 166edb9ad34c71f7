#pragma once
// The component registry.
//
// Each component type declares itself with CANOPY_COMPONENT(Type) in its class and defines, in its .cpp,
//     CANOPY_REGISTER(Type, Base) { t.field("speed", &Type::speed); t.op("Reset", &Type::Reset); }
// The body runs once, the first time the type is used (the central registration list touches every
// type at start-up so that scene files can name them). Fields drive scene files, copies and the trace;
// operations are what callback lists, delayed calls and by-name calls invoke.
#include <functional>
#include <memory>
#include <nlohmann/json_fwd.hpp>
#include <span>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

#include "platform/reflect/Value.h"

namespace canopy {

class Component;
class GameObject;
class LoadContext;
class CopyContext;
struct TypeInfo;

struct FieldInfo {
    std::string name;
    std::string typeName;
    // Reads the field of `self` from a scene-file value; reports problems through ctx.
    std::function<void(Component* self, const nlohmann::json& v, LoadContext& ctx)> load;
    // Copies the field from src to dst, pointing references inside the copied subtree into the copy.
    std::function<void(const Component* src, Component* dst, const CopyContext& ctx)> copy;
    // The field as JSON (for the trace and debugging); references become paths.
    std::function<nlohmann::json(const Component* self)> save;
};

struct OpInfo {
    std::string name;
    std::vector<ArgKind> params;
    // self is a Component*, or a GameObject* for the operations of objects themselves.
    std::function<void(void* self, std::span<const Arg> args)> call;
};

struct TypeInfo {
    std::string name;
    const TypeInfo* base = nullptr;
    std::function<std::unique_ptr<Component>()> create; // empty for abstract types
    std::vector<FieldInfo> fields;
    std::vector<OpInfo> ops;
    bool hasUpdate = false, hasFixedUpdate = false, hasLateUpdate = false;

    const FieldInfo* findField(std::string_view n) const;
    // Operations of the type and its bases, first match by name (and by argument count when >= 0).
    const OpInfo* findOp(std::string_view n, int argCount = -1) const;
    bool isA(const TypeInfo& other) const;
};

class Registry {
public:
    static const TypeInfo* find(std::string_view name);
    static const std::vector<const TypeInfo*>& all();
    static void add(TypeInfo* t);
    // The pseudo type whose operations act on a GameObject itself (SetActive, ...).
    static const TypeInfo& gameObjectType();
};

} // namespace canopy

#include "platform/reflect/TypeBuilder.h"

#define CANOPY_COMPONENT(T)                                                                                \
public:                                                                                                    \
    static const ::canopy::TypeInfo& staticType();                                                         \
    const ::canopy::TypeInfo& type() const override { return staticType(); }                              \
    static void registerType(::canopy::TypeBuilder<T>& t);                                                 \
                                                                                                           \
private:

// Defines staticType() and opens the body of registerType. Base is the registered base class
// (canopy::Component for direct components).
#define CANOPY_REGISTER(T, Base)                                                                           \
    const ::canopy::TypeInfo& T::staticType() {                                                            \
        static ::canopy::TypeInfo* info = ::canopy::defineType<T, Base>(#T);                               \
        return *info;                                                                                      \
    }                                                                                                      \
    void T::registerType([[maybe_unused]] ::canopy::TypeBuilder<T>& t)
