#pragma once
// The look of the stretch of track the runner is on: each band of distance (dawn jungle, deep
// jungle, ruins, dusk) has its own sky and fog colour, sunlight and ambient light, and the look
// blends from one band to the next over `blend` units of track, so that no joint between pieces
// shows a change. It only sets what the renderer already reads: the main camera's clear colour
// (which is also the fog's colour) and the scene light's colour and ambient colour.
//
// The bands are parallel lists, one entry per band, in the order of `fromZ` (where each begins,
// absolute z). With no bands the component changes nothing.
#include <vector>

#include "platform/core/Component.h"
#include "platform/reflect/Value.h"

namespace canopy {

class TrackGenerator;

class BandLook : public Component {
    CANOPY_COMPONENT(BandLook)
public:
    std::vector<float> fromZ;
    std::vector<Color> sky;
    std::vector<Color> light;
    std::vector<Color> ambient;
    float blend = 400.f; // units of track over which one band's look turns into the next one's

    struct Look {
        Color sky, light, ambient;
    };
    // The look at absolute z: a band's own look from its start plus `blend` on, mixed with the band
    // before it over the `blend` units after its start. False when the lists are empty or unequal.
    bool lookAt(double z, Look& out) const;

    // The generator that knows where the runner is, handed over by the run controller when it is
    // created; without one the look stays as the scene set it.
    void connect(const TrackGenerator* generator) { generator_ = generator; }

    void lateUpdate() override;
    bool onlyDraws() const override { return true; }

private:
    const TrackGenerator* generator_ = nullptr;
};

} // namespace canopy
