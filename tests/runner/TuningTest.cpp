// The game scene's runner moves by the tuning table: the bot, the content check and the world's
// coin arcs plan with the table, so a scene that set the runner's gravity, jump, lanes or capsule
// apart from it would leave them all planning for a different runner.
#include <gtest/gtest.h>

#include <filesystem>

#include "game_flow/RegisterTypes.h"
#include "platform/core/Engine.h"
#include "platform/core/Scene.h"
#include "platform/physics/CharacterMover.h"
#include "platform/scene/SceneFile.h"
#include "runner/Controller.h"
#include "world/RunnerTuning.h"

using namespace canopy;

TEST(RunnerTuning, TheGameScenesRunnerAndItsMoverAreTheTables) {
    registerAllTypes();
    Engine::get().reset();
    const std::filesystem::path content = std::filesystem::path(CANOPY_SOURCE_DIR) / "content";
    Engine::get().setContentDir(content.string());
    SceneLoadResult r = loadSceneFile(content / "scenes" / "Main.json", "Main");
    ASSERT_TRUE(r.ok());
    const Controller* c = r.scene->findComponent<Controller>(true);
    ASSERT_NE(c, nullptr);
    EXPECT_EQ(c->gravity, RunnerTuning::gravity);
    EXPECT_EQ(c->jumpHeight, RunnerTuning::jumpHeight);
    EXPECT_EQ(c->laneChangeTime, RunnerTuning::laneChangeTime);
    EXPECT_EQ(c->trackSpacing, RunnerTuning::laneWidth);
    EXPECT_EQ(c->Accelerate(0.f), RunnerTuning::startSpeed);
    EXPECT_EQ(c->Accelerate(RunnerTuning::accelerationTime), RunnerTuning::topSpeed);

    const GameObject* player = r.scene->find("Player");
    ASSERT_NE(player, nullptr);
    const auto* mover = player->getComponent<CharacterMover>();
    ASSERT_NE(mover, nullptr);
    EXPECT_EQ(mover->height, RunnerTuning::standingHeight);
    EXPECT_EQ(mover->center.y, RunnerTuning::standingCentreY);
    Engine::get().reset();
}
