#pragma once
// What the world needs of the layers above it, as narrow interfaces those layers implement and set at
// creation. The world never includes the runner, the power-up or the score headers.
//  - RunnerLink: the runner's speed and jump, for coin arcs and moving coin lines; its lane and moves
//    and the quick score bonus, for the enemy fighters.
//  - PowerupGate: the power-up manager's two calls before a power-up or pickable is placed, and the
//    switch that pauses track building (off during the sky bonus).
//  - PickupLink: what a coin pick-up does beyond the world: counting and the pick-up effect.
// With nothing set, the world uses the runner's start values, lets every power-up spawn, keeps
// building and counts nothing.
namespace canopy {

class RunnerLink {
public:
    virtual ~RunnerLink() = default;
    virtual float currentLevelSpeed() const = 0;
    virtual void setCurrentLevelSpeed(float speed) = 0;
    virtual float startSpeed() const = 0; // the speed curve at 0 s
    virtual float jumpHeight() const = 0;
    virtual float gravity() const = 0;
    virtual float jumpVerticalSpeed(float height) const = 0;
    // For the fights: the runner's lane (-1, 0, 1), whether it is in a jump or a roll, and the quick
    // score effect with its bonus. Without a runner: the middle lane, running, no bonus.
    virtual int trackIndex() const { return 0; }
    virtual bool isJumping() const { return false; }
    virtual bool isRolling() const { return false; }
    virtual void quickScore() {}

    static RunnerLink* current() { return current_; }
    static void set(RunnerLink* link) { current_ = link; }

    // The length of a jump at the runner's present speed (its start speed when it has none yet).
    static float jumpLength();

private:
    static inline RunnerLink* current_ = nullptr;
};

class PowerupGate {
public:
    virtual ~PowerupGate() = default;
    // Counts one placement occasion of a power-up kind (Letter 0, Vacuum 1, Fruit 2, Bomb 3, Bomb1 4).
    virtual void peakPowerUp(int kind) = 0;
    virtual bool isPowerUpCanSpawn(int kind) = 0;
    // The manager's `dyo` switch: track building runs only while it is on.
    virtual bool trackBuildingOn() const = 0;

    static PowerupGate* current() { return current_; }
    static void set(PowerupGate* gate) { current_ = gate; }

private:
    static inline PowerupGate* current_ = nullptr;
};

class PickupLink {
public:
    virtual ~PickupLink() = default;
    virtual void coinPicked() = 0;

    static PickupLink* current() { return current_; }
    static void set(PickupLink* link) { current_ = link; }

private:
    static inline PickupLink* current_ = nullptr;
};

} // namespace canopy
