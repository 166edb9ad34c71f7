// Animals and trails that run at the runner, and the track decor: decorations that come alive with
// their piece, sign boards, orbiting birds.
#include <gtest/gtest.h>

#include <cmath>
#include <set>

#include <glm/geometric.hpp>

#include "game_flow/WorldLinks.h"
#include "platform/anim/Animator.h"
#include "platform/audio/AudioSource.h"
#include "platform/core/GameObject.h"
#include "platform/core/Scene.h"
#include "platform/physics/BoxCollider.h"
#include "platform/render/MeshRenderer.h"
#include "platform/store/Store.h"
#include "runner/Controller.h"
#include "tests/support/RunnerScene.h"
#include "tests/support/NothingDrawn.h"
#include "world/DecorAnimation.h"
#include "world/MovingObstacle.h"
#include "world/OrbitObject.h"
#include "world/Sign.h"
#include "world/TrackObject.h"

namespace canopy::test {
namespace {

using Kind = MovingObstacle::movingObstacleTypes;

// The runner scene standing still (not in play), with moving obstacles made like the templates: the
// root at its place on the track, "movingMesh" with its collider and running sound, and for an animal
// "movingMesh/obstacle" with the animal controller.
class Movers : public ::testing::Test {
protected:
    RunnerScene w{{.inPlay = false, .effects = {}}};

    // The store outlives a single test, so it is emptied both before and after each one: the
    // "audio" value that the pause test writes must not decide whether a sound plays in the next
    // test.
    void SetUp() override {
        Store::get().clearForTest();
        installWorldLinks(); // the movers read the runner's speed through them
        w.c->setEnabled(false); // the runner stands where a test puts it
    }
    void TearDown() override { Store::get().clearForTest(); }

