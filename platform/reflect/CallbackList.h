#pragma once
// An editor-configured callback list: ordered entries, each an operation of a component (or of an
// object itself) with fixed arguments. Entries are resolved once when the file is read; invoke() runs
// them in order, each to completion. A one-shot entry is removed after it has run. A fault inside an
// operation is logged and the list goes on.
//
// In scene files:
//   [{"target": "Main/States/OnGameRunning", "component": "GameState", "op": "ExecuteAll"},
//    {"target": "Canvas/PausePanel", "op": "SetActive", "args": [false], "once": true}]
// "component" left out means the object itself.
#include <string>
#include <vector>

#include "platform/reflect/FieldTraits.h"
#include "platform/reflect/Value.h"

namespace canopy {

class GameObject;
class Component;
struct OpInfo;
struct TypeInfo;

struct CallbackEntry {
    GameObject* target = nullptr;
    Component* component = nullptr; // null: the operation acts on the target object itself
    const OpInfo* op = nullptr;
    std::vector<Arg> args;
    bool once = false;
};

class CallbackList {
public:
    std::vector<CallbackEntry> entries;
    // Set when the list was configured (even with no entries) or given an entry; a list that was never
    // configured counts as absent.
    bool present = false;

    bool empty() const { return entries.empty(); }
    size_t size() const { return entries.size(); }
    void invoke();

    // Adds an entry from code. Returns false (logged) when the operation or its arguments do not fit.
    bool add(Component* target, std::string_view op, std::vector<Arg> args = {}, bool once = false);
    bool add(GameObject* target, std::string_view op, std::vector<Arg> args = {}, bool once = false);
};

template <>
struct FieldTraits<CallbackList> {
    static constexpr const char* name = "callbacks";
    static void load(const nlohmann::json& v, CallbackList& out, LoadContext& ctx);
    static void copy(const CallbackList& s, CallbackList& d, const CopyContext& c);
    static nlohmann::json save(const CallbackList& l);
};

} // namespace canopy
