#pragma once
// The bot behind --autoplay: it plays the game through the player's own input, one frame at a time.
//
// It is an input source like an input script: the session calls apply() every frame after
// Input::beginFrame() and before the game runs, and all it does there is press, move and release the
// primary pointer (swipes, taps, buttons). It reads the scene but never changes it.
//
// What it knows of the world is what the camera shows ahead of the runner: every frame it looks along
// the lanes (rays from the far end of its view back to the camera, at several heights and across
// every lane and lane border) and notes what they meet: obstacles (tag "obstacle"), coins and pick-ups
// (tag "powerup") and the fight zones of enemies. It acts on what it saw `reaction` seconds ago (0.15 s
// at least), carried forward at the speed each thing was seen to move at. Of the runner it knows its
// lane, height, speed and whether it jumps or rolls, as the player does from the screen.
//
// Outside a run it taps the button a player would: PLAY AGAIN on the end screens, the dialog's OK or
// No, RESUME on the pause panel, PLAY on the main menu, each once it has been on screen for a moment.
//
// Its choices are its own seeded draws (never the game's random stream), so the same seed and the
// same game give the same play. Nothing is allocated after construction except by the engine calls it
// makes (ray queries reuse their list).
#include <array>
#include <cstdint>
#include <string_view>
#include <vector>

#include <glm/vec2.hpp>
#include <glm/vec3.hpp>

#include "autoplay/Planner.h"
#include "platform/physics/Physics.h"

namespace canopy {

class Button;

struct AutoplaySettings {
    double reaction = 0.15;  // seconds from seeing a thing to acting on it (never below 0.15)
    float viewDepth = 160.f; // how far ahead it looks
    double menuDelay = 0.8;  // seconds a button is on screen before it is tapped
    // Lapses of attention: this share of the things ahead is noticed late, only once it is between
    // lapseNear and lapseFar ahead (drawn for each thing), as a player who looked elsewhere.
    float lapseShare = 0.15f;
    float lapseNear = 2.f;
    float lapseFar = 14.f;
};

class Autoplay {
public:
    explicit Autoplay(std::uint64_t seed, AutoplaySettings settings = {});

    // One frame's input; `time` is the game time the frame will have.
    void apply(int frame, double time);

    // What it has done, for the log at the end of a session.
    long swipes() const { return swipes_; }
    long taps() const { return taps_; }

    static constexpr double kMinReaction = 0.15;

private:
    struct Seen {
        SeenThing::Kind kind;
        bool fightZone;
        glm::vec3 min, max; // local scene coordinates at the time of the look
        std::uintptr_t id;
    };
    struct Look {
        double time = -1.0;
        double originZ = 0.0; // the floating origin's offset then
        int count = 0;
        std::array<Seen, PlanWorld::kCapacity> seen;
    };
    struct Gesture {
        enum class Kind : std::uint8_t { None, Swipe, Tap } kind = Kind::None;
        int step = 0;
        glm::vec2 from{0.f}, to{0.f};
    };

    std::uint32_t draw();
    float noticeDistance(const glm::vec3& min, double absoluteZ) const;
    void look(double time);
    const Look* lookAt(double time, const Look** before) const;
    void play(double time);
    void menus(double time);
    void swipe(BotMove m);
    void tap(glm::vec2 p);
    bool continueGesture();

    AutoplaySettings settings_;
    PlannerSettings planner_;
    std::uint64_t seed_;
    std::uint64_t rng_;
    static constexpr int kLooks = 64;
    std::array<Look, kLooks> looks_{};
    int newest_ = -1;
    static constexpr std::size_t kMaxRays = 11 * 5 * 2 + 3 * 2; // across, up (twice on a raised floor), the arcs
    std::array<glm::vec3, kMaxRays> rayFrom_{};
    std::vector<RaycastHit> hits_;
    std::vector<std::size_t> rayEnds_;
    PlanWorld world_;
    Gesture gesture_;
    double rollStarted_ = -1.0;
    std::uintptr_t kicked_ = 0;
    const Button* waitingFor_ = nullptr;
    double waitingSince_ = 0.0;
    double waitExtra_ = 0.0;
    long swipes_ = 0, taps_ = 0;
};

} // namespace canopy
