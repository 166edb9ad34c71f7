// Contacts measured against the geometry: deep containment and grazing, shape by shape.
#include <cmath>

#include "tests/support/PhysicsFixture.h"

namespace canopy::test {
namespace {

class ContainmentTest : public PhysicsTest {
protected:
    Collider* shaped(GameObject* o, Collider::Shape s, float size) {
        switch (s) {
        case Collider::Shape::Box: {
            auto* c = o->addComponent<BoxCollider>();
            c->size = glm::vec3(size);
            return c;
        }
        case Collider::Shape::Capsule: {
            auto* c = o->addComponent<CapsuleCollider>();
            c->radius = size * 0.3f;
            c->height = size;
            c->direction = 2;
            return c;
        }
        case Collider::Shape::Sphere: {
            auto* c = o->addComponent<SphereCollider>();
            c->radius = size * 0.5f;
            return c;
        }
        }
        return nullptr;
    }
};

// A big moving trigger (a magnet zone) passing over small ones (coins) that end up wholly inside it,
// for every pair of shapes: deep containment must neither drop nor repeat the contact.
TEST_F(ContainmentTest, SmallShapesWhollyInsideABigMovingOneStayInContact) {
    const Collider::Shape shapes[] = {Collider::Shape::Box, Collider::Shape::Capsule, Collider::Shape::Sphere};
    const char* names[] = {"box", "capsule", "sphere"};
    for (int big = 0; big < 3; ++big)
        for (int small = 0; small < 3; ++small) {
            SCOPED_TRACE(std::string(names[big]) + " over " + names[small]);
            SetUp();
            GameObject* magnet = object("Magnet", {0, 1, -10});
            magnet->addComponent<TriggerLog>();
            magnet->addComponent<Rigidbody>()->isKinematic = true;
            shaped(magnet, shapes[big], 8.f)->isTrigger = true;
            GameObject* coin = object("Coin", {0.4f, 1.2f, 0});
            coin->transform().localRotation = glm::angleAxis(0.3f, glm::normalize(glm::vec3(1, 1, 0)));
            shaped(coin, shapes[small], 0.6f)->isTrigger = true;
            for (int i = 0; i < 40; ++i) {
                magnet->transform().localPosition += glm::vec3(0.f, 0.f, 0.5f);
                magnet->transform().localRotation = glm::angleAxis(0.01f * float(i), glm::vec3(0, 1, 0));
                step();
            }
            EXPECT_EQ(notes(), (std::vector<std::string>{"Magnet enter Coin", "Magnet exit Coin"}));
        }
}

class ContactTruthTest : public PhysicsTest {};

// A point at distance d outside the rectangle x -1..1, z -3..3, a fraction u of the way round it
// (faces and rounded corners, each an eighth of the way).
glm::vec2 aroundBlock(float u, float d) {
    const float pi = 3.14159265f;
    const int piece = int(u * 8.f) % 8;
    const float f = u * 8.f - float(int(u * 8.f));
    const float a = (float(piece / 2) + f) * pi / 2; // corner arcs: 0..90, 90..180, ...
    switch (piece) {
    case 0: return {1 + d, -3 + 6 * f};
    case 2: return {1 - 2 * f, 3 + d};
    case 4: return {-1 - d, 3 - 6 * f};
    case 6: return {-1 + 2 * f, -3 - d};
    default: {
        const glm::vec2 corner(piece == 1 || piece == 7 ? 1.f : -1.f, piece == 1 || piece == 3 ? 3.f : -3.f);
        return corner + d * glm::vec2(std::cos(a), std::sin(a));
    }
    }
}

// A trigger capsule, then a ball, going slowly round a solid block, now grazing a face or a corner,
// now just out of reach: step after step, the contact is in effect exactly when the shapes overlap.
TEST_F(ContactTruthTest, ContactFollowsTheShapesStepByStep) {
    for (const bool ball : {false, true}) {
        SCOPED_TRACE(ball ? "ball" : "capsule");
        SetUp();
        BoxCollider* block = box("Block", {0, 1, 0}, {2, 2, 6}, false);
        GameObject* probe = object("Probe", {0, 0, 0});
        probe->addComponent<Rigidbody>()->isKinematic = true;
        Collider* shape = nullptr;
        if (ball) {
            auto* s = probe->addComponent<SphereCollider>();
            s->center = {0, 1, 0};
            shape = s;
        } else {
            auto* c = probe->addComponent<CapsuleCollider>();
            c->height = 3.f;
            c->center = {0, 1.5f, 0};
            shape = c;
        }
        shape->isTrigger = true; // radius 0.5 either way
        int touching = 0, apart = 0;
        for (int i = 0; i < 800; ++i) {
            const float gap = 0.15f * std::sin(0.37f * float(i)); // between the probe's side and the block
            const glm::vec2 p = aroundBlock(float(i) / 800.f, 0.5f + gap);
            probe->transform().localPosition = {p.x, 0, p.y};
            step();
            if (std::abs(gap) < 0.005f) continue; // too close to call
            (gap < 0.f ? touching : apart)++;
            ASSERT_EQ(PhysicsWorld::get().inContact(shape, block), gap < 0.f) << "step " << i << ", gap " << gap;
        }
        EXPECT_GT(touching, 300);
        EXPECT_GT(apart, 300);
    }
}

} // namespace
} // namespace canopy::test
