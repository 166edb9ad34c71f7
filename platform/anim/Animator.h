#pragma once
// Plays the states of an AnimatorController on the child objects ("bones") of its object.
//
// Binding. When the animator comes alive (its creation step: so a pooled copy, made and parked, is
// bound before its first play and that play allocates nothing), and again whenever it is started or
// used with a changed `controller`, it loads its controller (the `controller` field names
// content/anim/<name>.json) and resolves every bone path its clips use to a child object,
// remembering each bone's local transform as its rest pose. Paths that do not resolve are logged
// once per binding and their curves skipped. Bones are looked up only when binding (creation, start, rebind,
// setController or a change of the `controller` field), so the per-frame step allocates nothing and
// finds nothing; a bone must therefore not be destroyed or moved to another parent while bound
// without a rebind() after it.
//
// Sampling. Every frame while active and enabled, the state's time advances by the frame time times
// the animator's speed times the state's speed, and each animated channel (a bone's local position,
// rotation or scale) is written: from the state's clip where it has a curve, from the rest pose
// where it has none, so that a state never inherits the limbs of the one before. Channels that no clip
// of the controller animates are never touched. play() writes the new pose at once; a disabled
// animator holds its pose and its state, and goes on from there when enabled again.
//
// Cross-fade. crossFade(state, fraction) restarts `state` and blends from the old pose to it over
// fraction × the length of the new state's clip, measured in the new state's playing time (so speed
// scales the fade too). The old state keeps playing under the fade; a fade started during a fade
// blends from the pose on screen at that moment. While fading, the current state is the new one.
//
// Rest pose and copies. The rest pose is kept in the registered field `restPose`, so that a copy of a
// model made while it moves (the shop's posing character copied for the runner) binds to the
// original's rest pose rather than to the pose of that moment; clips with relative curves would
// otherwise add up their offsets on the copy.
//
// Unseen poses. In a run that draws nothing (Engine::drawsFrames false), the step still moves the
// states on but writes the pose only while something other than drawing rides the animated bones (a
// collider, a particle emitter, a component reading where a hand is); the bones then stay where they
// were, which nobody can see. Whether anything does is worked out again when the hierarchy changes.
//
// One layer: layer 0 (-1 is taken as 0). applyRootMotion is a setting the game switches; clips carry
// no root motion, so it changes nothing.
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include <glm/vec4.hpp>

#include "platform/anim/AnimationClip.h"
#include "platform/anim/AnimatorController.h"
#include "platform/core/Component.h"
#include "platform/core/Unseen.h"

namespace canopy {

// The local transform of each bone an animator has bound, as it was when first bound.
struct AnimatorRestPose {
    struct Bone {
        GameObject* bone = nullptr;
        glm::vec3 position{0.f};
        glm::quat rotation{1.f, 0.f, 0.f, 0.f};
        glm::vec3 scale{1.f};
    };
    std::vector<Bone> bones;
};

class Animator : public Component {
    CANOPY_COMPONENT(Animator)
public:
    std::string controller;        // controller asset name
    bool applyRootMotion = false;

    void awake() override;
    void start() override;
    void update() override;
    bool onlyDraws() const override { return true; }

    // From the start of the state (layer 0), or at a normalized time (1 = one clip length; a looping
    // state wraps, a one-shot state holds its last pose past 1). An unknown state is logged once per
    // name and the current state goes on.
    void play(std::string_view state);
    void play(std::string_view state, int layer, float normalizedTime);
    void crossFade(std::string_view state, float transitionFraction);
    void crossFade(std::string_view state, float transitionFraction, int layer, float normalizedTime);

    float speed() const { return speed_; }
    void setSpeed(float s);

    // Back to the default pose and the default state; bones are looked up again. The pose of the
    // default state is written by the next frame's step.
    void rebind();

    // Swaps the state machine: the old channels go back to their default pose, the new controller
    // starts in its default state. A name that cannot be loaded is logged and the old controller kept.
    bool setController(std::string_view name);
    void setController(std::shared_ptr<const AnimatorController> c); // null: no controller
    const std::shared_ptr<const AnimatorController>& runtimeController() const;

    const std::vector<ClipInfo>& clips() const;
    const std::string& currentStateName() const; // "" without a controller
    float normalizedTime() const;                // of the current state; grows past 1 while it plays on
    bool isPlaying(std::string_view state) const; // it is the current state (also while fading into it)
    bool hasState(std::string_view name) const;
    bool isInTransition() const { return fading_; }

private:
    struct Channel {
        Transform* target = nullptr;
        AnimChannel kind = AnimChannel::Position;
        glm::vec4 defaultValue{0.f};
    };
    struct Playhead {
        int state = -1;
        float time = 0.f; // seconds into the state, before wrapping
    };

    void ensureBound();
    void bind(std::shared_ptr<const AnimatorController> c);
    void resolveChannels();
    void restoreDefaults();
    void resetToDefaultState();
    bool acceptStateAndLayer(std::string_view state, int layer, int& index);
    void reportOnce(std::string_view key, const std::string& line);
    void advance(float dt);
    void evaluate();
    float clipLength(int state) const;
    float clipTime(const Playhead& p) const;
    float stateSpeed(int state) const;

    float speed_ = 1.f;

    std::shared_ptr<const AnimatorController> controller_;
    std::string boundName_; // the `controller` text last acted on
    bool bound_ = false;

    AnimatorRestPose restPose_;           // every bone ever bound, as first seen
    std::vector<Channel> channels_;       // what the controller animates
    std::vector<const AnimCurve*> table_; // [state × channel]: the state's curve, or null
    std::vector<glm::vec4> pose_;         // last written value per channel
    std::vector<glm::vec4> snapshot_;     // the pose a nested fade starts from
    std::vector<GameObject*> poseRoots_;  // the animated bones with no animated bone above them
    UnseenCheck poseUnseen_;
    bool poseStale_ = false; // the states moved on since the pose was last written

    Playhead cur_, prev_;
    bool fading_ = false;
    bool fadeFromSnapshot_ = false;
    float fadeElapsed_ = 0.f, fadeDuration_ = 0.f;

    std::vector<std::string> reported_; // unknown states already logged
    std::vector<int> reportedLayers_;
};

} // namespace canopy
