/*
 * Gives the animation tests a three-object rig in a fresh scene, a small controller written as
 * JSON text, and a record of the log. SetUp() builds the rig, animated() parses the controller and
 * binds it to an animator, and the tests then step frames and read the bones' transforms. The
 * curve values are picked so that a position tells which state is playing and how far it has got.
 */
#pragma once
// A tiny rig ("rig" > "arm" > "hand") with an animator, and a log listener for the expected messages.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "platform/anim/Animator.h"
#include "platform/anim/AnimatorController.h"
#include "platform/base/Log.h"
#include "platform/core/Engine.h"
#include "platform/core/GameObject.h"
#include "platform/core/Scene.h"
#include "tests/support/Frames.h"
#include "tests/support/LogCapture.h"

namespace canopy::test {

// Two constant poses, a ramp whose x reads as its own clip time (x = 10 t), and a one-shot lift of
// the hand at double speed.
inline const char* kTinyController = R"({
  "defaultState": "rest",
  "states": [
    {"name": "rest"},
    {"name": "far"},
    {"name": "ramp"},
    {"name": "lift", "speed": 2},
    {"name": "rampAgain", "clip": "ramp"}
  ],
  "clips": {
    "rest": {"length": 1, "loop": true, "curves": [
      {"bone": "arm", "channel": "localPosition", "keys": [[0, [0, 0, 0]]]},
      {"bone": "arm", "channel": "localRotation", "keys": [[0, [0, 0, 0]]]}]},
    "far": {"length": 1, "loop": true, "curves": [
      {"bone": "arm", "channel": "localPosition", "keys": [[0, [8, 0, 0]]]},
      {"bone": "arm", "channel": "localRotation", "keys": [[0, [0, 90, 0]]]}]},
    "ramp": {"length": 1, "loop": true, "curves": [
      {"bone": "arm", "channel": "localPosition", "keys": [[0, [0, 0, 0]], [1, [10, 0, 0]]]}]},
    "lift": {"length": 2, "curves": [
      {"bone": "arm/hand", "channel": "localPosition", "keys": [[0, [0, 0, 0]], [2, [0, 4, 0]]]}]}
  }
})";

class AnimTest : public ::testing::Test {
protected:
    Scene* scene = nullptr;
    GameObject* rig = nullptr;
    GameObject* arm = nullptr;
    GameObject* hand = nullptr;
    LogCapture capture_;
    // A reference to the capture's own lines, so logs.clear() in a test also empties what
    // logsContaining() counts.
    std::vector<std::string>& logs = capture_.lines;

    // The engine is reset before the scene is made, and the controller cache is emptied so that a
    // controller loaded by an earlier test cannot answer for this one.
    void SetUp() override {
        Engine::get().reset();
        AnimatorController::clearCache();
        scene = &Engine::get().newScene("anim");
        rig = scene->createObject("rig");
        arm = scene->createObject("arm", rig);
        hand = scene->createObject("hand", arm);
    }
    void TearDown() override {
        AnimatorController::clearCache();
    }

    // Uses EXPECT and not ASSERT because a function that returns a value cannot use ASSERT. On a
    // parse error the caller gets an empty pointer.
    std::shared_ptr<const AnimatorController> tiny() {
        auto c = AnimatorController::parse(kTinyController, "tiny.json", "tiny");
        EXPECT_TRUE(c) << (logs.empty() ? "" : logs.back());
        return c;
    }
    Animator* animated(GameObject* on = nullptr) {
        auto* a = (on ? on : rig)->addComponent<Animator>();
        a->setController(tiny());
        return a;
    }
    // The qualified name is needed: a plain frames(n) would call this member again without end.
    static void frames(int n) { test::frames(n); }
    int logsContaining(std::string_view part) const { return capture_.count(part); }
};

} // namespace canopy::test
