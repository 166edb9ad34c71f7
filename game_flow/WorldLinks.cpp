/*
 * Answers the world's questions about the runner, and its reports of picked-up coins, through two
 * file-level objects. installWorldLinks() publishes their addresses and connectWorldLinks() fills
 * in the pointers they forward to; the two write different things, so either may come first. The
 * pointers are borrowed, so they must be set to null before their targets are destroyed.
 */
#include "game_flow/WorldLinks.h"

#include "platform/core/Trace.h"
#include "powerups/Achievements.h"
#include "runner/Controller.h"
#include "world/RunnerTuning.h"
#include "world/WorldLinks.h"

namespace canopy {

namespace {

// The runner's values; before the runner exists, the start values of the tuning table.
class RunnerValues final : public RunnerLink {
public:
    float currentLevelSpeed() const override { return c() ? c()->currentLevelSpeed : RunnerTuning::startSpeed; }
    // With no runner the value is dropped, and currentLevelSpeed() goes on answering
    // RunnerTuning::startSpeed.
    void setCurrentLevelSpeed(float speed) override {
        if (Controller* r = c()) r->currentLevelSpeed = speed;
    }
    // Taken from Accelerate(0.f) and not from currentLevelSpeed, which setCurrentLevelSpeed() may
    // have changed.
    float startSpeed() const override { return c() ? c()->Accelerate(0.f) : RunnerTuning::startSpeed; }
    float jumpHeight() const override { return c() ? c()->jumpHeight : RunnerTuning::jumpHeight; }
    float gravity() const override { return c() ? c()->gravity : RunnerTuning::gravity; }
    float jumpVerticalSpeed(float height) const override {
        return c() ? c()->CalculateJumpVerticalSpeed(height) : RunnerTuning::jumpVerticalSpeed(height);
    }
    int trackIndex() const override { return c() ? c()->trackIndex : 0; }
    bool isJumping() const override { return c() && c()->isJumping; }
    bool isRolling() const override { return c() && c()->isRolling; }
    void quickScore() override {
        if (Controller* r = c()) r->doAnEffect(Controller::EffetcType::QuicScore);
    }

    Controller* runner = nullptr;

private:
    Controller* c() const { return runner; }
};

// A coin picked up: the score keeper counts it, the runner shows the pick-up effect.
class CoinPickupEffect final : public PickupLink {
public:
    void coinPicked() override {
        // An enabled trace hears the pickup even when nothing is connected; score and effect are
        // checked separately, so one being null does not stop the other.
        if (Trace::enabled()) Trace::emit({{"event", "pickup"}, {"type", "PointsSingle"}});
        if (scores) scores->increasePoints(1);
        if (runner) runner->doAnEffect(Controller::EffetcType::PointPickup);
    }
    Controller* runner = nullptr;
    Achievements* scores = nullptr;
};

RunnerValues runnerValues;
CoinPickupEffect coinPickup;

} // namespace

void installWorldLinks() {
    RunnerLink::set(&runnerValues);
    PickupLink::set(&coinPickup);
}

void connectWorldLinks(Controller* runner, Achievements* scores) {
    runnerValues.runner = runner;
    coinPickup.runner = runner;
    coinPickup.scores = scores;
}

} // namespace canopy
