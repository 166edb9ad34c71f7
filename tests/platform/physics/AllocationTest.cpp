// The physics step, the mover, ray queries and pooled objects coming and going must not allocate
// once a run is under way.
#include "AllocCounting.h"
#include "tests/support/PhysicsFixture.h"
#include "platform/physics/Physics.h"

namespace canopy::test {
namespace {

// A notification sink that allocates nothing.
class QuietCounter : public Component {
    CANOPY_COMPONENT(QuietCounter)
public:
    int enters = 0, exits = 0;
    void onTriggerEnter(Collider*) override { ++enters; }
    void onTriggerExit(Collider*) override { ++exits; }
};
CANOPY_REGISTER(QuietCounter, Component) {}

class AllocationTest : public PhysicsTest {};

TEST_F(AllocationTest, RunningThroughPooledTriggersAllocatesNothing) {
    box("Ground", {0, -0.5f, 100}, {20, 1, 220}, false, false);
    std::vector<GameObject*> coins;
    for (int i = 0; i < 40; ++i) {
        GameObject* c = object("Coin", {float(i % 3 - 1) * 2.f, 1, 5.f + 5.f * float(i)});
        c->addComponent<QuietCounter>();
        c->addComponent<SphereCollider>()->isTrigger = true;
        coins.push_back(c);
    }
    CharacterMover* m = mover("Player", {0, 0.02f, 0}, false);
    auto* counter = m->gameObject()->addComponent<QuietCounter>();
    GameObject* model = object("playerController", {0, 0, 0}, m->gameObject());
    model->addComponent<Rigidbody>()->isKinematic = true;
    auto* capsule = model->addComponent<CapsuleCollider>();
    capsule->isTrigger = true;
    capsule->radius = 0.8f;
    capsule->height = 3.5f;
    std::vector<RaycastHit> hits;
    hits.reserve(16);

    auto lap = [&] {
        m->transform().localPosition = {0, 0.02f, 0};
        for (int i = 0; i < 300; ++i) {
            m->move({i % 40 < 20 ? 0.1f : -0.1f, -0.04f, 0.76f});
            if (i % 50 == 0) { // pooled objects taken and given back, the runner rolling
                coins[size_t(i / 50)]->setActive(false);
                coins[size_t(i / 50 + 10)]->setActive(true);
                capsule->height = capsule->height > 3.f ? 1.4f : 3.5f;
            }
            if (i % 50 == 25) coins[size_t(i / 50)]->setActive(true);
            Physics::raycastAll({0, 150, float(i)}, {0, -1, 0}, 150.f, hits);
            step();
        }
    };
    lap(); // the first lap may grow what was reserved
    lap();
    const int entersBefore = counter->enters;
    startCountingAllocations();
    lap();
    EXPECT_EQ(stopCountingAllocations(), 0);
    EXPECT_GT(counter->enters, entersBefore); // the lap did meet coins
}

} // namespace
} // namespace canopy::test
