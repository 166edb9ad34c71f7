#include "platform/audio/SoundBank.h"

#include "platform/audio/Synth.h"
#include "platform/base/Log.h"

#include <algorithm>
#include <array>
#include <atomic>
#include <chrono>
#include <string>
#include <system_error>
#include <thread>

namespace canopy {
namespace {
static_assert(SoundBank::kSampleRate == synth::kRate);
constexpr unsigned kMaxThreads = 4;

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
    const auto start = std::chrono::steady_clock::now();
    // The recipes share nothing but the read-only sine table, so they render side by side;
    // each writes only its own slot, which keeps the result the same whatever the timing.
    // The clips themselves (and OpenAL) are made on this thread afterwards.
    const std::vector<SoundRecipe>& recipes = registered().recipes;
    const size_t count = recipes.size();
    std::vector<std::vector<float>> rendered(count);
    std::atomic<size_t> next{0};
    auto work = [&] {
        for (size_t i; (i = next.fetch_add(1)) < count;) rendered[i] = recipes[i].render(recipes[i].variant);
    };
    std::vector<std::thread> helpers;
    const unsigned extra = std::clamp(std::thread::hardware_concurrency(), 1u, kMaxThreads) - 1;
    try {
        for (unsigned i = 0; i < extra; ++i) helpers.emplace_back(work);
    } catch (const std::system_error&) {
        // No threads to be had: this thread renders whatever is left.
    }
    work();
    for (std::thread& h : helpers) h.join();

    clips_.reserve(count);
    for (size_t i = 0; i < count; ++i)
        clips_.push_back(
            std::make_unique<AudioClip>(std::string(recipes[i].info.id), std::move(rendered[i]), kSampleRate));
    buildSeconds_ = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    logLine("Audio: ", clips_.size(), " sounds synthesized in ", int(buildSeconds_ * 1000 + 0.5), " ms");
}

SoundBank::~SoundBank() = default;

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
    for (const auto& clip : clips_)
        if (clip->name() == id) return clip.get();
    return nullptr;
}

} // namespace canopy
