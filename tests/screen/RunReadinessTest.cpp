// What a run meets for the first time is made ready before it starts, on the real game scene: the
// sounds' clips, the magnet on the runner's back, and the villains, whose first chase allocates
// nothing.
#include <gtest/gtest.h>

#include "GameScene.h"
#include "game_flow/GameGlobals.h"
#include "platform/anim/Animator.h"
#include "platform/audio/AudioSource.h"
#include "platform/audio/AudioVoice.h"
#include "platform/core/Engine.h"
#include "platform/core/GameObject.h"
#include "presentation/AudioController.h"
#include "runner/Controller.h"
#include "runner/CriticalModeController.h"
#include "tests/support/AllocCounter.h"

using namespace canopy;

TEST(RunReadiness, WhatARunMeetsFirstIsReadyWhenItStarts) {
    test::loadGameScene(true, true);
    test::runFrames(120); // the run is under way
    GameGlobals* g = GameGlobals::instance;
    ASSERT_NE(g, nullptr);
    ASSERT_EQ(g->currentGameState, "OnGameRunning");

    AudioController* audio = g->audioController;
    ASSERT_NE(audio, nullptr);
    int sounds = 0;
    for (auto* list : {&audio->ambients, &audio->musics, &audio->shorts, &audio->playerEffects,
                       &audio->villainEffects, &audio->powerups, &audio->UiEffetcs})
        for (const AudioItem& item : *list) {
            ASSERT_NE(item.audioSource, nullptr);
            EXPECT_NE(item.audioSource->voice().clip(), nullptr) << item.audioSource->clipName() << " not fetched";
            ++sounds;
        }
    EXPECT_GT(sounds, 20);

    GameObject* vacuum = g->player->find("playerController/Root/Spine/Spine1/vacuum");
    ASSERT_NE(vacuum, nullptr) << "the magnet is made on the model at the run's reset";
    EXPECT_FALSE(vacuum->activeSelf());

    // The first stumble's chase: the villains come out, run and shout.
    ASSERT_NE(CriticalModeController::instance, nullptr);
    const std::size_t before = alloc::countOnThisThread();
    CriticalModeController::instance->doOnEnter();
    EXPECT_EQ(alloc::countOnThisThread() - before, 0u);
    EXPECT_TRUE(g->controller->villain1Animator->gameObject()->activeInHierarchy());
    Engine::get().reset();
}
