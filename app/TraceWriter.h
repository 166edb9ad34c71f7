#pragma once
// Writes the run trace: one JSON object per line; a line per frame and the events as they happen.
#include <cstdio>
#include <string>

#include <nlohmann/json.hpp>

namespace canopy::app {

class TraceWriter {
public:
    ~TraceWriter();
    // Every frame line holds the frame, the clock and the fields the traced components add
    // (Trace::addFrameFields).
    bool open(const std::string& path);
    void frameDone();
    void event(nlohmann::ordered_json e);
    void close();
    bool isOpen() const { return file_ != nullptr; }

private:
    void writeLine(const nlohmann::ordered_json& j);
    std::FILE* file_ = nullptr;
    int logToken_ = 0;
    bool inLog_ = false;
};

} // namespace canopy::app
