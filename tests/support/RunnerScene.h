#pragma once
// A small game scene for the runner: the central object (run controller, runner, swipe detector,
// sound player), "Player" with its mover standing on a long ground box, the model "playerController"
// with its trigger capsule, and two villains. Every sound the runner plays is heard through the trace.
#include <string>
#include <string_view>
#include <vector>

#include <glm/vec3.hpp>

namespace canopy {
class Scene;
class GameObject;
class GameGlobals;
class Controller;
class TouchController;
class CharacterMover;
class CapsuleCollider;
class ColliderTrigger;
class Animator;
} // namespace canopy

namespace canopy::test {

struct RunnerSceneOptions {
    float groundLength = 2000.f; // the ground runs from z = -20 forwards, in tiles of 100
    bool withPlayer = true;
    bool inPlay = true; // the game state "OnGameRunning"
    std::vector<std::string> effects; // effect templates for the runner (by name), pooled at its creation
};

class RunnerScene {
public:
    explicit RunnerScene(RunnerSceneOptions opts = {});
    ~RunnerScene();
    RunnerScene(const RunnerScene&) = delete;
    RunnerScene& operator=(const RunnerScene&) = delete;

    Scene* scene = nullptr;
    GameObject* central = nullptr;
    GameObject* player = nullptr;
    GameObject* model = nullptr;
    GameObject* ground = nullptr;
    GameObject* villains = nullptr;
    GameGlobals* globals = nullptr;
    Controller* c = nullptr;
    TouchController* touch = nullptr;
    CharacterMover* mover = nullptr;
    CapsuleCollider* capsule = nullptr;
    ColliderTrigger* trigger = nullptr;
    Animator* villain1 = nullptr;
    Animator* villain2 = nullptr;

    // Frames of 1/60 s (the game's frame rate: some frames have no physics step).
    void frames(int n);
    // Frames of exactly one physics step each (0.02 s): every frame sees the runner move.
    void steps(int n);
    // Runs whole steps until the predicate holds or `maxSteps` ran; returns the steps taken, -1 if never.
    template <class F>
    int stepUntil(F done, int maxSteps) {
        for (int i = 1; i <= maxSteps; ++i) {
            steps(1);
            if (done()) return i;
        }
        return -1;
    }
    // Lets the runner settle on the ground (a few steps with the forward run off).
    void settle();
    void setState(const std::string& name);

    glm::vec3 playerPos() const;
    std::vector<std::string> sounds;
    int soundCount(std::string_view id) const;
};

} // namespace canopy::test
