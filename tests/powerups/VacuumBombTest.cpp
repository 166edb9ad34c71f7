// The vacuum (its task through pause, resume and game over; the magnet's catch by level and
// distance) and the bombs (the first one's effect, the second one's sky bonus and its return).
#include <gtest/gtest.h>

#include "platform/anim/HumanoidRig.h"
#include "platform/core/GameObject.h"
#include "platform/core/Scene.h"
#include "platform/physics/BoxCollider.h"
#include "platform/physics/Collider.h"
#include "platform/store/Store.h"
#include "platform/tween/PanelTween.h"
#include "platform/ui/Image.h"
#include "platform/ui/Text.h"
#include "powerups/Achievements.h"
#include "powerups/PowerupController.h"
#include "powerups/coins.h"
#include "powerups/deyterolepta.h"
#include "runner/Controller.h"
#include "tests/powerups/PowerupScene.h"
#include "world/Coin.h"
#include "world/TrackGenerator.h"
#include "world/TrackObject.h"

using namespace canopy;
using canopy::test::PowerupScene;

namespace {

struct Vacuum {
    GameObject* zone;
    Image* bar;
    PanelTween* panel;
};

Vacuum wireVacuum(PowerupScene& w) {
    Vacuum v;
    v.zone = w.scene->createObject("CoinMagnet", w.player);
    v.zone->setActive(false);
    w.pc->PowerupVacuumCollider = v.zone;
    GameObject* model = w.scene->createObject("vacuum");
    w.scene->createObject("magnetPos", model)->transform().localPosition = glm::vec3(0.f, 2.f, -0.5f);
    model->setParent(w.player->find("playerController/Root/Spine/Spine1"), false);
    w.pc->powerupVacuum = model;
    v.bar = w.scene->createObject("bar")->addComponent<Image>();
    w.pc->powerupProgressBar = v.bar;
    v.panel = w.scene->createObject("panel")->addComponent<PanelTween>();
    w.pc->powerupPanelTween = v.panel;
    return v;
}

int powerupEvents(const PowerupScene& w, bool on) {
    int n = 0;
    for (const auto& e : w.events)
        n += e.value("event", "") == "powerup" && e.value("kind", "") == "Vacuum" && e.value("on", !on) == on;
    return n;
}

} // namespace

// Paused time does not count: the zone, the loop and the panel go away and come back, and the bar
// goes on from where it stood.
TEST(Vacuum, PauseAndResumeKeepItsTime) {
    PowerupScene w;
    const Vacuum v = wireVacuum(w);
    w.pc->doVacuumCollected();
    EXPECT_TRUE(w.pc->isAnyPowerupActive());
    EXPECT_TRUE(v.zone->activeSelf());
    EXPECT_EQ(powerupEvents(w, true), 1);
    w.seconds(3.f);
    EXPECT_EQ(w.soundCount("PowerupVacuumLoop"), 1);
    const float fill = v.bar->fillAmount;
    EXPECT_NEAR(fill, 0.7f, 0.02f);

    w.setState("onPauseGame");
    w.seconds(5.f);
    EXPECT_FALSE(v.zone->activeSelf());
    EXPECT_FLOAT_EQ(v.bar->fillAmount, fill);
    EXPECT_TRUE(w.pc->isAnyPowerupActive());

    w.setState("OnGameRunning");
    w.seconds(0.2f);
    EXPECT_TRUE(v.zone->activeSelf());
    EXPECT_EQ(w.soundCount("PowerupVacuumLoop"), 2) << "the loop starts again";
    EXPECT_LT(v.bar->fillAmount, fill + 1e-6f);
    EXPECT_GT(v.bar->fillAmount, fill - 0.05f);
    w.seconds(6.5f);
    EXPECT_TRUE(w.pc->isAnyPowerupActive()) << "9.7 s of play so far";
    w.seconds(0.7f);
    EXPECT_FALSE(w.pc->isAnyPowerupActive());
    EXPECT_FALSE(v.zone->activeSelf());
    EXPECT_FALSE(w.pc->powerupVacuum->activeSelf());
    EXPECT_EQ(w.soundCount("PowerupVacuumEnd"), 1);
    EXPECT_EQ(w.soundCount("PowerupPoof"), 1);
    EXPECT_EQ(powerupEvents(w, false), 1);
}

