/*
 * Turns JSON into a scene or a template's object tree. readObject() recurses through
 * readChildren(), readComponents() and readInstance(), creating objects as it goes, while one
 * FileContext carries the current path, the references still to be resolved and the count of
 * objects. References wait for resolveAll(), which must run after the whole tree is read because a
 * path may name an object further down the file. Problems are collected rather than stopping at
 * the first, and a load that added any error gives no scene or template.
 */
#include "platform/scene/SceneFile.h"

#include <functional>

#include <nlohmann/json.hpp>

#include "platform/base/FileRead.h"
#include "platform/base/JsonRead.h"
#include "platform/core/Component.h"
#include "platform/core/Engine.h"
#include "platform/core/GameObject.h"
#include "platform/core/Scene.h"
#include "platform/reflect/LoadContext.h"
#include "platform/reflect/TypeInfo.h"
#include "platform/scene/ContentPrefetch.h"

namespace canopy {

namespace {
using json = nlohmann::json;

// Shared by everything read from one file. `path_` grows and shrinks with the recursion, so a
// message says where it belongs, as in "level.json: /objects/0/tag: expected a text". The scene
// and the error list are held by reference and must outlive it.
class FileContext final : public LoadContext {
public:
    FileContext(std::string file, Scene& scene, std::vector<std::string>& errors)
        : file_(std::move(file)), scene_(scene), errors_(errors) {}

    void error(const std::string& what) override { errors_.push_back(where() + ": " + what); }
    std::string where() const override {
        std::string p = file_ + ": /";
        for (size_t i = 0; i < path_.size(); ++i) {
            if (i) p += "/";
            p += path_[i];
        }
        return p;
    }
    void resolveObject(std::string path, std::function<void(GameObject*)> done) override {
        // The place is stored as text now, because `path_` will have moved on by the time
        // resolveAll() reports a failure.
        pending_.push_back({std::move(path), false, std::move(done), where()});
    }
    void resolveTemplate(std::string name, std::function<void(GameObject*)> done) override {
        pending_.push_back({std::move(name), true, std::move(done), where()});
    }
    void push(std::string_view key) override { path_.emplace_back(key); }
    std::vector<std::string>& errors() { return errors_; }
    void pop() override { path_.pop_back(); }

    // Counts `n` more objects made by this file; false (with an error) when that passes the limit,
    // so that templates nested in templates cannot multiply into millions of objects.
    bool makes(size_t n) {
        // Subtracting avoids the overflow that adding a huge `n` could cause, and cannot itself go
        // below zero since `objects_` never passes the limit. A refused `n` is not counted, so a
        // smaller request may still fit afterwards.
        if (n <= kMaxObjectsPerFile - objects_) {
            objects_ += n;
            return true;
        }
        // Said once per file; otherwise each later object over the limit would repeat it.
        if (!overLimit_) error("this file would hold more than " + std::to_string(kMaxObjectsPerFile) +
                               " objects (templates placed inside templates multiply)");
        overLimit_ = true;
        return false;
    }

