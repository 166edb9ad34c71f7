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

namespace canopy::test {

class RenderFixture : public ::testing::Test {
protected:
    void SetUp() override {
        registerRenderTypes();
        registerUiTypes();
        Engine::get().reset();
        scene = &Engine::get().newScene("t");
        ShaderGlobals::clear();
        Input::setScreenSize(1080, 1920);
        token_ = Log::subscribe([this](std::string_view l) { logged.emplace_back(l); });
        Log::setEchoToStderr(false);
    }
    void TearDown() override {
        Log::setEchoToStderr(true);
        Log::unsubscribe(token_);
        Engine::get().reset();
        ShaderGlobals::clear();
    }
    int linesContaining(const std::string& part) const {
        int n = 0;
        for (const auto& l : logged) n += l.find(part) != std::string::npos;
        return n;
    }

    Scene* scene = nullptr;
    std::vector<std::string> logged;

private:
    int token_ = 0;
};

} // namespace canopy::test
