#pragma once
// A small world for the generator's tests: "Player", "TracksRoot", "TrackObjectsRoot" and a
// generator whose piece and object templates are made in code, in the engine's template library.
#include <string>
#include <vector>

#include <glm/vec3.hpp>

#include "world/TrackTypes.h"

namespace canopy {
class Scene;
class GameObject;
class TrackGenerator;
} // namespace canopy

namespace canopy::test {

struct PieceDesc {
    std::string name;
    float zSize = 100.f;
    float start = 0.f, end = 1000000.f;
    bool everywhere = false, maximum = false;
    // Placeholders: (group, type, disableShuffle, position).
    struct Slot {
        ObjectGroup group = ObjectGroup::None;
        ObjectType type = ObjectType::None;
        bool noShuffle = false;
        glm::vec3 at{0.f};
        std::string name = "slot";
    };
    std::vector<Slot> slots = {};
};

class WorldScene {
public:
    WorldScene();
    ~WorldScene();

    // Templates, before build().
    GameObject* piece(const PieceDesc& desc);
    GameObject* object(const std::string& name, ObjectGroup group, ObjectType type);
    GameObject* coinTemplate();

    std::vector<GameObject*> startTracks, tracks, objects;
    GameObject* tutorial = nullptr;
    GameObject* fix = nullptr;
    GameObject* test = nullptr;
    bool testMode = false;

    // Makes the live scene and the generator (its creation step builds the pools).
    void build();

    Scene* scene = nullptr;
    GameObject* player = nullptr;
    TrackGenerator* gen = nullptr;
    std::vector<std::string> log;

    void setRunnerZ(float z);
    void step(); // one physics step of the generator
    std::vector<std::string> laid() const; // IDs of the pieces in use, in the order of their z

private:
    int logToken_ = 0;
};

} // namespace canopy::test