    // References resolve against this file's objects; a template file's paths start at its root.
    void resolveAll() {
        // Resolution may queue more (a component reference resolving through an object path).
        for (size_t i = 0; i < pending_.size(); ++i) {
            // A copy, not a reference: `done` may queue another entry, and the growing vector
            // would move the one in use.
            auto p = pending_[i];
            GameObject* o = nullptr;
            if (p.isTemplate) {
                // The lookup is given the place and the error list, so no message is added here
                // when it finds nothing.
                o = Engine::get().findTemplate(p.path, p.where, errors_);
            } else {
                o = scene_.findPath(p.path);
                if (!o) errors_.push_back(p.where + ": no object at path \"" + p.path + "\"");
            }
            // `done` runs only with a found object; after a failed lookup the field that asked is
            // not touched.
            if (o) p.done(o);
        }
        pending_.clear();
    }

private:
    struct Pending {
        std::string path;
        bool isTemplate;
        std::function<void(GameObject*)> done;
        std::string where;
    };
    std::string file_;
    Scene& scene_;
    std::vector<std::string>& errors_;
    std::vector<std::string> path_;
    std::vector<Pending> pending_;
    size_t objects_ = 0;
    bool overLimit_ = false;
};

// The objects in the tree of `o`, counted up to `limit` (a larger tree is not walked further).
size_t treeSize(const GameObject& o, size_t limit) {
    size_t n = 1;
    std::vector<const GameObject*> open{&o};
    // An explicit stack, so a deep tree does not use up the call stack. The limit is tested
    // between objects, so the result can exceed it by one object's children; makes() only needs to
    // see that it is too large.
    while (!open.empty() && n <= limit) {
        const GameObject* x = open.back();
        open.pop_back();
        for (const GameObject* c : x->children()) {
            ++n;
            open.push_back(c);
        }
    }
    return n;
}

// Keeps push and pop paired across every return, continue and exception. It must be a named
// variable, as a temporary would pop at once. The key may be a temporary, since FileContext copies
// it.
struct Scope {
    LoadContext& ctx;
    Scope(LoadContext& c, std::string_view k) : ctx(c) { ctx.push(k); }
    ~Scope() { ctx.pop(); }
};

// The value read, or `current` where it is not valid.
glm::vec3 readVec3(const json& v, glm::vec3 current, FileContext& ctx) {
    FieldTraits<glm::vec3>::load(v, current, ctx);
    return current;
}
glm::quat readQuat(const json& v, glm::quat current, FileContext& ctx) {
    FieldTraits<glm::quat>::load(v, current, ctx);
    return current;
}

// Declared ahead because readObject, readInstance and readChildren call one another.
void readObject(const json& j, Scene& scene, GameObject* parent, FileContext& ctx);

// `"components": [...]` of an object or an instance: each is added to `o`.
void readComponents(const json& v, GameObject* o, FileContext& ctx) {
    if (!v.is_array()) {
        ctx.error("expected a list of components");
        return;
    }
    for (size_t i = 0; i < v.size(); ++i) {
        Scope si(ctx, std::to_string(i));
        const json& c = v[i];
        // The order of the tests matters: indexing a const json by a key it does not hold is
        // undefined, so contains() has to come first.
        if (!c.is_object() || !c.contains("type") || !c["type"].is_string()) {
            ctx.error("expected a component {\"type\": name, field: value, ...}");
            continue;
        }
        const std::string tn = c["type"].get<std::string>();
        const TypeInfo* t = Registry::find(tn);
        // A type that is registered but has no create function is reported as abstract, one that
        // is not registered as unknown.
        if (!t || !t->create) {
            Scope st(ctx, "type");
            ctx.error(t ? "component type \"" + tn + "\" is abstract" : "unknown component type \"" + tn + "\"");
            continue;
        }
        Component* comp = o->addComponent(*t);
        // Fields load in the sorted order of their keys, not as written, so a loader cannot count
        // on the file's order.
        for (auto f = c.begin(); f != c.end(); ++f) {
            if (f.key() == "type") continue;
            Scope sf(ctx, f.key());
            if (f.key() == "enabled") {
                if (f.value().is_boolean()) comp->setEnabled(f.value().get<bool>());
                else ctx.error("expected true or false");
                continue;
            }
            const FieldInfo* fi = t->findField(f.key());
            if (!fi) {
                ctx.error("\"" + tn + "\" has no field \"" + f.key() + "\"");
                continue;
            }
            // A value of the wrong kind costs only this field. Left to escape, the exception would
            // end the reading of the whole file.
            try {
                fi->load(comp, f.value(), ctx);
            } catch (const json::exception& e) {
                ctx.error(std::string("cannot be read (") + e.what() + ")");
            }
        }
    }
}

void readChildren(const json& v, Scene& scene, GameObject* o, FileContext& ctx) {
    if (!v.is_array()) {
        ctx.error("expected a list of objects");
        return;
    }
    for (size_t i = 0; i < v.size(); ++i) {
        Scope si(ctx, std::to_string(i));
        readObject(v[i], scene, o, ctx);
    }
}

// One entry of "set": {"path": "trunk", "component": "MeshRenderer", "field": "colour", "value": ...}.
// The path is below the instance root ("" is the root); the first component of the type there gets
// the value, read exactly as the field would be read in a component description.
void readOverride(const json& e, GameObject* root, const std::string& templateName, FileContext& ctx) {
    if (!e.is_object()) {
        ctx.error("expected {\"path\": ..., \"component\": ..., \"field\": ..., \"value\": ...}");
        return;
    }
    // An unknown key is reported without giving up the entry, so its known keys are still checked.
    for (auto it = e.begin(); it != e.end(); ++it)
        if (it.key() != "path" && it.key() != "component" && it.key() != "field" && it.key() != "value") {
            Scope s(ctx, it.key());
            ctx.error("unknown key (expected path, component, field, value)");
        }
    // Returns whether the override may go on. A missing optional key counts as success and leaves
    // `out` empty, which for "path" means the instance's root.
    auto text = [&](const char* key, std::string& out, bool required) {
        if (!e.contains(key)) {
            if (required) ctx.error(std::string("expected \"") + key + "\": a text");
            return !required;
        }
        Scope s(ctx, key);
        if (!e[key].is_string()) {
            ctx.error("expected a text");
            return false;
        }
        out = e[key].get<std::string>();
        return true;
    };
    std::string path, typeName, fieldName;
    // Each of the three is read (and its error said) even when one before it failed.
    const bool pathOk = text("path", path, false);
    const bool typeOk = text("component", typeName, true);
    const bool fieldOk = text("field", fieldName, true);
    const bool ok = pathOk && typeOk && fieldOk;
    if (!ok) return;
    if (!e.contains("value")) {
        ctx.error("expected \"value\"");
        return;
    }
    GameObject* target = path.empty() ? root : root->find(path);
    if (!target) {
        Scope s(ctx, "path");
        ctx.error("no object at \"" + path + "\" inside template \"" + templateName + "\"");
        return;
    }
    const TypeInfo* t = Registry::find(typeName);
    Component* comp = nullptr;
    // Matches by isA, so a base type's name also finds a derived component. With several that fit,
    // the first in the object's list is taken.
    if (t)
        for (auto& c : target->components())
            if (c->type().isA(*t)) {
                comp = c.get();
                break;
            }
    if (!comp) {
        Scope s(ctx, "component");
        ctx.error(!t ? "unknown component type \"" + typeName + "\""
                     : "\"" + (path.empty() ? root->name : path) + "\" has no \"" + typeName + "\" component");
        return;
    }
    // The field is looked up on the component's actual type, so a derived type's own fields can be
    // reached through the base name. A null `fi` past the check below can only mean "enabled",
    // which is set through setEnabled() instead.
    const FieldInfo* fi = fieldName == "enabled" ? nullptr : comp->type().findField(fieldName);
    if (!fi && fieldName != "enabled") {
        Scope s(ctx, "field");
        ctx.error("\"" + comp->type().name + "\" has no field \"" + fieldName + "\"");
        return;
    }
    Scope sv(ctx, "value");
    if (!fi) {
        if (e["value"].is_boolean()) comp->setEnabled(e["value"].get<bool>());
        else ctx.error("expected true or false");
        return;
    }
    try {
        fi->load(comp, e["value"], ctx);
    } catch (const json::exception& ex) {
        ctx.error(std::string("cannot be read (") + ex.what() + ")");
    }
}

// {"instance": "PalmTree", ...}: the template's whole tree, copied in place, then adjusted.
void readInstance(const json& j, Scene& scene, GameObject* parent, FileContext& ctx) {
    std::string templateName;
    GameObject* copy = nullptr;
    {
        Scope s(ctx, "instance");
        if (!j["instance"].is_string() || j["instance"].get<std::string>().empty()) {
            ctx.error("expected the name of a template");
        } else {
            templateName = j["instance"].get<std::string>();
            // The template's size is counted before the copy, so one that would pass the limit is
            // never cloned. Three instances of a 40-object template add 120 to the file's count.
            if (GameObject* t = Engine::get().findTemplate(templateName, ctx.where(), ctx.errors());
                t && ctx.makes(treeSize(*t, kMaxObjectsPerFile)))
                copy = scene.cloneInto(*t, parent, nullptr, nullptr, false);
        }
    }
    // A stand-in keeps the rest of the entry readable, so one run reports every problem.
    if (!copy) copy = scene.createObject(templateName.empty() ? "(unknown template)" : templateName, parent);
    // Only the keys present change the copy; a position that is not given, or not valid, stays the
    // template's. Listed components are added to those the template brought, even when the type is
    // the same, and listed children join the copied ones.
    for (auto it = j.begin(); it != j.end(); ++it) {
        const std::string& k = it.key();
        const json& v = it.value();
        if (k == "instance" || k == "set") continue;
        Scope s(ctx, k);
        if (k == "name") {
            if (v.is_string()) copy->name = v.get<std::string>();
            else ctx.error("expected a text");
        } else if (k == "active") {
            if (v.is_boolean()) copy->setActive(v.get<bool>());
            else ctx.error("expected true or false");
        } else if (k == "position") {
            copy->transform().localPosition = readVec3(v, copy->transform().localPosition, ctx);
        } else if (k == "rotation") {
            copy->transform().localRotation = readQuat(v, copy->transform().localRotation, ctx);
        } else if (k == "scale") {
            copy->transform().localScale = readVec3(v, copy->transform().localScale, ctx);
        } else if (k == "components") {
            readComponents(v, copy, ctx);
        } else if (k == "children") {
            readChildren(v, scene, copy, ctx);
        } else {
            ctx.error("unknown instance key (expected instance, name, active, position, rotation, scale, set, "
                      "components, children)");
        }
    }
    // Overrides last, so they may also reach the children the entry appends.
    if (j.contains("set")) {
        Scope s(ctx, "set");
        const json& v = j["set"];
        if (!v.is_array()) {
            ctx.error("expected a list of overrides");
        } else if (!templateName.empty()) {
            for (size_t i = 0; i < v.size(); ++i) {
                Scope si(ctx, std::to_string(i));
                readOverride(v[i], copy, templateName, ctx);
            }
        }
    }
}

void readObject(const json& j, Scene& scene, GameObject* parent, FileContext& ctx) {
    if (!j.is_object()) {
        ctx.error("expected an object description {\"name\": ..., \"components\": [...], \"children\": [...]}");
        return;
    }
    // The presence of "instance" alone picks the form, whatever else the entry holds. This comes
    // before the count below because readInstance() counts the template's whole tree itself.
    if (j.contains("instance")) {
        readInstance(j, scene, parent, ctx);
        return;
    }
    // Past the limit, the object is dropped together with everything beneath it.
    if (!ctx.makes(1)) return;
    std::string name;
    if (!j.contains("name") || !j["name"].is_string()) {
        ctx.error("expected \"name\": a text");
        // A nameless object is still created, so that the errors in its components and children
        // are found in the same run.
        name = "(unnamed)";
    } else {
        name = j["name"].get<std::string>();
    }
    GameObject* o = scene.createObject(name, parent);
    // The json type keeps keys sorted, so these are handled alphabetically whatever the file's
    // order: "active" first, and "children" before "components". A parent's own components
    // therefore do not exist yet while its children are read.
    for (auto it = j.begin(); it != j.end(); ++it) {
        const std::string& k = it.key();
        const json& v = it.value();
        Scope s(ctx, k);
        if (k == "name") continue;
        if (k == "tag") {
            if (v.is_string()) o->tag = v.get<std::string>();
            else ctx.error("expected a text");
        } else if (k == "layer") {
            // Accepts whole numbers written as such; 2.0 is a floating-point value to the parser
            // and is refused.
            if (v.is_number_integer()) o->layer = v.get<int>();
            else ctx.error("expected an integer");
        } else if (k == "active") {
            if (v.is_boolean()) o->setActive(v.get<bool>());
            else ctx.error("expected true or false");
        } else if (k == "position") {
            o->transform().localPosition = readVec3(v, o->transform().localPosition, ctx);
        } else if (k == "rotation") {
            o->transform().localRotation = readQuat(v, o->transform().localRotation, ctx);
        } else if (k == "scale") {
            o->transform().localScale = readVec3(v, o->transform().localScale, ctx);
        } else if (k == "components") {
            readComponents(v, o, ctx);
        } else if (k == "children") {
            readChildren(v, scene, o, ctx);
        } else {
            ctx.error("unknown object key (expected name, tag, layer, active, position, rotation, scale, "
                      "components, children, or instance)");
        }
    }
}

bool parseJson(const std::string& text, const std::string& fileName, json& out, std::vector<std::string>& errors) {
    JsonReadError e;
    if (readJson(text, out, e)) return true;
    std::string where = fileName;
    if (e.line) where += ":" + std::to_string(e.line) + ":" + std::to_string(e.column);
    errors.push_back(where + ": not valid JSON (" + e.what + ")");
    return false;
}

bool readText(const std::filesystem::path& file, std::string& text, std::vector<std::string>& errors) {
    std::string error;
    if (readRegularFile(file, kMaxContentFileBytes, text, error) == FileRead::Ok) return true;
    errors.push_back(file.string() + ": " + error);
    return false;
}

// The file parsed: by the prefetch helper when it got there first (ContentPrefetch.h), else here.
bool readParsed(const std::filesystem::path& file, json& j, std::vector<std::string>& errors) {
    // The prefetch compares names as exact strings, so this text must match the one given to
    // prefetch::start; "a/b.json" and "./a/b.json" are different files to it. A miss of any kind
    // falls through to an ordinary read, which also produces the error message if the file is bad.
    if (prefetch::take(file.string(), j)) return true;
    std::string text;
    return readText(file, text, errors) && parseJson(text, file.string(), j, errors);
}

SceneLoadResult sceneFromJson(const json& j, const std::string& fileName, const std::string& sceneName) {
    SceneLoadResult r;
    auto scene = std::make_unique<Scene>(sceneName, false);
    FileContext ctx(fileName, *scene, r.errors);
    if (!j.is_object() || !j.contains("objects") || !j["objects"].is_array()) {
        ctx.error("expected {\"objects\": [...]}");
        return r;
    }
    // "comment" is let through unread, so a file can carry a note at its top level.
    for (auto it = j.begin(); it != j.end(); ++it)
        if (it.key() != "objects" && it.key() != "comment") {
            Scope s(ctx, it.key());
            ctx.error("unknown key (expected \"objects\")");
        }
    // Catches what the per-field handlers do not. The rest of the file is then abandoned and its
    // references stay unresolved, but the recorded error already rules the scene out.
    try {
        {
            Scope s(ctx, "objects");
            for (size_t i = 0; i < j["objects"].size(); ++i) {
                Scope si(ctx, std::to_string(i));
                readObject(j["objects"][i], *scene, nullptr, ctx);
            }
        }
        ctx.resolveAll();
    } catch (const json::exception& e) {
        r.errors.push_back(fileName + ": cannot be read (" + e.what() + ")");
    }
    // All or nothing: after any error `r.scene` stays null and the partly built scene is destroyed
    // on return.
    if (r.errors.empty()) r.scene = std::move(scene);
    return r;
}
} // namespace

SceneLoadResult loadSceneText(const std::string& text, const std::string& fileName, const std::string& sceneName) {
    json j;
    SceneLoadResult r;
    // Here `r` only serves to return parse errors; a file that parses gets its result from
    // sceneFromJson().
    if (!parseJson(text, fileName, j, r.errors)) return r;
    return sceneFromJson(j, fileName, sceneName);
}

SceneLoadResult loadSceneFile(const std::filesystem::path& file, const std::string& sceneName) {
    json j;
    SceneLoadResult r;
    if (!readParsed(file, j, r.errors)) return r;
    return sceneFromJson(j, file.string(), sceneName);
}

GameObject* loadTemplateFile(const std::filesystem::path& file, Scene& library, std::vector<std::string>& errors,
                             const std::string& name) {
    json j;
    if (!readParsed(file, j, errors)) return nullptr;
    // Each template is read into a scratch scene of its own, so its paths start at its root, then
    // moved into the library.
    Scene scratch("template", false);
    // The caller's list may already hold errors from other files, so failure is judged by growth:
    // two before and two after is a success.
    const size_t before = errors.size();
    FileContext ctx(file.string(), scratch, errors);
    if (!j.is_object() || !j.contains("object")) {
        ctx.error("expected {\"object\": {...}}");
        return nullptr;
    }
    try {
        {
            Scope s(ctx, "object");
            readObject(j["object"], scratch, nullptr, ctx);
        }
        ctx.resolveAll();
    } catch (const json::exception& e) {
        errors.push_back(file.string() + ": cannot be read (" + e.what() + ")");
    }
    // On failure the scratch scene takes everything read so far with it, and the library is left
    // unchanged.
    if (errors.size() != before || scratch.roots().empty()) return nullptr;
    GameObject* root = scratch.roots().front();
    // Renamed only after resolveAll(), so paths in the file were resolved against the root's name
    // as written there.
    if (!name.empty()) root->name = name;
    // The same pointer is returned after the move, so moveRootTo() has to hand over the object
    // itself rather than a copy. It must happen before `scratch` goes out of scope.
    scratch.moveRootTo(root, library);
    return root;
}

} // namespace canopy
