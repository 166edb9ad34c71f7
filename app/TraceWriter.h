#pragma once
// Writes the run trace: one JSON object per line; a line per frame and the events as they happen.
#include <chrono>
#include <string>

#include <nlohmann/json.hpp>

#include "app/OutputFile.h"

namespace canopy::app {

// Lines are gathered and written once a frame to a pipe, a FIFO or a terminal (whoever reads it sees
// each frame as it ends); to a regular file in blocks, once 64 kB are gathered or a tenth of a second
// has passed since the last write, so a headless run that makes thousands of frames a second is not
// one system call a frame; and by flush(). A write that fails is known at once through failed(), and
// the session stops on it.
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
    std::chrono::steady_clock::time_point lastWrite_{};
    int logToken_ = 0;
    bool inLog_ = false;
};

} // namespace canopy::app
