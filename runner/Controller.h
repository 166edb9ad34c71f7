#pragma once
// The runner: the player's character running forward along the track in one of three lanes.
//
// One component, one instance, on the central scene object next to the run controller. It is the
// registered face of the runner's parts, each a class of its own that receives its peers here, when
// the component is made:
//  - RunnerMotion: the forward run and its speed curve, gravity, jumps, rolls, the following villains;
//  - RunnerLanes: the lane change;
//  - RunnerInput: swipes and keys turned into moves;
//  - RunnerContacts: what a touch of the trigger capsule leads to (the rules themselves are the plain
//    function of ContactRules.h);
//  - RunnerEffects: effects at the runner, the pulsing light, the character model;
//  - RunStart: the cage door and the countdown.
// Scene files, callback lists and the rest of the game use the fields and operations under the names
// registered here, as ever. Per frame: the speed update, then the input step; per physics step, the
// motion.
//
// Found at creation: "Player" (with its CharacterMover), "playerController" (capsule trigger, animator,
// ColliderTrigger) and "EffetcsRoot". A missing one is logged and the steps that need it do nothing.
#include <nlohmann/json_fwd.hpp>

#include "platform/core/Component.h"
#include "presentation/RunnerView.h"
#include "runner/RunStart.h"
#include "runner/RunnerContacts.h"
#include "runner/RunnerEffects.h"
#include "runner/RunnerInput.h"
#include "runner/RunnerLanes.h"
#include "runner/RunnerMotion.h"

namespace canopy {

class Controller : public Component,
                   public RunnerView,
                   public RunnerEvents,
                   public RunnerMotion,
                   public RunnerLanes,
                   public RunnerInput,
                   public RunnerContacts,
                   public RunnerEffects,
                   public RunStart {
    CANOPY_COMPONENT(Controller)
public:
    Controller();

    static inline Controller* instance = nullptr;
    static Controller* Instance() { return instance; }

    void awake() override;
    void start() override;
    void update() override;
    void fixedUpdate() override;
    void onEnable() override;
    void onDisable() override;
    void onDestroy() override;
    void onOriginShift(const glm::vec3& d) override { shiftOrigin(d.z); }

    // The runner back at the start of the course with the selected character, in the middle lane,
    // with no countdown step held.
    void Reset();

    // The run controller, handed over when it is created (null when it goes).
    void setRunControl(RunControl* run) { services_.run = run; }

    // What the presentation services read of the runner.
    bool runnerEnabled() const override { return enabled(); }
    bool runnerJumping() const override { return isJumping; }
    bool runnerAirborne() const override { return isJumping || isFalling; }

    // What the parts ask of the runner as a whole.
    bool chased() const override;
    void landed() override { doAnEffect(EffetcType::LandingPuff); }
    void triggerReplaced(ColliderTrigger* trigger) override { subscribeTrigger(trigger); }

    // The runner's fields of the trace frame line.
    static void traceFields(nlohmann::ordered_json& frame);

private:
    RunnerServices services_; // bound by the parts at construction, filled in later
};

} // namespace canopy
