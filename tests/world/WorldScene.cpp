/*
 * Sets up a small generator world for a test and clears it away afterwards. The constructor resets
 * the engine and the store, which are reached through global accessors, and fixes the random seed;
 * the destructor resets both again. In between, a test makes templates, puts its pieces into the
 * public lists, calls build(), then moves the runner and steps the generator by hand. The player
 * and generator pointers are null until build(), so setRunnerZ, step and laid need it first.
 */
#include "WorldScene.h"

#include <algorithm>
#include <map>

#include "game_flow/RegisterTypes.h"
#include "platform/base/Log.h"
#include "platform/base/Random.h"
#include "platform/core/Engine.h"
#include "platform/core/Scene.h"
#include "platform/physics/SphereCollider.h"
#include "platform/store/Store.h"
#include "world/Coin.h"
#include "world/Track.h"
#include "world/TrackGenerator.h"
#include "world/TrackObject.h"

namespace canopy::test {

WorldScene::WorldScene() {
    registerAllTypes();
    Engine::get().reset();
    Store::get().clearForTest();
    Random::seed(7);
    logToken_ = Log::subscribe([this](std::string_view l) { log.emplace_back(l); });
}

WorldScene::~WorldScene() {
    // The subscriber writes into this object's log through a captured this, so it has to go before
    // the object does.
    Log::unsubscribe(logToken_);
    Engine::get().reset();
    Store::get().clearForTest();
}

// The new piece joins no list: the caller puts the returned root into startTracks, tracks or one
// of the single pointers. object(), by contrast, adds its template to objects itself.
GameObject* WorldScene::piece(const PieceDesc& desc) {
    Scene& lib = Engine::get().templates();
    GameObject* root = lib.createObject(desc.name);
    auto* t = root->addComponent<Track>();
    t->zSize = desc.zSize;
    t->spawnStartPos = desc.start;
    t->spawnEndPos = desc.end;
    t->CanSpawnAtEveryWhere = desc.everywhere;
    t->CanSpawnAtMaximum = desc.maximum;
    GameObject* slots = lib.createObject("trackObjects", root);
    for (const auto& s : desc.slots) {
        GameObject* ph = lib.createObject(s.name, slots);
        ph->transform().localPosition = s.at;
        auto* to = ph->addComponent<TrackObject>();
        to->placeHolder = true;
        to->objectGroup = s.group;
        to->objectType = s.type;
        to->disableShuffle = s.noShuffle;
        lib.createObject("preview", ph); // what a level designer sees; stripped from copies
    }
    return root;
}

GameObject* WorldScene::object(const std::string& name, ObjectGroup group, ObjectType type) {
    GameObject* root = Engine::get().templates().createObject(name);
    auto* to = root->addComponent<TrackObject>();
    to->objectGroup = group;
    to->objectType = type;
    to->placeHolder = true; // templates may leave it set; the pool clears it
    objects.push_back(root);
    return root;
}

GameObject* WorldScene::coinTemplate() {
    GameObject* c = object("Coin", ObjectGroup::None, ObjectType::PointsSingle);
    c->addComponent<Coin>();
    Scene& lib = Engine::get().templates();
    lib.createObject("coinMesh", c);
    GameObject* trig = lib.createObject("trigger", c);
    trig->tag = "powerup";
    trig->addComponent<SphereCollider>()->isTrigger = true;
    return c;
}

void WorldScene::build() {
    scene = &Engine::get().newScene("world");
    player = scene->createObject("Player");
    scene->createObject("TracksRoot");
    scene->createObject("TrackObjectsRoot");
    GameObject* central = scene->createObject("Main");
    // Kept inactive while the generator's fields are filled in, so that its creation step finds
    // the complete lists.
    central->setActive(false);
    gen = central->addComponent<TrackGenerator>();
    gen->startTracks = startTracks;
    gen->tracks = tracks;
    gen->trackObjects = objects;
    gen->tutorialTrack = tutorial;
    gen->fixTrack = fix;
    gen->testTrack = test;
    gen->testMode = testMode;
    central->setActive(true); // creation step: the pools
}

void WorldScene::setRunnerZ(float z) { player->transform().localPosition = {0.f, 0.f, z}; }

void WorldScene::step() { gen->GenerateTracks(); }

// Pairs sort by z first and by ID where z is equal: pieces B at 100 and A at 0 come back as A, B.
// Pieces that are not positioned are left out.
std::vector<std::string> WorldScene::laid() const {
    std::vector<std::pair<float, std::string>> in;
    for (GameObject* p : gen->tracksRoot->children()) {
        const Track* t = p->getComponent<Track>();
        if (t && t->positioned) in.push_back({p->transform().position().z, t->ID});
    }
    std::sort(in.begin(), in.end());
    std::vector<std::string> out;
    for (auto& [z, id] : in) out.push_back(id);
    return out;
}

} // namespace canopy::test
