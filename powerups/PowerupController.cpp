/*
 * Decides when a power-up may appear and pays out what collecting earns. The spawn records are
 * counted by peakPowerUp and read by isPowerUpCanSpawn, while activatePowerUp marks the one in
 * effect, which blocks further spawns. Messages, panel slide-outs and coin awards run as timed
 * tasks. An award also holds a slot in awards_ whose owed figure falls as coins reach the score
 * keeper, so settleRewards can stop the task and pay the rest at once. awake has to build the
 * records before any of this works, and connect supplies the peers, which are tested for null
 * before use.
 */
#include "powerups/PowerupController.h"

#include <cmath>

#include <nlohmann/json.hpp>

#include "platform/base/Random.h"
#include "platform/core/Scene.h"
#include "platform/core/Trace.h"
#include "platform/tween/PanelTween.h"
#include "platform/ui/Image.h"
#include "platform/ui/Text.h"
#include "powerups/Achievements.h"
#include "powerups/deyterolepta.h"
#include "presentation/AudioController.h"
#include "presentation/RunControl.h"
#include "runner/ColliderTrigger.h"
#include "runner/Controller.h"
#include "world/TrackGenerator.h"
#include "world/TrackObject.h"

namespace canopy {

// The strings are the names by which these members are reached, so they must stay in step with
// whatever uses them. The records, the word list and coinMagnetCollider are not listed: awake
// fills them.
CANOPY_REGISTER(PowerupController, Component) {
    t.field("player", &PowerupController::player);
    t.field("letterBoardPanel", &PowerupController::letterBoardPanel);
    t.field("letterBoardTween", &PowerupController::letterBoardTween);
    t.field("lblWord", &PowerupController::lblWord);
    t.field("activeWord", &PowerupController::activeWord);
    t.field("collectedWord", &PowerupController::collectedWord);
    t.field("wordCompleted", &PowerupController::wordCompleted);
    t.field("lblCollectedLetterCount", &PowerupController::lblCollectedLetterCount);
    t.field("activeFruits", &PowerupController::activeFruits);
    t.field("collectedFruits", &PowerupController::collectedFruits);
    t.field("fruitsCompleted", &PowerupController::fruitsCompleted);
    t.field("lblCollectedFruitCount", &PowerupController::lblCollectedFruitCount);
    t.field("powerupPanel", &PowerupController::powerupPanel);
    t.field("powerupPanelTween", &PowerupController::powerupPanelTween);
    t.field("powerupProgressBar", &PowerupController::powerupProgressBar);
    t.field("PowerupVacuumRef", &PowerupController::PowerupVacuumRef);
    t.field("powerupVacuum", &PowerupController::powerupVacuum);
    t.field("PowerupVacuumCollider", &PowerupController::PowerupVacuumCollider);
    t.field("messageBoardTween", &PowerupController::messageBoardTween);
    t.field("lblMessage", &PowerupController::lblMessage);
    t.field("cam", &PowerupController::cam);
    t.field("arxx", &PowerupController::arxx);
    t.field("arxxcam", &PowerupController::arxxcam);
    t.field("ena", &PowerupController::ena);
    t.field("dyo", &PowerupController::dyo);
    t.field("tria", &PowerupController::tria);
    t.op("Reset", &PowerupController::Reset);
    t.op("DeActivateAllPowerUps", &PowerupController::DeActivateAllPowerUps);
    t.op("clearAllPowerupsAfterPickOne", &PowerupController::clearAllPowerupsAfterPickOne);
    t.op("showMessage", &PowerupController::showMessage);
    t.op("addCoinsOnGui", &PowerupController::addCoinsOnGui);
    t.op("addAchievementPoints", &PowerupController::addAchievementPoints);
    t.op("initWords", &PowerupController::initWords);
    t.op("assignNewWord", &PowerupController::assignNewWord);
    t.op("refreshLetterPowerups", &PowerupController::refreshLetterPowerups);
    t.op("showLetterBoard", &PowerupController::showLetterBoard);
    t.op("doLetterCollected", &PowerupController::doLetterCollected);
    t.op("doFruitCollected", &PowerupController::doFruitCollected);
    t.op("assignNewFruits", &PowerupController::assignNewFruits);
    t.op("shuffleFruits", &PowerupController::shuffleFruits);
    t.op("doVacuumCollected", &PowerupController::doVacuumCollected);
    t.op("dobombcollected", &PowerupController::dobombcollected);
    t.op("dobomb1collected", &PowerupController::dobomb1collected);
}

void PowerupController::awake() {
    instance = this;
    PowerupGate::set(this);
    if (!player && gameObject()->scene()) player = gameObject()->scene()->find("Player");
    coinMagnetCollider = PowerupVacuumCollider ? PowerupVacuumCollider->getComponent<ColliderTrigger>() : nullptr;
    // Registered under `this` as the key, which onDestroy uses to remove the handler again.
    if (coinMagnetCollider) coinMagnetCollider->OnEnter.add(this, [this](Collider* c) { onCoinEnter(c); });
    if (powerUps.empty()) {
        const auto record = [](powerUpTypes type, float duration, int maxSpawn) {
            PowerUp p;
            p.powerUpType = type;
            p.duration = duration;
            p.minSpawn = 0;
            p.maxSpawn = maxSpawn;
            // Drawn only after both bounds are set, because drawSpawnAt reads them. With bounds 0
            // and 3 it gives 0, 1 or 2; a 0 lets the very first occasion spawn.
            p.spawnAt = p.drawSpawnAt();
            return p;
        };
        powerUps.push_back(record(powerUpTypes::Letter, 0.f, 3));
        powerUps.push_back(record(powerUpTypes::Fruit, 0.f, 3));
        powerUps.push_back(record(powerUpTypes::Vacuum, 10.f, 2));
        powerUps.push_back(record(powerUpTypes::Bomb, 10.f, 2));
        powerUps.push_back(record(powerUpTypes::Bomb1, 10.f, 2));
    }
    initWords();
    tracksScratch_.reserve(64);
    awards_.reserve(8);
    flights_.reserve(64);
}

void PowerupController::connect(Controller* runner, TrackGenerator* generator, Achievements* scores, RunControl* run) {
    runner_ = runner;
    generator_ = generator;
    scores_ = scores;
    run_ = run;
}

void PowerupController::onDestroy() {
    if (coinMagnetCollider && !coinMagnetCollider->isDestroyed()) coinMagnetCollider->OnEnter.remove(this);
    // Cleared only while it still points here, so a manager that has since taken over the instance
    // keeps it; the gate below follows the same rule.
    if (instance == this) instance = nullptr;
    if (PowerupGate::current() == this) PowerupGate::set(nullptr);
}

void PowerupController::onOriginShift(const glm::vec3& d) {
    arxx += d;
    arxxcam += d;
}

// ---------------------------------------------------------------------------------------------------
// The spawn records

PowerUp* PowerupController::getPowerUp(powerUpTypes type) {
    for (PowerUp& p : powerUps)
        if (p.powerUpType == type) return &p;
    // Null when no record has this kind; callers have to test for it.
    return nullptr;
}

bool PowerupController::isAnyPowerupActive() const {
    for (const PowerUp& p : powerUps)
        if (p.active) return true;
    return false;
}

// Call this once per placement occasion and before asking isPowerUpCanSpawn: canSpawn changes only
// here and on a restart, so asking twice without counting gives the same answer.
void PowerupController::peakPowerUp(powerUpTypes type) {
    if (PowerUp* p = getPowerUp(type)) p->peak();
}

bool PowerupController::isPowerUpCanSpawn(powerUpTypes type) {
    // One power-up in effect holds back every kind, letters and fruits included. A finished word
    // or basket holds back its own kind until Reset clears the flag.
    if (isAnyPowerupActive()) return false;
    if (type == powerUpTypes::Fruit && fruitsCompleted) return false;
    if (type == powerUpTypes::Letter && wordCompleted) return false;
    const PowerUp* p = getPowerUp(type);
    return p && p->canSpawn;
}

void PowerupController::activatePowerUp(powerUpTypes type) {
    // All marks are cleared before one is set, so at most one record is active afterwards; a kind
    // without a record leaves none active.
    for (PowerUp& p : powerUps) p.active = false;
    for (PowerUp& p : powerUps)
        if (p.powerUpType == type) p.active = true;
}

// Besides ending the active mark this draws a new spawnAt for each record and sets its count to
// zero, so the spawn cadence starts over too.
void PowerupController::DeActivateAllPowerUps() {
    for (PowerUp& p : powerUps) p.restart();
}

void PowerupController::Reset() {
    DeActivateAllPowerUps();
    assignNewWord();
    // The upper bound is exclusive, so a basket holds 4 to 8 fruits.
    activeFruits = Random::range(4, 9);
    collectedFruits = 0;
    refreshCollectedFruitsLabel();
    shuffleFruits();
    // Clearing the two flags lets fruits and letters spawn again after a run that completed them.
    fruitsCompleted = false;
    wordCompleted = false;
    // The vacuum hangs on the character model, which a reset replaces (and frees at the end of the
    // frame): only the one on the model now may be touched.
    findVacuum();
    // Made only when the current model carries none; both it and its collider then start the run
    // hidden.
    if (!powerupVacuum) makeVacuum();
    if (powerupVacuum) powerupVacuum->setActive(false);
    if (PowerupVacuumCollider) PowerupVacuumCollider->setActive(false);
    // A run that ended on the sky platform would otherwise start the next with track building
    // paused and the countdown still running to put the runner back.
    if (deyterolepta* sky = deyterolepta::instance) sky->cancel();
}

// ---------------------------------------------------------------------------------------------------
// Clearing the track

void PowerupController::clearTrackObjects(bool powerUpsGroup, ObjectType type) {
    // With powerUpsGroup set, objects are matched by group and `type` is ignored; otherwise the
    // type alone decides. Without a generator there is no pool to return them to, so nothing is
    // cleared.
    TrackGenerator* gen = generator_;
    if (!gen) return;
    gen->getActiveTracks(tracksScratch_);
    for (GameObject* piece : tracksScratch_) {
        GameObject* objects = piece->find("trackObjects");
        if (!objects) continue;
        // Parking moves the object out of this list: walk it from the end.
        const auto& kids = objects->children();
        // The test reads i before lowering it, which keeps the unsigned index from wrapping: three
        // children are visited as 2, 1, 0, and an empty list not at all.
        for (size_t i = kids.size(); i-- > 0;) {
            GameObject* o = kids[i];
            const TrackObject* to = o->getComponent<TrackObject>();
            // Placeholders stay on the track even when their group or type would match.
            if (!to || to->placeHolder) continue;
            const bool match = powerUpsGroup ? to->objectGroup == ObjectGroup::PowerUps : to->objectType == type;
            if (match) gen->park(o);
        }
    }
}

void PowerupController::clearAllPowerupsAfterPickOne() { clearTrackObjects(true, ObjectType::None); }

void PowerupController::clearAllRemainPowerupsForType(ObjectType type) { clearTrackObjects(false, type); }

// ---------------------------------------------------------------------------------------------------
// Messages and rewards

void PowerupController::showMessage(std::string message, float delayInSeconds) {
    startTask(showMessageTask(std::move(message), delayInSeconds));
}

// The text is taken by value because the task outlives the call that started it; a reference could
// dangle by the time the delay ends.
Task PowerupController::showMessageTask(std::string message, float delayInSeconds) {
    co_await waitSeconds(delayInSeconds);
    if (lblMessage) lblMessage->text = message;
    if (messageBoardTween) {
        messageBoardTween->gameObject()->setActive(true);
        // Rewound first so that the slide-in plays from its start even if the board is still out
        // from an earlier message.
        messageBoardTween->ResetToBeginning();
        messageBoardTween->PlayForward();
    }
    hideTweenPanel(messageBoardTween);
}

void PowerupController::hideTweenPanel(PanelTween* tween) {
    if (tween) startTask(hideTweenPanelTask(tween));
}

// The panel stays for 3 s counted from this call, not from the end of its slide-in.
Task PowerupController::hideTweenPanelTask(PanelTween* tween) {
    co_await waitSeconds(3.f);
    tween->PlayReverse();
}

namespace {

// The payments of a coin award, worked in single precision in the order written: `time` passes 1
// only after 21 steps (20 additions of 0.05 give 1.0000001), so a reward arrives as 20 payments
// within a second. `pay(coins, time)` is called for every step, with 0 coins for the first.
template <class Pay>
bool awardStep(int coinsTotal, float& time, float& counter, Pay&& pay) {
    constexpr float duration = 1.f;
    int coins = 0;
    // The first step has a counter of 0 and would divide by zero, so it pays nothing and only
    // sounds.
    if (counter != 0.f) {
        // Time and counter grow together, so their quotient stays near 0.05 and each payment is
        // about a twentieth of the total: 500 coins give 25 a step.
        const float a = float(coinsTotal) / duration * time / counter;
        if (a > 0.f) coins = int(std::nearbyint(a));
    }
    // The pitch climbs with time from 1.0 to about 1.3. Paying comes before the end test, so the
    // step that reaches the full duration still pays.
    pay(coins, 1.f + 0.3f / duration * time);
    if (time >= duration) return false;
    time += 0.05f;
    counter += 1.f;
    return true;
}

// Runs the same steps without waiting, to learn what rounding really pays: 500 coins give 20 times
// 25, so 500, but 44 give 20 times 2, so 40. Starting `owed` from this sum makes it reach exactly
// 0 with the last payment.
int awardTotal(int coinsTotal) {
    float time = 0.f, counter = 0.f;
    long long total = 0;
    while (awardStep(coinsTotal, time, counter, [&](int coins, float) { total += coins; })) {}
    return int(std::clamp<long long>(total, 0, std::numeric_limits<int>::max()));
}

} // namespace

void PowerupController::addCoinsOnGui(int coinsTotal, float delay) {
    const size_t i = freeSlot(awards_);
    // The slot is filled before the task starts, because the task writes to it.
    awards_[i] = Award{{}, awardTotal(coinsTotal), true};
    const TaskHandle h = startTask(addCoinsOnGuiTask(coinsTotal, delay, i));
    // The handle is kept only while the award is live; a task that has already ended has given its
    // slot back.
    if (awards_[i].live) awards_[i].task = h;
}

Task PowerupController::addCoinsOnGuiTask(int coinsTotal, float delay, size_t award) {
    co_await waitSeconds(delay);
    float time = 0.f, counter = 0.f;
    const auto pay = [&](int coins, float pitch) {
        if (coins > 0) {
            if (scores_) scores_->addRewardCoins(coins);
            // The slot is looked up by index each time, since another award may grow the vector
            // during a wait and move its elements. The debt falls together with the payment, so
            // the two add up to the award at every pause.
            awards_[award].owed -= coins;
        }
        playSoundPitched("PowerupDefault", pitch);
    };
    while (awardStep(coinsTotal, time, counter, pay)) co_await waitSeconds(0.05f);
    // Frees the slot for the next award.
    awards_[award].live = false;
}

void PowerupController::settleRewards() {
    Achievements* ach = scores_;
    for (Award& a : awards_) {
        if (!a.live) continue;
        // Stopped before the rest is paid, or the task would go on paying the same coins. With 8
        // of 20 payments of 25 made, 200 coins are in the run and 300 are added here. A stopped
        // task no longer clears its own slot, so that is done here.
        stopTask(a.task);
        a.live = false;
        if (a.owed > 0 && ach) ach->addRewardCoins(a.owed);
        a.owed = 0;
    }
    for (Flight& f : flights_) {
        if (!f.live) continue;
        // Flights are settled the same way: the pull ends and the coin is handed to collectCaught
        // at once. A second call finds no live slot and pays nothing twice.
        stopTask(f.task);
        f.live = false;
        collectCaught(f.coin);
    }
}

// The points are paid as coins, not score: the message comes after 1 s, and the payments start
// after 3 s and take about another second.
void PowerupController::addAchievementPoints(std::string message, int points) {
    playSound("PowerupLetterComplete");
    showMessage(std::move(message), 1.f);
    addCoinsOnGui(points, 3.f);
}

// ---------------------------------------------------------------------------------------------------
// Sounds and trace

AudioController* PowerupController::soundPlayer() const {
    // A player on this object takes precedence over the run controller's. With neither the result
    // is null and the sound calls below do nothing.
    if (auto* a = getComponent<AudioController>()) return a;
    return run_ ? run_->soundPlayer() : nullptr;
}

void PowerupController::playSound(const char* id) {
    if (AudioController* a = soundPlayer()) a->playSound(id, false);
}

void PowerupController::playSoundPitched(const char* id, float pitch) {
    if (AudioController* a = soundPlayer()) a->playSoundPitched(id, pitch);
}

void PowerupController::stopSound(const char* id) {
    if (AudioController* a = soundPlayer()) a->stopSound(id, false);
}

void PowerupController::tracePowerup(powerUpTypes kind, bool on) {
    // Tested first so that the record is not built while tracing is off.
    if (Trace::enabled()) Trace::emit({{"event", "powerup"}, {"kind", powerUpTypeName(kind)}, {"on", on}});
}

void PowerupController::requestPickupEffect() {
    if (runner_) runner_->doAnEffect(Controller::EffetcType::PowerupPickUp);
}

} // namespace canopy
