#include "game_flow/GameRunnerHost.h"

#include "game_flow/GameGlobals.h"
#include "powerups/Achievements.h"
#include "runner/RunnerHost.h"

namespace canopy {
namespace {

class GameRunnerHost final : public RunnerHost {
public:
    bool isInGamePlay() const override { return GameGlobals::instance && GameGlobals::instance->isInGamePlay(); }
    GameObject* characterModel() const override {
        return GameGlobals::instance ? GameGlobals::instance->playerController : nullptr;
    }
    void setCharacterModel(GameObject* model) override {
        if (GameGlobals::instance) GameGlobals::instance->playerController = model;
    }
    // The shop and the tutorial are not part of the game yet: no character to swap in, no panel to hide.
    GameObject* selectedCharacterCopy() override { return nullptr; }
    void tutorialCrashed() override {}
    void resetScore() override {
        if (Achievements* a = achievements()) a->Reset();
    }
    void addScore(int points) override {
        if (Achievements* a = achievements(); a && !a->scoresLock) a->currentScore += points;
    }

private:
    static Achievements* achievements() { return GameGlobals::instance ? GameGlobals::instance->achievements : nullptr; }
};

} // namespace

RunnerHost& gameRunnerHost() {
    static GameRunnerHost host;
    return host;
}

} // namespace canopy
