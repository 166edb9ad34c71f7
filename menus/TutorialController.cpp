/*
 * Turns the runner's passage through named zones into messages, sounds, hand motions and, at
 * "ready", the stored end of the tutorial. connectZones() subscribes to the zones, from awake()
 * when their root is already set or else from start(). Their events arrive in OnPlayerEnter() and
 * OnPlayerExit(), which share triggerLock so that one zone acts at a time. Messages go through
 * showFor(), which also restarts the task that hides the board. Zones have no effect on the
 * tutorial's progress until connect() has supplied the run controller.
 */
#include "menus/TutorialController.h"

#include <string_view>

#include "menus/TutorialTrigger.h"
#include "platform/core/GameObject.h"
#include "platform/core/Scene.h"
#include "platform/core/Trace.h"
#include "platform/physics/Collider.h"
#include "platform/store/Store.h"
#include "platform/tween/PanelTween.h"
#include "platform/ui/Text.h"
#include "powerups/Achievements.h"
#include "presentation/AudioController.h"
#include "presentation/RunControl.h"

namespace canopy {

CANOPY_REGISTER(TutorialController, Component) {
    t.field("handIcon", &TutorialController::handIcon);
    t.field("handIconSwipeLRAnim", &TutorialController::handIconSwipeLRAnim);
    t.field("handIconRollAnim", &TutorialController::handIconRollAnim);
    t.field("handIconJumpAnim", &TutorialController::handIconJumpAnim);
    t.field("handIconTapAnim", &TutorialController::handIconTapAnim);
    t.field("tutorialTriggers", &TutorialController::tutorialTriggers);
    t.field("messageBoardTween", &TutorialController::messageBoardTween);
    t.field("lblMessage", &TutorialController::lblMessage);
    t.op("showMessage", &TutorialController::showMessage);
    t.op("hideMessagePanel", &TutorialController::hideMessagePanel);
    t.op("hideHand", &TutorialController::hideHand);
}

namespace {

constexpr const char* kZonesName = "tutorialTriggers";

// Keep leaves the icon as it is, shown or hidden; it does not bring it up.
enum class Hand { Keep, Hide };
// What one message zone does. The name must equal that of the zone's object exactly, and resetRoll
// puts the roll hand's tween back to its beginning.
struct MessageZone {
    std::string_view name;
    const char* text;
    const char* sound;
    Hand hand;
    bool resetRoll;
};
// The first row with the zone's name wins, so a second row of the same name would not be reached.
// Entering "great2", for instance, hides the hand, rewinds the roll motion, shows "GREAT !" and
// plays "UICharacterSelect".
constexpr MessageZone kMessages[] = {
    {"welcome", "Welcome to Tutorial !", "UITap", Hand::Keep, false},
    {"learn", "Let's get learn some moves.", "UITap", Hand::Keep, false},
    {"swipeInfo", "Now, swipe left or right to escape obstacles", "UITap", Hand::Keep, false},
    {"rollInfo", "Swipe down for passing high obstacles", "UITap", Hand::Keep, false},
    {"jumpInfo", "Swipe up for jumping over low obstacles", "UITap", Hand::Keep, true},
    {"karate", "Swipe down for beating the enemies", "UITap", Hand::Keep, true},
    {"combatMode", "Uh Oh! A bad guy is waiting you over there !", "UITap", Hand::Keep, true},
    {"great1", "NICE !", "UICharacterSelect", Hand::Hide, false},
    {"great2", "GREAT !", "UICharacterSelect", Hand::Hide, true},
    {"great3", "AWESOME !", "UICharacterSelect", Hand::Hide, true},
    {"great4", "WOW! FANTASTIC!", "UICharacterUnlock", Hand::Hide, true},
    {"ready", "That's it ! Now you're ready to play!", "PowerupLetterComplete", Hand::Keep, true},
};

// The rewind comes first so that a motion already played for an earlier zone runs again from its
// beginning.
void restart(PanelTween* tween) {
    if (!tween) return;
    tween->ResetToBeginning();
    tween->PlayForward();
}

// Keeps the first object of that name, though the walk still visits the rest; null when there is
// none.
GameObject* findByName(Scene& scene, std::string_view name) {
    GameObject* found = nullptr;
    scene.forEachObject([&](GameObject* o) {
        if (!found && o->name == name) found = o;
    });
    return found;
}

} // namespace

void TutorialController::awake() {
    instance = this;
    // This fills connectedRoot_, so start() then skips its search by name.
    if (tutorialTriggers) connectZones(tutorialTriggers);
}

void TutorialController::start() {
    // The zones ride on the tutorial piece, which the track generator copies when it is created (and
    // only while the tutorial is still to be played): look for them once everything has been created.
    if (!connectedRoot_ && gameObject()->scene())
        if (GameObject* zones = findByName(*gameObject()->scene(), kZonesName)) connectZones(zones);
}

void TutorialController::onDestroy() {
    if (instance == this) instance = nullptr;
}

void TutorialController::connect(RunControl* run, Achievements* scores) {
    run_ = run;
    scores_ = scores;
}

void TutorialController::play(const char* id) const {
    if (AudioController* audio = run_ ? run_->soundPlayer() : nullptr) audio->playSound(id, false);
}

void TutorialController::hideHand() {
    if (handIcon) handIcon->setActive(false);
}

void TutorialController::connectZones(GameObject* root) {
    // The same root given again changes nothing, so awake(), start() and outside callers need not
    // agree on who connects it.
    if (!root || root == connectedRoot_) return;
    tutorialTriggers = root;
    connectedRoot_ = root;
    std::vector<TutorialTrigger*> zones;
    root->getComponentsInChildren(zones, true);
    for (TutorialTrigger* z : zones) {
        // A zone may also lie under a root connected earlier. Dropping this controller's entries
        // first leaves one handler in each list, so an entry is not reported twice.
        z->OnEnter.remove(this);
        z->OnExit.remove(this);
        z->OnEnter.add(this, [this](GameObject* self, Collider* c) { OnPlayerEnter(self, c); });
        z->OnExit.add(this, [this](GameObject* self, Collider* c) { OnPlayerExit(self, c); });
    }
}

void TutorialController::OnPlayerEnter(GameObject* self, Collider* collider) {
    // Entries made while the lock is held are dropped, not queued: a zone overlapping the current
    // one stays silent if it is entered before the runner has left a zone.
    if (triggerLock || !collider) return;
    RunControl* run = run_;
    if (GameObject* box = run ? run->messageBox() : nullptr) box->setActive(true);
    if (collider->name() != "Player") return;
    // Returns without taking the lock, so an entry outside play does not block the next zone.
    if (!run || !run->isInGamePlay()) return;
    // The conditional makes a temporary copy of the name, which the const reference keeps alive to
    // the end of the method. Without a zone object the name is empty and matches none of the names
    // below.
    const std::string& zone = self ? self->name : std::string();
    if (Trace::enabled()) Trace::emit({{"event", "tutorial"}, {"zone", zone}});

    bool acted = false;
    for (const MessageZone& m : kMessages) {
        if (zone != m.name) continue;
        if (m.hand == Hand::Hide && handIcon) handIcon->setActive(false);
        if (zone == "ready") {
            // The stored value outlasts this run, while clearing scoresLock takes effect in the
            // current one.
            services().store.setInt("tutorial", 1);
            if (scores_) scores_->scoresLock = false;
        }
        if (m.resetRoll && handIconRollAnim) handIconRollAnim->ResetToBeginning();
        showFor(m.text);
        play(m.sound);
        acted = true;
        break;
    }
    if (!acted) {
        // Null here has two meanings: the zone is not a hand zone, or it is one whose tween was
        // not set.
        PanelTween* motion = zone == "handSwipe" ? handIconSwipeLRAnim
                             : zone == "handJump" ? handIconJumpAnim
                             : zone == "handRoll" ? handIconRollAnim
                             : zone == "handTap"  ? handIconTapAnim
                                                  : nullptr;
        // The names are tested again to tell these two apart. A hand zone without its tween still
        // shows the icon and whistles; an unknown name does neither.
        if (motion || zone == "handSwipe" || zone == "handJump" || zone == "handRoll" || zone == "handTap") {
            if (handIcon) handIcon->setActive(true);
            restart(motion);
            play("UIWhistle");
        }
    }
    triggerLock = true; // also for a zone of no known name
}

void TutorialController::OnPlayerExit(GameObject*, Collider* collider) {
    if (!collider || collider->name() != "Player") return;
    // The exit of any zone opens the lock, since the zone is not compared with the one that closed
    // it. Outside play the lock stays as it is.
    if (run_ && run_->isInGamePlay()) triggerLock = false;
}

void TutorialController::showMessage(std::string msg, float delay) { startTask(msgJob(std::move(msg), delay)); }

void TutorialController::hideMessagePanel() {
    if (messageBoardTween) messageBoardTween->PlayReverse();
}

void TutorialController::showFor(const std::string& msg) {
    showOnBoard(msg);
    // The earlier hider has to go before a new one starts. With messages at 0 s and 2 s the board
    // closes at 4.5 s; the first task, left running, would close it at 2.5 s, half a second into
    // the second message.
    stopTask(hider_);
    hider_ = startTask(messageHider());
}

void TutorialController::showOnBoard(const std::string& msg) {
    if (lblMessage) lblMessage->setText(msg);
    if (messageBoardTween) messageBoardTween->PlayForward();
}

// The text is taken by value so that the coroutine owns it across the wait; a reference could
// outlive the caller's string.
Task TutorialController::msgJob(std::string msg, float delay) {
    co_await waitSeconds(delay);
    showFor(msg);
}

Task TutorialController::messageHider() {
    co_await waitSeconds(kMessageSeconds);
    hideMessagePanel();
}

} // namespace canopy
