/*
 * Starts a render test from the same state and puts it back afterwards. The engine and the shader
 * globals are process-wide, so they are reset on both sides of a test and nothing leaks into the
 * next one.
 */
#pragma once
// A fresh live scene per test, the render types registered, and the log lines a test provokes.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/base/Log.h"
#include "platform/core/Engine.h"
#include "platform/core/GameObject.h"
#include "platform/core/Scene.h"
#include "platform/input/Input.h"
#include "platform/render/RenderTypes.h"
#include "platform/render/ShaderGlobals.h"
#include "platform/ui/UiTypes.h"
#include "tests/support/LogCapture.h"

namespace canopy::test {

class RenderFixture : public ::testing::Test {
protected:
    void SetUp() override {
        registerRenderTypes();
        registerUiTypes();
        Engine::get().reset();
        // Comes after the reset, since the pointer must refer to the scene that is now live.
        scene = &Engine::get().newScene("t");
        ShaderGlobals::clear();
        Input::setScreenSize(1080, 1920);
    }
    void TearDown() override {
        Engine::get().reset();
        ShaderGlobals::clear();
    }
    int linesContaining(const std::string& part) const { return capture_.count(part); }

    LogCapture capture_;
    Scene* scene = nullptr;
    // Another name for capture_'s own lines, so it is declared after capture_.
    std::vector<std::string>& logged = capture_.lines;
};

} // namespace canopy::test
