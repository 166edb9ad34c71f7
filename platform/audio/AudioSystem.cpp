/*
 * Joins the engine's services and, as each frame begins, moves the audio device on by the frame
 * time that Time reports.
 */
#include "platform/audio/AudioSystem.h"

#include "platform/audio/AudioDevice.h"
#include "platform/time/Time.h"

namespace canopy {

AudioSystem& AudioSystem::get() {
    static AudioSystem s;
    return s;
}

void AudioSystem::install() { Engine::get().addService(this); }
void AudioSystem::uninstall() { Engine::get().removeService(this); }

void AudioSystem::frameBegin() { AudioDevice::get().advance(Time::frameDeltaTime()); }

} // namespace canopy
