#pragma once
// Scene and template files (JSON under content/). See docs/scene-format.md.
// Reading validates everything and reports every error with the file, the JSON path and what was
// expected; a file with any error yields no scene at all.
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include <nlohmann/json_fwd.hpp>

namespace canopy {

class Scene;
class GameObject;

// The most objects one scene or template file may make, the copies of the templates it places
// included. The game's largest file makes under a thousand.
inline constexpr size_t kMaxObjectsPerFile = 20000;

struct SceneLoadResult {
    std::unique_ptr<Scene> scene; // not live yet
    std::vector<std::string> errors;
    bool ok() const { return scene && errors.empty(); }
};

// Reads a scene file into a new scene (not yet live) called `sceneName`.
SceneLoadResult loadSceneFile(const std::filesystem::path& file, const std::string& sceneName);
// Same from text already in memory; `fileName` is used in messages.
SceneLoadResult loadSceneText(const std::string& text, const std::string& fileName, const std::string& sceneName);

// Reads a template file ({"object": {...}}) into `library` and returns its root, or null with errors.
// The root is renamed `name` when one is given (the library finds templates by name).
GameObject* loadTemplateFile(const std::filesystem::path& file, Scene& library, std::vector<std::string>& errors,
                             const std::string& name = "");

} // namespace canopy
