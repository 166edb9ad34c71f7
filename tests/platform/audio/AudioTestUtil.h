/*
 * Builds a 440 Hz sine at half of full scale as an AudioClip owned by the caller.
 */
#pragma once
// Shared by the audio tests: test clips.
#include "platform/audio/AudioClip.h"
#include "platform/base/Log.h"
#include "tests/support/LogCapture.h"

#include <cmath>
#include <memory>
#include <string>
#include <vector>

namespace canopy::test {


inline std::unique_ptr<AudioClip> sineClip(const std::string& name, double seconds, int rate = 22050) {
    // The cast drops a partial sample: 0.05 s at 22050 Hz gives 1102.
    std::vector<float> s(size_t(seconds * rate));
    for (size_t i = 0; i < s.size(); ++i) s[i] = 0.5f * float(std::sin(2 * 3.14159265 * 440 * double(i) / rate));
    return std::make_unique<AudioClip>(name, std::move(s), rate);
}

} // namespace canopy::test
