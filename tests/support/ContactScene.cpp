/*
 * Adds to the runner scene what contact tests read and hit. The constructor starts from a cleared
 * store, collects trace events and log lines, and wires the runner's callback lists to the tally
 * and the critical mode before it lets the runner settle. Tests then add boxes with obstacle(),
 * move the runner with place(), step the scene and query the records.
 */
#include "tests/support/ContactScene.h"

#include <algorithm>

#include "platform/base/Log.h"
#include "platform/core/GameObject.h"
#include "platform/core/Scene.h"
#include "platform/core/Trace.h"
#include "platform/physics/BoxCollider.h"
#include "platform/physics/CharacterMover.h"
#include "platform/store/Store.h"
#include "runner/Controller.h"
#include "runner/CriticalModeController.h"

namespace canopy::test {

// These names are the strings the constructor passes to add(), so a renamed operation must change
// in both places.
CANOPY_REGISTER(ContactTally, Component) {
    t.op("stumbled", &ContactTally::stumbled);
    t.op("gameOver", &ContactTally::gameOver);
    t.op("reset", &ContactTally::reset);
}

ContactScene::ContactScene(RunnerSceneOptions opts) : RunnerScene(std::move(opts)) {
    Store::get().clearForTest();
    Store::get().setInt("tutorial", 1); // the tutorial is done: crashes count
    // Takes over from the sink the base constructor set, so sounds have to be gathered here as
    // well. Events without a name are dropped.
    Trace::setSink([this](const nlohmann::json& e) {
        const std::string kind = e.value("event", "");
        if (kind == "sound") sounds.push_back(e.value("id", ""));
        else if (!kind.empty()) events.push_back(e);
    });
    Log::setEchoToStderr(false);
    // The lambda holds this object's address, so the token is kept for the destructor to
    // unsubscribe.
    logToken_ = Log::subscribe([this](std::string_view l) { logs.emplace_back(l); });

    // As in the game: the mover is thinner than the trigger capsule, so the capsule reaches what stops it.
    mover->radius = 0.65f;
    GameObject* chase = scene->createObject("CriticalMode");
    cm = chase->addComponent<CriticalModeController>();
    cm->controller = central;
    tally = central->addComponent<ContactTally>();
    c->onStumple.add(tally, "stumbled");
    c->onStumple.add(cm, "doOnEnter");
    c->onGameOver.add(tally, "gameOver");
    cm->onReset.add(tally, "reset");
    // settle() empties sounds but not events or logs, so anything recorded during its steps is
    // still there when the test begins.
    settle();
}

ContactScene::~ContactScene() {
    Log::unsubscribe(logToken_);
    Log::setEchoToStderr(true);
    Store::get().clearForTest();
}

// The root sits at the middle of the box in x and at its lowest y and z; the child is raised and
// pushed forward by half the size. For min (-1, 0, 10) and max (1, 2, 14) the root is at (0, 0,
// 10), the child at local (0, 1, 2) and the size is (2, 2, 4).
Collider* ContactScene::obstacle(const std::string& collider, glm::vec3 min, glm::vec3 max, bool solid,
                                 const std::string& tag) {
    GameObject* root = scene->createObject(collider + " object");
    root->transform().localPosition = glm::vec3((min.x + max.x) * 0.5f, min.y, min.z);
    GameObject* body = scene->createObject(collider, root);
    body->tag = tag;
    body->transform().localPosition = glm::vec3(0.f, (max.y - min.y) * 0.5f, (max.z - min.z) * 0.5f);
    auto* box = body->addComponent<BoxCollider>();
    box->size = max - min;
    box->isTrigger = !solid;
    return box;
}

void ContactScene::place(glm::vec3 p) {
    player->transform().setPosition(p);
    c->playerX = p.x;
    c->playerZ = p.z;
    c->playerZCheck = p.z;
}

// A hit that carries no result adds an empty string, so the length still equals the number of
// hits.
std::vector<std::string> ContactScene::hitResults() const {
    std::vector<std::string> out;
    for (const auto& e : events)
        if (e.value("event", "") == "hit") out.push_back(e.value("result", ""));
    return out;
}

int ContactScene::effectCount(const std::string& id) const {
    return int(std::count_if(events.begin(), events.end(), [&](const nlohmann::json& e) {
        return e.value("event", "") == "effect" && e.value("id", "") == id;
    }));
}

// Matches the whole line, not a part of it.
bool ContactScene::logged(const std::string& line) const {
    return std::find(logs.begin(), logs.end(), line) != logs.end();
}

} // namespace canopy::test
