// Cached world values against the parent chain walked from scratch, through every kind of change.
#include <gtest/gtest.h>

#include <glm/gtc/matrix_transform.hpp>

#include "Fixtures.h"
#include "platform/base/Random.h"
#include "platform/core/GameObject.h"

using namespace canopy;
using namespace canopy::test;

namespace {

// Builds translation * rotation * scale and puts the parent's matrix on the left, recursing up to
// the root. The test compares with ==, so this multiplication order has to match the one in
// Transform down to the rounding.
glm::mat4 walked(const Transform& t) {
    glm::mat4 local = glm::translate(glm::mat4(1.f), t.localPosition.get()) * glm::mat4_cast(t.localRotation.get());
    local = glm::scale(local, t.localScale.get());
    const Transform* p = t.parent();
    return p ? walked(*p) * local : local;
}

// Multiplies the local rotations alone. The rotation is not taken from the matrix, because uneven
// scale above a rotated child shears it.
glm::quat walkedRotation(const Transform& t) {
    const Transform* p = t.parent();
    return p ? walkedRotation(*p) * t.localRotation.get() : t.localRotation.get();
}

// The hook is a free function with nothing to capture, so its results live at file scope. A test
// has to clear them before counting.
std::vector<Transform*> changed;
void record(Transform& t) { changed.push_back(&t); }

} // namespace

TEST(Transform, CachedWorldValuesMatchTheWalkedChainThroughEveryChange) {
    Scene& s = freshScene();
    // A small forest: three roots with chains and branches below them.
    std::vector<GameObject*> all;
    for (int r = 0; r < 3; ++r) {
        GameObject* root = s.createObject("root" + std::to_string(r));
        all.push_back(root);
        // Looks back 0, 1 or 2 places from the newest object. In the first tree, i = 0, 1, 2 all
        // reach the root, and i = 3, 4, 5 all reach the third child, giving two levels of three.
        // The index never reaches back into an earlier tree.
        for (int i = 0; i < 6; ++i) all.push_back(s.createObject("n", all[all.size() - 1 - size_t(i % 3)]));
    }
    // A fixed seed repeats the same sequence, so the step number in a failure can be reached
    // again.
    Random::seed(11);
    auto rnd = [](float lo, float hi) { return lo + (hi - lo) * Random::value(); };
    for (int step = 0; step < 3000; ++step) {
        GameObject* o = all[size_t(Random::range(0, int(all.size())))];
        Transform& t = o->transform();
        // The upper bound is exclusive, as the indexing above also needs. The values are 0 to 6,
        // and 6 falls to the default.
        switch (Random::range(0, 7)) {
        case 0: t.localPosition = glm::vec3(rnd(-5, 5), rnd(-5, 5), rnd(-5, 5)); break;
        // The fixed y of 1 keeps the axis from being zero, which normalize could not handle.
        case 1: t.localRotation = glm::angleAxis(rnd(-3, 3), glm::normalize(glm::vec3(rnd(-1, 1), 1, rnd(-1, 1)))); break;
        // Factors stay between 0.5 and 2. A zero scale would leave setPosition no way to turn a
        // world position into a local one.
        case 2: t.localScale = glm::vec3(rnd(0.5f, 2), rnd(0.5f, 2), rnd(0.5f, 2)); break;
        case 3: t.localPosition += glm::vec3(0, 0, rnd(0, 1)); break;
        case 4: t.setPosition(glm::vec3(rnd(-9, 9), rnd(-9, 9), rnd(-9, 9))); break;
        case 5: {
            GameObject* p = all[size_t(Random::range(0, int(all.size())))];
            // Taking itself or one of its own descendants as parent would close a loop, so those
            // picks make the object a root instead.
            o->setParent(p == o || p->isChildOf(o) ? nullptr : p, Random::range(0, 2) == 0);
            break;
        }
        default: break; // only a query
        }
        // Query a few objects, so that clean and stale ones mix.
        for (int q = 0; q < 3; ++q) {
            GameObject* x = all[size_t(Random::range(0, int(all.size())))];
            // Exact equality, with no tolerance: a cached matrix must be the very product a fresh
            // walk gives.
            ASSERT_EQ(x->transform().localToWorld(), walked(x->transform())) << "step " << step;
            ASSERT_EQ(x->transform().position(), glm::vec3(walked(x->transform())[3])) << "step " << step;
            ASSERT_EQ(x->transform().rotation(), walkedRotation(x->transform())) << "step " << step;
        }
    }
}

TEST(Transform, WatchedTransformsReportOnceUntilQueriedAgain) {
    Scene& s = freshScene();
    GameObject* root = s.createObject("root");
    GameObject* mid = s.createObject("mid", root);
    GameObject* leaf = s.createObject("leaf", mid);
    leaf->transform().watch();
    Transform::setChangeHook(record);
    // Drops reports from the setup, so the counts below start at zero.
    changed.clear();
    (void)leaf->transform().position(); // clean now

    root->transform().localPosition = glm::vec3(1, 0, 0);
    root->transform().localPosition = glm::vec3(2, 0, 0); // still stale: no second report
    // Root and mid went stale too but are not watched, so only leaf is reported.
    EXPECT_EQ(changed, std::vector<Transform*>{&leaf->transform()});
    EXPECT_EQ(leaf->transform().position(), glm::vec3(2, 0, 0));

    // Leaf was made clean by the query above, so a report would come if assigning an equal value
    // counted as a change.
    mid->transform().localPosition = mid->transform().localPosition.get(); // the same value: no change
    EXPECT_EQ(changed.size(), 1u);
    // Leaf is still clean here, and moving it to another parent alone must make it stale and
    // report it.
    leaf->setParent(root);
    EXPECT_EQ(changed.size(), 2u);
    (void)leaf->transform().position();
    leaf->transform().unwatch();
    // Leaf has just been queried and would be due a report. The count stays at 2 only because of
    // unwatch().
    root->transform().localScale = glm::vec3(2.f);
    EXPECT_EQ(changed.size(), 2u);
    // The hook is static and would otherwise go on recording in later tests.
    Transform::setChangeHook(nullptr);
}
