#include "tests/support/PhysicsFixture.h"

#include <glm/gtc/quaternion.hpp>

#include "platform/base/Log.h"
#include "platform/physics/Physics.h"
#include "platform/physics/PhysicsInternal.h"
#include "platform/physics/PhysicsWorld.h"
#include "tests/support/LogCapture.h"

namespace canopy::test {
namespace {

class QueryTest : public PhysicsTest {};

TEST_F(QueryTest, RaycastAllReturnsEveryColliderNearestFirst) {
    // Made far to near, so that the world's order is not the answer by chance.
    box("Far", {0, 0, 9}, {2, 2, 2}, false);
    box("Solid", {0, 0, 5}, {2, 2, 2}, false);
    box("Zone", {0, 0, 2}, {2, 2, 2}, true);
    box("Hidden", {0, 0, 7}, {2, 2, 0.5f}, false)->gameObject()->setActive(false);
    box("Aside", {5, 0, 5}, {2, 2, 2}, false);

    std::vector<RaycastHit> hits;
    hits.reserve(8);
    const RaycastHit* storage = hits.data();
    ASSERT_EQ(Physics::raycastAll({0, 0, -1}, {0, 0, 2}, 100.f, hits), 3u);
    EXPECT_EQ(hits.data(), storage); // written into the caller's room
    const char* names[] = {"Zone", "Solid", "Far"};
    const float distances[] = {2.f, 5.f, 9.f};
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(hits[size_t(i)].collider->name(), names[i]);
        EXPECT_NEAR(hits[size_t(i)].distance, distances[i], 1e-3f);
        EXPECT_NEAR(hits[size_t(i)].point.z, distances[i] - 1.f, 1e-3f);
        EXPECT_NEAR(hits[size_t(i)].normal.z, -1.f, 1e-3f);
    }
    EXPECT_EQ(Physics::raycastAll({0, 0, -1}, {0, 0, 1}, 4.5f, hits), 1u); // the distance limits it

