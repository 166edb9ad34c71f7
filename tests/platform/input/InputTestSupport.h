#pragma once
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "platform/base/Log.h"
#include "platform/input/Input.h"
#include "platform/input/SdlInput.h"

namespace canopy::test {

// Collects log lines and keeps expected errors off the test output.
class LogCapture {
public:
    LogCapture() {
        token_ = Log::subscribe([this](std::string_view l) { lines.emplace_back(l); });
        Log::setEchoToStderr(false);
    }
    ~LogCapture() {
        Log::unsubscribe(token_);
        Log::setEchoToStderr(true);
    }
    bool contains(std::string_view part) const {
        for (const auto& l : lines)
            if (l.find(part) != std::string::npos) return true;
        return false;
    }
    std::vector<std::string> lines;

private:
    int token_;
};

// Input is global: every test starts from released keys, the headless screen, no observer.
class InputTest : public ::testing::Test {
protected:
    void SetUp() override {
        Input::setObserver(nullptr);
        Input::reset();
        resetSdlInput();
        Input::setScreenSize(540, 960);
    }
    void TearDown() override { Input::setObserver(nullptr); }
};

} // namespace canopy::test
