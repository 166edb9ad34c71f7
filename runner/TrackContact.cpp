#include "runner/TrackContact.h"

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

} // namespace

bool call(GameObject* object, const char* typeName, const char* op) {
    if (!object) return false;
    const TypeInfo* type = typeNamed(typeName);
    if (!type) return false;
    for (const auto& c : object->components()) {
        if (!c->type().isA(*type)) continue;
        const OpInfo* o = c->type().findOp(op, 0);
        if (!o) return false;
        o->call(c.get(), {});
        return true;
    }
    return false;
}

} // namespace canopy::trackcontact
