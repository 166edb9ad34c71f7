#pragma once
// Writes the run trace: one JSON object per line; a line per frame and the events as they happen.
#include <string>

#include <nlohmann/json.hpp>

#include "app/OutputFile.h"

namespace canopy::app {

// Lines are gathered and written once a frame (and by flush()); a write that fails is known at
// once through failed(), and the session stops on it.
class TraceWriter {
public:
    ~TraceWriter();
    // Every frame line holds the frame, the clock and the fields the traced components add
    // (Trace::addFrameFields). False with error() when the file cannot be written.
    bool open(const std::string& path);
    void frameDone();
    void event(nlohmann::ordered_json e);
    // Writes what is gathered; false when that (or an earlier write) failed.
    bool flush();
    void close();
    bool isOpen() const { return file_.isOpen(); }
    bool failed() const { return file_.failed(); }
    const std::string& error() const { return file_.error(); }

private:
    void writeLine(const nlohmann::ordered_json& j);
    OutputFile file_;
    std::string pending_;
    int logToken_ = 0;
    bool inLog_ = false;
};

} // namespace canopy::app
