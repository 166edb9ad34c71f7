/*
 * Passes parsed files from one helper thread to the loads, with an atomic state for each file.
 * Whoever moves a slot out of kPending owns it: run() parses the file, or take() claims it and the
 * load reads it itself. start() fills the slots before the thread begins, so names and count need
 * no lock.
 */
#include "platform/scene/ContentPrefetch.h"

#include <atomic>
#include <condition_variable>
#include <memory>
#include <mutex>
#include <system_error>
#include <thread>

#include <nlohmann/json.hpp>

#include "platform/base/FileRead.h"
#include "platform/base/JsonRead.h"

namespace canopy::prefetch {
namespace {

enum : int { kPending, kParsing, kParsed, kTaken };

struct Slot {
    std::string file;
    std::atomic<int> state{kPending};
    bool ok = false;      // written by whoever set kParsing, before kParsed
    nlohmann::json value; // the parsed file when ok
};

class Prefetcher {
public:
    ~Prefetcher() {
        // run() checks this between files, so the join waits for a parse already under way.
        stop_ = true;
        if (helper_.joinable()) helper_.join();
    }

    void start(std::vector<std::string> files) {
#ifdef __EMSCRIPTEN__
        return; // the page has no threads: each load reads its own file
#endif
        if (started_) return;
        started_ = true;
        count_ = files.size();
        slots_ = std::make_unique<Slot[]>(count_);
        for (size_t i = 0; i < count_; ++i) slots_[i].file = std::move(files[i]);
        try {
            helper_ = std::thread([this] { run(); });
        } catch (const std::system_error&) {
            count_ = 0; // no thread to be had: every load reads its own file
        }
    }

    bool take(const std::string& file, nlohmann::json& out) {
        for (size_t i = 0; i < count_; ++i) {
            Slot& s = slots_[i];
            if (s.file != file) continue;
            int expected = kPending;
            // On failure the exchange writes the state it found into `expected`, which the next
            // line tests.
            if (s.state.compare_exchange_strong(expected, kTaken)) return false; // not reached yet
            if (expected == kTaken) return false;
            {
                std::unique_lock lock(mutex_);
                // The helper has claimed this file, so its result is certain to come, as a value
                // or a failure.
                parsed_.wait(lock, [&] { return s.state.load() == kParsed; });
            }
            s.state = kTaken;
            if (!s.ok) return false;
            out = std::move(s.value);
            s.value = nullptr;
            return true;
        }
        return false;
    }

private:
    void run() {
        for (size_t i = 0; i < count_ && !stop_; ++i) {
            Slot& s = slots_[i];
            int expected = kPending;
            // A load claimed this file first, so parsing it would be wasted.
            if (!s.state.compare_exchange_strong(expected, kParsing)) continue;
            std::string text, why;
            JsonReadError error;
            s.ok = readRegularFile(s.file, kMaxContentFileBytes, text, why) == FileRead::Ok &&
                   readJson(text, s.value, error);
            if (!s.ok) s.value = nullptr;
            {
                // The state changes under the mutex so that a waiter between its test and its
                // sleep cannot miss the notification.
                std::lock_guard lock(mutex_);
                s.state = kParsed;
            }
            parsed_.notify_all();
        }
    }

    bool started_ = false;
    size_t count_ = 0;
    std::unique_ptr<Slot[]> slots_;
    std::mutex mutex_;
    std::condition_variable parsed_;
    std::atomic<bool> stop_{false};
    std::thread helper_;
};

Prefetcher& prefetcher() {
    static Prefetcher p;
    return p;
}

} // namespace

void start(std::vector<std::string> files) { prefetcher().start(std::move(files)); }

bool take(const std::string& file, nlohmann::json& out) { return prefetcher().take(file, out); }

} // namespace canopy::prefetch
