#pragma once
// A small game scene for the score keeper and the power-up manager: the central object (run
// controller, runner, sound player, score keeper, power-up manager, an empty track generator whose
// pool the tests fill), "Player" with its mover on a long ground and the character's bones, and a
// silent clip for every power-up sound. Sounds (with their pitch) and trace events are kept.
#include <string>
#include <string_view>
#include <vector>

#include <glm/vec3.hpp>
#include <nlohmann/json.hpp>

#include "platform/core/Component.h"

namespace canopy {
class Scene;
class GameObject;
class GameGlobals;
class Controller;
class Achievements;
class PowerupController;
class TrackGenerator;
class Text;
class Coin;
} // namespace canopy

namespace canopy::test {

// Stands in for the advertising component: counts the between-runs advert requests.
class AdvertProbe : public Component {
    CANOPY_COMPONENT(AdvertProbe)
public:
    int requests = 0;
    void playsss() { ++requests; }
};

struct Sound {
    std::string id;
    float pitch;
};

class PowerupScene {
public:
    PowerupScene();
    ~PowerupScene();
    PowerupScene(const PowerupScene&) = delete;
    PowerupScene& operator=(const PowerupScene&) = delete;

    Scene* scene = nullptr;
    GameObject* central = nullptr;
    GameObject* player = nullptr;
    GameGlobals* globals = nullptr;
    Controller* c = nullptr;
    Achievements* a = nullptr;
    PowerupController* pc = nullptr;
    TrackGenerator* gen = nullptr;
    std::vector<Sound> sounds;
    std::vector<nlohmann::json> events; // every trace event but sounds

    // Frames of exactly one physics step (0.02 s) each.
    void steps(int n);
    void seconds(float s) { steps(int(s / 0.02f + 0.5f)); }
    // Frames of 1/60 s, as the game runs (some have no physics step).
    void frames(int n);
    void setState(const std::string& name);
    // A label under the central object, for the components' label fields.
    Text* label(const std::string& name);
    // A coin as the track has them: a root with a Coin and a "trigger" child with its collider.
    Coin* coin(glm::vec3 at);
    // A pool object of the generator: a letter ("letters" with a to z) or a fruit ("fruits", five).
    GameObject* letterPickup();
    GameObject* fruitPickup();
    int soundCount(std::string_view id) const;
    std::vector<float> pitches(std::string_view id) const;
    int eventCount(std::string_view kind) const;
};

} // namespace canopy::test
