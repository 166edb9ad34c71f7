/*
 * Builds a small live world for the power-up and score tests and records what it emits. The
 * constructor clears the global services, routes trace events into this object's lists, assembles
 * ground, player and managers in one scene, makes it active and runs five steps to settle it.
 * Tests then add labels, coins or pickups, advance time with the stepping helpers and query the
 * recorded sounds and events. The destructor undoes the global settings, so scenes have to be used
 * one after another, not side by side.
 */
#include "tests/powerups/PowerupScene.h"

#include <memory>

#include "game_flow/GameGlobals.h"
#include "game_flow/WorldLinks.h"
#include "platform/anim/HumanoidRig.h"
#include "platform/audio/AudioClip.h"
#include "platform/base/Log.h"
#include "platform/physics/CapsuleCollider.h"
#include "platform/audio/AudioSource.h"
#include "platform/core/Engine.h"
#include "platform/core/GameObject.h"
#include "platform/core/Scene.h"
#include "platform/core/Trace.h"
#include "platform/input/Input.h"
#include "platform/physics/BoxCollider.h"
#include "platform/physics/CharacterMover.h"
#include "platform/physics/PhysicsWorld.h"
#include "platform/physics/SphereCollider.h"
#include "platform/store/Store.h"
#include "platform/ui/Text.h"
#include "powerups/Achievements.h"
#include "powerups/PowerupController.h"
#include "presentation/AudioController.h"
#include "runner/Controller.h"
#include "tests/support/Frames.h"
#include "tests/support/SilentClips.h"
#include "world/Coin.h"
#include "world/TrackGenerator.h"
#include "world/TrackObject.h"

