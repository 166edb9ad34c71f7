// Animators and controller fields written in scene files.
#include "AnimFixture.h"
#include "platform/anim/AnimTypes.h"
#include "platform/anim/AnimatorControllerField.h"
#include "platform/scene/SceneFile.h"

namespace canopy::test {

// What a game component holding "the controller given to every character model" looks like.
class HoldsController : public Component {
    CANOPY_COMPONENT(HoldsController)
public:
    std::shared_ptr<const AnimatorController> anim;
};
// The string "anim" is the key a scene file uses for this field; the load error further down has
// to mention it too.
CANOPY_REGISTER(HoldsController, canopy::Component) { t.field("anim", &HoldsController::anim); }

namespace {

TEST_F(AnimTest, SceneFilesSetAnimatorsAndControllerFields) {
    registerAnimTypes();
    (void)HoldsController::staticType();
    // Comes before the load because the controller name is resolved while the scene text is read:
    // an unknown name is a load error, as the second half shows.
    AnimatorController::add(tiny());
    auto r = loadSceneText(R"({"objects": [
      {"name": "model", "components": [
         {"type": "Animator", "controller": "tiny", "speed": 0.5, "applyRootMotion": true, "enabled": false},
         {"type": "HoldsController", "anim": "tiny"}],
       "children": [{"name": "arm"}]}
    ]})",
                           "anim.json", "anim");
    // The first error is streamed only if there is one, since front() on an empty vector is
    // undefined.
    ASSERT_TRUE(r.ok()) << (r.errors.empty() ? "" : r.errors.front());
    Engine::get().setActiveScene(std::move(r.scene));
    GameObject* model = Engine::get().activeScene().find("model");
    ASSERT_TRUE(model);
    auto* a = model->getComponent<Animator>();
    EXPECT_EQ(a->controller, "tiny");
    EXPECT_FLOAT_EQ(a->speed(), 0.5f);
    EXPECT_TRUE(a->applyRootMotion);
    EXPECT_FALSE(a->enabled());
    auto* h = model->getComponent<HoldsController>();
    // Compares shared pointers, so the field must hold the very controller that load() returns,
    // not an equal copy.
    EXPECT_EQ(h->anim, AnimatorController::load("tiny"));

    a->setEnabled(true);
    // No frame is stepped: play() itself must write the pose, which puts the arm at x = 8.
    a->play("far");
    EXPECT_FLOAT_EQ(model->find("arm")->transform().localPosition.get().x, 8.f);

    auto bad = loadSceneText(R"({"objects": [{"name": "m", "components": [{"type": "HoldsController", "anim": "nope"}]}]})",
                             "bad.json", "bad");
    EXPECT_FALSE(bad.ok());
    bool named = false;
    // One message has to carry the file, the field and the controller name together; pieces spread
    // over several errors do not count.
    for (auto& e : bad.errors) named |= e.find("bad.json") != std::string::npos && e.find("anim") != std::string::npos &&
                                         e.find("animator controller \"nope\" could not be loaded") != std::string::npos;
    EXPECT_TRUE(named) << (bad.errors.empty() ? "(no error)" : bad.errors.front());
}

} // namespace
} // namespace canopy::test
