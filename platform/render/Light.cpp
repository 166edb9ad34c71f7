/*
 * Keeps a list of enabled lights, filled and emptied by the enable and disable callbacks, from
 * which current() picks the renderer's sun.
 */
#include "platform/render/Light.h"

#include <algorithm>

#include <glm/geometric.hpp>

namespace canopy {

namespace {
std::vector<Light*>& listedLights() {
    // Allocated once and never freed, so a light destroyed during exit can still take itself off
    // the list.
    static auto* v = [] {
        auto* r = new std::vector<Light*>;
        r->reserve(4);
        return r;
    }();
    return *v;
}
} // namespace

CANOPY_REGISTER(Light, Component) {
    t.field("colour", &Light::colour);
    t.field("intensity", &Light::intensity);
    t.field("ambientColour", &Light::ambientColour);
    t.field("groundColour", &Light::groundColour);
    t.op("setIntensity", &Light::setIntensity);
    t.op("setColour", &Light::setColour);
    t.op("setAmbientColour", &Light::setAmbientColour);
    t.op("setGroundColour", &Light::setGroundColour);
}

Light::~Light() { std::erase(listedLights(), this); }

glm::vec3 Light::direction() const { return glm::normalize(transform().forward()); }

Light* Light::current() {
    // The list is in order of enabling: a light switched off and on again goes to the back.
    for (Light* l : listedLights())
        if (l->isActiveAndEnabled()) return l;
    return nullptr;
}

void Light::onEnable() {
    auto& v = listedLights();
    if (std::find(v.begin(), v.end(), this) == v.end()) v.push_back(this);
}

void Light::onDisable() { std::erase(listedLights(), this); }

} // namespace canopy