    RaycastHit nearest;
    ASSERT_TRUE(Physics::raycast({0, 0, -1}, {0, 0, 1}, nearest));
    EXPECT_EQ(nearest.collider->name(), "Solid"); // triggers are passed through
    EXPECT_NEAR(nearest.distance, 5.f, 1e-3f);
    EXPECT_FALSE(Physics::raycast({0, 0, -1}, {0, 0, -1}, nearest));
}

TEST_F(QueryTest, RaysSeeObjectsWhereTheyAreNowAndSkipTheOneTheyStartIn) {
    BoxCollider* b = box("Enemy", {0, 0, 0}, {2, 2, 2}, false);
    GameObject* zone = box("FightZone", {0, 0, 0}, {10, 10, 10}, true)->gameObject();
    b->transform().localPosition = {3, 0, 0}; // moved since the last step
    std::vector<RaycastHit> hits;
    // From inside the zone, straight down through the moved enemy.
    ASSERT_EQ(Physics::raycastAll({3, 4, 0}, {0, -1, 0}, 150.f, hits), 1u);
    EXPECT_EQ(hits[0].collider->name(), "Enemy");
    // The tap test of the enemies: from high above, down; the zone is hit from outside.
    ASSERT_EQ(Physics::raycastAll({3, 150, 0}, {0, -1, 0}, 150.f, hits), 2u);
    EXPECT_EQ(hits[0].collider->gameObject(), zone);

    // The same from inside a ball and a capsule.
    GameObject* ball = object("Ball", {0, 50, 0});
    ball->addComponent<SphereCollider>()->radius = 3.f;
    GameObject* pill = object("Pill", {20, 50, 0});
    pill->addComponent<CapsuleCollider>()->height = 8.f;
    EXPECT_EQ(Physics::raycastAll({0, 50, 0}, {1, 0.1f, 0}, 10.f, hits), 0u);
    EXPECT_EQ(Physics::raycastAll({20, 50, 0}, {0, 1, 0}, 10.f, hits), 0u);
    EXPECT_EQ(Physics::raycastAll({0, 60, 0}, {0, -1, 0}, 5.f, hits), 0u); // and short of one
    EXPECT_EQ(Physics::raycastAll({0, 60, 0}, {0, -1, 0}, 8.f, hits), 1u);
}

// Both ray queries meet boxes with their own slab test; every hit agrees with Bullet's general cast
// on the same world: turned and stretched boxes, a ray along a face, a sphere, a trigger. Bullet's
// cast stops once it is within 1 cm of the surface (its squared-distance tolerance is 1e-4), so
// that is the agreement asked for, and no ray here passes within a centimetre of a surface it
// misses (Bullet counts such a graze as a hit); a wrong axis or side would be off by whole units.
TEST_F(QueryTest, RaysAgreeWithBulletsGeneralCast) {
    BoxCollider* turned = box("Turned", {0, 0, 10}, {4, 1, 2}, false);
    turned->transform().localRotation = glm::quat(glm::radians(glm::vec3(20, 35, -10)));
    box("Ground", {0, -2, 0}, {40, 1, 100}, false);
    box("Thin", {6, 0, 3}, {0.02f, 3, 3}, false);
    box("Zone", {0, 0, 6}, {3, 3, 1}, true)->transform().localRotation = glm::quat(glm::radians(glm::vec3(0, 15, 0)));
    GameObject* ball = object("Ball", {-6, 0, 4});
    ball->addComponent<SphereCollider>()->radius = 1.f;
    GameObject* pill = object("Pill", {-3, 0, 14});
    pill->addComponent<CapsuleCollider>()->height = 4.f;
    GameObject* lying = object("Lying", {4, 1, 16});
    lying->transform().localRotation = glm::quat(glm::radians(glm::vec3(0, 30, 80)));
    auto* lyingCapsule = lying->addComponent<CapsuleCollider>();
    lyingCapsule->height = 6.f;
    lyingCapsule->radius = 0.7f;
    struct Ray {
        glm::vec3 from, dir;
    };
    const Ray rays[] = {{{0, 0.2f, -5}, {0, 0, 1}},  {{0.5f, 3, 10}, {0, -1, 0}}, {{-8, 0.1f, 10.3f}, {1, 0, 0}},
                        {{0, 5, 0}, {0, -1, 0}},     {{0, -1.5f + 1e-3f, -9}, {0, 0, 1}}, {{0, 0, 3}, {1, 0, 0}},
                        {{-6, 5, 4.2f}, {0, -1, 0}}, {{3, 2, 20}, {-0.2f, -0.3f, -1}}, {{20, 5, 0}, {0, 1, 0}},
                        // the capsules: through the body, along the axis into a cap, a graze of a cap
                        {{-3, 0.5f, 30}, {0, 0, -1}}, {{-3, 9, 14.2f}, {0, -1, 0}}, {{-3, 2.7f, 30}, {0, 0, -1}},
                        {{4, 1.2f, 30}, {0.05f, 0, -1}}, {{-10, 1, 16.5f}, {1, 0.02f, 0}}, {{4, 8, 15.3f}, {0, -1, 0.1f}}};
    std::vector<RaycastHit> all;
    PhysicsWorld::get().syncTransforms();
    for (const Ray& r : rays) {
        SCOPED_TRACE(testing::Message() << r.from.x << "," << r.from.y << "," << r.from.z);
        const glm::vec3 to = r.from + glm::normalize(r.dir) * 60.f;
        btCollisionWorld::AllHitsRayResultCallback bullet(physics_detail::toBt(r.from), physics_detail::toBt(to));
        bullet.m_collisionFilterGroup = -1; // every group of ours
        physics_detail::bulletWorld().rayTest(bullet.m_rayFromWorld, bullet.m_rayToWorld, bullet);
        struct Hit {
            const Collider* collider;
            float distance;
            glm::vec3 normal;
            bool solid;
        };
        std::vector<Hit> expected;
        for (int i = 0; i < bullet.m_collisionObjects.size(); ++i)
            expected.push_back({physics_detail::colliderOf(bullet.m_collisionObjects[i]),
                                float(bullet.m_hitFractions[i]) * 60.f, physics_detail::toGlm(bullet.m_hitNormalWorld[i]),
                                !(bullet.m_collisionObjects[i]->getCollisionFlags() & btCollisionObject::CF_NO_CONTACT_RESPONSE)});
        std::sort(expected.begin(), expected.end(), [](const Hit& a, const Hit& b) { return a.distance < b.distance; });

        Physics::raycastAll(r.from, r.dir, 60.f, all);
        ASSERT_EQ(all.size(), expected.size());
        for (size_t i = 0; i < all.size(); ++i) {
            EXPECT_EQ(all[i].collider, expected[i].collider) << i;
            EXPECT_NEAR(all[i].distance, expected[i].distance, 1e-2f) << i;
            // (on a curved surface a centimetre short turns the normal by a few thousandths)
            EXPECT_NEAR(glm::dot(all[i].normal, glm::normalize(expected[i].normal)), 1.f, 1e-2f) << i;
        }
        RaycastHit nearest;
        const auto solid = std::find_if(expected.begin(), expected.end(), [](const Hit& h) { return h.solid; });
        ASSERT_EQ(Physics::raycast(r.from, r.dir, nearest, 60.f), solid != expected.end());
        if (solid == expected.end()) continue;
        EXPECT_EQ(nearest.collider, solid->collider);
        EXPECT_NEAR(nearest.distance, solid->distance, 1e-2f);
        EXPECT_NEAR(glm::dot(nearest.normal, glm::normalize(solid->normal)), 1.f, 1e-2f);
    }
}

// Many rays the same way at once give, ray by ray, exactly what one ray at a time gives: the bot's
// look along the lanes, through boxes in and between the lanes, a ball, a capsule, a trigger, a box
// the rays start in, rays that graze a box's sides, and one ray that cannot be cast.
TEST_F(QueryTest, RaysTogetherGiveWhatEachGivesAlone) {
    for (int i = 0; i < 12; ++i)
        box("Row" + std::to_string(i), {float(i % 3 - 1) * 6.f + float(i % 2), float(i % 4), 20.f + 9.f * float(i)},
            {2, 1 + float(i % 3), 3}, i % 5 == 0);
    box("Long", {0, 1, 150}, {3, 2, 40}, false); // the far ends of the rays are inside it
    object("Ball", {-6, 2, 60})->addComponent<SphereCollider>()->radius = 1.5f;
    object("Pill", {6, 1, 90})->addComponent<CapsuleCollider>()->height = 5.f;
    std::vector<glm::vec3> from;
    for (float x = -7.2f; x <= 7.3f; x += 1.2f)
        for (float y : {0.3f, 1.1f, 2.f, 3.f, 4.2f}) from.push_back({x, y, 160.f});
    // Close along the sides of the first box and under and over it, where its leaf's box ends.
    for (float d = -0.1f; d <= 0.1f; d += 0.0005f) {
        from.push_back({-7.f + d, 0.f, 160.f});
        from.push_back({-5.f + d, 0.f, 160.f});
        from.push_back({-6.f, 0.5f + d, 160.f});
        from.push_back({-6.f, -0.5f + d, 160.f});
    }
    from.push_back({0, NAN, 160.f});
    std::vector<RaycastHit> together, alone;
    std::vector<std::size_t> ends;
    Log::setEchoToStderr(false);
    Physics::raycastAllAlong(from.data(), from.size(), {0, 0, -1}, 175.f, together, ends);
    ASSERT_EQ(ends.size(), from.size());
    std::size_t hitsSeen = 0;
    for (std::size_t i = 0; i < from.size(); ++i) {
        SCOPED_TRACE(testing::Message() << from[i].x << "," << from[i].y);
        Physics::raycastAll(from[i], {0, 0, -1}, 175.f, alone);
        const std::size_t first = i ? ends[i - 1] : 0;
        ASSERT_EQ(ends[i] - first, alone.size());
        for (std::size_t k = 0; k < alone.size(); ++k) {
            EXPECT_EQ(together[first + k].collider, alone[k].collider);
            EXPECT_EQ(together[first + k].distance, alone[k].distance);
        }
        hitsSeen += alone.size();
    }
    Log::setEchoToStderr(true);
    EXPECT_GT(hitsSeen, 40u); // the rays did meet things
}

TEST_F(QueryTest, BadRaysHitNothing) {
    box("Solid", {0, 0, 5}, {2, 2, 2}, false);
    std::vector<RaycastHit> hits(3);
    Log::setEchoToStderr(false);
    EXPECT_EQ(Physics::raycastAll({0, 0, 0}, {0, 0, 0}, 10.f, hits), 0u);
    EXPECT_TRUE(hits.empty());
    RaycastHit h;
    EXPECT_FALSE(Physics::raycast({0, 0, NAN}, {0, 0, 1}, h));
    Log::setEchoToStderr(true);
}

struct BoundsCase {
    const char* what;
    glm::vec3 parentScale;
    glm::quat rotation;
    glm::vec3 expectedMin, expectedMax;
};

TEST_F(QueryTest, BoundsOfScaledAndRotatedShapes) {
    const glm::quat none(1, 0, 0, 0);
    const glm::quat y90 = glm::angleAxis(glm::radians(90.f), glm::vec3(0, 1, 0));
    const glm::quat z45 = glm::angleAxis(glm::radians(45.f), glm::vec3(0, 0, 1));
    const float r2 = std::sqrt(2.f);
    // A box of size (2, 4, 6) centred 1 above its object at (10, 0, 0).
    const BoundsCase cases[] = {
        {"plain", {1, 1, 1}, none, {9, -1, -3}, {11, 3, 3}},
        {"parent scaled x2 in x", {2, 1, 1}, none, {18, -1, -3}, {22, 3, 3}},
        {"turned 90 about y", {1, 1, 1}, y90, {7, -1, -1}, {13, 3, 1}},
        {"turned, in a parent stretched along x", {2, 1, 1}, y90, {14, -1, -1}, {26, 3, 1}},
        // The centre turns to (10 - 0.707, 0.707); half sizes 1 and 2 spread to 3/sqrt(2) on x and y.
        {"turned 45 about z", {1, 1, 1}, z45, {10 - r2 / 2 - 3 / r2, r2 / 2 - 3 / r2, -3},
         {10 - r2 / 2 + 3 / r2, r2 / 2 + 3 / r2, 3}},
    };
    for (const BoundsCase& c : cases) {
        SCOPED_TRACE(c.what);
        GameObject* parent = object("Parent", {0, 0, 0});
        parent->transform().localScale = c.parentScale;
        GameObject* o = object("Box", {10, 0, 0}, parent);
        o->transform().localRotation = c.rotation;
        auto* b = o->addComponent<BoxCollider>();
        b->size = {2, 4, 6};
        b->center = {0, 1, 0};
        const Bounds bounds = b->bounds();
        for (int a = 0; a < 3; ++a) {
            EXPECT_NEAR(bounds.min[a], c.expectedMin[a], 1e-4f) << "axis " << a;
            EXPECT_NEAR(bounds.max[a], c.expectedMax[a], 1e-4f) << "axis " << a;
        }
    }
}

TEST_F(QueryTest, BoundsOfCapsulesSpheresAndTheMover) {
    GameObject* o = object("Thing", {0, 0, 0});
    o->transform().localScale = {1, 2, 1};
    auto* capsule = o->addComponent<CapsuleCollider>();
    capsule->direction = 0;
    capsule->radius = 0.5f;
    capsule->height = 4.f;
    // Along x: the length scales by 1; the radius by the larger of the y and z scales.
    EXPECT_NEAR(capsule->bounds().extents().x, 2.f, 1e-5f);
    EXPECT_NEAR(capsule->bounds().extents().y, 1.f, 1e-5f);
    EXPECT_NEAR(capsule->bounds().extents().z, 1.f, 1e-5f);
    capsule->height = 0.5f; // shorter than its caps: a sphere
    EXPECT_NEAR(capsule->bounds().extents().x, 1.f, 1e-5f);

    GameObject* s = object("Ball", {0, 0, 0});
    s->transform().localScale = {1, 3, 2};
    s->addComponent<SphereCollider>()->radius = 1.f;
    EXPECT_NEAR(s->getComponent<SphereCollider>()->bounds().extents().x, 3.f, 1e-5f);

    CharacterMover* m = mover("Player", {0, 0, 5});
    m->transform().localRotation = glm::angleAxis(glm::radians(90.f), glm::vec3(1, 0, 0));
    m->center = {0, 0, 0};
    // The mover's capsule stays upright whatever the rotation.
    EXPECT_NEAR(m->bounds().extents().y, 1.f, 1e-5f);
    EXPECT_NEAR(m->bounds().extents().z, 0.5f, 1e-5f);
}

TEST_F(QueryTest, SceneFilesCanNameEveryField) {
    const std::pair<const char*, const char*> fields[] = {
        {"BoxCollider", "size"},       {"BoxCollider", "center"},       {"BoxCollider", "isTrigger"},
        {"CapsuleCollider", "radius"}, {"CapsuleCollider", "height"},   {"CapsuleCollider", "direction"},
        {"SphereCollider", "radius"},  {"CharacterMover", "height"},    {"CharacterMover", "center"},
        {"CharacterMover", "radius"},  {"CharacterMover", "skinWidth"}, {"CharacterMover", "stepOffset"},
        {"CharacterMover", "slopeLimit"}, {"Rigidbody", "isKinematic"}, {"Rigidbody", "useGravity"},
        {"Rigidbody", "mass"},         {"Rigidbody", "drag"},           {"Rigidbody", "angularDrag"},
        {"Rigidbody", "interpolation"}, {"Rigidbody", "collisionDetectionMode"},
    };
    for (auto [type, field] : fields) {
        const TypeInfo* t = Registry::find(type);
        ASSERT_NE(t, nullptr) << type;
        EXPECT_NE(t->findField(field), nullptr) << type << "." << field;
    }
    EXPECT_FALSE(Registry::find("Collider")->create) << "abstract";
}

TEST_F(QueryTest, BadSizesAreReportedOnceAndStillWork) {
    test::LogCapture capture;
    std::vector<std::string>& lines = capture.lines;
    BoxCollider* b = box("Crate", {0, 1, 0}, {-2, 2, 2}, true);
    mover("Player", {0, 0, 0});
    step(3);
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_NE(lines[0].find("BoxCollider on \"Crate\""), std::string::npos) << lines[0];
    EXPECT_NE(lines[0].find("size"), std::string::npos) << lines[0];
    EXPECT_NEAR(b->bounds().size().x, 2.f, 1e-5f);
    EXPECT_EQ(countOf("Player enter Crate"), 1);
}

} // namespace
} // namespace canopy::test
