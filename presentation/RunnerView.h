#pragma once
// The little the presentation services read of the runner, which lives in a layer above them: the
// footsteps follow the runner component's enabled state and fall silent in a jump, and the camera
// holds its height while the runner is in the air. The runner implements it.
namespace canopy {

class RunnerView {
public:
    // The runner component is enabled (it runs; the game states switch it off in menus and pause).
    virtual bool runnerEnabled() const = 0;
    // A jump is in the air.
    virtual bool runnerJumping() const = 0;
    // Jumping or falling.
    virtual bool runnerAirborne() const = 0;

protected:
    ~RunnerView() = default;
};

} // namespace canopy
