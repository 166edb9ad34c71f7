#pragma once
// The bone layout every humanoid character of the game shares, so that one set of clips moves them
// all and the child paths the game looks up exist on every model (docs/animation-format.md draws it).
//
// The model faces +z with +y up and its left side towards -x; its origin is between the feet. Bones
// are empty objects placed at their joint: a limb's meshes hang below its bone (arms and legs point
// down the bone's -y at rest), so rotating the bone swings the limb about the joint. The proportions
// are those of a model 4.2 units tall; scale the model's root for other sizes, not the bones.
// "Car" and "Root/Spine/Spine1" are mounts for effects and gear, hands and feet mark the limb ends; no
// clip moves them (they follow their parents).
#include <span>

#include <glm/vec3.hpp>

namespace canopy {

class GameObject;

namespace humanoid {

inline constexpr const char* Hips = "mixamorig:Hips";
inline constexpr const char* Spine = "mixamorig:Hips/mixamorig:Spine";
inline constexpr const char* Chest = "mixamorig:Hips/mixamorig:Spine/mixamorig:Spine1";
inline constexpr const char* Head = "mixamorig:Hips/mixamorig:Spine/mixamorig:Spine1/mixamorig:Head";
inline constexpr const char* LeftArm = "mixamorig:Hips/mixamorig:Spine/mixamorig:Spine1/mixamorig:LeftArm";
inline constexpr const char* LeftForeArm =
    "mixamorig:Hips/mixamorig:Spine/mixamorig:Spine1/mixamorig:LeftArm/mixamorig:LeftForeArm";
inline constexpr const char* RightArm = "mixamorig:Hips/mixamorig:Spine/mixamorig:Spine1/mixamorig:RightArm";
inline constexpr const char* RightForeArm =
    "mixamorig:Hips/mixamorig:Spine/mixamorig:Spine1/mixamorig:RightArm/mixamorig:RightForeArm";
inline constexpr const char* LeftUpLeg = "mixamorig:Hips/mixamorig:LeftUpLeg";
inline constexpr const char* LeftLeg = "mixamorig:Hips/mixamorig:LeftUpLeg/mixamorig:LeftLeg";
inline constexpr const char* RightUpLeg = "mixamorig:Hips/mixamorig:RightUpLeg";
inline constexpr const char* RightLeg = "mixamorig:Hips/mixamorig:RightUpLeg/mixamorig:RightLeg";
// Ends of the limbs (wrist and ankle): where hands and feet hang; no clip turns them.
inline constexpr const char* LeftHand = "mixamorig:Hips/mixamorig:Spine/mixamorig:Spine1/mixamorig:LeftArm/"
                                        "mixamorig:LeftForeArm/mixamorig:LeftHand";
inline constexpr const char* RightHand = "mixamorig:Hips/mixamorig:Spine/mixamorig:Spine1/mixamorig:RightArm/"
                                         "mixamorig:RightForeArm/mixamorig:RightHand";
inline constexpr const char* LeftFoot = "mixamorig:Hips/mixamorig:LeftUpLeg/mixamorig:LeftLeg/mixamorig:LeftFoot";
inline constexpr const char* RightFoot = "mixamorig:Hips/mixamorig:RightUpLeg/mixamorig:RightLeg/mixamorig:RightFoot";
// Mounts.
inline constexpr const char* EffectMount = "mixamorig:Hips/mixamorig:Spine/Car"; // shield and sprays
inline constexpr const char* GearMount = "Root/Spine/Spine1";                      // the vacuum

// The effect objects the game switches on the runner's model (below the model's root). Every
// character carries all of them, inactive: a model without one would silently lose the effect.
inline constexpr const char* Shield = "mixamorig:Hips/mixamorig:Spine/Car/spiral2";    // the sky phase's one-hit shield
inline constexpr const char* DeathSpiral = "mixamorig:Hips/mixamorig:Spine/Car/spiral"; // shown at game over
inline constexpr const char* Sprays = "mixamorig:Hips/mixamorig:Spine/Car/sprays";      // switched off at game over
inline constexpr const char* BombHalo = "Root/Spine/Spine1/spiral2";                    // the first bomb's halo

struct ModelPath {
    const char* path; // below the model's root
    const char* use;  // what the game does with it, for messages
};

// Every child path the game looks up on the runner's model: the bones and mounts, then the effects.
std::span<const ModelPath> lookedUpPaths();

struct RigBone {
    const char* path;      // below the model's root
    glm::vec3 restPosition; // local, relative to the parent bone
    bool animated;         // false for mounts and limb ends
};

// Parents before children.
std::span<const RigBone> bones();

// Creates, under `model`, every bone of the layout that is not there yet, at its rest position with no
// rotation; existing objects are left as they are. Returns the hips.
GameObject* buildRig(GameObject& model);

} // namespace humanoid
} // namespace canopy
