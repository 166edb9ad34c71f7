#pragma once
// The enemy fighters that wait in the lanes. Each one has a fight zone, the trigger volume of its
// child "trigger"; while the runner is inside it during play the fighter is `active`: it taunts once
// the runner is within 60 units, and it is beaten when the runner reaches it (within 10 units, in its
// lane) in the middle of a jump or roll, or while a karate kick is in effect (a tap inside a fight zone
// starts one). A beaten fighter drops its body collider, so the runner runs through it, plays "hit" and
// gives a quick score bonus; one that is not beaten is a solid obstacle, and staggers ("hitBalance")
// when the runner dies against it.
//
// The population step starts (`doActive`) and stops (`doDeactive`) the pooled fighters and copies
// `lastWarrior` and `singleWarrior` from the placeholder. The model's animator is on the child
// "obstacle"; the runner's on "playerController".
#include <glm/vec3.hpp>
#include <vector>

#include "platform/core/Component.h"

namespace canopy {

class Animator;
class AudioController;
class Collider;
class PanelTween;
class RunControl;
class Scene;
struct RaycastHit;

class CharacterObstacle : public Component {
    CANOPY_COMPONENT(CharacterObstacle)
public:
    bool lastWarrior = false;
    bool singleWarrior = false;

    bool active = false;                 // the runner is in this fighter's zone during play
    Collider* obstacleCollider = nullptr; // the solid body; the first collider under "obstacle" when unset
    Animator* animator = nullptr;        // of the "obstacle" child
    GameObject* hitEffect = nullptr;     // template spawned 5 units above a beaten fighter
    bool tooCloseTrig = false;           // the taunt has been played
    bool karateMoveTrig = false;         // beaten in this encounter

    static inline Animator* playerAnimator = nullptr;
    static inline bool inKarateMove = false;
    static inline PanelTween* hudCombatZoneAnimation = nullptr;

    void start() override;
    void fixedUpdate() override;
    void onDisable() override;
    void onDestroy() override;

    void doActive();
    void doDeactive();
    void OnPlayerEnter(Collider* collider);
    void OnPlayerExit(Collider* collider);
    void onCharacterHit();

    // The karate kick (of the runner in that scene), the tap that starts one when it lands on a
    // fighter, the end of the run and its reset: through the sound player of whoever calls (null:
    // silence).
    static void makeKarateMove(Scene& scene, AudioController* soundPlayer);
    static void onClick(glm::vec3 pos, AudioController* soundPlayer);
    static void handleDeath(AudioController* soundPlayer);
    static void Reset(AudioController* soundPlayer);

    // The run controller, through the generator of the pool this fighter (or the object it is part
    // of) came from (null outside a pool: the fighter stays out of play).
    RunControl* runControl() const;

    // -1 at x = -6, 1 at x = 6, the middle lane anywhere else.
    static int laneOf(float x) { return x == -6.f ? -1 : (x == 6.f ? 1 : 0); }

private:
    void beat();
    void crossFade(const char* state);

    GameObject* player_ = nullptr; // "Player", found at start
    double animatorOffAt_ = -1.0; // game time of the pending switch-off after a zone exit
    static inline std::vector<RaycastHit>* rayHits_ = nullptr;
};

// The relay on a fighter's "trigger" child: the engine reports the colliders entering and leaving
// the fight zone here, and it passes them to the fighter on its parent.
class FightZone : public Component {
    CANOPY_COMPONENT(FightZone)
public:
    void onTriggerEnter(Collider* other) override;
    void onTriggerExit(Collider* other) override;

private:
    CharacterObstacle* fighter() const; // on the parent
};

} // namespace canopy
