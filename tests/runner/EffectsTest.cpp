// The runner's effects (the spawn limit, lifetimes, the pool, the quick score), the light pulse, the
// character set-up and the animation helper.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "game_flow/GameGlobals.h"
#include "platform/anim/Animator.h"
#include "platform/anim/HumanoidRig.h"
#include "platform/core/GameObject.h"
#include "platform/core/Scene.h"
#include "platform/core/Trace.h"
#include "platform/physics/CapsuleCollider.h"
#include "platform/physics/Rigidbody.h"
#include "platform/render/Light.h"
#include "powerups/Achievements.h"
#include "presentation/AnimatorHelper.h"
#include "presentation/EffectPool.h"
#include "presentation/EffetcController.h"
#include "runner/ColliderTrigger.h"
#include "runner/Controller.h"
#include "tests/support/ContactScene.h"

using namespace canopy;
using canopy::test::ContactScene;
using canopy::test::RunnerSceneOptions;
using E = Controller::EffetcType;

namespace {

RunnerSceneOptions withEffects(std::vector<std::string> names) {
    RunnerSceneOptions o;
    o.effects = std::move(names);
    return o;
}

// Counts direct children of EffetcsRoot, which must exist. Parked pool copies are kept elsewhere
// and are not counted.
int live(ContactScene& w) { return int(w.scene->find("EffetcsRoot")->childCount()); }

} // namespace

TEST(Effects, AtMostFiveOrdinaryEffectsLiveAndTheyComeFromThePool) {
    ContactScene w(withEffects({"point", "puff", "quickscore"}));
    ASSERT_NE(w.c->effectPool(), nullptr);
    w.c->arxise = false;
    // At 60 frames a second this is 0.83 s. A start puff still alive would take one of the five
    // places and upset the counts below.
    w.frames(50); // the landing puff of the start is over
    ASSERT_EQ(live(w), 0);
    const int parked = w.c->effectPool()->parkedCount();
    EXPECT_EQ(parked, 15) << "five copies of each template, made with the runner";

    for (int i = 0; i < 6; ++i) w.c->doAnEffect(E::PointPickup);
    EXPECT_EQ(live(w), 5) << "the sixth pick-up sparkle is dropped";
    EXPECT_EQ(w.effectCount("point"), 5);
    // The limit is shared between kinds: five sparkles leave no place for a puff either.
    w.c->doAnEffect(E::LandingPuff);
    EXPECT_EQ(live(w), 5);
    w.c->doAnEffect(E::QuicScore);
    EXPECT_EQ(live(w), 6) << "the quick score is never held back";

    // The sparkle is spawned 3 above the runner and ends up under EffetcsRoot whatever its ID.
    GameObject* first = w.scene->find("EffetcsRoot")->child(0);
    // Children stand in the order they were spawned, so child 0 is a sparkle and not the quick
    // score.
    EXPECT_NEAR(first->transform().position().y, w.playerPos().y + 3.f, 1e-3f);
    EXPECT_EQ(first->getComponent<EffetcController>()->effetcsRoot, w.player) << "found when enabled";

    // 31 frames are 0.517 s, just past the sparkles' life; the 45 after them bring the total to
    // 1.27 s, just past the quick score's 1.2 s.
    w.frames(31); // the sparkles' 0.5 s
    EXPECT_EQ(live(w), 1) << "only the quick score (1.2 s) is left";
    w.frames(45);
    EXPECT_EQ(live(w), 0);
    EXPECT_EQ(w.c->effectPool()->parkedCount(), parked) << "every copy went back to the pool";
}

TEST(Effects, LifetimeDefaultsToHalfASecondAndCopiesOutsideThePoolAreDestroyed) {
    ContactScene w;
    GameObject* shelf = w.scene->createObject("shelf");
    shelf->setActive(false); // templates kept asleep
    auto makeTemplate = [&](const char* id, float life) {
        GameObject* t = w.scene->createObject(id, shelf);
        auto* ec = t->addComponent<EffetcController>();
        ec->ID = id;
        ec->customDestroyTime = life;
        // The template joins the list after the runner has been set up, when the pool has already
        // made its copies, so what is spawned from it does not belong to the pool.
        w.c->effetcs.push_back(t);
    };
    makeTemplate("puff", 0.f);
    makeTemplate("stumple", 2.f);
    w.c->arxise = false;
    w.c->doAnEffect(E::LandingPuff);
    w.c->doAnEffect(E::StumplePuff);
    EXPECT_EQ(live(w), 2);
    EXPECT_NEAR(w.scene->find("EffetcsRoot")->child(0)->transform().position().y, 1.f, 1e-4f) << "a puff sits at y 1";
    // The checks close in on both lifetimes: 29 frames are 0.48 s and 32 are 0.53 s, then 117 are
    // 1.95 s and 121 are 2.02 s.
    w.frames(29);
    EXPECT_EQ(live(w), 2);
    w.frames(3);
    EXPECT_EQ(live(w), 1) << "0 means 0.5 s";
    w.frames(60 + 25);
    EXPECT_EQ(live(w), 1);
    w.frames(4);
    EXPECT_EQ(live(w), 0) << "2 s";
    EXPECT_EQ(w.scene->find("stumple(Clone)"), nullptr) << "destroyed, not parked";
}

