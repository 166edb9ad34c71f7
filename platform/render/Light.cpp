#include "platform/render/Light.h"

#include <algorithm>

#include <glm/geometric.hpp>

namespace canopy {

namespace {
std::vector<Light*>& listed() {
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

Light::~Light() { std::erase(listed(), this); }

glm::vec3 Light::direction() const { return glm::normalize(transform().forward()); }

Light* Light::current() {
    for (Light* l : listed())
        if (l->isActiveAndEnabled()) return l;
    return nullptr;
}

void Light::onEnable() {
    auto& v = listed();
    if (std::find(v.begin(), v.end(), this) == v.end()) v.push_back(this);
}

void Light::onDisable() { std::erase(listed(), this); }

} // namespace canopy
