#pragma once
// --soak-samples: once every minute of game time, a "sample" trace event with what a long session
// must keep level: the resident memory of the process, the objects active in the game scene, the
// pooled track pieces and track objects in use, and the pieces laid so far.
namespace canopy::app {

class SoakSampler {
public:
    static constexpr double kEvery = 60.0;
    // Called at the start of every frame with the game time the frame will have.
    void frame(double time);

private:
    double next_ = 0.0;
};

// Resident memory of this process in kB (0 when /proc cannot tell).
long residentKb();

} // namespace canopy::app
