#include "runner/TrackContact.h"

#include <nlohmann/json.hpp>

#include "platform/core/Component.h"
#include "platform/core/GameObject.h"
#include "platform/reflect/TypeInfo.h"

namespace canopy::trackcontact {
namespace {

// Types are registered once at start-up and never go away, so a found type is kept (the registry's
// lookup builds a string). A miss is looked up again next time: the type may register later.
const TypeInfo* typeNamed(const char* name) {
    struct Known {
        const char* name;
        const TypeInfo* type;
    };
    static Known known[8] = {};
    for (Known& k : known) {
        if (k.name == name) return k.type;
        if (!k.name) {
            const TypeInfo* t = Registry::find(name);
            if (t) k = {name, t};
            return t;
        }
    }
    return Registry::find(name);
}

Component* componentOf(const GameObject* object, const char* typeName) {
    if (!object) return nullptr;
    const TypeInfo* type = typeNamed(typeName);
    if (!type) return nullptr;
    for (const auto& c : object->components())
        if (c->type().isA(*type)) return c.get();
    return nullptr;
}

// An integer or enumeration field, read through its registered save (a number makes no allocation).
int intField(const Component* c, const char* field) {
    const FieldInfo* f = c->type().findField(field);
    if (!f || !f->save) return 0;
    const nlohmann::json v = f->save(c);
    return v.is_number_integer() ? v.get<int>() : 0;
}

} // namespace

Identity identityOf(const GameObject* object) {
    const Component* t = componentOf(object, "TrackObject");
    if (!t) return {};
    return {true, intField(t, "objectGroup"), intField(t, "objectType")};
}

bool call(GameObject* object, const char* typeName, const char* op) {
    Component* c = componentOf(object, typeName);
    if (!c) return false;
    const OpInfo* o = c->type().findOp(op, 0);
    if (!o) return false;
    o->call(c, {});
    return true;
}

} // namespace canopy::trackcontact
