// The enemy fighters with the real runner: beaten by a jump or a roll, or by a tap inside the fight
// zone, in the fighter's lane; a solid obstacle otherwise, staggering when the runner dies against it.
#include <gtest/gtest.h>

#include <glm/geometric.hpp>

#include "game_flow/GameGlobals.h"
#include "game_flow/WorldLinks.h"
#include "platform/anim/Animator.h"
#include "platform/anim/HumanoidRig.h"
#include "platform/core/GameObject.h"
#include "platform/core/Scene.h"
#include "platform/physics/BoxCollider.h"
#include "runner/Controller.h"
#include "tests/support/ContactScene.h"
#include "world/CharacterObstacle.h"
#include "world/TrackGenerator.h"
#include "world/TrackObject.h"

namespace canopy::test {
namespace {

class Fight : public ::testing::Test {
protected:
    ContactScene w;

    TrackGenerator* generator = nullptr; // the pool's: the fighters reach the run controller through it

    void SetUp() override {
        installWorldLinks();
        generator = w.scene->createObject("generator")->addComponent<TrackGenerator>();
        generator->connect(w.globals);
    }

    // A fighter as the template makes it: the body collider and animator on "obstacle", the fight zone
    // on "trigger", 70 long and reaching 65 towards the runner. Placed and started as the generator does.
    CharacterObstacle* fighter(glm::vec3 at) {
        GameObject* root = w.scene->createObject("fighter");
        root->transform().localPosition = at;
        auto* to = root->addComponent<TrackObject>();
        to->generator = generator;
        to->objectGroup = ObjectGroup::CharacterObstacles;
        to->objectType = ObjectType::StaticWaba;
        GameObject* body = w.scene->createObject("obstacle", root);
        body->tag = "obstacle";
        auto* box = body->addComponent<BoxCollider>();
        box->size = {2.4f, 4.8f, 1.6f};
        box->center = {0.f, 2.4f, 0.f};
        humanoid::buildRig(*body);
        body->addComponent<Animator>()->controller = "enemy";
        GameObject* zone = w.scene->createObject("trigger", root);
        auto* z = zone->addComponent<BoxCollider>();
        z->isTrigger = true;
        z->size = {6.f, 16.f, 70.f}; // above the top of a jump: the runner stays inside while in the air
        z->center = {0.f, 8.f, -30.f};
        auto* f = root->addComponent<CharacterObstacle>();
        w.steps(1); // its start step
        f->doActive();
        return f;
    }
    float distanceTo(const CharacterObstacle* f) const {
        return glm::distance(f->transform().position(), w.player->transform().position());
    }
    // Runs until the runner is past the fighter (or dead); the distance at which it was beaten, -1 if
    // it was not. (Leaving the zone, 5 beyond the fighter, clears the encounter's flags.)
    float runPast(CharacterObstacle* f, float beyond = 8.f) {
        float at = -1.f;
        w.stepUntil([&] {
            if (f->karateMoveTrig && at < 0.f) {
                at = distanceTo(f);
                kickAtBeat = runnerState();
            }
            return w.c->isGameOver || w.playerPos().z > f->transform().position().z + beyond;
        }, 600);
        return at;
    }
    std::vector<std::string> enemyActions() const {
        std::vector<std::string> out;
        for (const auto& e : w.events)
            if (e.value("event", "") == "enemy") out.push_back(e.value("action", ""));
        return out;
    }
    std::string kickAtBeat; // the runner's state when the last fighter was beaten
    std::string runnerState() const { return w.model->getComponent<Animator>()->currentStateName(); }
};

// Jumping at a fighter: beaten at 10 units when it stands in the runner's lane (x = 3 is the middle
// lane too), never from the next lane; either way the runner goes on without a hit.
TEST_F(Fight, AJumpBeatsAFighterInTheSameLaneOnly) {
    struct Case {
        float x;
        bool beaten;
    } cases[] = {{0.f, true}, {-6.f, false}, {3.f, true}};
    for (const Case& k : cases) {
        ContactScene& s = w;
        CharacterObstacle* f = fighter({k.x, 0.f, 90.f + 200.f * float(&k - cases)});
        const float fz = f->transform().position().z;
        ASSERT_GT(s.stepUntil([&] { return s.playerPos().z > fz - 30.f; }, 600), 0);
        s.c->doJump(); // lands about at the fighter
        const float at = runPast(f);
        EXPECT_EQ(at >= 0.f, k.beaten) << "x " << k.x;
        if (k.beaten) {
            EXPECT_GT(at, 2.f) << "x " << k.x << ": before the runner reaches its body";
            EXPECT_LT(at, 10.f) << "x " << k.x;
            EXPECT_FALSE(f->obstacleCollider->enabled()) << "the body collider is dropped";
            EXPECT_TRUE(kickAtBeat == "kickFlying" || kickAtBeat == "kickHurricane") << kickAtBeat;
            EXPECT_EQ(f->animator->currentStateName(), "hit");
        }
        EXPECT_FALSE(s.c->isGameOver) << "x " << k.x;
        EXPECT_TRUE(s.hitResults().empty()) << "x " << k.x;
        s.steps(60); // out of the zone
        EXPECT_FALSE(CharacterObstacle::inKarateMove) << "cleared when the runner leaves the zone";
    }
    // The fighter in the next lane has its zone there: the runner never enters it, so it does not even taunt.
    EXPECT_EQ(enemyActions(), (std::vector<std::string>{"taunt", "beaten", "taunt", "beaten"}));
}

TEST_F(Fight, ARollBeatsItToo) {
    CharacterObstacle* f = fighter({0.f, 0.f, 90.f});
    ASSERT_GT(w.stepUntil([&] { return w.playerPos().z > 76.f; }, 600), 0);
    w.c->doRoll();
    const float at = runPast(f);
    EXPECT_GT(at, 9.f);
    EXPECT_LT(at, 10.f);
    EXPECT_FALSE(w.c->isGameOver);
}

// A tap inside the fight zone starts a kick that lands when the runner reaches the fighter; it holds
// until the runner leaves a zone, so a second fighter reached before that is beaten as well.
TEST_F(Fight, ATapInsideTheZoneBeatsEveryFighterReachedBeforeLeavingIt) {
    CharacterObstacle* first = fighter({0.f, 0.f, 100.f});
    CharacterObstacle* second = fighter({0.f, 0.f, 104.f});
    ASSERT_GT(w.stepUntil([&] { return w.playerPos().z > 60.f; }, 600), 0);
    ASSERT_TRUE(first->active && second->active) << "inside both zones";
    CharacterObstacle::onClick(w.player->transform().position(), w.globals->soundPlayer());
    EXPECT_TRUE(CharacterObstacle::inKarateMove);
    EXPECT_TRUE(runnerState() == "kickFlying" || runnerState() == "kickHurricane") << runnerState();
    EXPECT_FALSE(w.c->isJumping || w.c->isRolling) << "the kick itself is no jump";

    const float atFirst = runPast(first, 0.f);
    EXPECT_GT(atFirst, 9.f);
    EXPECT_LT(atFirst, 10.f);
    EXPECT_TRUE(second->karateMoveTrig) << "reached within 10 while the kick holds";
    runPast(second);
    EXPECT_EQ(enemyActions(), (std::vector<std::string>{"taunt", "taunt", "beaten", "beaten"}));
    EXPECT_FALSE(CharacterObstacle::inKarateMove) << "out of the zones";
    EXPECT_FALSE(w.c->isGameOver);
    EXPECT_TRUE(w.hitResults().empty());
}

// A tap far from any fight zone does nothing; running into the fighter then ends the run, and the
// fighter staggers.
TEST_F(Fight, ATapOutsideAnyZoneDoesNothingAndTheFighterStaggersOverTheCrash) {
    CharacterObstacle* f = fighter({0.f, 0.f, 150.f});
    w.steps(5);
    CharacterObstacle::onClick(w.player->transform().position(), w.globals->soundPlayer());
    EXPECT_FALSE(CharacterObstacle::inKarateMove);
    EXPECT_NE(runnerState().rfind("kick", 0), 0u) << runnerState();
    EXPECT_LT(runPast(f), 0.f);
    EXPECT_TRUE(w.c->isGameOver);
    EXPECT_EQ(w.hitResults(), std::vector<std::string>{"death"});
    EXPECT_FALSE(f->active);
    EXPECT_EQ(f->animator->currentStateName(), "hitBalance");
    EXPECT_EQ(enemyActions(), (std::vector<std::string>{"taunt", "stagger"}));
}

// The zone exit (or the piece going back to its pool) clears the encounter; the animator stops half a
// second later, and a fresh placement brings the fighter back whole.
TEST_F(Fight, LeavingTheZoneEndsTheEncounterAndAPlacementStartsAFreshOne) {
    CharacterObstacle* f = fighter({0.f, 0.f, 90.f});
    ASSERT_GT(w.stepUntil([&] { return w.playerPos().z > 60.f; }, 600), 0);
    w.c->doJump();
    ASSERT_GT(runPast(f, 4.f), 0.f);
    EXPECT_TRUE(f->active && f->karateMoveTrig && f->tooCloseTrig);
    ASSERT_GT(w.stepUntil([&] { return !f->active; }, 200), 0);
    EXPECT_FALSE(f->karateMoveTrig || f->tooCloseTrig);
    EXPECT_TRUE(f->animator->enabled());
    w.steps(26);
    EXPECT_FALSE(f->animator->enabled()) << "off 0.5 s after the exit";
    f->doActive();
    EXPECT_TRUE(f->obstacleCollider->enabled());
    EXPECT_TRUE(f->animator->enabled());
    EXPECT_EQ(f->animator->currentStateName(), "characterObstacleIdle");
}

} // namespace
} // namespace canopy::test
