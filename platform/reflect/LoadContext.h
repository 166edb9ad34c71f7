#pragma once
// What a field needs while a scene or template file is being read, and while a subtree is copied.
#include <functional>
#include <string>
#include <string_view>
#include <unordered_map>

namespace canopy {

class GameObject;
class Component;
struct TypeInfo;

class LoadContext {
public:
    virtual ~LoadContext() = default;
    // A data error at the current JSON path: "expected ...".
    virtual void error(const std::string& what) = 0;
    // Current location for messages ("Main.json: /objects/0/components/1/speed").
    virtual std::string where() const = 0;
    // References are resolved once every object of the file exists.
    virtual void resolveObject(std::string path, std::function<void(GameObject*)> done) = 0;
    virtual void resolveTemplate(std::string name, std::function<void(GameObject*)> done) = 0;
    // Enter/leave a JSON member or index, for messages.
    virtual void push(std::string_view key) = 0;
    virtual void pop() = 0;
};

class CopyContext {
public:
    std::unordered_map<const GameObject*, GameObject*> objects;
    std::unordered_map<const Component*, Component*> components;

    GameObject* map(GameObject* o) const {
        auto it = objects.find(o);
        return it == objects.end() ? o : it->second;
    }
    Component* map(Component* c) const {
        auto it = components.find(c);
        return it == components.end() ? c : it->second;
    }
};

} // namespace canopy
