#pragma once
// The first-run tutorial: reacts to the runner entering the zones of the tutorial piece with a
// message on the board, praise, or the hand icon showing the swipe to make. The last zone marks the
// tutorial done and lets scores count. One zone acts per entry; the next acts only once the runner
// has left a zone.
#include <string>

#include "platform/core/Component.h"
#include "platform/time/Task.h"

namespace canopy {

class Achievements;
class Collider;
class RunControl;
class PanelTween;
class Text;
class TutorialTrigger;

class TutorialController : public Component {
    CANOPY_COMPONENT(TutorialController)
public:
    static inline TutorialController* instance = nullptr;

    GameObject* handIcon = nullptr;
    PanelTween* handIconSwipeLRAnim = nullptr;
    PanelTween* handIconRollAnim = nullptr;
    PanelTween* handIconJumpAnim = nullptr;
    PanelTween* handIconTapAnim = nullptr;
    GameObject* tutorialTriggers = nullptr; // found on the tutorial piece when the scene does not name it
    PanelTween* messageBoardTween = nullptr;
    Text* lblMessage = nullptr;
    bool triggerLock = false;

    void awake() override;
    void start() override;
    void onDestroy() override;
    // The run controller hands over itself (the sounds, the message box, the in-play test) and the
    // score keeper (the last zone lets scores count) when it is created.
    void connect(RunControl* run, Achievements* scores);

    void OnPlayerEnter(GameObject* self, Collider* collider);
    void OnPlayerExit(GameObject* self, Collider* collider);
    void showMessage(std::string msg, float delay);
    void hideMessagePanel();
    void hideHand();

    // Subscribes to every zone under `root` (idempotent).
    void connectZones(GameObject* root);

    static constexpr float kMessageSeconds = 2.5f;

private:
    Task msgJob(std::string msg, float delay);
    Task messageHider();
    // Shows a message and (re)starts its hiding: each message stays its full time, also one that
    // replaces another.
    void showFor(const std::string& msg);
    void showOnBoard(const std::string& msg);
    void play(const char* id) const;
    RunControl* run_ = nullptr;
    Achievements* scores_ = nullptr;
    GameObject* connectedRoot_ = nullptr;
    TaskHandle hider_;
};

} // namespace canopy
