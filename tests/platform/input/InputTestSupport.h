#pragma once
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "platform/base/Log.h"
#include "platform/input/Input.h"
#include "platform/input/SdlInput.h"
#include "tests/support/LogCapture.h"

namespace canopy::test {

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
