/*
 * Exercises the camera, mesh renderer and light components in a live scene: which of them count as
 * objects are switched on, off or destroyed, how bad settings are reported, and where world points
 * land on the screen. RenderFixture supplies the scene and the captured log, and both suite names
 * are aliases of it. Where a component must meet a bad value on being enabled, the test sets the
 * value while the object is inactive and activates it afterwards.
 */
#include "RenderTestSupport.h"

#include <algorithm>

#include "platform/render/Camera.h"
#include "platform/render/Light.h"
#include "platform/render/MeshRenderer.h"
#include "tests/support/Frames.h"

namespace canopy::test {
namespace {

// Compares addresses without looking into the renderer, so it can also be asked about one whose
// object has been destroyed.
bool listed(const MeshRenderer* r) {
    const auto& v = MeshRenderer::enabledRenderers();
    return std::find(v.begin(), v.end(), r) != v.end();
}

using CameraTest = RenderFixture;
using MeshRendererTest = RenderFixture;

TEST_F(CameraTest, MainIsTheEnabledCameraTaggedMainCameraOrNamedMainCamera) {
    EXPECT_EQ(Camera::main(), nullptr);
    Camera* other = scene->createObject("Minimap")->addComponent<Camera>();
    EXPECT_EQ(Camera::main(), nullptr) << "a camera that is neither tagged nor named is not the main one";

    GameObject* tagged = scene->createObject("Eye");
    tagged->tag = "MainCamera";
    Camera* byTag = tagged->addComponent<Camera>();
    EXPECT_EQ(Camera::main(), byTag);

    Camera* byName = scene->createObject("Main Camera")->addComponent<Camera>();
    // The tagged camera keeps the default depth, so this one wins only while that default is above
    // -1.
    byName->depth = -1.f;
    EXPECT_EQ(Camera::main(), byName) << "the lower depth wins";

    byName->setEnabled(false);
    EXPECT_EQ(Camera::main(), byTag);
    // Leaves by the other route: the component stays enabled but its object is inactive, and that
    // rules it out just as well.
    tagged->setActive(false);
    EXPECT_EQ(Camera::main(), nullptr);
    byName->setEnabled(true);
    EXPECT_EQ(Camera::main(), byName);
    (void)other;
}

TEST_F(CameraTest, BadSettingsAreReportedAndReplaced) {
    GameObject* o = scene->createObject("Main Camera");
    o->setActive(false);
    Camera* c = o->addComponent<Camera>();
    c->fieldOfView = 0.f;
    c->nearClip = -1.f;
    // Beyond the near clip of -1 but not beyond the 0.3 that replaces it, so the far clip has to
    // be judged against the corrected near clip.
    c->farClip = 0.1f;
    o->setActive(true);
    EXPECT_FLOAT_EQ(c->fieldOfView, 60.f);
    EXPECT_FLOAT_EQ(c->nearClip, 0.3f);
    EXPECT_GT(c->farClip, c->nearClip);
    EXPECT_EQ(linesContaining("Camera \"Main Camera\": fieldOfView 0"), 1);
    EXPECT_EQ(linesContaining("Camera \"Main Camera\": nearClip -1"), 1);
    // A tween driving the field of view cannot break the projection.
    c->setFieldOfView(500.f);
    // At 180 degrees the tangent of the half angle has no finite value, so the setter stops at
    // 179.
    EXPECT_FLOAT_EQ(c->fieldOfView, 179.f);
}

// The world is left-handed: from behind the runner, the lane at x = -6 is on the left and up is up.
TEST_F(CameraTest, ProjectsTheLeftLaneToTheLeftAndBendsTheFarTrackDown) {
    GameObject* o = scene->createObject("Main Camera");
    o->transform().localPosition = {0.f, 2.f, -10.f};
    Camera* c = o->addComponent<Camera>();
    // A portrait screen with its centre at (270, 480). Screen y grows upwards, which is why the
    // higher point below gets the larger y.
    const glm::vec2 screen(540.f, 960.f);

    const auto centre = c->worldToScreenPoint({0.f, 2.f, 40.f}, screen);
    ASSERT_TRUE(centre);
    EXPECT_NEAR(centre->x, 270.f, 1e-3f);
    EXPECT_NEAR(centre->y, 480.f, 1e-3f);
    EXPECT_LT(c->worldToScreenPoint({-6.f, 2.f, 20.f}, screen)->x, 270.f);
    EXPECT_GT(c->worldToScreenPoint({6.f, 2.f, 20.f}, screen)->x, 270.f);
    EXPECT_GT(c->worldToScreenPoint({0.f, 5.f, 20.f}, screen)->y, 480.f);
    EXPECT_FALSE(c->worldToScreenPoint({0.f, 2.f, -20.f}, screen)) << "behind the camera";

    // Looking down: a pitch of 30 degrees brings the ground ahead to the centre.
    o->transform().setLocalEulerAngles({30.f, 0.f, 0.f});
    // From 12 units up, a view line pitched down 30 degrees meets the ground 12 / tan(30) = 20.8
    // units ahead.
    const float ahead = 12.f / std::tan(glm::radians(30.f));
    o->transform().localPosition = {0.f, 12.f, 0.f};
    EXPECT_NEAR(c->worldToScreenPoint({0.f, 0.f, ahead}, screen)->y, 480.f, 1e-2f);
    // Back to the level pose, in which a point straight ahead lands on the centre; any shift below
    // then comes from the bend alone.
    o->transform().setLocalEulerAngles({0.f, 0.f, 0.f});
    o->transform().localPosition = {0.f, 2.f, -10.f};

    ShaderGlobals::setFloat("_V_CW_Y_Bend_Size", 1.f);
    ShaderGlobals::setFloat("_V_CW_X_Bend_Size", 1.f);
    // 150 units ahead of the camera, far enough for the bend to move it by more than 50 pixels
    // each way.
    const auto bent = c->worldToScreenPoint({0.f, 2.f, 140.f}, screen);
    EXPECT_LT(bent->y, 480.f - 50.f) << "positive y bend drops the horizon";
    EXPECT_GT(bent->x, 270.f + 50.f) << "positive x bend turns the track right";
    ShaderGlobals::setFloat("_V_CW_Z_Bend_Bias", 8.f);
    // This point is 5 units ahead, within the bias of 8, so it stays on the centre line although
    // the y bend is still set.
    EXPECT_NEAR(c->worldToScreenPoint({0.f, 2.f, -5.f}, screen)->y, 480.f, 1e-3f) << "inside the bias nothing bends";
}

TEST_F(MeshRendererTest, OnlyActiveEnabledRenderersAreListed) {
    GameObject* parent = scene->createObject("Pool");
    GameObject* o = scene->createObject("Coin", parent);
    auto* r = o->addComponent<MeshRenderer>();
    EXPECT_TRUE(listed(r));
    // The renderer itself is untouched; an inactive parent is enough to take it off the list.
    parent->setActive(false);
    EXPECT_FALSE(listed(r));
    parent->setActive(true);
    EXPECT_TRUE(listed(r));
    r->setEnabled(false);
    EXPECT_FALSE(listed(r));
    r->setEnabled(true);

    // Removing one from the middle keeps the others.
    auto* a = scene->createObject("A")->addComponent<MeshRenderer>();
    auto* b = scene->createObject("B")->addComponent<MeshRenderer>();
    destroy(o);
    // The destroyed object is checked for only after a frame has run.
    test::frames(1);
    EXPECT_FALSE(listed(r));
    EXPECT_TRUE(listed(a));
    EXPECT_TRUE(listed(b));
    EXPECT_EQ(MeshRenderer::enabledRenderers().size(), 2u);

    // A copy of a template renders once alive, the template itself never.
    GameObject* proto = Engine::get().templates().createObject("Crate");
    proto->addComponent<MeshRenderer>();
    GameObject* copy = instantiate(*proto);
    // A, B and the copy. The template's own renderer adds nothing, although it was added to an
    // object nobody deactivated.
    EXPECT_EQ(MeshRenderer::enabledRenderers().size(), 3u);
    EXPECT_TRUE(listed(copy->getComponent<MeshRenderer>()));
}

TEST_F(MeshRendererTest, AnUnknownMeshIsReportedOnceWithTheObjectAndNotDrawn) {
    GameObject* o = scene->createObject("Track");
    GameObject* child = scene->createObject("Rock", o);
    child->setActive(false);
    auto* r = child->addComponent<MeshRenderer>();
    r->mesh = "bolder";
    child->setActive(true);
    EXPECT_FALSE(r->meshKind());
    // Asked twice on purpose: the single log line expected below shows that the second query does
    // not report again.
    EXPECT_FALSE(r->meshKind());
    EXPECT_EQ(linesContaining("MeshRenderer on \"Track/Rock\": unknown mesh \"bolder\" (expected one of box"), 1);
    r->setMesh("sphere");
    EXPECT_EQ(r->meshKind(), MeshKind::Sphere);
    // Still the one line from before: switching to a known mesh logs nothing.
    EXPECT_EQ(logged.size(), 1u);
}

TEST_F(MeshRendererTest, TheLightShinesAlongItsForwardAndTheFirstEnabledOneCounts) {
    EXPECT_EQ(Light::current(), nullptr);
    GameObject* sun = scene->createObject("Sun");
    // Unrotated, a light shines along +z; a pitch of 90 degrees turns that to -y.
    sun->transform().setLocalEulerAngles({90.f, 0.f, 0.f});
    Light* l = sun->addComponent<Light>();
    Light* second = scene->createObject("Fill")->addComponent<Light>();
    EXPECT_EQ(Light::current(), l);
    EXPECT_NEAR(l->direction().y, -1.f, 1e-5f) << "pitched 90 degrees it shines straight down";
    l->setEnabled(false);
    // With the first light disabled, the next enabled one takes over without any further call.
    EXPECT_EQ(Light::current(), second);
}

} // namespace
} // namespace canopy::test
