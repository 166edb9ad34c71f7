#pragma once
// A live scene with a canvas, and helpers to lay out boxes and buttons in it.
#include <gtest/gtest.h>

#include <string>

#include "platform/core/Component.h"
#include "platform/core/Engine.h"
#include "platform/core/GameObject.h"
#include "platform/core/Scene.h"
#include "platform/input/Input.h"
#include "platform/ui/Button.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Image.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Text.h"
#include "platform/ui/UiSystem.h"
#include "platform/ui/UiTypes.h"
#include "tests/support/Frames.h"

namespace canopy::test {

// Counts the clicks that reach it through a callback list.
class ClickCounter : public Component {
    CANOPY_COMPONENT(ClickCounter)
public:
    int hits = 0;
    std::string last;
    void hit() { ++hits; }
    void hitWith(std::string id) {
        ++hits;
        last = std::move(id);
    }
};

class UiFixture : public ::testing::Test {
protected:
    void SetUp() override {
        registerUiTypes();
        (void)ClickCounter::staticType();
        Engine::get().reset();
        scene = &Engine::get().newScene("t");
        Input::reset();
        Input::setScreenSize(1080, 1920);
        Input::beginFrame();
        UiSystem::get().install();
    }
    void TearDown() override {
        Engine::get().reset();
        Input::reset();
        UiSystem::get().uninstall();
    }

    GameObject* makeCanvas(const std::string& name, int sortOrder = 0) {
        GameObject* o = scene->createObject(name);
        o->addComponent<Canvas>()->sortOrder = sortOrder;
        return o;
    }

    // A box with an explicit placement; anchors both at `anchor` unless anchorMax is given.
    RectTransform* box(const std::string& name, GameObject* parent, glm::vec2 pos, glm::vec2 size,
                       glm::vec2 anchor = {0.5f, 0.5f}, glm::vec2 pivot = {0.5f, 0.5f}) {
        GameObject* o = scene->createObject(name, parent);
        auto* rt = o->addComponent<RectTransform>();
        rt->anchorMin = rt->anchorMax = anchor;
        rt->pivot = pivot;
        rt->sizeDelta = size;
        rt->anchoredPosition = pos;
        return rt;
    }

    // A button with an Image face whose click counts on `counter`.
    Button* button(const std::string& name, GameObject* parent, glm::vec2 pos, glm::vec2 size,
                   ClickCounter* counter = nullptr) {
        GameObject* o = box(name, parent, pos, size)->gameObject();
        o->addComponent<Image>();
        auto* b = o->addComponent<Button>();
        if (counter) {
            EXPECT_TRUE(b->onClick.add(counter, "hit"));
        }
        return b;
    }

    ClickCounter* counter(const std::string& name = "Counter") {
        return scene->createObject(name)->addComponent<ClickCounter>();
    }

    // One frame of input: what the driver feeds, then the engine frame.
    template <class Feed>
    void frame(Feed feed) {
        Input::beginFrame();
        feed();
        test::frames(1);
    }
    void idleFrame() {
        frame([] {});
    }

    Scene* scene = nullptr;
};

} // namespace canopy::test
