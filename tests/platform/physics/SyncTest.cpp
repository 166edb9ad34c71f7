// The collision world follows only what changed; these are the ways a collider can change without
// being the object that moved.
#include "tests/support/PhysicsFixture.h"
#include "platform/physics/Physics.h"

namespace canopy::test {
namespace {

class SyncTest : public PhysicsTest {
protected:
    // What a ray straight down at x, z hits first, or "".
    std::string below(float x, float z) {
        RaycastHit hit;
        if (!Physics::raycast({x, 50.f, z}, {0.f, -1.f, 0.f}, hit, 100.f)) return "";
        return hit.collider->name();
    }
};

TEST_F(SyncTest, QueriesSeeCollidersWhereverTheirAncestorsPutThem) {
    GameObject* piece = object("piece", {0.f, 0.f, 0.f});
    GameObject* group = object("group", {0.f, 0.f, 10.f}, piece);
    GameObject* crate = object("crate", {0.f, 0.f, 5.f}, group);
    crate->addComponent<BoxCollider>();
    EXPECT_EQ(below(0.f, 15.f), "crate");

    // Moved, turned and scaled through its ancestors, between two queries, without a physics step.
    piece->transform().localPosition = glm::vec3(0.f, 0.f, 100.f);
    EXPECT_EQ(below(0.f, 15.f), "");
    EXPECT_EQ(below(0.f, 115.f), "crate");
    group->transform().localRotation = glm::angleAxis(glm::radians(90.f), glm::vec3(0.f, 1.f, 0.f));
    EXPECT_EQ(below(5.f, 110.f), "crate");
    group->transform().localScale = glm::vec3(3.f);
    EXPECT_EQ(below(15.f, 110.f), "crate"); // five units out, three times as far
    EXPECT_EQ(below(5.f, 110.f), "");

    // Re-parented, keeping its local values: it goes where the new parent is.
    GameObject* other = object("other", {40.f, 0.f, 0.f});
    crate->setParent(other, false);
    EXPECT_EQ(below(40.f, 5.f), "crate");

    // Sizes set right after the collider was added count at the next query; a size changed later on
    // a collider that does not move counts from the next physics step.
    auto* wide = object("wide", {0.f, 0.f, -50.f})->addComponent<BoxCollider>();
    wide->size = {30.f, 1.f, 1.f};
    EXPECT_EQ(below(12.f, -50.f), "wide");
    wide->size = {1.f, 1.f, 1.f};
    step();
    EXPECT_EQ(below(12.f, -50.f), "");
}

TEST_F(SyncTest, ACollidersMovingStateFollowsItsBody) {
    box("zone", {0.f, 1.f, 0.f}, {4.f, 2.f, 4.f}, true);
    GameObject* holder = object("holder", {0.f, 1.f, 0.f});
    holder->addComponent<TriggerLog>();
    holder->addComponent<SphereCollider>();
    step();
    EXPECT_EQ(countOf("zone enter holder"), 0); // static against static

    // Put under a kinematic body, it moves: the contact starts.
    GameObject* body = object("body", {0.f, 0.f, 0.f});
    body->addComponent<Rigidbody>()->isKinematic = true;
    holder->setParent(body, true);
    step();
    EXPECT_EQ(countOf("zone enter holder"), 1);

    // The body stops being kinematic: static again, the contact ends.
    body->getComponent<Rigidbody>()->isKinematic = false;
    step();
    EXPECT_EQ(countOf("zone exit holder"), 1);
}

} // namespace
} // namespace canopy::test
