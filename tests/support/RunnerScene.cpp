/*
 * Builds a runner scene in code and runs it through the real engine. The constructor resets the
 * engine, installs physics, a sound resolver, input and a trace sink, assembles the objects in a
 * scene it still owns, then hands that scene to the engine and sets the game state. The public
 * pointers refer to objects inside that scene, so they are good only until the engine is reset,
 * which the destructor does. Tests advance time with frames() or steps() and read positions and
 * the sound ids gathered from the trace.
 */
#include "tests/support/RunnerScene.h"

#include <algorithm>
#include <memory>

#include <nlohmann/json.hpp>

#include "game_flow/GameGlobals.h"
#include "game_flow/RegisterTypes.h"
#include "platform/anim/Animator.h"
#include "platform/audio/AudioClip.h"
#include "platform/audio/AudioSource.h"
#include "platform/core/Engine.h"
#include "platform/core/GameObject.h"
#include "platform/core/Scene.h"
#include "platform/core/Trace.h"
#include "platform/input/Input.h"
#include "platform/anim/HumanoidRig.h"
#include "platform/physics/BoxCollider.h"
#include "platform/physics/CapsuleCollider.h"
#include "platform/physics/CharacterMover.h"
#include "platform/physics/PhysicsWorld.h"
#include "platform/physics/Rigidbody.h"
#include "presentation/AudioController.h"
#include "runner/ColliderTrigger.h"
#include "runner/Controller.h"
#include "runner/TouchController.h"
#include "tests/support/Frames.h"
#include "tests/support/SilentClips.h"

namespace canopy::test {
namespace {

// Each id gets its own AudioSource on the "PlayerEffects" object, which the AudioController is
// given as its root.
const char* const kRunnerSounds[] = {"PlayerLand",   "PlayerJump",  "PlayerDuck",  "PlayerRight", "PlayerLeft",
                                     "PlayerFootSteps", "PlayerStumple", "PlayerOuch1", "PlayerOuch2",
                                     "PlayerOuch3", "PlayerOuch4", "PlayerDeath", "UIError", "UIQuestion"};

} // namespace

RunnerScene::RunnerScene(RunnerSceneOptions opts) {
    // Comes first, so that what an earlier test left in the engine is gone before anything is
    // installed or built.
    Engine::get().reset();
    Engine::get().setContentDir(CANOPY_SOURCE_DIR "/content");
    PhysicsWorld::get().install();
    AudioSource::setClipResolver(silentClip);
    Input::reset();
    Input::setScreenSize(1080, 1920);
    Input::beginFrame();
    Trace::setSink([this](const nlohmann::json& e) {
        if (e.value("event", "") == "sound") sounds.push_back(e.value("id", ""));
    });

    auto s = std::make_unique<Scene>("runner", false);

    GameObject* speakers = s->createObject("PlayerEffects");
    for (const char* id : kRunnerSounds) speakers->addComponent<AudioSource>()->clip = id;

    central = s->createObject("Main");
    c = central->addComponent<Controller>();
    touch = central->addComponent<TouchController>();
    auto* audio = central->addComponent<AudioController>();
    audio->playerEffectsRoot = speakers;
    globals = central->addComponent<GameGlobals>();

    // Tiles of 100 like track pieces: one very long box would cost the mover its precision.
    ground = s->createObject("Ground");
    // Each tile reaches from z to z + 100 and its top lies at y = 0. The length is rounded up to
    // whole tiles: 250 gives starts at -20, 80 and 180, so the ground ends at 280 rather than 230.
    for (float z = -20.f; z < opts.groundLength - 20.f; z += 100.f) {
        GameObject* tile = s->createObject("tile", ground);
        tile->tag = "ground";
        tile->transform().localPosition = glm::vec3(0.f, -0.5f, z + 50.f);
        tile->addComponent<BoxCollider>()->size = glm::vec3(40.f, 1.f, 100.f);
    }

    // Without a player, the pointers player, mover, model, capsule and trigger stay null, and
    // playerPos() must not be called.
    if (opts.withPlayer) {
        player = s->createObject("Player");
        mover = player->addComponent<CharacterMover>();
        mover->height = 3.5f;
        mover->radius = 0.79f;
        // Half the height of 3.5 is 1.75, so the mover's lower end is at the object's origin,
        // level with the top of the ground.
        mover->center = glm::vec3(0.f, 1.75f, 0.04f);

        model = s->createObject("playerController", player);
        capsule = model->addComponent<CapsuleCollider>();
        capsule->isTrigger = true;
        capsule->radius = 0.79f;
        capsule->height = 3.5f;
        capsule->center = glm::vec3(0.f, 1.75f, 0.04f);
        model->addComponent<Rigidbody>()->isKinematic = true;
        trigger = model->addComponent<ColliderTrigger>();
        humanoid::buildRig(*model); // the bones the clips move
        model->addComponent<Animator>()->controller = "runner";
    }

    villains = s->createObject("villains");
    for (const char* name : {"villain1", "villain2"}) humanoid::buildRig(*s->createObject(name, villains));
    villain1 = villains->find("villain1")->addComponent<Animator>();
    villain2 = villains->find("villain2")->addComponent<Animator>();
    c->villainGorup = villains;
    c->villain1Animator = villain1;
    c->villain2Animator = villain2;

    s->createObject("EffetcsRoot");
    if (!opts.effects.empty()) registerAllTypes(); // the templates name components of every layer
    // A name for which no template is found is skipped silently, so a misspelt one shows up only
    // as a missing effect. The list is filled before the scene becomes active because the runner
    // pools its effects at its creation.
    for (const std::string& name : opts.effects)
        if (GameObject* t = Engine::get().findTemplate(name)) c->effetcs.push_back(t);

    // The raw pointer is taken before the move, which leaves s empty.
    scene = s.get();
    Engine::get().setActiveScene(std::move(s));
    if (opts.inPlay) setState("OnGameRunning");
}

RunnerScene::~RunnerScene() {
    // The sink holds this object's address, so it must not stay set once the object is gone.
    Trace::setSink(nullptr);
    Engine::get().reset();
    Engine::get().setContentDir("content");
    AudioSource::setClipResolver(nullptr);
    Input::reset();
}

void RunnerScene::frames(int n) { test::frames(n, test::kFrame, Input::beginFrame); }

void RunnerScene::steps(int n) { test::frames(n, 0.02, Input::beginFrame); }

// Five steps of 0.02 s make 0.1 s of game time. The forward run is put back to what it was, not
// simply turned on, so a test that had switched it off keeps it off. Sounds made while settling
// are dropped, so later counts start from zero.
void RunnerScene::settle() {
    const bool run = c->arxise;
    c->arxise = false;
    steps(5);
    c->arxise = run;
    sounds.clear();
}

void RunnerScene::setState(const std::string& name) { globals->setCurrentGameState(name); }

glm::vec3 RunnerScene::playerPos() const { return player->transform().position(); }

// Counts exact ids heard since sounds was last cleared.
int RunnerScene::soundCount(std::string_view id) const { return int(std::count(sounds.begin(), sounds.end(), id)); }

} // namespace canopy::test