namespace canopy::test {
namespace {

// Each id becomes one AudioSource on the speakers object, which the AudioController receives as
// its powerupsRoot.
const char* const kSounds[] = {"PowerupCoin",       "PowerupDefault",       "PowerupLetterStep", "PowerupLetterComplete",
                               "PowerupEat",        "PowerupCollectVacuum", "PowerupVacuumLoop", "PowerupVacuumEnd",
                               "PowerupPoof",       "PlayerFootSteps"};

} // namespace

// Registers the method under a string, so that it can be called by name.
CANOPY_REGISTER(AdvertProbe, Component) { t.op("playsss", &AdvertProbe::playsss); }

// The order matters: global state is cleared first, and the trace sink is in place before any
// object exists, so events from the build and the settling steps are recorded too.
PowerupScene::PowerupScene() {
    Engine::get().reset();
    Engine::get().setContentDir(CANOPY_SOURCE_DIR "/content");
    PhysicsWorld::get().install();
    AudioSource::setClipResolver(silentClip);
    Store::get().clearForTest();
    Input::reset();
    Input::setScreenSize(1080, 1920);
    Input::beginFrame();
    // Sounds and other events are kept apart; an event without a name is dropped, and a sound
    // without a pitch is stored with 0.
    Trace::setSink([this](const nlohmann::json& e) {
        const std::string kind = e.value("event", "");
        if (kind == "sound") sounds.push_back({e.value("id", ""), e.value("pitch", 0.f)});
        else if (!kind.empty()) events.push_back(e);
    });

    Log::setEchoToStderr(false);
    installWorldLinks(); // coins picked are counted
    auto s = std::make_unique<Scene>("powerups", false);
    s->createObject("TracksRoot");
    s->createObject("TrackObjectsRoot");
    GameObject* speakers = s->createObject("Powerups");
    for (const char* id : kSounds) speakers->addComponent<AudioSource>()->clip = id;

    GameObject* ground = s->createObject("Ground");
    // Twenty tiles laid end to end: the first is centred at z 30 and covers -20 to 80, the last
    // ends at 1980. A box 1 high centred at y -0.5 puts the walking surface at y 0.
    for (float z = -20.f; z < 1980.f; z += 100.f) {
        GameObject* tile = s->createObject("tile", ground);
        tile->tag = "ground";
        tile->transform().localPosition = glm::vec3(0.f, -0.5f, z + 50.f);
        tile->addComponent<BoxCollider>()->size = glm::vec3(40.f, 1.f, 100.f);
    }
    player = s->createObject("Player");
    auto* mover = player->addComponent<CharacterMover>();
    // Half the height equals the centre's y, 1.75, so the capsule's bottom is level with the
    // player's origin.
    mover->height = 3.5f;
    mover->radius = 0.65f;
    mover->center = glm::vec3(0.f, 1.75f, 0.04f);
    GameObject* model = s->createObject("playerController", player);
    humanoid::buildRig(*model);
    model->addComponent<CapsuleCollider>()->isTrigger = true;
    // The lookup needs the bones, so it has to come after buildRig.
    s->createObject("spiral2", model->find("Root/Spine/Spine1"))->setActive(false); // the first bomb's effect

    central = s->createObject("Main");
    c = central->addComponent<Controller>();
    auto* audio = central->addComponent<AudioController>();
    audio->powerupsRoot = speakers;
    gen = central->addComponent<TrackGenerator>();
    a = central->addComponent<Achievements>();
    pc = central->addComponent<PowerupController>();
    globals = central->addComponent<GameGlobals>();

    // Taken before the move, which leaves s empty. The engine owns the scene from here on, and the
    // raw pointers kept in this object last only until the engine is reset.
    scene = s.get();
    Engine::get().setActiveScene(std::move(s));
    setState("OnGameRunning");
    c->arxise = false;
    pc->Reset(); // as the run controller's reset does
    steps(5);
}

// The sink goes first because it captures this object and would otherwise write into lists that
// are being destroyed.
PowerupScene::~PowerupScene() {
    Trace::setSink(nullptr);
    Engine::get().reset();
    Engine::get().setContentDir("content");
    AudioSource::setClipResolver(nullptr);
    Store::get().clearForTest();
    Input::reset();
    Log::setEchoToStderr(true);
}

// Steps last 0.02 s, so 50 of them make one second.
void PowerupScene::steps(int n) { test::frames(n, 0.02, Input::beginFrame); }

void PowerupScene::frames(int n) { test::frames(n, test::kFrame, Input::beginFrame); }

void PowerupScene::setState(const std::string& name) { globals->setCurrentGameState(name); }

Text* PowerupScene::label(const std::string& name) { return scene->createObject(name, central)->addComponent<Text>(); }

// The collider sits on a tagged child while Coin and TrackObject are on the root.
Coin* PowerupScene::coin(glm::vec3 at) {
    GameObject* root = scene->createObject("coin");
    root->transform().setPosition(at);
    auto* to = root->addComponent<TrackObject>();
    to->objectType = ObjectType::PointsSingle;
    to->generator = gen; // as the generator's pool hands itself to its coins
    GameObject* trigger = scene->createObject("trigger", root);
    trigger->tag = "powerup";
    auto* sphere = trigger->addComponent<SphereCollider>();
    sphere->isTrigger = true;
    return root->addComponent<Coin>();
}

// The 26 children are named by single letters, and the object joins the generator's pool only once
// they all exist.
GameObject* PowerupScene::letterPickup() {
    GameObject* o = scene->createObject("PickableLetter");
    auto* to = o->addComponent<TrackObject>();
    to->ID = "letter";
    to->objectGroup = ObjectGroup::Pickables;
    to->objectType = ObjectType::PickableLetter;
    GameObject* letters = scene->createObject("letters", o);
    for (char ch = 'a'; ch <= 'z'; ++ch) scene->createObject(std::string(1, ch), letters);
    gen->trackObjectPool.push_back(o);
    return o;
}

GameObject* PowerupScene::fruitPickup() {
    GameObject* o = scene->createObject("PickableFruit");
    auto* to = o->addComponent<TrackObject>();
    to->ID = "fruit";
    to->objectGroup = ObjectGroup::Pickables;
    to->objectType = ObjectType::PickableFruit;
    GameObject* fruits = scene->createObject("fruits", o);
    for (const char* f : {"apple", "banana", "pear", "grapes", "orange"}) scene->createObject(f, fruits);
    gen->trackObjectPool.push_back(o);
    return o;
}

int PowerupScene::soundCount(std::string_view id) const {
    int n = 0;
    for (const Sound& s : sounds) n += s.id == id;
    return n;
}

// Pitches come in the order the sounds were played, so a test can check that cues rise.
std::vector<float> PowerupScene::pitches(std::string_view id) const {
    std::vector<float> out;
    for (const Sound& s : sounds)
        if (s.id == id) out.push_back(s.pitch);
    return out;
}

// Sounds never enter this list, so asking for "sound" gives 0; soundCount covers them.
int PowerupScene::eventCount(std::string_view kind) const {
    int n = 0;
    for (const auto& e : events) n += e.value("event", "") == kind;
    return n;
}

} // namespace canopy::test
