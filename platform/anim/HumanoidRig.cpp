/*
 * Keeps the shared skeleton's rest pose in one table and creates missing bones from it in a single
 * pass. A row names its bone by full path, and buildRig() cuts that path at the last slash to
 * learn the new object's name and its parent. The second table pairs paths with message texts; it
 * is only handed out here and creates nothing.
 */
#include "platform/anim/HumanoidRig.h"

#include <string_view>

#include "platform/core/GameObject.h"
#include "platform/core/Scene.h"

namespace canopy::humanoid {

namespace {

// Offsets add up along a path: a foot rests at 2.1 - 0.1 - 0.95 - 0.95 = 0.1 above the origin.
// Root/Spine at 2.45 equals Hips plus Spine (2.1 + 0.35), so GearMount starts at the height of
// Chest, 2.95.
const RigBone kBones[] = {
    {Hips, {0.f, 2.1f, 0.f}, true},
    {Spine, {0.f, 0.35f, 0.f}, true},
    {EffectMount, {0.f, 0.f, 0.f}, false},
    {Chest, {0.f, 0.5f, 0.f}, true},
    {Head, {0.f, 0.6f, 0.f}, true},
    {LeftArm, {-0.55f, 0.4f, 0.f}, true},
    {LeftForeArm, {0.f, -0.7f, 0.f}, true},
    {LeftHand, {0.f, -0.6f, 0.f}, false},
    {RightArm, {0.55f, 0.4f, 0.f}, true},
    {RightForeArm, {0.f, -0.7f, 0.f}, true},
    {RightHand, {0.f, -0.6f, 0.f}, false},
    {LeftUpLeg, {-0.28f, -0.1f, 0.f}, true},
    {LeftLeg, {0.f, -0.95f, 0.f}, true},
    {LeftFoot, {0.f, -0.95f, 0.f}, false},
    {RightUpLeg, {0.28f, -0.1f, 0.f}, true},
    {RightLeg, {0.f, -0.95f, 0.f}, true},
    {RightFoot, {0.f, -0.95f, 0.f}, false},
    {"Root", {0.f, 0.f, 0.f}, false},
    {"Root/Spine", {0.f, 2.45f, 0.f}, false},
    {GearMount, {0.f, 0.5f, 0.f}, false},
};

const ModelPath kLookedUp[] = {
    {Hips, "the hips the clips move"},
    {Spine, "the spine the clips move"},
    {Chest, "the chest the clips move"},
    {Head, "the head the clips move"},
    {LeftArm, "an arm the clips move"},
    {LeftForeArm, "an arm the clips move"},
    {RightArm, "an arm the clips move"},
    {RightForeArm, "an arm the clips move"},
    {LeftUpLeg, "a leg the clips move"},
    {LeftLeg, "a leg the clips move"},
    {RightUpLeg, "a leg the clips move"},
    {RightLeg, "a leg the clips move"},
    {EffectMount, "the mount of the shield"},
    {GearMount, "the bone the vacuum is fixed to"},
    {Shield, "the shield the sky phase grants"},
    {DeathSpiral, "the spiral shown at game over"},
    {Sprays, "the sprays switched off at game over"},
    {BombHalo, "the halo of the first bomb"},
};

} // namespace

std::span<const RigBone> bones() { return kBones; }
std::span<const ModelPath> lookedUpPaths() { return kLookedUp; }

GameObject* buildRig(GameObject& model) {
    for (const RigBone& b : kBones) {
        if (model.find(b.path)) continue;
        std::string_view path(b.path);
        size_t slash = path.rfind('/');
        // The parent is already there because an earlier row found or made it; a child listed
        // first would get a null parent here.
        GameObject* parent = slash == std::string_view::npos ? &model : model.find(path.substr(0, slash));
        // Without a slash, npos + 1 wraps to 0, so the whole path becomes the name.
        GameObject* bone = model.scene()->createObject(std::string(path.substr(slash + 1)), parent);
        bone->transform().localPosition = b.restPosition;
    }
    return model.find(Hips);
}

} // namespace canopy::humanoid