TEST(Vacuum, GameOverEndsItWithItsSoundsOnce) {
    PowerupScene w;
    wireVacuum(w);
    w.pc->doVacuumCollected();
    w.seconds(1.f);
    w.setState("onGameOver");
    w.seconds(1.f);
    EXPECT_FALSE(w.pc->isAnyPowerupActive());
    EXPECT_EQ(w.soundCount("PowerupPoof"), 1);
    EXPECT_EQ(w.soundCount("PowerupVacuumEnd"), 1);
    EXPECT_EQ(powerupEvents(w, false), 1);
    w.seconds(2.f);
    EXPECT_EQ(w.soundCount("PowerupPoof"), 1);
}

// Both at 70 or more, or both below: sky coins and ground coins stay apart. Caught coins fly into
// the model and are counted; a coin at the runner is collected without a flight.
TEST(Vacuum, MagnetCatchesByLevel) {
    struct Case {
        float runnerY, coinY;
        bool caught;
    };
    for (const Case k : {Case{70.f, 70.f, true}, Case{69.9f, 70.f, false}, Case{0.f, 0.f, true},
                         Case{1000.f, 0.5f, false}, Case{1000.f, 1000.f, true}}) {
        SCOPED_TRACE(k.runnerY);
        PowerupScene w;
        wireVacuum(w);
        w.pc->doVacuumCollected();
        w.player->transform().setPosition(glm::vec3(0.f, k.runnerY, 50.f));
        Coin* coin = w.coin(glm::vec3(6.f, k.coinY, 70.f));
        Collider* trigger = coin->gameObject()->find("trigger")->getComponent<Collider>();
        w.pc->onCoinEnter(trigger);
        EXPECT_EQ(trigger->enabled(), !k.caught);
        w.frames(30); // the flight at the start speed is well under half a second
        EXPECT_EQ(w.a->currentCoins, k.caught ? 1 : 0);
        EXPECT_TRUE(trigger->enabled()) << "a pooled coin must catch the runner when it is laid again";
    }
}

TEST(Vacuum, CoinAtTheRunnerIsCollectedAtOnce) {
    PowerupScene w;
    wireVacuum(w);
    w.pc->doVacuumCollected();
    const glm::vec3 at = w.player->transform().position();
    Coin* coin = w.coin(at);
    w.pc->onCoinEnter(coin->gameObject()->find("trigger")->getComponent<Collider>());
    EXPECT_EQ(w.a->currentCoins, 1);
    EXPECT_EQ(coin->transform().position(), w.gen->rootPos);
}

// The sky coins are no pool's coins, yet one picked is taken as a track coin is: its sound, and parked
// where the generator parks coins (the generator the power-up manager was handed).
TEST(Bombs, ASkyCoinPickedIsParkedAsATrackCoinIs) {
    PowerupScene w;
    Coin* model = w.coin(glm::vec3(0.f));
    model->getComponent<TrackObject>()->generator = nullptr; // a template belongs to no pool
    model->gameObject()->setActive(false);
    GameObject* sky = w.scene->createObject("SkyCoins");
    sky->setActive(false);
    auto* spawner = sky->addComponent<coins>();
    spawner->coinss = model->gameObject();
    sky->setActive(true);
    spawner->coi();
    std::vector<Coin*> laid;
    sky->getComponentsInChildren(laid);
    ASSERT_FALSE(laid.empty());
    const int sounds = w.soundCount("PowerupCoin");
    laid[0]->pickUp();
    EXPECT_EQ(laid[0]->gameObject()->parent(), w.gen->trackObjectsRoot);
    EXPECT_EQ(laid[0]->transform().position(), w.gen->rootPos);
    EXPECT_EQ(w.soundCount("PowerupCoin"), sounds + 1);
}

