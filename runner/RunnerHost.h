#pragma once
// What the runner needs of the game above it (the run controller, the score keeper, the tutorial and
// the shop), as one narrow interface that the game flow implements and sets when it is created. The
// runner never includes those headers. With nothing set, the runner counts as not in play (so a
// stumble does nothing), owns no shop character, and skips the score and the tutorial.
namespace canopy {

class GameObject;

class RunnerHost {
public:
    virtual ~RunnerHost() = default;
    // True only while a run is in play ("OnGameRunning").
    virtual bool isInGamePlay() const = 0;
    // The run controller's `playerController`: the character model that is shown.
    virtual GameObject* characterModel() const = 0;
    virtual void setCharacterModel(GameObject* model) = 0;
    // A model copy of the character selected in the shop, for setCharacter to consume; none without
    // a shop or a selection.
    virtual GameObject* selectedCharacterCopy() = 0;
    // The score keeper's reset of a run's coins and score.
    virtual void resetScore() = 0;
    // Adds to the run's score unless the scores are locked.
    virtual void addScore(int points) = 0;
    // A crash during the tutorial: hide its panel and hand, and show the retry message after 1 s.
    virtual void tutorialCrashed() = 0;

    static RunnerHost* current() { return current_; }
    static void set(RunnerHost* host) { current_ = host; }

private:
    static inline RunnerHost* current_ = nullptr;
};

} // namespace canopy
