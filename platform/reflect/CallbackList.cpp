/*
 * Builds, runs, copies and writes callback lists. An entry comes from add(), which checks
 * operation and arguments at once, or from load(), which fills one slot per JSON element and
 * leaves object pointers to callbacks that LoadContext runs later. Those callbacks find their
 * entry by list pointer and index, so the list must keep its place and size until references are
 * resolved. invoke() turns an entry into a call through OpInfo::call and passes over entries with
 * a null op.
 */
#include "platform/reflect/CallbackList.h"

#include <exception>

#include "platform/base/Log.h"
#include "platform/core/Component.h"
#include "platform/core/GameObject.h"
#include "platform/reflect/TypeInfo.h"

namespace canopy {

namespace {
// Kinds must match exactly, with no conversion: an Int argument for a Float parameter is refused.
// The bound call reads its arguments by position and type, so a mismatch let through here would
// fail in invoke().
bool argsFit(const OpInfo& op, const std::vector<Arg>& args) {
    if (op.params.size() != args.size()) return false;
    for (size_t i = 0; i < args.size(); ++i)
        if (argKind(args[i]) != op.params[i]) return false;
    return true;
}

std::string describe(const CallbackEntry& e) {
    std::string s = e.target ? objectPath(e.target) : std::string("(missing object)");
    s += ".";
    s += e.component ? e.component->type().name : "GameObject";
    s += ".";
    s += e.op ? e.op->name : "?";
    return s;
}

// Reads one argument of the given kind from JSON.
bool readArg(const nlohmann::json& v, ArgKind k, Arg& out, LoadContext& ctx, size_t index,
             std::vector<CallbackEntry>* list, size_t entryIndex) {
    // The operation's parameter decides the kind, not the JSON value: 3 read for a Float becomes
    // 3.0f, while 3.0 read for an Int is an error. ctx.error() returns nothing, so the comma
    // expression in these returns reports first and then yields false.
    switch (k) {
    case ArgKind::Text:
        if (!v.is_string()) return ctx.error("expected a text argument"), false;
        out = v.get<std::string>();
        return true;
    case ArgKind::Int:
        if (!v.is_number_integer()) return ctx.error("expected an integer argument"), false;
        out = v.get<int>();
        return true;
    case ArgKind::Float:
        if (!v.is_number()) return ctx.error("expected a number argument"), false;
        out = v.get<float>();
        return true;
    case ArgKind::Double:
        if (!v.is_number()) return ctx.error("expected a number argument"), false;
        out = v.get<double>();
        return true;
    case ArgKind::Bool:
        if (!v.is_boolean()) return ctx.error("expected true or false"), false;
        out = v.get<bool>();
        return true;
    case ArgKind::Colour: {
        Color c;
        if (!FieldTraits<Color>::parse(v, c)) return ctx.error("expected a colour argument"), false;
        out = c;
        return true;
    }
    case ArgKind::Vec2: {
        glm::vec2 x;
        if (!detail::readFloats<2>(v, &x.x, ctx, "[x, y]")) return false;
        out = x;
        return true;
    }
    case ArgKind::Vec3: {
        glm::vec3 x;
        if (!detail::readFloats<3>(v, &x.x, ctx, "[x, y, z]")) return false;
        out = x;
        return true;
    }
    case ArgKind::Vec4: {
        glm::vec4 x;
        if (!detail::readFloats<4>(v, &x.x, ctx, "[x, y, z, w]")) return false;
        out = x;
        return true;
    }
    case ArgKind::Object: {
        // Set the alternative now: the deferred callbacks below use std::get on it, which throws
        // if the slot holds another type. A null in the file stays an empty reference.
        out = ObjectRef{};
        if (v.is_null()) return true;
        // Resolved later; the list is sized already, so (entryIndex, index) stays valid.
        if (v.is_string()) {
            ctx.resolveObject(v.get<std::string>(), [list, entryIndex, index](GameObject* o) {
                std::get<ObjectRef>((*list)[entryIndex].args[index]).object = o;
            });
            return true;
        }
        if (!v.is_object() || !v.contains("component") || !v["component"].is_string()) {
            ctx.error("expected an object path, or {\"object\": path, \"component\": type}");
            return false;
        }
        const TypeInfo* t = Registry::find(v["component"].get<std::string>());
        if (!t) {
            ctx.error("unknown component type \"" + v["component"].get<std::string>() + "\"");
            return false;
        }
        loadComponentRef(v, ctx, *t, [list, entryIndex, index](Component* c) {
            auto& a = std::get<ObjectRef>((*list)[entryIndex].args[index]);
            a.component = c;
            if (c) a.object = c->gameObject();
        });
        return true;
    }
    case ArgKind::None:
        break;
    }
    ctx.error("unsupported argument kind");
    return false;
}
} // namespace

void CallbackList::invoke() {
    // Entries appended by an operation wait for the next invoke(), because n is fixed here; the
    // second loop test covers a list that has shrunk meanwhile.
    const size_t n = entries.size();
    bool removeOnce = false;
    for (size_t i = 0; i < n && i < entries.size(); ++i) {
        // Copy what the call needs: the operation may change this list.
        CallbackEntry& e = entries[i];
        if (!e.op) continue;
        // Component operations cast this back to Component*, so the void* must be made from a
        // Component*, not from a pointer to a derived class.
        void* self = e.component ? static_cast<void*>(e.component) : static_cast<void*>(e.target);
        if (!self || (e.component && e.component->isDestroyed())) {
            logLine("Callback skipped, its target is gone: ", describe(e));
            continue;
        }
        const OpInfo* op = e.op;
        // Noted before the call, so a one-shot entry whose operation throws is used up too.
        if (e.once) removeOnce = true;
        try {
            op->call(self, e.args);
        } catch (const std::exception& ex) {
            logLine("Callback ", describe(entries[i]), " failed: ", ex.what());
        } catch (...) {
            logLine("Callback ", describe(entries[i]), " failed");
        }
    }
    if (removeOnce) {
        // Only the entries that ran (the first n) can be spent.
        size_t k = 0;
        // k counts entries as they are tested: with n = 2 and three entries now, the third has k =
        // 2 and stays, even if it is one-shot.
        std::erase_if(entries, [&k, n](const CallbackEntry& e) { return k++ < n && e.once; });
    }
}

bool CallbackList::add(Component* target, std::string_view op, std::vector<Arg> args, bool once) {
    const OpInfo* o = target ? target->type().findOp(op, int(args.size())) : nullptr;
    if (!o || !argsFit(*o, args)) {
        logLine("Callback not added: no operation ", op, " with these arguments on ",
                target ? target->type().name : "(none)");
        return false;
    }
    // The object is stored beside the component so that describe() and save() can give its path.
    entries.push_back({target->gameObject(), target, o, std::move(args), once});
    present = true;
    return true;
}

bool CallbackList::add(GameObject* target, std::string_view op, std::vector<Arg> args, bool once) {
    const OpInfo* o = Registry::gameObjectType().findOp(op, int(args.size()));
    if (!target || !o || !argsFit(*o, args)) {
        logLine("Callback not added: no object operation ", op, " with these arguments");
        return false;
    }
    // The null component makes invoke() pass the object itself to the operation.
    entries.push_back({target, nullptr, o, std::move(args), once});
    present = true;
    return true;
}

// A null leaves the list absent, while [] makes it present but empty. A bad element is reported
// and reading goes on with the next. Pushes and pops must balance before each continue, or later
// messages would show a wrong path; branches that push a second key therefore pop twice.
void FieldTraits<CallbackList>::load(const nlohmann::json& v, CallbackList& out, LoadContext& ctx) {
    out.entries.clear();
    out.present = false;
    if (v.is_null()) return;
    if (!v.is_array()) {
        ctx.error("expected a list of callback entries");
        return;
    }
    out.present = true;
    // Sized once, before any reference is requested, because the deferred callbacks index into
    // this list. An element that fails its checks below keeps a default slot with a null op, so
    // the later indices still match the file.
    out.entries.resize(v.size());
    auto* list = &out.entries;
    for (size_t i = 0; i < v.size(); ++i) {
        ctx.push(std::to_string(i));
        const auto& e = v[i];
        if (!e.is_object() || !e.contains("target") || !e["target"].is_string() || !e.contains("op") ||
            !e["op"].is_string()) {
            ctx.error("expected an entry {\"target\": path, \"component\": type, \"op\": name, \"args\": [...]}");
            ctx.pop();
            continue;
        }
        const std::string target = e["target"].get<std::string>();
        const std::string opName = e["op"].get<std::string>();
        std::string compName = e.contains("component") && e["component"].is_string()
                                   ? e["component"].get<std::string>()
                                   : std::string("GameObject");
        const TypeInfo* type = compName == "GameObject" ? &Registry::gameObjectType() : Registry::find(compName);
        if (!type) {
            ctx.push("component");
            ctx.error("unknown component type \"" + compName + "\"");
            ctx.pop();
            ctx.pop();
            continue;
        }
        // Missing args count as an empty list, so the lookup is for an operation without
        // parameters.
        nlohmann::json args = e.contains("args") ? e["args"] : nlohmann::json::array();
        if (!args.is_array()) {
            ctx.push("args");
            ctx.error("expected a list of arguments");
            ctx.pop();
            ctx.pop();
            continue;
        }
        const OpInfo* op = type->findOp(opName, int(args.size()));
        if (!op) {
            ctx.push("op");
            ctx.error("\"" + compName + "\" has no operation \"" + opName + "\" taking " +
                      std::to_string(args.size()) + " argument(s)");
            ctx.pop();
            ctx.pop();
            continue;
        }
        CallbackEntry& entry = (*list)[i];
        entry.op = op;
        entry.once = e.contains("once") && e["once"].is_boolean() && e["once"].get<bool>();
        entry.args.resize(args.size());
        for (size_t a = 0; a < args.size(); ++a) {
            ctx.push("args");
            ctx.push(std::to_string(a));
            // The result is ignored because the error has already been reported, and the remaining
            // arguments are still worth checking.
            readArg(args[a], op->params[a], entry.args[a], ctx, a, list, i);
            ctx.pop();
            ctx.pop();
        }
        const bool objectOp = type == &Registry::gameObjectType();
        // Taken now, since the path in ctx will have moved on by the time the callback runs. ctx
        // is captured by reference, so it must still exist then.
        const std::string where = ctx.where();
        ctx.resolveObject(target, [list, i, type, objectOp, &ctx, where, compName](GameObject* o) {
            auto& en = (*list)[i];
            en.target = o;
            if (!o || objectOp) return;
            en.component = const_cast<Component*>(findComponentOf(o, *type));
            if (!en.component) ctx.error("at " + where + ": object \"" + objectPath(o) + "\" has no " + compName);
        });
        ctx.pop();
    }
}

// Entries are copied whole first and then redirected: a target inside the copied subtree becomes
// its copy, and one outside keeps pointing at the original object. op needs no mapping, as it
// belongs to the type and not to an instance.
void FieldTraits<CallbackList>::copy(const CallbackList& s, CallbackList& d, const CopyContext& c) {
    d.entries = s.entries;
    d.present = s.present;
    for (auto& e : d.entries) {
        e.target = c.map(e.target);
        e.component = c.map(e.component);
        for (auto& a : e.args)
            if (auto* r = std::get_if<ObjectRef>(&a)) {
                r->object = c.map(r->object);
                r->component = c.map(r->component);
            }
    }
}

// Arguments are not written, and once appears only when set.
nlohmann::json FieldTraits<CallbackList>::save(const CallbackList& l) {
    nlohmann::json a = nlohmann::json::array();
    for (auto& e : l.entries) {
        nlohmann::json j;
        j["target"] = e.target ? objectPath(e.target) : "";
        j["component"] = e.component ? e.component->type().name : "GameObject";
        j["op"] = e.op ? e.op->name : "";
        if (e.once) j["once"] = true;
        a.push_back(j);
    }
    return a;
}

} // namespace canopy