    // The children come first and MovingObstacle last, because adding it already finds
    // "movingMesh" and hides it. Its kind and speed are set after that, so they can only count
    // from doActive on. With `withModel` left true, a trail gets an animator too.
    MovingObstacle* mover(Kind kind, glm::vec3 at, float speed = 1.5f, bool withModel = true) {
        GameObject* root = w.scene->createObject(kind == Kind::Single ? "animal" : "trail");
        root->transform().localPosition = at;
        auto* to = root->addComponent<TrackObject>();
        to->objectType = kind == Kind::Single ? ObjectType::MovingLion : ObjectType::TrailGray3;
        GameObject* mesh = w.scene->createObject("movingMesh", root);
        auto* box = mesh->addComponent<BoxCollider>();
        box->size = {2.f, 3.f, 4.f};
        box->center = {0.f, 1.5f, 0.f};
        auto* sound = mesh->addComponent<AudioSource>();
        sound->setClip("PlayerFootSteps");
        sound->setLoop(true);
        if (withModel) {
            GameObject* model = w.scene->createObject("obstacle", mesh);
            for (const char* b : {"body", "head", "tail", "leg 0", "leg 1", "leg 2", "leg 3"}) w.scene->createObject(b, model);
            model->addComponent<Animator>()->controller = "animal";
        }
        auto* m = root->addComponent<MovingObstacle>();
        m->obstacleType = kind;
        m->lockSpeed = true;
        m->speed = speed;
        return m;
    }
    // Moves the body and the controller's own copies of the position together, so whichever of
    // them a mover reads gives the same distance. The controller is disabled, so the runner then
    // stays here until the next call.
    void runnerAt(float z) {
        w.player->transform().setPosition({0.f, 0.f, z});
        w.c->playerX = 0.f;
        w.c->playerZ = z;
        w.c->playerZCheck = z;
    }
    static float meshZ(const MovingObstacle* m) { return m->train->transform().position().z; }
    static Animator* animatorOf(const MovingObstacle* m) { return m->obstacleAnimator; }
};

// The mesh stands beyond its own place by its speed times the distance the runner still has to go:
// at place 150 and speed 1.5, a runner at 0 gives 150 + 1.5 * 150 = 375 and a runner at 100 gives
// 150 + 1.5 * 50 = 225. Both reach the place together, whatever the speed.
TEST_F(Movers, TheMeshClosesInAtItsSpeedAndItsSoundFollowsTheDistance) {
    MovingObstacle* m = mover(Kind::Single, {-6.f, 0.f, 150.f});
    EXPECT_EQ(m->train->transform().localPosition.get(), glm::vec3(0.f, -200.f, 0.f)) << "hidden until started";
    EXPECT_FALSE(m->enabled());
    runnerAt(0.f);
    m->doActive();
    // Checked before a frame has run: doActive itself must put the mesh in place, or it would show
    // for a frame at its hidden position.
    EXPECT_FLOAT_EQ(meshZ(m), 375.f) << "150 ahead at speed 1.5: 225 beyond its own place";
    w.frames(1);
    EXPECT_FLOAT_EQ(meshZ(m), 375.f);
    EXPECT_FLOAT_EQ(m->audioSrc->volume, 0.f) << "silent more than 100 away";
    EXPECT_TRUE(m->audioSrc->isPlaying());

    runnerAt(100.f);
    w.frames(1);
    EXPECT_FLOAT_EQ(meshZ(m), 225.f) << "50 short of it: 75 beyond";
    // The volume goes by the runner's distance to the mover's place, not to the mesh, which is
    // still 125 away here and would be silent. Half of the 100 range gives a quarter of the
    // volume, so the fade is not linear.
    EXPECT_NEAR(m->audioSrc->volume, 0.25f, 1e-5f);
    EXPECT_FLOAT_EQ(m->train->transform().position().x, -6.f) << "in its own lane";

    runnerAt(150.f);
    w.frames(1);
    EXPECT_FLOAT_EQ(meshZ(m), 150.f) << "meets the runner at its own place";
    EXPECT_FLOAT_EQ(m->audioSrc->volume, 1.f);

    m->doDeactive();
    // The list is static and shared by all movers, so this also needs nothing from an earlier test
    // to be left in it.
    EXPECT_TRUE(MovingObstacle::activeMovingObstacles.empty());
    // Stepping back to 120 would put a mesh that still followed at 150 + 1.5 * 30 = 195.
    runnerAt(120.f);
    w.frames(1);
    EXPECT_FLOAT_EQ(meshZ(m), 150.f) << "stopped: no longer follows";
}

TEST_F(Movers, ASpeedIsDrawnAtEveryStartUnlessLockedAndAStartListsItOnce) {
    MovingObstacle* m = mover(Kind::Single, {0.f, 0.f, 150.f});
    m->lockSpeed = false;
    std::set<float> seen;
    for (int i = 0; i < 20; ++i) {
        m->doActive();
        EXPECT_GE(m->speed, 1.f);
        EXPECT_LE(m->speed, 2.f);
        seen.insert(m->speed);
        m->doDeactive();
    }
    // Asks for well under 20 different values, so a few equal draws do not fail the test while a
    // constant speed does.
    EXPECT_GT(seen.size(), 10u);
    m->lockSpeed = true;
    m->speed = 1.25f;
    m->doActive();
    m->doActive(); // started again without a stop: still listed once
    EXPECT_FLOAT_EQ(m->speed, 1.25f);
    EXPECT_EQ(MovingObstacle::activeMovingObstacles.size(), 1u);
}

// The "audio" switch at the start, pausing and resuming: the animal's clips and its sound.
TEST_F(Movers, PauseAndResumeWithTheAudioSwitch) {
    struct Case {
        int audio;
        bool soundAfterStart, soundAfterResume;
    } cases[] = {{1, true, true}, {0, false, false}};
    for (const Case& k : cases) {
        // Written before doActive, because the switch has to be in place when the start decides
        // whether to play the sound.
        Store::get().setInt("audio", k.audio);
        MovingObstacle* m = mover(Kind::Single, {0.f, 0.f, 150.f});
        runnerAt(0.f);
        m->doActive();
        EXPECT_EQ(m->audioSrc->isPlaying(), k.soundAfterStart) << "audio " << k.audio;
        EXPECT_TRUE(animatorOf(m)->enabled());
        EXPECT_EQ(animatorOf(m)->currentStateName(), "Run");

        MovingObstacle::handlePauseAll(true);
        EXPECT_FALSE(m->audioSrc->isPlaying()) << "audio " << k.audio;
        EXPECT_EQ(animatorOf(m)->currentStateName(), "Idle_Look");

        MovingObstacle::handlePauseAll(false);
        EXPECT_EQ(animatorOf(m)->currentStateName(), "Run");
        // With the switch off, a resume must not turn on a sound that the start had kept silent.
        EXPECT_EQ(m->audioSrc->isPlaying(), k.soundAfterResume) << "audio " << k.audio;
        // Stops this case's animal before the next one is made: it stays in the scene, and the
        // pause calls are static and meant for all running movers.
        m->doDeactive();
        EXPECT_FALSE(animatorOf(m)->enabled());
    }
}

// A trail (even one with an animated part) plays no clips, but moves and sounds like an animal.
TEST_F(Movers, ATrailNeverAnimatesButMovesAndSounds) {
    // Made with a model and animator on purpose, so it is the kind that keeps the clips from
    // playing and not a missing animator.
    MovingObstacle* t = mover(Kind::Trail, {6.f, 0.f, 150.f});
    runnerAt(0.f);
    t->doActive();
    ASSERT_TRUE(animatorOf(t));
    // "Run" is also what an animal shows after its start, so this line cannot tell the two apart;
    // the pause below does, where an animal would change to Idle_Look.
    EXPECT_EQ(animatorOf(t)->currentStateName(), "Run") << "its default state, not a state played";
    t->handlePause(true);
    EXPECT_EQ(animatorOf(t)->currentStateName(), "Run") << "no Idle_Look for a trail";
    t->handlePause(false);
    EXPECT_TRUE(t->audioSrc->isPlaying());
    runnerAt(100.f);
    w.frames(1);
    EXPECT_FLOAT_EQ(meshZ(t), 225.f);
    EXPECT_NEAR(t->audioSrc->volume, 0.25f, 1e-5f);
}

// Once set moving on its own, a near mesh keeps coming at the runner's speed times its own, even with
// the runner standing, and its sound fades by 0.003 a frame; a far one stays tied to the distance.
TEST_F(Movers, ResumedMotionGoesOnWithTheRunnerStopped) {
    w.c->currentLevelSpeed = 40.f;
    runnerAt(0.f);
    MovingObstacle* nearOne = mover(Kind::Single, {0.f, 0.f, 40.f});   // mesh 100 ahead
    MovingObstacle* farOne = mover(Kind::Single, {6.f, 0.f, 120.f});    // mesh 300 ahead
    nearOne->doActive();
    farOne->doActive();
    runnerAt(0.f);
    w.frames(1);
    ASSERT_FLOAT_EQ(meshZ(nearOne), 100.f);
    // Replaces the volume set from the distance with a known one, from which the fade can be
    // counted.
    nearOne->audioSrc->setVolume(0.5f);
    MovingObstacle::ActivateResumeMotion();
    EXPECT_TRUE(nearOne->resumeMotion);
    EXPECT_FALSE(farOne->resumeMotion) << "300 ahead is beyond 190";

    w.frames(30);
    // 30 frames of 1/60 s are half a second; at 40 * 1.5 = 60 units a second the mesh covers 30
    // units, from 100 to 70. The runner has not moved, so a mesh still tied to the distance would
    // have stayed at 100.
    EXPECT_NEAR(meshZ(nearOne), 100.f - 30.f * (1.f / 60.f) * 40.f * 1.5f, 0.01f);
    EXPECT_NEAR(nearOne->audioSrc->volume, 0.5f - 30 * 0.003f, 1e-4f);
    EXPECT_FLOAT_EQ(meshZ(farOne), 300.f);

    nearOne->doActive();
    EXPECT_FALSE(nearOne->resumeMotion) << "a new start ties it to the runner again";
}

// The piece's name and the clip are filled in after the component is added, so a decoration has to
// be matched by the values it holds when its piece is switched on, not by those at its creation.
GameObject* decoration(Scene& s, const std::string& trackID, const std::string& anim, glm::vec3 at) {
    GameObject* o = s.createObject("parrot");
    o->transform().localPosition = at;
    for (const char* b : {"body", "head", "wing left", "wing right"}) s.createObject(b, o);
    o->addComponent<Animator>()->controller = "decor";
    auto* d = o->addComponent<DecorAnimation>();
    d->trackID = trackID;
    d->animName = anim;
    return o;
}

TEST_F(Movers, DecorComesAliveByItsPieceIgnoringLetterCaseAndWatchesTheRunner) {
    GameObject* mine = decoration(*w.scene, "lion charge", "bob", {12.f, 0.f, 50.f});
    GameObject* other = decoration(*w.scene, "Zoo Rush", "flap", {-12.f, 0.f, 50.f});
    auto* a = mine->getComponent<Animator>();
    EXPECT_FALSE(a->enabled()) << "still until its piece is in use";

    DecorAnimation::activeTrackDecors("Lion Charge", true);
    EXPECT_TRUE(mine->getComponent<DecorAnimation>()->active);
    EXPECT_TRUE(a->enabled());
    EXPECT_EQ(a->currentStateName(), "bob");
    EXPECT_FALSE(other->getComponent<DecorAnimation>()->active);
    EXPECT_FALSE(other->getComponent<Animator>()->enabled());

    runnerAt(0.f);
    w.steps(1);
    const glm::vec3 toRunner = glm::normalize(w.player->transform().position() - mine->transform().position());
    // The decoration stands 12 to the side and 50 ahead, so one merely facing straight down the
    // road would reach only about 0.972. The limit of 0.999 allows under 3 degrees of error.
    EXPECT_GT(glm::dot(mine->transform().forward(), toRunner), 0.999f) << "faces the runner";

    DecorAnimation::activeTrackDecors("LION CHARGE", false);
    EXPECT_FALSE(mine->getComponent<DecorAnimation>()->active);
    EXPECT_FALSE(a->enabled());
}

// Only direct children with a renderer count as signs. The post has one but sits a level deeper,
// under the frame, so it must be neither listed nor hidden. Sign goes on last, when the children
// it collects exist.
GameObject* signBoard(Scene& s, int signs) {
    GameObject* board = s.createObject("board");
    GameObject* frame = s.createObject("frame", board); // no renderer of its own: not a sign
    s.createObject("post", frame)->addComponent<MeshRenderer>();
    for (int i = 0; i < signs; ++i) s.createObject("sign " + std::to_string(i), board)->addComponent<MeshRenderer>();
    board->addComponent<Sign>();
    return board;
}

TEST_F(Movers, EverySignBoardShowsOneSignDrawnAnewAtEachShuffle) {
    GameObject* board = signBoard(*w.scene, 4);
    // Has no signs at all, so each shuffle below also runs over a board with nothing to choose
    // from.
    GameObject* bare = signBoard(*w.scene, 0);
    auto* sign = board->getComponent<Sign>();
    ASSERT_EQ(sign->signs.size(), 4u);
    EXPECT_TRUE(bare->getComponent<Sign>()->signs.empty());
    std::set<std::string> shown;
    // With four equally likely signs, 60 shuffles miss a given one with a chance of 0.75 to the
    // 60th, about 3 in 100 million, so the check that all were shown does not fail by bad luck.
    for (int i = 0; i < 60; ++i) {
        Sign::ShuffleSings();
        int active = 0;
        for (GameObject* s : sign->signs)
            if (s->activeSelf()) {
                ++active;
                shown.insert(s->name);
            }
        EXPECT_EQ(active, 1);
        EXPECT_TRUE(board->find("frame")->activeSelf());
    }
    EXPECT_EQ(shown.size(), 4u) << "every sign comes up, the last one too";
}

TEST_F(Movers, OrbitingObjectsCircleAClosedPathWithoutAJump) {
    GameObject* orbit = w.scene->createObject("path");
    orbit->setActive(false); // set up as a template copy is, before it first comes alive
    orbit->transform().localPosition = {0.f, 20.f, 100.f};
    // A square with rounded corners, its waypoints made out of order: they are taken by name.
    const glm::vec3 pts[] = {{10, 0, 0}, {0, 0, 10}, {-10, 0, 0}, {0, 0, -10}, {10, 0, 0}};
    for (int i : {3, 0, 4, 2, 1}) w.scene->createObject("wp " + std::to_string(i), orbit)->transform().localPosition = pts[i];
    std::vector<GameObject*> birds;
    for (int i = 0; i < 3; ++i) birds.push_back(w.scene->createObject("bird " + std::to_string(i)));
    auto* o = orbit->addComponent<OrbitObject>();
    o->orbitedObjects = birds;
    // Coming alive builds the path and spreads the birds evenly over the lap, at 0, 1/3 and 2/3
    // for three of them, so the waypoints and `orbitedObjects` must be complete by now.
    orbit->setActive(true);
    ASSERT_EQ(o->pathPercents.size(), 3u);
    EXPECT_FLOAT_EQ(o->pathPercents[1], 1.f / 3.f);
    EXPECT_FLOAT_EQ(o->pathPercents[2], 2.f / 3.f);
    ASSERT_EQ(o->circlePath.size(), 5u);
    // In order of creation the second point would be "wp 0", at pts[0]; finding pts[1] here shows
    // that the names decide.
    EXPECT_EQ(o->circlePath[1], pts[1]);

    // An update places a bird at its current share of the lap and only then moves the share on, so
    // the first one puts it exactly on the first waypoint, raised by the path's own position.
    o->fixedUpdate();
    EXPECT_NEAR(glm::distance(birds[0]->transform().position(), glm::vec3(10.f, 20.f, 100.f)), 0.f, 1e-4f);
    glm::vec3 last = birds[0]->transform().position();
    float longest = 0.f;
    // Each update adds 0.0005 of a lap. The one above drew the start and these 1999 end at 0.9995,
    // so the single update after the loop is the one that crosses the seam.
    for (int i = 1; i < 2000; ++i) {
        o->fixedUpdate();
        const glm::vec3 p = birds[0]->transform().position();
        longest = std::max(longest, glm::distance(p, last));
        last = p;
        EXPECT_NEAR(p.y, 20.f, 1e-3f);
    }
    o->fixedUpdate(); // one lap: back at the start
    EXPECT_NEAR(glm::distance(birds[0]->transform().position(), glm::vec3(10.f, 20.f, 100.f)), 0.f, 0.01f);
    EXPECT_LT(longest, 0.12f) << "a lap of about 63 in 2000 steps: no jump at the seam";
    // Looks 0.05 of a lap ahead, about 3 units. pathPoint works in the path object's space, hence
    // transformPoint before comparing with the bird's world position.
    const glm::vec3 ahead = OrbitObject::pathPoint(o->circlePath, o->pathPercents[0] + 0.05f);
    const glm::vec3 dir = glm::normalize(orbit->transform().transformPoint(ahead) - birds[0]->transform().position());
    EXPECT_GT(glm::dot(birds[0]->transform().forward(), dir), 0.999f) << "faces along the path";
}

TEST_F(Movers, InARunThatDrawsNothingOrbitingMeshesArePlacedOnlyOnceSomethingElseRidesThem) {
    GameObject* orbit = w.scene->createObject("path");
    orbit->setActive(false);
    const glm::vec3 pts[] = {{10, 0, 0}, {0, 0, 10}, {-10, 0, 0}, {0, 0, -10}, {10, 0, 0}};
    for (int i = 0; i < 5; ++i) w.scene->createObject("wp " + std::to_string(i), orbit)->transform().localPosition = pts[i];
    std::vector<GameObject*> birds;
    for (int i = 0; i < 2; ++i) {
        birds.push_back(w.scene->createObject("bird " + std::to_string(i)));
        birds.back()->addComponent<MeshRenderer>();
    }
    auto* o = orbit->addComponent<OrbitObject>();
    o->orbitedObjects = birds;
    orbit->setActive(true);

    // Stays in scope to the end of the test, so the collider added later is the only thing that
    // changes between the two halves.
    NothingDrawn off;
    for (int i = 0; i < 100; ++i) o->fixedUpdate();
    EXPECT_EQ(birds[0]->transform().position(), glm::vec3(0.f)) << "nobody sees them";
    EXPECT_NEAR(o->pathPercents[0], 0.05f, 1e-5f) << "they go round all the same";

    // Only the second bird gets a collider, yet the first is expected in place as well: one such
    // object makes the whole group be placed.
    birds[1]->addComponent<BoxCollider>();
    o->fixedUpdate();
    for (int i = 0; i < 2; ++i) {
        // Takes off the 0.0005 that the update added after placing: after 101 updates bird 0 holds
        // 0.0505 and stands at 0.05, bird 1 holds 0.5505 and stands at 0.55. This path object sits
        // at the origin, so its local points are world points.
        const glm::vec3 drawn = OrbitObject::pathPoint(o->circlePath, o->pathPercents[size_t(i)] - 0.0005f);
        EXPECT_NEAR(glm::distance(birds[size_t(i)]->transform().position(), drawn), 0.f, 1e-4f) << i;
    }
}

} // namespace
} // namespace canopy::test
