#pragma once
// Animals and trails that run at the runner. The root stays at its place on the piece; its child
// "movingMesh" (the collider and the running sound) is kept `speed` times the runner's distance beyond
// it, so the mesh closes in faster than the runner approaches and reaches the root's own place exactly
// when the runner does. A single animal's model "movingMesh/obstacle" plays "Run" (and "Idle_Look" while
// the game is paused); trails are trains of carts and are not animated. ActivateResumeMotion lets the
// near ones run on by themselves (the runner has stopped; ResumeMotion.h), their sound fading out.
#include <string_view>
#include <vector>

#include "platform/core/Component.h"

namespace canopy {

class Animator;
class AudioSource;
class CharacterMover;

class MovingObstacle : public Component {
    CANOPY_COMPONENT(MovingObstacle)
public:
    enum class movingObstacleTypes { Trail = 0, Single = 1 };

    float speed = 1.f;
    bool lockSpeed = false;
    movingObstacleTypes obstacleType = movingObstacleTypes::Trail; // `type`; "obstacleType" in scene files
    GameObject* train = nullptr;                                   // the "movingMesh" child
    bool resumeMotion = false;
    Animator* obstacleAnimator = nullptr;
    AudioSource* audioSrc = nullptr;

    static inline std::vector<MovingObstacle*> activeMovingObstacles;
    static inline CharacterMover* playerController = nullptr;

    void awake() override;
    void update() override;
    void onDestroy() override;

    void doActive();
    void doDeactive();
    void playAnimation(std::string_view anim);
    void handlePause(bool isPaused);
    static void handlePauseAll(bool isPaused);
    static void ActivateResumeMotion();

private:
    static float runnerZ();
};

} // namespace canopy
