// The power-up manager: the spawn cadence the track asks, refusals that still count, the pickup
// dispatch, clearing the track, messages and the coin award.
#include <gtest/gtest.h>

#include "platform/core/Scene.h"
#include "platform/tween/PanelTween.h"
#include "platform/ui/Text.h"
#include "powerups/Achievements.h"
#include "powerups/Powerup.h"
#include "powerups/PowerupController.h"
#include "tests/powerups/PowerupScene.h"
#include "world/TrackGenerator.h"
#include "world/TrackObject.h"
#include "world/WorldLinks.h"

using namespace canopy;
using canopy::test::PowerupScene;

namespace {

// What the track's population step does for one candidate: count it, then ask.
bool offer(powerUpTypes kind) {
    PowerupGate* gate = PowerupGate::current();
    gate->peakPowerUp(int(kind));
    return gate->isPowerUpCanSpawn(int(kind));
}

std::string offers(powerUpTypes kind, int n) {
    std::string s;
    for (int i = 0; i < n; ++i) s += offer(kind) ? 'Y' : '.';
    return s;
}

} // namespace

TEST(PowerupController, DefaultRecordsOneForEachKind) {
    PowerupScene w;
    ASSERT_EQ(w.pc->powerUps.size(), 5u);
    const powerUpTypes order[] = {powerUpTypes::Letter, powerUpTypes::Fruit, powerUpTypes::Vacuum, powerUpTypes::Bomb,
                                  powerUpTypes::Bomb1};
    const int maxSpawn[] = {3, 3, 2, 2, 2};
    for (int i = 0; i < 5; ++i) {
        const PowerUp& p = w.pc->powerUps[size_t(i)];
        EXPECT_EQ(p.powerUpType, order[i]);
        EXPECT_EQ(p.maxSpawn, maxSpawn[i]);
        EXPECT_GE(p.spawnAt, 0);
        EXPECT_LT(p.spawnAt, maxSpawn[i]);
        EXPECT_FLOAT_EQ(p.duration, i < 2 ? 0.f : 10.f);
    }
    EXPECT_EQ(PowerupGate::current(), w.pc);
}

// With `spawnAt` fixed by its bounds: the candidate at index spawnAt may spawn, the next draws anew
// and is refused, and counting starts again: the (spawnAt + 1)th in the first cycle, then one in
// spawnAt + 2.
TEST(PowerupController, CadenceFromFreshRecords) {
    struct Case {
        int spawnAt;
        const char* expected;
    };
    for (const Case k : {Case{0, "Y.Y.Y.Y."}, Case{1, ".Y..Y..Y."}, Case{2, "..Y...Y...Y."}}) {
        SCOPED_TRACE(k.spawnAt);
        PowerupScene w;
        PowerUp* bomb = w.pc->getPowerUp(powerUpTypes::Bomb);
        bomb->minSpawn = k.spawnAt;
        bomb->maxSpawn = k.spawnAt + 1;
        w.pc->DeActivateAllPowerUps();
        EXPECT_EQ(offers(powerUpTypes::Bomb, int(std::string(k.expected).size())), k.expected);
    }
}

TEST(PowerupController, RefusalsWhileTheVacuumWorksStillAdvanceTheCadence) {
    PowerupScene w;
    for (PowerUp& p : w.pc->powerUps) p.minSpawn = 0, p.maxSpawn = 1; // spawnAt always 0
    w.pc->DeActivateAllPowerUps();
    w.pc->getPowerUp(powerUpTypes::Vacuum)->active = true;
    EXPECT_EQ(offers(powerUpTypes::Letter, 3), "...");
    EXPECT_EQ(offers(powerUpTypes::Bomb1, 1), ".");
    w.pc->getPowerUp(powerUpTypes::Vacuum)->active = false;
    // The counts went on behind the refusals: the letter's course Y . Y was refused, so it goes on
    // with the refusal that draws anew; the bomb's one refused candidate was its Y.
    EXPECT_EQ(offers(powerUpTypes::Letter, 3), ".Y.");
    EXPECT_EQ(offers(powerUpTypes::Bomb1, 2), ".Y");

    w.pc->wordCompleted = true;
    w.pc->fruitsCompleted = true;
    EXPECT_EQ(offers(powerUpTypes::Letter, 6), "......");
    EXPECT_EQ(offers(powerUpTypes::Fruit, 6), "......");
    w.pc->Reset();
    EXPECT_FALSE(w.pc->wordCompleted);
    EXPECT_EQ(offers(powerUpTypes::Letter, 1), "Y") << "a new run restarts the cadence";
}

