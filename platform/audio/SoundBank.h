#pragma once
// Every sound the game plays by id, synthesized at start-up: short effects, looping effects,
// music loops and the finite end-of-run music. The sounds themselves are the game's: it hands its
// recipes over with setRecipes() before the bank is first built (the game's own list is in
// presentation/sounds/GameSounds.cpp); the bank renders them side by side and keeps the clips.
// table() shows the ids and kinds in the order they were given.
#include "platform/audio/AudioClip.h"

#include <cstdint>
#include <memory>
#include <span>
#include <string_view>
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

    // Synthesizes every sound given to setRecipes (deterministic; does not draw from canopy::Random).
    SoundBank();
    ~SoundBank();
    SoundBank(const SoundBank&) = delete;
    SoundBank& operator=(const SoundBank&) = delete;

    // Built on first use and kept for the whole run.
    static const SoundBank& shared();

    static std::span<const SoundInfo> table();
    static const SoundInfo* info(std::string_view id);

    // Null when the id is not in the table.
    const AudioClip* find(std::string_view id) const;

    // Wall-clock time the synthesis took, for the start-up log.
    double buildSeconds() const { return buildSeconds_; }

private:
    std::vector<std::unique_ptr<AudioClip>> clips_; // in table() order
    double buildSeconds_ = 0;
};

} // namespace canopy
