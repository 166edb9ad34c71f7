/*
 * Gives the core tests a component that appends "label.step" to one shared journal, so a test can
 * compare a whole order of events as a list of strings.
 */
#pragma once
// Small components that write down what the engine does to them.
#include <string>
#include <vector>

#include "platform/core/Component.h"
#include "platform/core/Engine.h"
#include "platform/core/Scene.h"
#include "platform/reflect/CallbackList.h"
#include "tests/support/Frames.h"

namespace canopy::test {

// The list is a static inside an inline function, so the test files that include this header share
// one journal.
inline std::vector<std::string>& journal() {
    static std::vector<std::string> j;
    return j;
}

class Probe : public Component {
    CANOPY_COMPONENT(Probe)
public:
    // A probe added to a live object writes its awake and enable under this default, since both
    // run before addComponent returns.
    std::string label = "p";
    int number = 0;
    float speed = 1.5f;
    GameObject* buddy = nullptr;
    Probe* other = nullptr;
    CallbackList onPing;
    std::vector<GameObject*> many;

    void awake() override { journal().push_back(label + ".awake"); }
    void start() override { journal().push_back(label + ".start"); }
    void update() override { journal().push_back(label + ".update"); }
    void fixedUpdate() override { journal().push_back(label + ".fixed"); }
    void onEnable() override { journal().push_back(label + ".enable"); }
    void onDisable() override { journal().push_back(label + ".disable"); }
    void onDestroy() override { journal().push_back(label + ".destroy"); }

    void ping() { journal().push_back(label + ".ping"); }
    void say(std::string what) { journal().push_back(label + ".say:" + what); }
    void add(int n) { number += n; }
    void fail() { throw std::runtime_error("boom"); }
    void pingList() { onPing.invoke(); }
};

using test::frames;

inline Scene& freshScene() {
    Engine::get().reset();
    // Cleared after the reset, so lines written by old probes during the reset are dropped too.
    journal().clear();
    return Engine::get().newScene("test");
}

} // namespace canopy::test