TEST(Effects, QuickScorePaysShowsItsPointsAndPlaysThePitchOfTheValue) {
    ContactScene w(withEffects({"quickscore"}));
    auto* score = w.central->addComponent<Achievements>();
    w.globals->achievements = score;
    std::vector<float> pitches;
    Trace::setSink([&](const nlohmann::json& e) {
        if (e.value("event", "") == "sound" && e.value("id", "") == "UIQuestion") pitches.push_back(e.value("pitch", 0.f));
    });
    const std::vector<std::pair<int, float>> table = {{5, 0.9f}, {10, 1.f}, {20, 1.3f}, {50, 1.6f}};
    std::vector<bool> seen(4, false);
    // The test cannot choose the value paid, so it repeats the effect, reads the value from the
    // change in score and ticks it off in seen.
    for (int i = 0; i < 24; ++i) {
        const int before = score->currentScore;
        pitches.clear();
        w.c->doAnEffect(E::QuicScore);
        const int paid = score->currentScore - before;
        size_t k = 0;
        while (k < table.size() && table[k].first != paid) ++k;
        // An unknown value leaves k at table.size(). Stopping here keeps seen[k] and table[k]
        // within range.
        ASSERT_LT(k, table.size()) << "paid " << paid;
        seen[k] = true;
        ASSERT_EQ(pitches.size(), 1u);
        EXPECT_FLOAT_EQ(pitches[0], table[k].second);
        GameObject* root = w.scene->find("EffetcsRoot");
        // The newest effect is the last child of the root. Its pointsGroup has one child per
        // value, named after it, and just the one matching the payment may be active.
        GameObject* group = root->child(root->childCount() - 1)->find("pointsGroup");
        ASSERT_NE(group, nullptr);
        for (GameObject* c : group->children())
            EXPECT_EQ(c->activeSelf(), c->name == std::to_string(paid)) << c->name << " after " << paid;
        // 80 frames are 1.33 s, past the effect's 1.2 s. A later round may get the same copy from
        // the pool, so the number shown before must be switched off again.
        w.frames(80); // let it go again
    }
    EXPECT_EQ(seen, std::vector<bool>(4, true)) << "each value comes up";

    score->scoresLock = true;
    const int locked = score->currentScore;
    w.c->doAnEffect(E::QuicScore);
    EXPECT_EQ(score->currentScore, locked) << "no points while the scores are locked";
}

TEST(LightPulse, BeatFollowsTheSpeed) {
    struct Case {
        float speed, dim, bright;
    };
    // The beat shortens by the same (3 - speed/38) factor as the chase: at 65 it is 1.2895, and a
    // quarter and an eighth of that give 0.3224 and 0.1612.
    for (Case k : {Case{38.f, 0.5f, 0.25f}, Case{65.f, 0.3224f, 0.1612f}}) {
        ContactScene w;
        auto* sun = w.scene->createObject("Sun")->addComponent<Light>();
        w.c->lights = sun;
        w.c->arxise = false;
        w.c->currentLevelSpeed = k.speed;
        // The extremes start outside the expected 0.8 to 1 range, so the first frame replaces
        // both.
        float lo = 2.f, hi = 0.f, dimTime = 0.f, brightTime = 0.f;
        for (int f = 0; f < 180; ++f) {
            w.frames(1);
            lo = std::min(lo, sun->intensity);
            hi = std::max(hi, sun->intensity);
            // The field times holds the length of the current phase, and exampleInt tells which
            // phase that is. The bright length is read only after the first half second.
            if (w.c->exampleInt == Controller::telosk) dimTime = w.c->times;
            else if (f > 30) brightTime = w.c->times;
        }
        EXPECT_NEAR(dimTime, k.dim, 1e-3f) << "speed " << k.speed;
        EXPECT_NEAR(brightTime, k.bright, 1e-3f) << "speed " << k.speed;
        EXPECT_NEAR(lo, 0.8f, 0.02f);
        EXPECT_NEAR(hi, 1.f, 0.02f);
    }
}

