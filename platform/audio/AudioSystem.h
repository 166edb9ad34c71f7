#pragma once
// Ties the audio device to the frame loop: at the start of every frame the loopback mixer (or
// the software tracker) moves on by the frame's game time, so sound positions and "has it
// finished" answers follow the game clock, before any component asks them.
#include "platform/core/Engine.h"

namespace canopy {

class AudioSystem : public EngineService {
public:
    static AudioSystem& get();
    // Hooks into the frame loop; repeats do nothing.
    void install();
    void uninstall();

    void frameBegin() override;

private:
    AudioSystem() = default;
};

} // namespace canopy
