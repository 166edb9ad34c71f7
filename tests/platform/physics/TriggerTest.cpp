#include "tests/support/PhysicsFixture.h"

namespace canopy::test {
namespace {

using Notes = std::vector<std::string>;

// Deactivates its own object when something enters it, as a picked-up coin does.
class VanishOnEnter : public Component {
    CANOPY_COMPONENT(VanishOnEnter)
public:
    GameObject* alsoHide = nullptr;
    void onTriggerEnter(Collider*) override {
        gameObject()->setActive(false);
        if (alsoHide) alsoHide->setActive(false);
    }
};
CANOPY_REGISTER(VanishOnEnter, Component) {}

class TriggerTest : public PhysicsTest {};

TEST_F(TriggerTest, MoverCrossingAZoneEntersAndExitsOncePerCrossing) {
    box("Zone", {0, 1, 0}, {4, 4, 2}, true);
    CharacterMover* m = mover("Player", {0, 0, -4});
    auto crossing = [&](float dz) {
        for (int i = 0; i < 16; ++i) {
            m->move({0, 0, dz});
            step();
        }
    };
    crossing(0.5f);
    EXPECT_EQ(notes(), (Notes{"Zone enter Player", "Player enter Zone", "Zone exit Player", "Player exit Zone"}));
    notes().clear();
    crossing(-0.5f); // and back
    EXPECT_EQ(notes(), (Notes{"Zone enter Player", "Player enter Zone", "Zone exit Player", "Player exit Zone"}));
}

TEST_F(TriggerTest, ContactStartsWhenShapesTouchNotTheirBoxes) {
    // A sphere beside a box corner: their bounding boxes overlap long before the shapes do.
    GameObject* ball = object("Ball", {1.6f, 1.6f, 0});
    ball->addComponent<TriggerLog>();
    ball->addComponent<SphereCollider>()->isTrigger = true;
    ball->addComponent<Rigidbody>()->isKinematic = true;
    box("Block", {0, 0, 0}, {2, 2, 2}, false);
    step(2);
    EXPECT_TRUE(notes().empty());
    ball->transform().localPosition = {1.45f, 1.45f, 0}; // 0.64 from the corner: still apart
    step();
    EXPECT_TRUE(notes().empty());
    ball->transform().localPosition = {1.3f, 0.5f, 0}; // beside a face, 0.3 deep
    step();
    EXPECT_EQ(notes(), (Notes{"Ball enter Block", "Block enter Ball"}));
}

TEST_F(TriggerTest, TriggerChildOfTheMoverReportsSolidObstaclesAndTriggers) {
    // The runner: a thin mover, and in a child a wider trigger capsule on a kinematic body.
    CharacterMover* m = mover("Player", {0, 0, 0}, false);
    m->radius = 0.3f;
    GameObject* model = object("playerController", {0, 0, 0}, m->gameObject());
    model->addComponent<TriggerLog>();
    model->addComponent<Rigidbody>()->isKinematic = true;
    auto* capsule = model->addComponent<CapsuleCollider>();
    capsule->isTrigger = true;
    capsule->radius = 0.8f;
    capsule->height = 3.f;
    capsule->center = {0, 1.5f, 0};

    box("Coin", {0, 1, 3}, {0.5f, 0.5f, 0.5f}, true);
    box("Obstacle", {0, 1, 8}, {2, 2, 1}, false);
    for (int i = 0; i < 30; ++i) {
        m->move({0, 0, 0.4f});
        step();
    }
    // Blocked by the obstacle: the mover's face is a skin away from it, the trigger well inside it.
    EXPECT_NEAR(m->transform().position().z, 8.f - 0.5f - 0.3f - m->skinWidth, 0.01f);
    EXPECT_EQ(countOf("playerController enter Coin"), 1);
    EXPECT_EQ(countOf("playerController exit Coin"), 1);
    EXPECT_EQ(countOf("playerController enter Obstacle"), 1);
    EXPECT_EQ(countOf("playerController exit Obstacle"), 0);
    EXPECT_EQ(countOf("Coin enter Player"), 1); // the mover itself, a solid moving body, crosses the coin
    EXPECT_EQ(countOf("Obstacle enter Player"), 0); // solid against solid never reports
    for (const auto& n : notes()) EXPECT_EQ(n.find("playerController enter Player"), std::string::npos) << n;
}

TEST_F(TriggerTest, StaticAgainstStaticNeverReports) {
    box("ZoneA", {0, 0, 0}, {4, 4, 4}, true);
    box("ZoneB", {1, 0, 0}, {4, 4, 4}, true);
    box("Wall", {0, 1, 0}, {1, 1, 1}, false);
    // A non-kinematic body does not make a moving one.
    box("Crate", {0, -1, 0}, {1, 1, 1}, false)->gameObject()->addComponent<Rigidbody>();
    step(3);
    EXPECT_TRUE(notes().empty());
    EXPECT_EQ(PhysicsWorld::get().contactCount(), 0u);
}

TEST_F(TriggerTest, SolidAgainstSolidNeverReportsEvenWhenMoving) {
    CharacterMover* m = mover("Player", {0, 0, 0});
    box("Rock", {0, 1, 0.4f}, {1, 1, 1}, false); // overlapping the mover
    (void)m;
    step(2);
    EXPECT_TRUE(notes().empty());
}

TEST_F(TriggerTest, LeavingTheWorldDeliversExitOnceAtOnce) {
    struct Case {
        const char* name;
        void (*leave)(BoxCollider*);
        void (*back)(BoxCollider*);
    };
    const Case cases[] = {
        {"deactivate", [](BoxCollider* z) { z->gameObject()->setActive(false); },
         [](BoxCollider* z) { z->gameObject()->setActive(true); }},
        {"disable collider", [](BoxCollider* z) { z->setEnabled(false); }, [](BoxCollider* z) { z->setEnabled(true); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        SetUp();
        BoxCollider* zone = box("Zone", {0, 1, 0}, {4, 4, 4}, true);
        mover("Player", {0, 0, 0});
        step();
        ASSERT_EQ(countOf("Player enter Zone"), 1);
        c.leave(zone);
        EXPECT_EQ(countOf("Player exit Zone"), 1) << "exit comes at once";
        EXPECT_EQ(countOf("Zone exit Player"), 1);
        EXPECT_FALSE(zone->inWorld());
        step(3);
        EXPECT_EQ(countOf("Player exit Zone"), 1);
        c.back(zone);
        EXPECT_EQ(countOf("Player enter Zone"), 1) << "enter waits for the next step";
        step(2);
        EXPECT_EQ(countOf("Player enter Zone"), 2);
        EXPECT_EQ(notes().size(), 6u);
    }
}

TEST_F(TriggerTest, DeactivatingTheMoverOrDestroyingTheZoneEndsTheContactOnce) {
    BoxCollider* zone = box("Zone", {0, 1, 0}, {4, 4, 4}, true);
    CharacterMover* m = mover("Player", {0, 0, 0});
    step();
    m->gameObject()->setActive(false);
    EXPECT_EQ(countOf("Zone exit Player"), 1);
    m->gameObject()->setActive(true);
    step();
    EXPECT_EQ(countOf("Zone enter Player"), 2);

    notes().clear();
    destroy(zone->gameObject());
    step(3); // gone from the next step on; its own components hear nothing more
    EXPECT_EQ(notes(), (Notes{"Player exit Zone"}));
    EXPECT_EQ(PhysicsWorld::get().colliderCount(), 1u);
}

TEST_F(TriggerTest, DeactivationInsideACallbackIsSafeAndExact) {
    // Two coins touched in the same step; whichever is picked first hides itself and the other.
    BoxCollider* a = box("CoinA", {0, 1, 0.8f}, {0.5f, 0.5f, 0.5f}, true);
    BoxCollider* b = box("CoinB", {0, 1, 0.9f}, {0.5f, 0.5f, 0.5f}, true);
    a->gameObject()->addComponent<VanishOnEnter>()->alsoHide = b->gameObject();
    b->gameObject()->addComponent<VanishOnEnter>()->alsoHide = a->gameObject();
    CharacterMover* m = mover("Player", {0, 0, -2});
    m->move({0, 0, 2.5f});
    step();
    // The picked coin's enter reaches both sides before the exit its own callback caused; the other
    // coin's contact ended before its turn, so it is neither entered nor exited.
    ASSERT_FALSE(notes().empty());
    const std::string picked = notes()[0].substr(0, 5);
    EXPECT_EQ(notes(), (Notes{picked + " enter Player", "Player enter " + picked, picked + " exit Player",
                              "Player exit " + picked}));
    step(2);
    EXPECT_EQ(notes().size(), 4u);
    EXPECT_EQ(PhysicsWorld::get().contactCount(), 0u);
}

TEST_F(TriggerTest, ScaleCountsForTriggers) {
    // A unit zone whose parent stretches it along z: 1.5..2.5 unscaled, 0..4 stretched.
    GameObject* parent = object("Piece", {0, 1, 2});
    GameObject* zoneObj = object("Zone", {0, 0, 0}, parent);
    zoneObj->addComponent<TriggerLog>();
    zoneObj->addComponent<BoxCollider>()->isTrigger = true;
    mover("Player", {0, 0, 0}); // reaches z 0.5
    step();
    EXPECT_TRUE(notes().empty());
    parent->transform().localScale = {1, 1, 4};
    step();
    EXPECT_EQ(countOf("Player enter Zone"), 1);
    parent->transform().localScale = {1, 1, 1};
    step();
    EXPECT_EQ(countOf("Player exit Zone"), 1);
}

TEST_F(TriggerTest, PooledInactiveCollidersStayOutOfTheWorld) {
    GameObject* pool = object("Pool", {0, 0, 0});
    pool->setActive(false);
    for (int i = 0; i < 50; ++i) {
        GameObject* o = object("Coin", {0, 1, float(i)}, pool);
        o->addComponent<BoxCollider>()->isTrigger = true;
    }
    box("Ground", {0, -0.5f, 0}, {10, 1, 100}, false, false);
    EXPECT_EQ(PhysicsWorld::get().colliderCount(), 1u);
    pool->setActive(true);
    EXPECT_EQ(PhysicsWorld::get().colliderCount(), 51u);
    pool->setActive(false);
    EXPECT_EQ(PhysicsWorld::get().colliderCount(), 1u);
}

TEST_F(TriggerTest, ResetAndSceneChangeEmptyTheWorldWithoutNotifications) {
    box("Zone", {0, 1, 0}, {4, 4, 4}, true);
    mover("Player", {0, 0, 0});
    step();
    notes().clear();
    Engine::get().newScene("next");
    EXPECT_EQ(PhysicsWorld::get().colliderCount(), 0u);
    EXPECT_EQ(PhysicsWorld::get().contactCount(), 0u);
    scene = &Engine::get().activeScene();
    box("Zone", {0, 1, 0}, {4, 4, 4}, true);
    mover("Player", {0, 0, 0});
    Engine::get().reset();
    EXPECT_EQ(PhysicsWorld::get().colliderCount(), 0u);
    EXPECT_TRUE(notes().empty());
}

} // namespace
} // namespace canopy::test
