// The trigger relay: subscription rules, and the runner's capsule reporting what it runs through.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/core/Scene.h"
#include "platform/physics/BoxCollider.h"
#include "platform/physics/Collider.h"
#include "runner/ColliderTrigger.h"
#include "runner/Controller.h"
#include "tests/support/RunnerScene.h"

using namespace canopy;

namespace {

Collider* const kSomeCollider = reinterpret_cast<Collider*>(0x10);

TEST(ColliderTriggerList, DeliversToEverySubscriberUntilItsOwnerLeaves) {
    ColliderTrigger::NotificationList list;
    std::vector<std::string> heard;
    int a = 0, b = 0;
    list.notify(kSomeCollider); // nobody listens: nothing happens
    list.add(&a, [&](Collider* c) { heard.push_back(c == kSomeCollider ? "a" : "a?"); });
    list.add(&b, [&](Collider*) { heard.push_back("b1"); });
    list.add(&b, [&](Collider*) { heard.push_back("b2"); });
    list.add(&b, nullptr); // an empty handler is not a subscriber
    EXPECT_EQ(list.size(), 3u);
    list.notify(kSomeCollider);
    EXPECT_EQ(heard, (std::vector<std::string>{"a", "b1", "b2"}));

    list.remove(&b);
    heard.clear();
    list.notify(kSomeCollider);
    EXPECT_EQ(heard, std::vector<std::string>{"a"});
    list.clear();
    EXPECT_TRUE(list.empty());
}

TEST(ColliderTriggerList, SubscribersMayChangeTheListWhileBeingCalled) {
    ColliderTrigger::NotificationList list;
    std::vector<std::string> heard;
    int self = 0, other = 0, late = 0;
    list.add(&self, [&](Collider*) {
        heard.push_back("self");
        list.remove(&self); // leaves while being called
        list.remove(&other);
        list.add(&late, [&](Collider*) { heard.push_back("late"); });
    });
    list.add(&other, [&](Collider*) { heard.push_back("other"); });
    list.notify(kSomeCollider);
    EXPECT_EQ(heard, std::vector<std::string>{"self"}) << "a removed one is skipped, a new one waits";
    heard.clear();
    list.notify(kSomeCollider);
    EXPECT_EQ(heard, std::vector<std::string>{"late"});
    EXPECT_EQ(list.size(), 1u);
}

// The runner runs through a trigger zone on the track: its model's relay reports the zone once on
// the way in and once on the way out.
TEST(ColliderTriggerRunner, ReportsEnterAndExitOfAZoneOnce) {
    test::RunnerScene w;
    GameObject* zone = w.scene->createObject("duckZone");
    zone->tag = "duckPlace";
    zone->transform().localPosition = glm::vec3(0.f, 2.f, 20.f);
    auto* box = zone->addComponent<BoxCollider>();
    box->size = glm::vec3(10.f, 4.f, 4.f);
    box->isTrigger = true;

    std::vector<std::string> heard;
    int me = 0;
    w.trigger->OnEnter.add(&me, [&](Collider* c) { heard.push_back("enter " + c->gameObject()->name); });
    w.trigger->OnExit.add(&me, [&](Collider* c) { heard.push_back("exit " + c->gameObject()->name); });
    w.steps(2 * 50);
    ASSERT_GT(w.playerPos().z, 30.f);
    std::vector<std::string> zoneOnly;
    for (auto& h : heard)
        if (h.find("duckZone") != std::string::npos) zoneOnly.push_back(h);
    EXPECT_EQ(zoneOnly, (std::vector<std::string>{"enter duckZone", "exit duckZone"}));
}

} // namespace

namespace {

// A runner gone while its model's relay lives on (a scene is freed one root at a time): what the
// relay reports after that reaches no one, while the same report reached the runner before.
TEST(ColliderTrigger, ARunnerGoneIsNotReachedByItsModelsRelay) {
    test::RunnerScene w;
    ColliderTrigger* relay = w.trigger;
    ASSERT_EQ(w.c->characterColliderTrigger, relay);
    GameObject* zone = w.scene->createObject("duck");
    zone->tag = "duckPlace";
    auto* box = zone->addComponent<BoxCollider>();
    box->isTrigger = true;
    ASSERT_EQ(relay->OnEnter.size(), 1u) << "the runner listens";
    destroy(w.central);
    w.frames(1); // freed at the end of the frame; the relay on "Player" stays
    relay->onTriggerEnter(box);
    relay->onTriggerExit(box);
    SUCCEED() << "nothing reached the freed runner (the sanitizer build would see it)";
}

} // namespace