TEST(Character, SetCharacterReplacesAHiddenModelAndRewiresTheRunner) {
    ContactScene w;
    GameObject* shelf = w.scene->createObject("shelf");
    shelf->setActive(false);
    GameObject* hero = w.scene->createObject("hero", shelf);
    humanoid::buildRig(*hero);
    hero->addComponent<Animator>()->controller = "runner";
    // The copy is made under the inactive shelf, so it is still asleep when it is handed over.
    GameObject* copy = instantiate(*hero, shelf);

    GameObject* old = w.model;
    old->setActive(false); // hidden, as after a tutorial crash
    w.c->setCharacter(copy);
    EXPECT_TRUE(old->isDestroyed());
    EXPECT_TRUE(copy->isDestroyed()) << "the copy handed in is consumed";
    // A frame passes before the hierarchy is examined, so that the destroyed model no longer
    // counts among the player's children.
    w.frames(1);

    GameObject* now = w.player->find("playerController");
    ASSERT_NE(now, nullptr);
    EXPECT_NE(now, old);
    EXPECT_EQ(w.player->childCount(), 1u);
    // The old model's hidden state must not carry over, or the runner would stay invisible after a
    // change of character.
    EXPECT_TRUE(now->activeInHierarchy());
    EXPECT_EQ(w.globals->playerController, now);
    EXPECT_EQ(w.c->playerAnimator, now->getComponent<Animator>());
    EXPECT_EQ(w.c->playerAnimator->currentStateName(), "lookAround");
    auto* capsule = now->getComponent<CapsuleCollider>();
    ASSERT_NE(capsule, nullptr);
    EXPECT_EQ(w.c->characterCollider, capsule);
    EXPECT_TRUE(capsule->isTrigger);
    EXPECT_FLOAT_EQ(capsule->height, 4.2f);
    EXPECT_FLOAT_EQ(capsule->radius, 0.79f);
    // With height 4.2 the capsule spans 0.05 to 4.25 in the model's own units, so it starts just
    // above the feet.
    EXPECT_FLOAT_EQ(capsule->center.y, 2.15f);
    auto* body = now->getComponent<Rigidbody>();
    ASSERT_NE(body, nullptr);
    EXPECT_TRUE(body->isKinematic);
    EXPECT_FALSE(body->useGravity);
    auto* relay = now->getComponent<ColliderTrigger>();
    ASSERT_NE(relay, nullptr);
    EXPECT_EQ(w.c->characterColliderTrigger, relay);
    // Exactly one listener: with none the runner would feel no contacts, and with two each would
    // be handled twice.
    EXPECT_EQ(relay->OnEnter.size(), 1u);

    // The new capsule feels contacts.
    w.obstacle("crate", {-2.8f, 0, 30}, {2.8f, 3, 34});
    EXPECT_GT(w.stepUntil([&] { return w.c->isGameOver; }, 200), 0);
}

TEST(Character, AnimatorHelperFiresItsListWhenTheClipIsOver) {
    ContactScene w;
    auto* helper = w.model->addComponent<AnimatorHelper>();
    helper->onAnimationFinished.push_back({});
    helper->onAnimationFinished.back().animationName = "stumble";
    // The tally's gameOver serves here as a plain counter of how often the list fires; the run
    // itself does not end.
    helper->onAnimationFinished.back().onAnimationFinished.add(w.tally, "gameOver");
    w.c->arxise = false;
    helper->play("run");
    w.frames(60);
    EXPECT_EQ(w.tally->gameOvers, 0) << "no entry for that state";
    helper->play("stumble");
    EXPECT_EQ(w.c->playerAnimator->currentStateName(), "stumble");
    // 40 frames are 0.67 s, just short of the clip's end, and the next four reach 0.73 s. The list
    // must fire once in between.
    w.frames(40); // the clip is 0.7 s
    EXPECT_EQ(w.tally->gameOvers, 0);
    w.frames(4);
    EXPECT_EQ(w.tally->gameOvers, 1);
}
