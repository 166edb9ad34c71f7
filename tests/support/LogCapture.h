#pragma once
// Collects the log lines written while it lives and keeps them off stderr, so an error a test
// provokes on purpose does not clutter the output. One per test (or per fixture) at a time.
#include <algorithm>
#include <string>
#include <string_view>
#include <vector>

#include "platform/base/Log.h"

namespace canopy::test {

class LogCapture {
public:
    LogCapture() {
        Log::setEchoToStderr(false);
        token_ = Log::subscribe([this](std::string_view l) { lines.emplace_back(l); });
    }
    ~LogCapture() {
        Log::unsubscribe(token_);
        Log::setEchoToStderr(true);
    }
    LogCapture(const LogCapture&) = delete;
    LogCapture& operator=(const LogCapture&) = delete;

    // Lines that contain `part`.
    int count(std::string_view part) const {
        return int(std::count_if(lines.begin(), lines.end(),
                                 [&](const std::string& l) { return l.find(part) != std::string::npos; }));
    }
    bool contains(std::string_view part) const { return count(part) > 0; }
    // Every line, one a line, for a failure message.
    std::string text() const {
        std::string s;
        for (const auto& l : lines) s += l + "\n";
        return s;
    }

    std::vector<std::string> lines;

private:
    int token_ = 0;
};

} // namespace canopy::test