TEST(Bombs, FirstShowsItsEffectSecondLiftsTheRunnerForDeyterSeconds) {
    PowerupScene w;
    w.pc->dobombcollected();
    EXPECT_TRUE(w.player->find("playerController/Root/Spine/Spine1/spiral2")->activeSelf());

    Store::get().setInt("deyter", 3);
    GameObject* platform = w.scene->createObject("SkyPlatform");
    platform->setActive(false);
    GameObject* deck = w.scene->createObject("deck", platform);
    deck->tag = "ground";
    deck->transform().localPosition = glm::vec3(0.f, -0.5f, 300.f);
    deck->addComponent<BoxCollider>()->size = glm::vec3(20.f, 1.f, 700.f);
    w.pc->ena = platform;
    w.pc->dyo = w.scene->createObject("TrackBuilding");
    w.pc->cam = w.scene->createObject("Camera");
    w.pc->cam->transform().setPosition(glm::vec3(0.f, 6.f, -5.f));
    GameObject* label = w.scene->createObject("SkyCountdown");
    Text* text = label->addComponent<Text>();
    label->addComponent<deyterolepta>();
    GameObject* spawner = w.scene->createObject("SkyCoins");
    spawner->setActive(false);
    auto* sky = spawner->addComponent<coins>();
    sky->coinss = w.coin(glm::vec3(0.f, 0.f, -1000.f))->gameObject();
    sky->coinss->setActive(false);
    spawner->setActive(true);

    w.c->arxise = true;
    w.seconds(1.f);
    const glm::vec3 before = w.player->transform().position();
    w.pc->dobomb1collected();
    EXPECT_FLOAT_EQ(w.player->transform().position().y, 1000.f);
    EXPECT_FLOAT_EQ(w.pc->cam->transform().position().y, 1000.f);
    EXPECT_FALSE(w.pc->trackBuildingOn());
    EXPECT_EQ(text->text, "3");
    int up = 0;
    for (GameObject* c : sky->pool()) up += c->activeSelf() && c->transform().position().y == 1000.f;
    EXPECT_EQ(up, 70);
    w.seconds(2.f);
    EXPECT_GT(w.player->transform().position().y, 990.f) << "running on the platform";
    EXPECT_GT(w.player->transform().position().z, before.z + 40.f);
    EXPECT_EQ(text->text, "1");

    w.seconds(1.9f);
    EXPECT_GT(w.player->transform().position().y, 990.f) << "3, 2, 1, 0: four seconds";
    w.seconds(0.2f);
    EXPECT_NEAR(w.player->transform().position().y, before.y, 0.5f);
    EXPECT_NEAR(w.player->transform().position().z, before.z, 0.5f);
    EXPECT_FLOAT_EQ(w.pc->cam->transform().position().y, 6.f);
    EXPECT_TRUE(w.pc->trackBuildingOn());
    EXPECT_FALSE(w.c->arxise);
    EXPECT_EQ(text->text, "");
    const float z = w.player->transform().position().z;
    w.seconds(2.f);
    EXPECT_NEAR(w.player->transform().position().z, z, 0.01f) << "standing until the start countdown";
}

// A run that ends up on the platform (ended from the pause screen) must not leave the next run
// without a track or with a countdown that would carry the runner back to the old place.
TEST(Bombs, ANewRunEndsASkyBonusInProgress) {
    PowerupScene w;
    w.pc->dyo = w.scene->createObject("TrackBuilding");
    GameObject* label = w.scene->createObject("SkyCountdown");
    label->addComponent<Text>();
    auto* countdown = label->addComponent<deyterolepta>();
    w.pc->dobomb1collected();
    w.seconds(2.f);
    EXPECT_TRUE(countdown->running());
    w.pc->Reset();
    EXPECT_FALSE(countdown->running());
    EXPECT_TRUE(w.pc->trackBuildingOn());
    w.player->transform().setPosition(glm::vec3(0.f, 0.f, 5.f));
    w.seconds(12.f);
    EXPECT_LT(w.player->transform().position().y, 1.f);
    EXPECT_NEAR(w.player->transform().position().z, 5.f, 0.1f) << "not carried anywhere";
}

// No row jumps two lanes from the one before; halves round to the even lane, and the ends of the
// draw (+-1.5, which would round to a lane beyond the road) stay on the outer lanes.
TEST(Bombs, SkyCoinRowsNeverJumpTwoLanes) {
    struct Case {
        float draw, previous, x;
    };
    for (const Case k : {Case{1.4f, -6.f, 0.f}, Case{-1.4f, 6.f, 0.f}, Case{-1.4f, 0.f, -6.f}, Case{0.5f, 6.f, 0.f},
                         Case{-0.5f, -6.f, 0.f}, Case{0.6f, 0.f, 6.f}, Case{1.5f, 6.f, 6.f}, Case{-1.5f, 0.f, -6.f}}) {
        SCOPED_TRACE(k.draw);
        EXPECT_FLOAT_EQ(coins::rowX(k.draw, k.previous), k.x);
    }
}

