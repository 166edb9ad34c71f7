#pragma once
// Shared by the audio tests: a log catcher and test clips.
#include "platform/audio/AudioClip.h"
#include "platform/base/Log.h"

#include <cmath>
#include <memory>
#include <string>
#include <vector>

namespace canopy::test {

// Collects log lines and keeps expected errors off stderr while alive.
class LogCatcher {
public:
    LogCatcher() {
        Log::setEchoToStderr(false);
        token_ = Log::subscribe([this](std::string_view l) { lines.emplace_back(l); });
    }
    ~LogCatcher() {
        Log::unsubscribe(token_);
        Log::setEchoToStderr(true);
    }
    bool has(std::string_view part) const {
        for (auto& l : lines)
            if (l.find(part) != std::string::npos) return true;
        return false;
    }
    std::vector<std::string> lines;

private:
    int token_ = 0;
};

inline std::unique_ptr<AudioClip> sineClip(const std::string& name, double seconds, int rate = 22050) {
    std::vector<float> s(size_t(seconds * rate));
    for (size_t i = 0; i < s.size(); ++i) s[i] = 0.5f * float(std::sin(2 * 3.14159265 * 440 * double(i) / rate));
    return std::make_unique<AudioClip>(name, std::move(s), rate);
}

} // namespace canopy::test
