#pragma once
// The game clock. The engine advances it; everything else reads it. Inside a physics step deltaTime()
// is the physics step length.
#include <cstdint>

namespace canopy {

class Time {
public:
    static float time() { return float(now_); }
    static double timeAsDouble() { return now_; }
    static float deltaTime() { return inFixed_ ? fixedDelta_ : float(frameDelta_); }
    static float frameDeltaTime() { return float(frameDelta_); }
    static float fixedDeltaTime() { return fixedDelta_; }
    // Index of the frame being run, from 0 (0 also before the first frame).
    static int64_t frameCount() { return frame_; }
    static bool inPhysicsStep() { return inFixed_; }

    // Engine side.
    static void reset();
    static void beginFrame(double dt);
    static void setInPhysicsStep(bool on) { inFixed_ = on; }
    static void setFixedDeltaTime(float s) { fixedDelta_ = s; }

private:
    static inline double now_ = 0.0;
    static inline double frameDelta_ = 0.0;
    static inline float fixedDelta_ = 0.02f;
    static inline int64_t frame_ = 0;
    static inline bool inFixed_ = false;
    static inline bool begun_ = false;
};

} // namespace canopy
