#include "platform/audio/SoundBank.h"

#include "platform/audio/Synth.h"
#include "platform/base/Log.h"

#if defined(__linux__) && !defined(__EMSCRIPTEN__)
#include <sched.h>
#include <sys/resource.h>
#include <unistd.h>
#endif

#include <algorithm>
#include <array>
#include <atomic>
#include <exception>
#include <string>
#include <system_error>
#include <thread>

namespace canopy {
namespace {
static_assert(SoundBank::kSampleRate == synth::kRate);
constexpr unsigned kMaxThreads = 4;

// The processors this process may run on: fewer than the machine has when it is pinned to some
// (taskset, a container's CPU set), where more helpers would only take turns with the game's thread.
unsigned usableCores() {
#if defined(__linux__) && !defined(__EMSCRIPTEN__)
    cpu_set_t set;
    if (sched_getaffinity(0, sizeof set, &set) == 0) return unsigned(std::max(CPU_COUNT(&set), 1));
#endif
    return std::thread::hardware_concurrency();
}

// The recipes the game handed over, and their ids and kinds in the same order.
struct Registered {
    std::vector<SoundRecipe> recipes;
    std::vector<SoundInfo> table;
};
Registered& registered() {
    static Registered r;
    return r;
}
} // namespace

SoundBank::SoundBank() {
    recipes_ = registered().recipes;
    count_ = recipes_.size();
    slots_ = std::make_unique<Slot[]>(count_);
    // The recipes share nothing but the read-only sine table, so they render side by side; each
    // writes only its own slot, which keeps the result the same whatever the timing.
    const unsigned cores = std::max(usableCores(), 2u);
    const unsigned helpers = std::min(cores - 1, kMaxThreads);
    try {
        for (unsigned i = 0; i < helpers && count_ > 0; ++i) helpers_.emplace_back([this] { helperLoop(); });
    } catch (const std::system_error&) {
        // No threads to be had: each sound is rendered by its first find().
    }
}

SoundBank::~SoundBank() {
    stop_ = true;
    for (std::thread& h : helpers_) h.join();
}

void SoundBank::renderSlot(size_t i) const {
    const SoundRecipe& r = recipes_[i];
    Slot& s = slots_[i];
    try {
        s.samples = r.render(r.variant);
    } catch (const std::exception& e) {
        // Only allocation can fail here; the sound is silent rather than the game gone. Said by
        // find(), on the game's thread (the log is not for helpers).
        s.samples.clear();
        s.failure = e.what();
    }
    {
        std::lock_guard lock(mutex_);
        s.state = kRendered;
    }
    rendered_.notify_all();
}

void SoundBank::helperLoop() {
#if defined(__linux__) && !defined(__EMSCRIPTEN__)
    // Behind the game's own thread, which opens the window meanwhile: where there are few cores
    // that comes first. A sound asked for before its helper got to it is rendered by the asker (or
    // waited for, and the waiting thread gives the helper its core) all the same.
    setpriority(PRIO_PROCESS, id_t(gettid()), 10);
#endif
    for (size_t i = 0; i < count_ && !stop_; ++i) {
        int expected = kPending;
        if (slots_[i].state.compare_exchange_strong(expected, kRendering)) renderSlot(i);
    }
}

bool SoundBank::renderNext() const {
    if (!helpers_.empty()) return false;
    for (size_t i = 0; i < count_; ++i) {
        int expected = kPending;
        if (slots_[i].state.compare_exchange_strong(expected, kRendering)) {
            renderSlot(i);
            return true;
        }
    }
    return false;
}

const SoundBank& SoundBank::shared() {
    static const SoundBank bank;
    return bank;
}

void SoundBank::setRecipes(std::span<const SoundRecipe> recipes) {
    Registered& r = registered();
    r.recipes.assign(recipes.begin(), recipes.end());
    r.table.clear();
    for (const SoundRecipe& recipe : r.recipes) r.table.push_back(recipe.info);
}

std::span<const SoundInfo> SoundBank::table() { return registered().table; }

const SoundInfo* SoundBank::info(std::string_view id) {
    for (const SoundInfo& s : registered().table)
        if (s.id == id) return &s;
    return nullptr;
}

const AudioClip* SoundBank::find(std::string_view id) const {
    size_t i = 0;
    while (i < count_ && recipes_[i].info.id != id) ++i;
    if (i == count_) return nullptr;
    Slot& s = slots_[i];
    if (s.clip) return s.clip.get();
    int expected = kPending;
    if (s.state.compare_exchange_strong(expected, kRendering)) {
        renderSlot(i);
    } else {
        std::unique_lock lock(mutex_);
        rendered_.wait(lock, [&] { return s.state.load() == kRendered; });
    }
    if (!s.failure.empty())
        logLine("Audio: the sound ", recipes_[i].info.id, " could not be synthesized (", s.failure, "); it is silent");
    s.clip = std::make_unique<AudioClip>(std::string(recipes_[i].info.id), std::move(s.samples), kSampleRate);
    return s.clip.get();
}

} // namespace canopy
