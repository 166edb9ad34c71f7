#pragma once
// A fresh scene with the collision world installed, a component that writes down the trigger
// notifications its object receives, and helpers to build the usual objects.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "platform/core/Component.h"
#include "platform/core/Engine.h"
#include "platform/core/GameObject.h"
#include "platform/core/Scene.h"
#include "platform/physics/BoxCollider.h"
#include "platform/physics/CapsuleCollider.h"
#include "platform/physics/CharacterMover.h"
#include "platform/physics/PhysicsTypes.h"
#include "platform/physics/PhysicsWorld.h"
#include "platform/physics/Rigidbody.h"
#include "platform/physics/SphereCollider.h"
#include "platform/time/Time.h"
#include "tests/support/Frames.h"

namespace canopy::test {

inline std::vector<std::string>& notes() {
    static std::vector<std::string> n;
    return n;
}

// Writes "<object> enter <other>" / "<object> exit <other>".
class TriggerLog : public Component {
    CANOPY_COMPONENT(TriggerLog)
public:
    void onTriggerEnter(Collider* other) override { notes().push_back(name() + " enter " + other->name()); }
    void onTriggerExit(Collider* other) override { notes().push_back(name() + " exit " + other->name()); }
};

inline long countOf(const std::string& note) { return std::count(notes().begin(), notes().end(), note); }

class PhysicsTest : public ::testing::Test {
protected:
    Scene* scene = nullptr;

    void SetUp() override {
        Engine::get().reset();
        registerPhysicsTypes();
        PhysicsWorld::get().install();
        scene = &Engine::get().newScene("physics");
        notes().clear();
    }
    void TearDown() override { Engine::get().reset(); }

    // Whole frames of exactly one physics step each.
    static void step(int n = 1) {
        test::frames(n, Time::fixedDeltaTime());
    }

    GameObject* object(const std::string& name, glm::vec3 pos, GameObject* parent = nullptr) {
        GameObject* o = scene->createObject(name, parent);
        o->transform().localPosition = pos;
        return o;
    }
    BoxCollider* box(const std::string& name, glm::vec3 pos, glm::vec3 size, bool trigger, bool log = true) {
        GameObject* o = object(name, pos);
        if (log) o->addComponent<TriggerLog>();
        auto* b = o->addComponent<BoxCollider>();
        b->size = size;
        b->isTrigger = trigger;
        return b;
    }
    // A 2-high, 0.5-radius mover standing with its feet at the object's origin.
    CharacterMover* mover(const std::string& name, glm::vec3 pos, bool log = true) {
        GameObject* o = object(name, pos);
        if (log) o->addComponent<TriggerLog>();
        auto* m = o->addComponent<CharacterMover>();
        m->center = {0.f, 1.f, 0.f};
        return m;
    }
};

} // namespace canopy::test
