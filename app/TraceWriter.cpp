/*
 * Gathers lines from the Trace sink, the store's write listener and the log, which open() hooks up
 * to event(), plus one line a frame from frameDone(). They all pass through writeLine() into
 * pending_, and flush() hands that to the file. The hooks hold this object's address, so close()
 * takes them off before the last flush, and the destructor calls it.
 */
#include "app/TraceWriter.h"

#include <cmath>

#include "platform/base/Log.h"
#include "platform/core/Trace.h"
#include "platform/store/Store.h"
#include "platform/time/Time.h"

namespace canopy::app {

namespace {
// Microseconds are plenty, and keep the lines short and stable.
double clock() { return std::round(Time::timeAsDouble() * 1e6) / 1e6; }
} // namespace

TraceWriter::~TraceWriter() { close(); }

bool TraceWriter::open(const std::string& path) {
    if (!file_.open(path)) return false;
    // Room for a full 64 kB block plus 16 kB for the lines that carry it past the limit.
    pending_.reserve((64 << 10) + (16 << 10));
    Trace::setSink([this](const nlohmann::ordered_json& e) { event(e); });
    Store::get().setWriteListener([this](std::string_view key, int value) {
        event({{"event", "store"}, {"key", key}, {"value", value}});
    });
    logToken_ = Log::subscribe([this](std::string_view line) {
        if (inLog_) return;
        event({{"event", "log"}, {"text", line}});
    });
    return true;
}

void TraceWriter::event(nlohmann::ordered_json e) {
    if (!file_.isOpen()) return;
    nlohmann::ordered_json line = {{"frame", Time::frameCount()}, {"t", clock()}};
    // Ordered JSON keeps frame and t first; an event field with either name would replace the
    // value.
    for (auto it = e.begin(); it != e.end(); ++it) line[it.key()] = it.value();
    writeLine(line);
}

void TraceWriter::frameDone() {
    if (!file_.isOpen()) return;
    nlohmann::ordered_json j = {{"frame", Time::frameCount()}, {"t", clock()}};
    Trace::writeFrameFields(j);
    writeLine(j);
    constexpr std::size_t kBlock = 64 << 10;
    constexpr auto kWait = std::chrono::milliseconds(100);
    if (!file_.regular() || pending_.size() >= kBlock || std::chrono::steady_clock::now() - lastWrite_ >= kWait) flush();
}

void TraceWriter::writeLine(const nlohmann::ordered_json& j) {
    // Invalid UTF-8 from a log line must not stop the trace.
    pending_ += j.dump(-1, ' ', false, nlohmann::ordered_json::error_handler_t::replace);
    pending_ += '\n';
}

bool TraceWriter::flush() {
    if (!file_.isOpen()) return !file_.failed();
    const bool ok = file_.write(pending_);
    // Cleared even after a failed write, so those lines are not tried again.
    pending_.clear();
    lastWrite_ = std::chrono::steady_clock::now();
    return ok;
}

void TraceWriter::close() {
    if (!file_.isOpen()) return;
    Trace::setSink(nullptr);
    Store::get().setWriteListener(nullptr);
    Log::unsubscribe(logToken_);
    flush();
    file_.close();
}

} // namespace canopy::app
