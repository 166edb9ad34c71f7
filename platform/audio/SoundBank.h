#pragma once
// Every sound the game plays by id: short effects, looping effects, music loops and the finite
// end-of-run music. The sounds themselves are the game's: it hands its recipes over with
// setRecipes() before the bank is first built (the game's own list is in
// presentation/sounds/GameSounds.cpp). Building the bank starts helper threads that render the
// recipes in the background while the game loads; the first find() of a sound that is not ready
// yet renders it there and then (or waits for the helper already on it). Every recipe is a pure
// function of its variant, so the clips are the same whoever renders them and whenever.
// table() shows the ids and kinds in the order they were given.
#include "platform/audio/AudioClip.h"

#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <memory>
#include <mutex>
#include <span>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

namespace canopy {

enum class SoundKind : uint8_t {
    Effect, // plays once
    Loop,   // a looping effect or ambience
    Music,  // a looping piece of music
    Jingle, // music that plays once and ends
};

constexpr bool loops(SoundKind k) { return k == SoundKind::Loop || k == SoundKind::Music; }

struct SoundInfo {
    std::string_view id;
    SoundKind kind;
};

// How one sound is made: a function that returns mono samples at SoundBank::kSampleRate, and the
// variant it is called with (numbered sounds share one function). The function must not touch
// shared state: the bank calls several at once from helper threads.
struct SoundRecipe {
    SoundInfo info;
    std::vector<float> (*render)(int variant);
    int variant;
};

class SoundBank {
public:
    static constexpr int kSampleRate = 22050;

    // The sounds every bank built from now on is made of. The ids must outlive the bank (literals).
    static void setRecipes(std::span<const SoundRecipe> recipes);

    // Starts synthesizing every sound given to setRecipes (deterministic; does not draw from
    // canopy::Random). The destructor stops the helpers after the sound each is on.
    SoundBank();
    ~SoundBank();
    SoundBank(const SoundBank&) = delete;
    SoundBank& operator=(const SoundBank&) = delete;

    // Built on first use and kept for the whole run.
    static const SoundBank& shared();

    static std::span<const SoundInfo> table();
    static const SoundInfo* info(std::string_view id);

    // Null when the id is not in the table. Call it from the thread that runs the audio device:
    // the clip is made (and uploaded to the mixer) on the first call for its id.
    const AudioClip* find(std::string_view id) const;

    // Where no helper thread could be started (a page without shared memory): renders the next
    // sound nobody has rendered yet, so that the sounds are ready before the game first plays
    // them; called once a frame. False when there is none left (or helpers do the work).
    bool renderNext() const;

private:
    enum : int { kPending, kRendering, kRendered };
    struct Slot {
        std::atomic<int> state{kPending};
        std::vector<float> samples;      // written once by whoever set kRendering
        std::string failure;             // why the recipe gave nothing, when it threw
        std::unique_ptr<AudioClip> clip; // made from the samples on the first find()
    };

    void renderSlot(size_t i) const;
    void helperLoop();

    std::vector<SoundRecipe> recipes_; // as given when the bank was built
    std::unique_ptr<Slot[]> slots_;    // one per recipe, in the same order
    size_t count_ = 0;
    mutable std::mutex mutex_;
    mutable std::condition_variable rendered_;
    std::atomic<bool> stop_{false};
    std::vector<std::thread> helpers_;
};

} // namespace canopy