// The vacuum hangs on the character model; a new run replaces the model and the old one (with its
// vacuum) is freed. The next reset and the next pick-up must use the model there now, not the freed
// one (a use after free that a long bot session found).
TEST(Vacuum, AReplacedCharacterModelTakesItsVacuumAlong) {
    PowerupScene w;
    wireVacuum(w);
    w.pc->doVacuumCollected();
    GameObject* old = w.player->find("playerController");
    ASSERT_NE(old, nullptr);
    old->name = "retired";
    w.scene->destroy(old);
    GameObject* model = w.scene->createObject("playerController", w.player);
    humanoid::buildRig(*model);
    w.frames(2); // the old model and its vacuum are freed
    w.pc->Reset();
    EXPECT_EQ(w.pc->powerupVacuum, nullptr) << "the new model has no vacuum yet";
    w.pc->doVacuumCollected();
    GameObject* now = w.player->find("playerController/Root/Spine/Spine1/vacuum");
    EXPECT_EQ(w.pc->powerupVacuum, now);
}

// A new character model (a new run, the tutorial's restart) while caught coins are flying in: the
// vacuum they fly to went with the old model, so their flights end there (they used to follow the
// freed vacuum), and the vacuum's end touches only the model there now.
TEST(Vacuum, ANewModelEndsTheFlightsOfCaughtCoins) {
    PowerupScene w;
    wireVacuum(w);
    w.pc->doVacuumCollected();
    w.player->transform().setPosition(glm::vec3(0.f, 0.f, 50.f));
    Coin* coin = w.coin(glm::vec3(6.f, 0.f, 90.f));
    Collider* trigger = coin->gameObject()->find("trigger")->getComponent<Collider>();
    w.pc->onCoinEnter(trigger);
    w.frames(2);
    ASSERT_FALSE(trigger->enabled()) << "on its way";
    GameObject* character = w.scene->createObject("character");
    character->setActive(false);
    humanoid::buildRig(*character);
    w.c->setCharacter(character);
    w.frames(60);
    EXPECT_EQ(w.a->currentCoins, 0) << "not collected";
    EXPECT_TRUE(trigger->enabled()) << "a pooled coin must catch the runner when it is laid again";
    w.frames(60 * 40); // the vacuum runs out
    EXPECT_EQ(powerupEvents(w, false), 1);
    EXPECT_EQ(w.pc->powerupVacuum, nullptr) << "its end looked on the new model, which has none";
}

// A reward still owed when the run ends (a word's 500 coins waiting for their payout or half paid, a
// coin in the magnet's pull) is paid in before banking: the count-up ends on the figures stored, and
// nothing comes in after.
TEST(Banking, WhatTheRunIsStillOwedIsPaidInFirst) {
    enum Owed { AwardWaiting, AwardHalfPaid, CoinInFlight };
    for (const Owed k : {AwardWaiting, AwardHalfPaid, CoinInFlight}) {
        SCOPED_TRACE(int(k));
        PowerupScene w;
        Store::get().setInt("totalCoins", 0);
        Store::get().setInt("highscore", 1 << 30);
        w.a->lblScorePanelTotalCoins = w.label("totalCoins");
        w.a->Reset();
        wireVacuum(w);
        w.a->currentCoins = 100;
        int expected = 600;
        if (k == AwardWaiting) {
            w.pc->addCoinsOnGui(500, 4.f);
            w.seconds(3.5f);
        } else if (k == AwardHalfPaid) {
            w.pc->addCoinsOnGui(500, 0.f);
            w.seconds(0.5f);
            EXPECT_GT(w.a->currentCoins, 100);
            EXPECT_LT(w.a->currentCoins, 600);
        } else {
            w.pc->doVacuumCollected();
            Coin* coin = w.coin(w.player->transform().position() + glm::vec3(6.f, 0.f, 30.f));
            w.pc->onCoinEnter(coin->gameObject()->find("trigger")->getComponent<Collider>());
            w.frames(2);
            EXPECT_EQ(w.a->currentCoins, 100) << "still flying";
            expected = 101;
        }
        w.setState("onGameOver");
        w.a->saveScores();
        EXPECT_EQ(Store::get().getInt("totalCoins", 0), expected);
        EXPECT_EQ(w.a->currentCoins, expected);
        w.a->startCountDownScore();
        w.seconds(8.f);
        EXPECT_EQ(w.a->currentCoins, expected) << "nothing paid after banking";
        EXPECT_EQ(w.a->lblScorePanelTotalCoins->text, std::to_string(expected));
    }
}
