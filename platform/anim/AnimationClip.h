#pragma once
// A keyframed clip: for bones named by their child path below the animated object, curves of local
// position, rotation or scale. Clips are immutable once prepared and shared between controllers.
//
// Rotation keys come in two forms. Euler angles in degrees ([x, y, z], the same convention as scene
// files) are interpolated angle by angle and then turned into a quaternion, so a curve from 0 to 360
// is a whole turn. Quaternion keys ([x, y, z, w]) are interpolated along the shorter arc.
//
// A relative curve holds offsets from the bone's default pose instead of the pose itself: positions are
// added to it, rotations applied after it (in the bone's rest frame), scales multiplied into it. One
// clip then fits rigs of different proportions and rest angles.
//
// Interpolation: linear, or smooth. Smooth position, scale and Euler curves are cubic (Catmull-Rom
// tangents, flat at the ends of a one-shot clip, wrapped around on a looping clip whose curve spans the
// whole length); smooth quaternion curves ease in and out of every key.
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include <glm/gtc/quaternion.hpp>
#include <glm/vec3.hpp>
#include <glm/vec4.hpp>

namespace canopy {

// What an animator reports about the clips of its controller.
struct ClipInfo {
    std::string name;
    float length = 0.f;
};

enum class AnimChannel { Position, Rotation, Scale };
enum class AnimInterpolation { Linear, Smooth };

const char* animChannelName(AnimChannel c);

struct AnimKey {
    float time = 0.f;
    glm::vec4 value{0.f};   // vec3 in xyz, or a quaternion as (x, y, z, w)
    glm::vec4 tangent{0.f}; // per second; filled by AnimationClip::prepare for smooth cubic curves
};

struct AnimCurve {
    std::string bone; // child path, "mixamorig:Hips/mixamorig:Spine"
    AnimChannel channel = AnimChannel::Position;
    bool quaternionKeys = false; // rotation only: keys are quaternions rather than Euler degrees
    bool relative = false;       // values are offsets from the default pose
    AnimInterpolation interpolation = AnimInterpolation::Linear;
    std::vector<AnimKey> keys; // sorted by time, at least one

    // Position and scale curves; at time t in the clip (held flat outside the keys).
    glm::vec3 sampleVector(float t) const;
    // Rotation curves.
    glm::quat sampleRotation(float t) const;
    // Either, as stored in an animator's pose buffer: vec3 in xyz, quaternion as (x, y, z, w).
    glm::vec4 sample(float t) const;
};

class AnimationClip {
public:
    AnimationClip() = default;
    AnimationClip(std::string name, float length, bool looping);

    std::string name;
    float length = 0.f; // seconds, > 0
    bool looping = false;
    std::vector<AnimCurve> curves;

    // Building in code. Keys may be added in any order; prepare() sorts them. A curve is made on the
    // first key for its bone and channel, with the given interpolation.
    void addPositionKey(std::string_view bone, float time, const glm::vec3& v,
                        AnimInterpolation interp = AnimInterpolation::Linear);
    void addScaleKey(std::string_view bone, float time, const glm::vec3& v,
                     AnimInterpolation interp = AnimInterpolation::Linear);
    void addEulerKey(std::string_view bone, float time, const glm::vec3& degrees,
                     AnimInterpolation interp = AnimInterpolation::Linear);
    void addRotationKey(std::string_view bone, float time, const glm::quat& q,
                        AnimInterpolation interp = AnimInterpolation::Linear);

    // Sorts keys and computes the tangents of smooth curves. Call once after building, before use;
    // the file reader does it.
    void prepare();

    const AnimCurve* findCurve(std::string_view bone, AnimChannel channel) const;
    // The clip time played at `seconds` into the state: wrapped for looping clips, held at the ends
    // otherwise.
    float wrapTime(float seconds) const;

private:
    AnimCurve& curveFor(std::string_view bone, AnimChannel channel, bool quaternion, AnimInterpolation interp);
};

// Pose values as an animator stores them.
inline glm::vec4 packQuat(const glm::quat& q) { return {q.x, q.y, q.z, q.w}; }
inline glm::quat unpackQuat(const glm::vec4& v) { return glm::quat(v.w, v.x, v.y, v.z); }
glm::quat eulerDegreesToQuat(const glm::vec3& degrees);

} // namespace canopy
