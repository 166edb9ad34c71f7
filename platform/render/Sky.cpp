/*
 * Builds the sky as one coloured triangle mesh on the CPU. The build step empties both output
 * lists, then appends the dome, the sun and, when details are on, the clouds and two bands of
 * hills, in the order they are to be painted. Every piece takes its indices from the current
 * length of the vertex list, so the two lists must grow together from empty. Vertices carry no
 * alpha, so soft edges are made by mixing a shape's colour with the gradient in the same
 * direction.
 */
#include "platform/render/Sky.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <numbers>

#include <glm/geometric.hpp>

namespace canopy {

namespace {

constexpr float kSkyPi = std::numbers::pi_v<float>;
constexpr float kDeg = kSkyPi / 180.f;
constexpr int kSegments = 24;
// Steps of 3.75 degrees give the fastest ripple of the hill line, 17 waves round the sky, between
// five and six columns a wave; the dome's 24 steps would be too coarse for it.
constexpr int kHillSegments = 96;

glm::vec3 fromAngles(float azimuth, float elevation) {
    // Azimuth 0 looks along +z (down the track), positive to the right (+x).
    return {std::cos(elevation) * std::sin(azimuth), std::sin(elevation), std::cos(elevation) * std::cos(azimuth)};
}

uint32_t add(std::vector<SkyVertex>& v, const glm::vec3& d, const glm::vec3& c) {
    v.push_back({d, c});
    return uint32_t(v.size() - 1);
}

// A fan around `centre` through the ring `ring` (closed), with the centre's colour.
void fan(std::vector<uint32_t>& idx, uint32_t centre, uint32_t first, int count) {
    // The modulo joins the last ring vertex to the first, so the ring must be `count` consecutive
    // vertices without a repeated end.
    for (int i = 0; i < count; ++i)
        idx.insert(idx.end(), {centre, first + uint32_t(i), first + uint32_t((i + 1) % count)});
}

// Two directions across `axis`, for building shapes around a point of the sky.
void across(const glm::vec3& axis, glm::vec3& right, glm::vec3& up) {
    // `axis` must not point straight up or down: the cross product would be zero and could not be
    // normalised. An axis of +z gives +x and +y.
    right = glm::normalize(glm::cross(glm::vec3(0.f, 1.f, 0.f), axis));
    up = glm::cross(axis, right);
}

glm::vec3 around(const glm::vec3& axis, const glm::vec3& right, const glm::vec3& up, float ax, float ay) {
    // The tangents place the point on the plane that touches the sphere at `axis`; normalising
    // turns it back into a direction.
    return glm::normalize(axis + right * std::tan(ax) + up * std::tan(ay));
}

void addSun(const SkyLook& look, std::vector<SkyVertex>& v, std::vector<uint32_t>& idx) {
    const glm::vec3 s = glm::normalize(look.sunDirection);
    glm::vec3 right, up;
    across(s, right, up);
    const glm::vec3 core = glm::mix(look.sunColour, glm::vec3(1.f), 0.7f);
    // Rings from the white disc out to a glow that fades into the sky.
    struct Ring {
        float radius, sunShare;
    };
    // Radius in degrees, then the sun's share of the colour. The last share is 0, so the outer
    // edge equals the gradient and the glow ends without a rim.
    constexpr std::array<Ring, 4> rings{{{2.2f, 1.f}, {2.8f, 0.75f}, {5.f, 0.3f}, {10.f, 0.f}}};
    constexpr int n = 20;
    const uint32_t centre = add(v, s, core);
    uint32_t prev = 0;
    for (size_t r = 0; r < rings.size(); ++r) {
        const uint32_t first = uint32_t(v.size());
        for (int i = 0; i < n; ++i) {
            const float a = 2.f * kSkyPi * float(i) / float(n);
            const glm::vec3 d = around(s, right, up, rings[r].radius * kDeg * std::cos(a), rings[r].radius * kDeg * std::sin(a));
            const glm::vec3 glow = glm::mix(look.sunColour, core, r == 0 ? 1.f : 0.2f);
            add(v, d, glm::mix(Sky::gradient(look, d), glow, rings[r].sunShare));
        }
        if (r == 0) fan(idx, centre, first, n);
        else
            for (int i = 0; i < n; ++i) {
                // `prev` is the first vertex of the next ring inwards; the innermost ring has
                // none, so it is filled as a fan instead.
                const uint32_t a = prev + uint32_t(i), b = prev + uint32_t((i + 1) % n);
                const uint32_t c = first + uint32_t(i), d = first + uint32_t((i + 1) % n);
                idx.insert(idx.end(), {a, c, d, a, d, b});
            }
        prev = first;
    }
}

void addClouds(const SkyLook& look, std::vector<SkyVertex>& v, std::vector<uint32_t>& idx) {
    struct Cloud {
        // All in degrees. Width is the full span, height scales the outline: the first cloud
        // reaches 4.5 degrees to each side and at most 0.77 (2.2 times 0.35) below its centre.
        float azimuth, elevation, width, height;
    };
    // Spread around the whole sky, a few of them ahead where the camera looks.
    constexpr std::array<Cloud, 9> clouds{{{-28.f, 11.f, 9.f, 2.2f},
                                           {-9.f, 14.5f, 6.f, 1.6f},
                                           {24.f, 12.f, 7.5f, 1.9f},
                                           {46.f, 8.f, 10.f, 2.4f},
                                           {-52.f, 7.f, 8.f, 2.f},
                                           {95.f, 10.f, 9.f, 2.2f},
                                           {150.f, 12.f, 8.f, 2.f},
                                           {-120.f, 9.f, 10.f, 2.3f},
                                           {200.f, 13.f, 7.f, 1.8f}}};
    const glm::vec3 white = glm::mix(look.sunColour, glm::vec3(1.f), 0.6f);
    constexpr int n = 18;
    for (const Cloud& c : clouds) {
        const glm::vec3 axis = fromAngles(c.azimuth * kDeg, c.elevation * kDeg);
        glm::vec3 right, up;
        across(axis, right, up);
        // Lit from above, a little grey underneath.
        const uint32_t centre = add(v, axis, glm::mix(Sky::gradient(look, axis), white * 0.97f, 0.85f));
        const uint32_t first = uint32_t(v.size());
        for (int i = 0; i < n; ++i) {
            const float a = 2.f * kSkyPi * float(i) / float(n);
            const float sa = std::sin(a);
            // A flat underside and a top of three humps.
            const float top = sa > 0.f ? sa * (0.75f + 0.45f * std::abs(std::sin(3.f * a + c.azimuth))) : sa * 0.35f;
            const glm::vec3 d = around(axis, right, up, c.width * 0.5f * kDeg * std::cos(a), c.height * kDeg * top);
            const glm::vec3 edge = sa > 0.f ? white : white * 0.88f;
            add(v, d, glm::mix(Sky::gradient(look, d), edge, 0.55f));
        }
        fan(idx, centre, first, n);
    }
}

// A band of hills all round: its top edge at a height (degrees) that rises and falls with the
// azimuth, its foot a little below the horizon, where the fogged track meets it.
void addHills(const SkyLook& look, std::vector<SkyVertex>& v, std::vector<uint32_t>& idx, const glm::vec3& colour,
              float base, float rise, float phase) {
    const uint32_t first = uint32_t(v.size());
    // One column more than there are segments: the last repeats the first at a full turn. The
    // sines have whole-number frequencies, so both heights agree and the band closes.
    for (int i = 0; i <= kHillSegments; ++i) {
        const float az = 2.f * kSkyPi * float(i) / float(kHillSegments);
        // The sines add up to between -0.67 and 0.67, so a base of 1.2 and a rise of 3.2 keep h
        // between about 0.8 and 5.1 degrees. A lower base can come close to 0, hence the floor of
        // 0.2 below.
        const float h = base + rise * (0.55f + 0.3f * std::sin(3.f * az + phase) + 0.25f * std::sin(7.f * az + 2.f * phase) +
                                       0.12f * std::sin(17.f * az + phase));
        add(v, fromAngles(az, std::max(h, 0.2f) * kDeg), colour);
        add(v, fromAngles(az, -3.f * kDeg), glm::mix(colour, look.horizon, 0.35f));
    }
    for (uint32_t i = 0; i < uint32_t(kHillSegments); ++i) {
        // Top and foot vertices alternate, so a column's foot is one index on and the next column
        // two.
        const uint32_t t0 = first + 2 * i, b0 = t0 + 1, t1 = t0 + 2, b1 = t0 + 3;
        idx.insert(idx.end(), {t0, t1, b1, t0, b1, b0});
    }
}

} // namespace

glm::vec3 Sky::gradient(const SkyLook& look, const glm::vec3& direction) {
    // For a unit vector y is the sine of the elevation. The zenith colour is reached at 0.75,
    // about 49 degrees up, and the power makes the change quickest near the horizon: y = 0.375 is
    // already 66% zenith. Directions below the horizon get the horizon colour.
    const float e = std::clamp(direction.y, 0.f, 1.f);
    const float t = std::pow(std::min(e / 0.75f, 1.f), 0.6f);
    return glm::mix(look.horizon, look.zenith, t);
}

glm::vec3 Sky::sunDisc(const glm::vec3& lightDirection) {
    const glm::vec3 toSun = -glm::normalize(lightDirection);
    // Dropping the sign of z folds a sun behind the camera to the front while keeping its side. A
    // light along (0.5, -1, 0.5) puts the sun at -45 degrees and 55 up, which the limits turn into
    // -12 and 5.5.
    const float azimuth = std::clamp(std::atan2(toSun.x, std::abs(toSun.z) + 1e-6f), -12.f * kDeg, 12.f * kDeg);
    const float elevation = std::clamp(std::asin(std::clamp(toSun.y, -1.f, 1.f)), 3.f * kDeg, 5.5f * kDeg);
    return fromAngles(azimuth, elevation);
}

void Sky::build(const SkyLook& look, std::vector<SkyVertex>& v, std::vector<uint32_t>& idx) {
    v.clear();
    idx.clear();
    // The dome, from the horizon up; what lies below the horizon is the clear colour.
    constexpr std::array<float, 10> rings{0.f, 3.f, 7.f, 12.f, 18.f, 26.f, 36.f, 50.f, 68.f, 89.f};
    for (float e : rings)
        for (int i = 0; i <= kSegments; ++i) {
            const glm::vec3 d = fromAngles(2.f * kSkyPi * float(i) / float(kSegments), e * kDeg);
            add(v, d, gradient(look, d));
        }
    const auto row = uint32_t(kSegments + 1);
    for (uint32_t r = 0; r + 1 < rings.size(); ++r)
        for (uint32_t i = 0; i < uint32_t(kSegments); ++i) {
            // A row holds one vertex more than its segments, as its end repeats its start; `a` and
            // `b` lie on the lower ring, `d` and `c` above them.
            const uint32_t a = r * row + i, b = a + 1, c = a + row + 1, d = a + row;
            idx.insert(idx.end(), {a, b, c, a, c, d});
        }
    addSun(look, v, idx);
    if (!look.details) return;
    addClouds(look, v, idx);
    // The farther hills come first, taller and with more of the horizon's haze mixed in, so that
    // the nearer, lower band paints over their foot.
    addHills(look, v, idx, glm::mix(glm::vec3(0.34f, 0.5f, 0.42f), look.horizon, 0.45f), 1.2f, 3.2f, 0.7f);
    addHills(look, v, idx, glm::mix(glm::vec3(0.24f, 0.43f, 0.25f), look.horizon, 0.22f), 0.3f, 2.2f, 2.9f);
}

} // namespace canopy
