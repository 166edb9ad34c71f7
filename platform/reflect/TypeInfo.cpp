/*
 * Keeps the process-wide list and name index of reflected types, answers field, operation and
 * subtype questions by walking the base chain, and turns scene-file JSON into colours and
 * references. Descriptors are built on first request; Component's adds itself to the registry,
 * while the GameObject one is not added here. For references, the loaders hand LoadContext a path
 * and a callback that stores the result, and component references then pass through
 * findComponentOf, which relies on isA.
 */
#include "platform/reflect/TypeInfo.h"

#include <cctype>
#include <cstdio>
#include <unordered_map>

#include "platform/core/Component.h"
#include "platform/core/GameObject.h"

namespace canopy {

namespace {
// Built on the first call, so registering from another file's static initialiser does not depend
// on initialisation order.
std::vector<const TypeInfo*>& allTypes() {
    static std::vector<const TypeInfo*> v;
    return v;
}
std::unordered_map<std::string, const TypeInfo*>& byName() {
    static std::unordered_map<std::string, const TypeInfo*> m;
    return m;
}
} // namespace

const char* argKindName(ArgKind k) {
    switch (k) {
    case ArgKind::None: return "nothing";
    case ArgKind::Text: return "text";
    case ArgKind::Int: return "integer";
    case ArgKind::Float: return "float";
    case ArgKind::Double: return "double";
    case ArgKind::Bool: return "bool";
    case ArgKind::Colour: return "colour";
    case ArgKind::Vec2: return "vector2";
    case ArgKind::Vec3: return "vector3";
    case ArgKind::Vec4: return "vector4";
    case ArgKind::Object: return "object";
    }
    return "?";
}

const FieldInfo* TypeInfo::findField(std::string_view n) const {
    for (const TypeInfo* t = this; t; t = t->base)
        for (auto& f : t->fields)
            if (f.name == n) return &f;
    return nullptr;
}

// The walk starts at the most derived type, so its operation hides a base one of the same name. A
// count mismatch does not end the search: asking for 0 arguments skips a derived one-parameter
// operation and can still find a base version that takes none.
const OpInfo* TypeInfo::findOp(std::string_view n, int argCount) const {
    for (const TypeInfo* t = this; t; t = t->base)
        for (auto& o : t->ops)
            if (o.name == n && (argCount < 0 || int(o.params.size()) == argCount)) return &o;
    return nullptr;
}

bool TypeInfo::isA(const TypeInfo& other) const {
    for (const TypeInfo* t = this; t; t = t->base)
        if (t == &other) return true;
    return false;
}

const TypeInfo* Registry::find(std::string_view name) {
    auto it = byName().find(std::string(name));
    return it == byName().end() ? nullptr : it->second;
}

const std::vector<const TypeInfo*>& Registry::all() { return allTypes(); }

void Registry::add(TypeInfo* t) {
    allTypes().push_back(t);
    // A second type of the same name replaces the first here, while all() lists both. Only the
    // pointer is kept, so the descriptor must stay alive as long as the registry is used.
    byName()[t->name] = t;
}

const TypeInfo& Registry::gameObjectType() {
    static TypeInfo* info = [] {
        auto* t = new TypeInfo;
        t->name = "GameObject";
        OpInfo setActive;
        setActive.name = "SetActive";
        setActive.params = {ArgKind::Bool};
        setActive.call = [](void* self, std::span<const Arg> a) {
            // std::get throws if the argument is not a bool, and a[0] needs a non-empty span, so
            // callers must match params first.
            static_cast<GameObject*>(self)->setActive(std::get<bool>(a[0]));
        };
        t->ops.push_back(setActive);
        return t;
    }();
    return *info;
}

const TypeInfo& Component::staticType() {
    static TypeInfo* info = [] {
        auto* t = new TypeInfo;
        t->name = "Component";
        // Every component can be switched on and off from a callback list.
        OpInfo setEnabled;
        setEnabled.name = "setEnabled";
        setEnabled.params = {ArgKind::Bool};
        setEnabled.call = [](void* self, std::span<const Arg> a) {
            static_cast<Component*>(self)->setEnabled(std::get<bool>(a[0]));
        };
        t->ops.push_back(setEnabled);
        Registry::add(t);
        return t;
    }();
    return *info;
}

const Component* findComponentOf(const GameObject* o, const TypeInfo& t) {
    if (!o) return nullptr;
    for (auto& c : o->components())
        if (c->type().isA(t)) return c.get();
    return nullptr;
}

const TypeInfo& typeOfComponent(const Component* c) { return c->type(); }

bool FieldTraits<Color>::parse(const nlohmann::json& v, Color& out) {
    if (v.is_array() && (v.size() == 3 || v.size() == 4)) {
        // Alpha starts at 1, so [1, 0.5, 0] gives an opaque colour. Numbers are stored unclamped,
        // and out stays untouched when an element is not a number.
        float f[4] = {1, 1, 1, 1};
        for (size_t i = 0; i < v.size(); ++i) {
            if (!v[i].is_number()) return false;
            f[i] = v[i].get<float>();
        }
        out = {f[0], f[1], f[2], f[3]};
        return true;
    }
    if (v.is_string()) {
        std::string s = v.get<std::string>();
        if (s.size() != 7 && s.size() != 9) return false;
        if (s[0] != '#') return false;
        // Checked first because std::stoul throws on text it cannot convert and accepts forms such
        // as a leading sign.
        for (size_t i = 1; i < s.size(); ++i)
            if (!std::isxdigit(static_cast<unsigned char>(s[i]))) return false;
        unsigned vals[4] = {255, 255, 255, 255};
        // "#FF8000" has (7 - 1) / 2 = 3 pairs, read as 255, 128 and 0; the fourth value keeps its
        // 255, so alpha is 1.
        for (size_t i = 0; i < (s.size() - 1) / 2; ++i) vals[i] = unsigned(std::stoul(s.substr(1 + 2 * i, 2), nullptr, 16));
        out = {vals[0] / 255.f, vals[1] / 255.f, vals[2] / 255.f, vals[3] / 255.f};
        return true;
    }
    return false;
}

void FieldTraits<GameObject*>::load(const nlohmann::json& v, GameObject*& out, LoadContext& ctx) {
    out = nullptr;
    if (v.is_null()) return;
    if (v.is_string()) {
        // The callback writes through a reference, so the pointer being loaded must stay at its
        // address until the resolver has called back.
        ctx.resolveObject(v.get<std::string>(), [&out](GameObject* o) { out = o; });
        return;
    }
    if (v.is_object() && v.contains("template") && v["template"].is_string()) {
        ctx.resolveTemplate(v["template"].get<std::string>(), [&out](GameObject* o) { out = o; });
        return;
    }
    ctx.error("expected an object path, {\"template\": name} or null");
}

void loadComponentRef(const nlohmann::json& v, LoadContext& ctx, const TypeInfo& wanted,
                      std::function<void(Component*)> done) {
    // Null still calls done, whereas the malformed forms below report an error and return without
    // calling it.
    if (v.is_null()) {
        done(nullptr);
        return;
    }
    const TypeInfo* type = &wanted;
    std::string path;
    bool isTemplate = false;
    if (v.is_string()) {
        path = v.get<std::string>();
    } else if (v.is_object() && v.contains("template") && v["template"].is_string()) {
        path = v["template"].get<std::string>();
        isTemplate = true;
    } else if (v.is_object() && v.contains("object") && v["object"].is_string()) {
        path = v["object"].get<std::string>();
        if (v.contains("component")) {
            const TypeInfo* t = v["component"].is_string() ? Registry::find(v["component"].get<std::string>()) : nullptr;
            // The named type may narrow the wanted one but not leave it: a field wanting Component
            // accepts "Camera", while one wanting Camera rejects "Component".
            if (!t || !t->isA(wanted)) {
                ctx.error("expected \"component\" to name a " + wanted.name + " type");
                return;
            }
            type = t;
        }
    } else {
        ctx.error("expected the path of an object with a " + wanted.name + ", or {\"object\": path, \"component\": type}");
        return;
    }
    // Taken now because ctx may have moved on to another value when the callback runs.
    const std::string where = ctx.where();
    auto resolved = [type, done, where, &ctx, path](GameObject* o) {
        if (!o) return done(nullptr);
        const Component* c = findComponentOf(o, *type);
        if (!c) ctx.error("at " + where + ": \"" + path + "\" has no " + type->name);
        done(const_cast<Component*>(c));
    };
    if (isTemplate) ctx.resolveTemplate(path, resolved);
    else ctx.resolveObject(path, resolved);
}

// Writes the component's actual type rather than the field's, in the form that the "object" branch
// of loadComponentRef reads back.
nlohmann::json saveComponentRef(const Component* c) {
    if (!c) return nullptr;
    return {{"object", objectPath(c->gameObject())}, {"component", c->type().name}};
}

} // namespace canopy
