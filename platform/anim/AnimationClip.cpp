/*
 * Builds keyframe curves in code and samples them. The add functions append keys to the curve that
 * curveFor() finds or makes, prepare() sorts them and works out tangents, and sampling then
 * searches for the keys around a time. That search is binary, so sampling before prepare() is only
 * right if the keys were added in order. wrapTime() turns a state's running time into a time
 * inside the clip.
 */
#include "platform/anim/AnimationClip.h"

#include <algorithm>
#include <cmath>

#include <glm/common.hpp>
#include <glm/trigonometric.hpp>

namespace canopy {

const char* animChannelName(AnimChannel c) {
    switch (c) {
    case AnimChannel::Position: return "localPosition";
    case AnimChannel::Rotation: return "localRotation";
    case AnimChannel::Scale: return "localScale";
    }
    return "?";
}

glm::quat eulerDegreesToQuat(const glm::vec3& degrees) { return glm::quat(glm::radians(degrees)); }

namespace {

// Tangents are per second while u runs from 0 to 1, hence the factor h, the seconds between the
// keys. The curve meets a.value at u = 0 and b.value at u = 1; at u = 0.5 it is their average plus
// h * (a.tangent - b.tangent) / 8.
glm::vec4 hermite(const AnimKey& a, const AnimKey& b, float u, float h) {
    float u2 = u * u, u3 = u2 * u;
    float h00 = 2.f * u3 - 3.f * u2 + 1.f;
    float h10 = u3 - 2.f * u2 + u;
    float h01 = -2.f * u3 + 3.f * u2;
    float h11 = u3 - u2;
    return h00 * a.value + h10 * h * a.tangent + h01 * b.value + h11 * h * b.tangent;
}

} // namespace

// The key pair around t, and how far t is between them; a lone or outlying key gives u = 0 on it.
static void locate(const std::vector<AnimKey>& keys, float t, const AnimKey*& a, const AnimKey*& b, float& u) {
    // Finds the first key later than t; keys must not be empty, which the callers check. With keys
    // at 0, 1 and 3 and t = 2, b is the key at 3, a the one at 1, and u = 0.5. Of several keys at
    // exactly t, the last one counts.
    auto it = std::upper_bound(keys.begin(), keys.end(), t, [](float v, const AnimKey& k) { return v < k.time; });
    if (it == keys.begin()) {
        a = b = &keys.front();
        u = 0.f;
    } else if (it == keys.end()) {
        a = b = &keys.back();
        u = 0.f;
    } else {
        b = &*it;
        a = b - 1;
        u = (t - a->time) / (b->time - a->time); // b->time > t >= a->time, so never 0/0
    }
}

glm::vec3 AnimCurve::sampleVector(float t) const {
    if (keys.empty()) return glm::vec3(0.f);
    const AnimKey *a, *b;
    float u;
    locate(keys, t, a, b, u);
    if (a == b) return glm::vec3(a->value);
    if (interpolation == AnimInterpolation::Smooth) return glm::vec3(hermite(*a, *b, u, b->time - a->time));
    return glm::vec3(glm::mix(a->value, b->value, u));
}

glm::quat AnimCurve::sampleRotation(float t) const {
    if (keys.empty()) return glm::quat(1.f, 0.f, 0.f, 0.f);
    if (!quaternionKeys) return eulerDegreesToQuat(sampleVector(t));
    const AnimKey *a, *b;
    float u;
    locate(keys, t, a, b, u);
    if (a == b) return unpackQuat(a->value);
    // Eases the fraction so that it is flat at both keys: 0.25 becomes about 0.16, and 0.5 stays
    // 0.5.
    if (interpolation == AnimInterpolation::Smooth) u = u * u * (3.f - 2.f * u);
    return glm::slerp(unpackQuat(a->value), unpackQuat(b->value), u);
}

glm::vec4 AnimCurve::sample(float t) const {
    if (channel == AnimChannel::Rotation) return packQuat(sampleRotation(t));
    return glm::vec4(sampleVector(t), 0.f);
}

AnimationClip::AnimationClip(std::string n, float len, bool loop) : name(std::move(n)), length(len), looping(loop) {}

AnimCurve& AnimationClip::curveFor(std::string_view bone, AnimChannel channel, bool quaternion,
                                   AnimInterpolation interp) {
    // Only bone and channel are compared; the other arguments matter just when the curve is made.
    // All rotation keys of one bone must therefore be of one form, Euler or quaternion. The
    // returned reference lasts until another curve is added.
    for (auto& c : curves)
        if (c.channel == channel && c.bone == bone) return c;
    AnimCurve& c = curves.emplace_back();
    c.bone = std::string(bone);
    c.channel = channel;
    c.quaternionKeys = quaternion;
    c.interpolation = interp;
    return c;
}

void AnimationClip::addPositionKey(std::string_view bone, float time, const glm::vec3& v, AnimInterpolation interp) {
    curveFor(bone, AnimChannel::Position, false, interp).keys.push_back({time, glm::vec4(v, 0.f), {}});
}
void AnimationClip::addScaleKey(std::string_view bone, float time, const glm::vec3& v, AnimInterpolation interp) {
    curveFor(bone, AnimChannel::Scale, false, interp).keys.push_back({time, glm::vec4(v, 0.f), {}});
}
void AnimationClip::addEulerKey(std::string_view bone, float time, const glm::vec3& degrees, AnimInterpolation interp) {
    curveFor(bone, AnimChannel::Rotation, false, interp).keys.push_back({time, glm::vec4(degrees, 0.f), {}});
}
void AnimationClip::addRotationKey(std::string_view bone, float time, const glm::quat& q, AnimInterpolation interp) {
    curveFor(bone, AnimChannel::Rotation, true, interp).keys.push_back({time, packQuat(glm::normalize(q)), {}});
}

void AnimationClip::prepare() {
    for (auto& c : curves) {
        // A stable sort keeps keys of equal time in the order they were added, so two keys at one
        // time make a jump from the first value to the second.
        std::stable_sort(c.keys.begin(), c.keys.end(), [](const AnimKey& a, const AnimKey& b) { return a.time < b.time; });
        auto& k = c.keys;
        for (auto& key : k) key.tangent = glm::vec4(0.f);
        // With fewer than three keys the tangents stay zero, so a smooth curve of two keys eases
        // out of one and into the other.
        if (c.interpolation != AnimInterpolation::Smooth || c.quaternionKeys || k.size() < 3) continue;
        const size_t n = k.size();
        for (size_t i = 1; i + 1 < n; ++i) {
            // The slope at an inner key is taken between its neighbours: values 0 and 8 at times 0
            // and 2 give 4 per second. Neighbours at the same time leave it flat instead of
            // dividing by zero.
            float span = k[i + 1].time - k[i - 1].time;
            if (span > 0.f) k[i].tangent = (k[i + 1].value - k[i - 1].value) / span;
        }
        // A loop whose curve covers the whole clip passes through its first key without a kink.
        const float eps = 1e-4f;
        if (looping && std::fabs(k.front().time) < eps && std::fabs(k.back().time - length) < eps) {
            // The neighbours here lie across the seam. For a length of 2 and keys at 0, 0.5, 1.5
            // and 2, the span is 0.5 + 0.5 = 1.
            float span = k[1].time + (length - k[n - 2].time);
            if (span > 0.f) {
                glm::vec4 m = (k[1].value - k[n - 2].value) / span;
                k.front().tangent = m;
                k.back().tangent = m;
            }
        }
    }
}

const AnimCurve* AnimationClip::findCurve(std::string_view bone, AnimChannel channel) const {
    for (auto& c : curves)
        if (c.channel == channel && c.bone == bone) return &c;
    return nullptr;
}

float AnimationClip::wrapTime(float seconds) const {
    if (!(length > 0.f)) return 0.f;
    if (looping) {
        // fmod keeps the sign, so backward play needs the correction: -0.5 in a clip of length 2
        // becomes 1.5. A time of exactly the length wraps to 0.
        float t = std::fmod(seconds, length);
        return t < 0.f ? t + length : t;
    }
    return std::clamp(seconds, 0.f, length);
}

} // namespace canopy
