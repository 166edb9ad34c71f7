#pragma once
// Every sound the game plays by id, synthesized at start-up: short effects, looping effects,
// music loops and the finite end-of-run music. The list of ids and their kinds is kRecipes in
// SoundBank.cpp; table() shows it.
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

class SoundBank {
public:
    static constexpr int kSampleRate = 22050;

    // Synthesizes every sound (deterministic; does not draw from canopy::Random).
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
