#pragma once
// One of the player's two volumes, music or effects: stored under volumePref as 0 to 100 (%, 100
// when absent; a stored value out of range is taken to the nearest end), applied to the sound at
// once, and shown on valueLabel ("80 %"). Its buttons call louder and quieter, a step at a time.
// A setting without a label (on an object that is always there) applies the stored volume at
// start-up; one shown again takes up the stored value, which its twin on another screen may
// have changed.
#include <string>

#include "platform/core/Component.h"

namespace canopy {

class Text;

class VolumeSetting : public Component {
    CANOPY_COMPONENT(VolumeSetting)
public:
    std::string volumePref;
    bool music = false;
    Text* valueLabel = nullptr;
    int step = 10;

    void awake() override;
    void onEnable() override;

    void louder();
    void quieter();
    void setPercent(int percent);
    int percent() const { return percent_; }

    static constexpr const char* kMusicKey = "musicVolume";
    static constexpr const char* kEffectsKey = "effectsVolume";

private:
    void load();
    void apply();
    int percent_ = 100;
};

} // namespace canopy
