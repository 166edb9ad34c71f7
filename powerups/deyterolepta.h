#pragma once
// The sky countdown: the pulsing label of the sky bonus. `playy` shows the bonus's length (the
// persisted "deyter", 10 s when absent) and counts it down once a second, a chain of scale tweens each
// calling the next step; at 0 it ends the bonus: the runner and the camera go back to where they
// were, track building resumes, the forward run stops until the start countdown releases it, and the
// runner's shield comes on. Then `onFinished` runs (the scene starts the start countdown there).
// A step that falls due on the pause screen waits for play to resume.
#include "platform/core/Component.h"
#include "platform/reflect/CallbackList.h"

namespace canopy {

class Text;

class deyterolepta : public Component {
    CANOPY_COMPONENT(deyterolepta)
public:
    static inline deyterolepta* instance = nullptr;
    static deyterolepta* Instance() { return instance; }

    int deyt = 0;
    GameObject* lightt = nullptr;
    GameObject* aaa = nullptr;
    CallbackList onFinished;

    void awake() override { instance = this; }
    void start() override { instance = this; }
    void onDestroy() override;

    void playy();
    // A new run while the bonus is on (the run ended up there): the countdown stops and track
    // building comes back, without moving the runner, whom the run's reset places anyway.
    void cancel();
    void scaleup();
    void scaledown();
    bool running() const { return running_; }

private:
    void pulse(float to, const char* next);
    void showCount();
    void endSkyPhase();
    Task holdWhilePaused(bool up);
    bool running_ = false;
};

} // namespace canopy
