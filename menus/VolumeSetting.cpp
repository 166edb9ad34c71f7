/*
 * Keeps one volume percentage in step between the store, the gain of an audio group and a label.
 * awake() and onEnable() both load and apply it, so a control shown again takes up a value stored
 * by another. The buttons go through setPercent(), which limits, stores and applies the new value.
 */
#include "menus/VolumeSetting.h"

#include <algorithm>

#include "platform/audio/AudioDevice.h"
#include "platform/audio/AudioVoice.h"
#include "platform/store/Store.h"
#include "platform/ui/Text.h"

namespace canopy {

CANOPY_REGISTER(VolumeSetting, Component) {
    t.field("volumePref", &VolumeSetting::volumePref);
    t.field("music", &VolumeSetting::music);
    t.field("valueLabel", &VolumeSetting::valueLabel);
    t.field("step", &VolumeSetting::step);
    t.op("louder", &VolumeSetting::louder);
    t.op("quieter", &VolumeSetting::quieter);
    t.op("setPercent", &VolumeSetting::setPercent);
}

void VolumeSetting::awake() {
    load();
    apply();
}

void VolumeSetting::onEnable() {
    load();
    apply();
}

void VolumeSetting::load() {
    if (volumePref.empty()) return;
    // A missing key means full volume, and a stored 130 is taken as 100.
    percent_ = std::clamp(services().store.getInt(volumePref, 100), 0, 100);
}

void VolumeSetting::apply() {
    // The gain runs from 0 to 1, so 35 percent gives 0.35. It belongs to the whole group, not to a
    // single sound.
    AudioDevice::get().setGroupGain(int(music ? AudioVoice::Group::Music : AudioVoice::Group::Effects),
                                    float(percent_) / 100.f);
    if (valueLabel) valueLabel->setText(std::to_string(percent_) + " %");
}

void VolumeSetting::setPercent(int percent) {
    percent_ = std::clamp(percent, 0, 100);
    // Writes only a real change: louder() at a stored 100 leaves the store alone.
    if (!volumePref.empty() && services().store.getInt(volumePref, 100) != percent_) services().store.setInt(volumePref, percent_);
    apply();
}

// A step of 0 or less counts as 1, so a press still moves the value the right way. From 95 a step
// of 10 ends at 100.
void VolumeSetting::louder() { setPercent(percent_ + std::max(1, step)); }
void VolumeSetting::quieter() { setPercent(percent_ - std::max(1, step)); }

} // namespace canopy
