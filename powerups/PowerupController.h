#pragma once
// The power-up manager: letters, fruits, the vacuum (a coin magnet) and the two bombs.
//
// It keeps one spawn record per kind (PowerUpTypes.h) and answers the track population, which asks it
// before it places a power-up or pickable (the PowerupGate of the world). Pickups reach it through
// the `Powerup` component on each power-up object. It runs the collecting games (a word of letters,
// a basket of fruits: PowerupController_collect.cpp), the vacuum and the bombs
// (PowerupController_vacuum.cpp), shows short messages on the message board and pays coin rewards
// into the run with a counting animation.
//
// Lifecycle: the records and the word list are made at creation; `Reset` (the run controller's, at
// every new run) restarts the cadence, draws a new word and basket and hides the vacuum. Messages,
// slide-outs and coin awards are timed tasks of this component that a reset does not stop.
#include <string>
#include <vector>

#include <glm/vec3.hpp>

#include "platform/core/Component.h"
#include "powerups/PowerUpTypes.h"
#include "world/TrackTypes.h"
#include "world/WorldLinks.h"

namespace canopy {

class Text;
class Image;
class PanelTween;
class Collider;
class ColliderTrigger;
class Coin;
class AudioController;
class Achievements;
class Controller;
class RunControl;
class TrackGenerator;

class PowerupController : public Component, public PowerupGate {
    CANOPY_COMPONENT(PowerupController)
public:
    static inline PowerupController* instance = nullptr;
    static PowerupController* Instance() { return instance; }

    GameObject* player = nullptr;
    GameObject* letterBoardPanel = nullptr;
    PanelTween* letterBoardTween = nullptr;
    Text* lblWord = nullptr;
    std::vector<std::string> words;
    std::string activeWord;
    int collectedWord = 0;
    bool wordCompleted = false;
    Text* lblCollectedLetterCount = nullptr;
    int activeFruits = 0;
    int collectedFruits = 0;
    bool fruitsCompleted = false;
    Text* lblCollectedFruitCount = nullptr;
    GameObject* powerupPanel = nullptr;
    PanelTween* powerupPanelTween = nullptr;
    Image* powerupProgressBar = nullptr;
    GameObject* PowerupVacuumRef = nullptr;
    GameObject* powerupVacuum = nullptr;
    GameObject* PowerupVacuumCollider = nullptr;
    ColliderTrigger* coinMagnetCollider = nullptr;
    PanelTween* messageBoardTween = nullptr;
    Text* lblMessage = nullptr;
    std::vector<PowerUp> powerUps;
    GameObject* cam = nullptr;
    glm::vec3 arxx{0.f};
    glm::vec3 arxxcam{0.f};
    GameObject* ena = nullptr;
    GameObject* dyo = nullptr;
    GameObject* tria = nullptr;

    void awake() override;
    void onDestroy() override;
    // The peers the run controller hands over when it is created (and takes back, nulls, when it
    // goes): the runner, the track generator whose pool holds the power-ups, the score keeper that
    // rewards are paid into, and the run controller itself. A scene without one leaves them null and
    // the steps that need them are skipped.
    void connect(Controller* runner, TrackGenerator* generator, Achievements* scores, RunControl* run);
    Controller* runner() const { return runner_; }
    TrackGenerator* generator() const { return generator_; }
    RunControl* runControl() const { return run_; }
    // The sky bonus remembers where the runner and the camera were: they move with the world.
    void onOriginShift(const glm::vec3& delta) override;

    // The spawn decision (also the world's PowerupGate, which speaks in kind numbers).
    bool isPowerUpCanSpawn(powerUpTypes powerUpType);
    void peakPowerUp(powerUpTypes powerUpType);
    PowerUp* getPowerUp(powerUpTypes powerUpType);
    bool isAnyPowerupActive() const;
    void activatePowerUp(powerUpTypes powerUpType);
    void DeActivateAllPowerUps();
    void Reset();
    void clearAllPowerupsAfterPickOne();
    void clearAllRemainPowerupsForType(ObjectType type);
    void showMessage(std::string message, float delayInSeconds);
    void hideTweenPanel(PanelTween* tween);
    void addCoinsOnGui(int coinsTotal, float delay);
    void addAchievementPoints(std::string message, int points);
    // Pays into the run at once what it is still owed: the coin awards not yet paid out (a word or a
    // basket completed shortly before the end) and the coins the magnet is still pulling in. Banking
    // calls it first, so what the end screen counts up is what the store keeps.
    void settleRewards();

    void peakPowerUp(int kind) override { peakPowerUp(powerUpTypes(kind)); }
    bool isPowerUpCanSpawn(int kind) override { return isPowerUpCanSpawn(powerUpTypes(kind)); }
    bool trackBuildingOn() const override { return !dyo || dyo->activeSelf(); }

    // Letters and fruits.
    void initWords();
    void assignNewWord();
    void refreshLetterPowerups();
    void refreshCollectedLetterLabel();
    void refreshCollectedFruitsLabel();
    void showLetterBoard();
    void doLetterCollected();
    void doFruitCollected();
    void assignNewFruits();
    void shuffleFruits();

    // The vacuum and the bombs.
    void doVacuumCollected();
    void dobombcollected();
    void dobomb1collected();
    void onCoinEnter(Collider* collider);

    // The pick-up sounds and effect, shared with `Powerup`.
    AudioController* soundPlayer() const;
    void playSound(const char* id);
    void playSoundPitched(const char* id, float pitch);
    void stopSound(const char* id);
    static void tracePowerup(powerUpTypes kind, bool on);

private:
    Task showMessageTask(std::string message, float delayInSeconds);
    Task hideTweenPanelTask(PanelTween* tween);
    Task addCoinsOnGuiTask(int coinsTotal, float delay, size_t award);
    Task hadleVacuumPowerUp();
    Task Vacuum(Coin* coin, size_t flight);
    void endVacuum(PowerUp* record);
    void clearTrackObjects(bool powerUpsGroup, ObjectType type);
    void requestPickupEffect();

    // The vacuum on the character model there now: powerupVacuum, found again (findVacuum) once the
    // model has been replaced, since the old one went with the old model.
    GameObject* vacuumOnModel();
    void findVacuum();
    void makeVacuum();
    unsigned modelChanges() const;
    const std::string& stateName() const;
    bool inPlay() const;

    Controller* runner_ = nullptr;
    TrackGenerator* generator_ = nullptr;
    Achievements* scores_ = nullptr;
    RunControl* run_ = nullptr;
    std::vector<GameObject*> tracksScratch_;
    // The coin awards and magnet flights under way, so that the end of a run can settle them; slots
    // are reused once their task has ended.
    struct Award {
        TaskHandle task;
        int owed = 0; // coins still to be paid
        bool live = false;
    };
    struct Flight {
        TaskHandle task;
        Coin* coin = nullptr;
        bool live = false;
    };
    std::vector<Award> awards_;
    std::vector<Flight> flights_;
    template <class Slot>
    static size_t freeSlot(std::vector<Slot>& slots) {
        for (size_t i = 0; i < slots.size(); ++i)
            if (!slots[i].live) return i;
        slots.emplace_back();
        return slots.size() - 1;
    }
    void collectCaught(Coin* coin);
    unsigned vacuumModel_ = 0; // modelChanges() when powerupVacuum was last set
};

} // namespace canopy
