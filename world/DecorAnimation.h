#pragma once
// An animated decoration inside a track piece: it comes alive while its piece is in use (switched by
// the piece's ID, ignoring letter case, on every copy of the piece) and turns to face the runner.
#include <string>
#include <string_view>
#include <vector>

#include "platform/core/Component.h"
#include "platform/core/Unseen.h"

namespace canopy {

class Animator;

class DecorAnimation : public Component {
    CANOPY_COMPONENT(DecorAnimation)
public:
    std::string trackID;
    std::string animName;
    Animator* animator = nullptr;
    GameObject* player = nullptr;
    bool active = false;

    static inline std::vector<DecorAnimation*> decorAnimations;

    void awake() override;
    void fixedUpdate() override;
    void onDestroy() override;
    bool onlyDraws() const override { return true; }
    void play();
    void stop();
    static void activeTrackDecors(std::string_view trackID, bool active);

private:
    UnseenCheck unseen_; // a decoration nobody sees need not turn
};

} // namespace canopy
