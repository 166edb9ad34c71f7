#pragma once
// Writes the run trace: one JSON object per line; a line per frame and the events as they happen.
#include <cstdio>
#include <functional>
#include <string>

#include <nlohmann/json.hpp>

namespace canopy::app {

class TraceWriter {
public:
    using FrameFields = std::function<void(nlohmann::ordered_json&)>;
    ~TraceWriter();
    bool open(const std::string& path, FrameFields fields);
    void frameDone();
    void event(nlohmann::ordered_json e);
    void close();
    bool isOpen() const { return file_ != nullptr; }

private:
    void writeLine(const nlohmann::ordered_json& j);
    std::FILE* file_ = nullptr;
    FrameFields fields_;
    int logToken_ = 0;
    bool inLog_ = false;
};

} // namespace canopy::app
