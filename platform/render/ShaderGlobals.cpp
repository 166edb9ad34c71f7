/*
 * Keeps one process-wide list of named vec4 values behind static functions. Setters and getters
 * share one linear search by exact name, and setFloat goes through setVector.
 */
#include "platform/render/ShaderGlobals.h"

#include <string>
#include <utility>
#include <vector>

namespace canopy {

namespace {
// A handful of names: a flat list beats a map, and lookups with a string_view never allocate.
struct Entry {
    std::string name;
    glm::vec4 value;
};

// Built on first call, so it is ready even during static initialisation elsewhere.
std::vector<Entry>& entries() {
    static std::vector<Entry> v = [] {
        std::vector<Entry> r;
        r.reserve(32);
        return r;
    }();
    return v;
}

// The pointer holds only until the next push_back or clear().
Entry* find(std::string_view name) {
    for (auto& e : entries())
        if (e.name == name) return &e;
    return nullptr;
}
} // namespace

void ShaderGlobals::setVector(std::string_view name, const glm::vec4& value) {
    if (Entry* e = find(name)) e->value = value;
    else entries().push_back({std::string(name), value});
}

glm::vec4 ShaderGlobals::getVector(std::string_view name, const glm::vec4& defaultValue) {
    const Entry* e = find(name);
    return e ? e->value : defaultValue;
}

// Overwrites the whole vec4: y, z and w of an earlier setVector become 0.
void ShaderGlobals::setFloat(std::string_view name, float value) { setVector(name, glm::vec4(value, 0.f, 0.f, 0.f)); }

float ShaderGlobals::getFloat(std::string_view name, float defaultValue) {
    const Entry* e = find(name);
    return e ? e->value.x : defaultValue;
}

bool ShaderGlobals::has(std::string_view name) { return find(name) != nullptr; }

void ShaderGlobals::clear() { entries().clear(); }

} // namespace canopy
