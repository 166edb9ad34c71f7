#pragma once
// The argument kinds that callback lists and by-name calls carry.
#include <glm/vec2.hpp>
#include <glm/vec3.hpp>
#include <glm/vec4.hpp>
#include <string>
#include <variant>

namespace canopy {

class GameObject;
class Component;

struct Color {
    float r = 1, g = 1, b = 1, a = 1;
    bool operator==(const Color&) const = default;
};

// A reference to a scene object, or to one component on it.
struct ObjectRef {
    GameObject* object = nullptr;
    Component* component = nullptr;
    bool operator==(const ObjectRef&) const = default;
};

enum class ArgKind { None, Text, Int, Float, Double, Bool, Colour, Vec2, Vec3, Vec4, Object };

using Arg = std::variant<std::monostate, std::string, int, float, double, bool, Color, glm::vec2, glm::vec3,
                         glm::vec4, ObjectRef>;

const char* argKindName(ArgKind k);
inline ArgKind argKind(const Arg& a) { return ArgKind(a.index()); }

} // namespace canopy