// Parked as the generator parks, the sound and the effect; then by type. Anything else stops there.
TEST(PowerupController, PickupDispatchByType) {
    struct Case {
        ObjectType type;
        const char* effectSound; // what the routine plays beyond the pickup's poof
    };
    for (const Case k : {Case{ObjectType::PowerupVacuum, "PowerupCollectVacuum"},
                         Case{ObjectType::PickableLetter, "PowerupLetterStep"},
                         Case{ObjectType::PickableFruit, "PowerupEat"}, Case{ObjectType::BarrierUp, nullptr}}) {
        SCOPED_TRACE(objectTypeName(k.type));
        PowerupScene w;
        GameObject* o = w.scene->createObject("powerup");
        auto* to = o->addComponent<TrackObject>();
        to->objectType = k.type;
        to->positioned = true;
        auto* p = o->addComponent<Powerup>();
        p->pickUp();
        EXPECT_FALSE(o->activeSelf());
        EXPECT_FALSE(to->positioned);
        EXPECT_EQ(o->parent(), w.gen->trackObjectsRoot);
        EXPECT_EQ(w.soundCount("PowerupPoof"), 1);
        ASSERT_GE(w.eventCount("pickup"), 1);
        for (const auto& e : w.events)
            if (e.value("event", "") == "pickup") {
                EXPECT_EQ(e.value("type", ""), objectTypeName(k.type));
            }
        if (k.effectSound) {
            EXPECT_EQ(w.soundCount(k.effectSound), 1);
        } else
            for (const auto& snd : w.sounds) EXPECT_TRUE(snd.id == "PowerupPoof" || snd.id == "PlayerFootSteps") << snd.id;
    }
}

TEST(PowerupController, ClearingTakesOnlyWhatItNamesFromPiecesInPlay) {
    PowerupScene w;
    GameObject* piece = w.scene->createObject("piece", w.gen->tracksRoot);
    GameObject* objects = w.scene->createObject("trackObjects", piece);
    auto make = [&](ObjectGroup g, ObjectType t, bool placeholder) {
        GameObject* o = w.scene->createObject("o", objects);
        auto* to = o->addComponent<TrackObject>();
        to->objectGroup = g;
        to->objectType = t;
        to->placeHolder = placeholder;
        to->positioned = !placeholder;
        return o;
    };
    GameObject* bomb = make(ObjectGroup::PowerUps, ObjectType::PowerupBomb, false);
    GameObject* vacuum = make(ObjectGroup::PowerUps, ObjectType::PowerupVacuum, false);
    GameObject* marker = make(ObjectGroup::PowerUps, ObjectType::PowerupBomb, true);
    GameObject* letter = make(ObjectGroup::Pickables, ObjectType::PickableLetter, false);
    GameObject* fruit = make(ObjectGroup::Pickables, ObjectType::PickableFruit, false);

    w.pc->clearAllPowerupsAfterPickOne();
    EXPECT_EQ(bomb->parent(), w.gen->trackObjectsRoot);
    EXPECT_EQ(vacuum->parent(), w.gen->trackObjectsRoot);
    EXPECT_EQ(marker->parent(), objects) << "placeholders stay";
    EXPECT_EQ(letter->parent(), objects) << "pickables are not power-ups";
    w.pc->clearAllRemainPowerupsForType(ObjectType::PickableFruit);
    EXPECT_EQ(fruit->parent(), w.gen->trackObjectsRoot);
    EXPECT_FALSE(fruit->activeSelf());
    EXPECT_EQ(letter->parent(), objects);
}

// 500 coins arrive as 20 payments of 25 from the 4th second, with 21 rising cues (the waits of 0.05 s
// end on whole frames: here 0.06 s each, so the payments take 1.2 s).
TEST(PowerupController, CoinAwardPaysExactlyInTwentyPayments) {
    PowerupScene w;
    w.a->currentCoins = 3;
    w.pc->addCoinsOnGui(500, 4.f);
    w.seconds(3.98f);
    EXPECT_EQ(w.a->currentCoins, 3);
    w.seconds(0.5f);
    EXPECT_GT(w.a->currentCoins, 3);
    EXPECT_LT(w.a->currentCoins, 503);
    w.seconds(0.9f);
    EXPECT_EQ(w.a->currentCoins, 503);
    const std::vector<float> p = w.pitches("PowerupDefault");
    ASSERT_EQ(p.size(), 21u);
    EXPECT_FLOAT_EQ(p.front(), 1.f);
    EXPECT_NEAR(p.back(), 1.3f, 1e-5f);
    w.seconds(2.f);
    EXPECT_EQ(w.a->currentCoins, 503);
}

TEST(PowerupController, MessagesSlideInAndOutThreeSecondsLater) {
    PowerupScene w;
    GameObject* board = w.scene->createObject("board");
    auto* tween = board->addComponent<PanelTween>();
    tween->from = glm::vec3(-2000.f, 0.f, 0.f);
    tween->duration = 0.2f;
    w.pc->messageBoardTween = tween;
    w.pc->lblMessage = w.label("message");
    w.pc->showMessage("Hello", 0.5f);
    w.seconds(0.4f);
    EXPECT_EQ(w.pc->lblMessage->text, "");
    w.seconds(0.5f);
    EXPECT_EQ(w.pc->lblMessage->text, "Hello");
    EXPECT_FLOAT_EQ(tween->factor(), 1.f);
    w.seconds(3.f);
    EXPECT_FLOAT_EQ(tween->factor(), 0.f) << "slid out again";
}
