#pragma once
// The state machine asset an Animator plays: named states, each a clip with a playback speed, and the
// state it starts in. There are no automatic transitions: the game moves between states with play and
// cross-fade calls. One layer (layer 0).
//
// Controllers are read from <contentDir>/anim/<name>.json (docs/animation-format.md) and cached by
// file: every animator that names "runner" shares one immutable controller. A bad file is logged with
// the file and the JSON path of the fault and gives no controller.
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/anim/AnimationClip.h"

namespace canopy {

struct AnimatorState {
    std::string name;
    std::shared_ptr<const AnimationClip> clip;
    float speed = 1.f;
};

class AnimatorController {
public:
    explicit AnimatorController(std::string name) : name_(std::move(name)) {}

    // The cached controller of content/anim/<name>.json, read on first use; null (logged) when the
    // file is missing or malformed. A failed read is tried again on the next call.
    static std::shared_ptr<const AnimatorController> load(std::string_view name);
    // Reads a controller from JSON text. `source` names the text in messages (a file path).
    // Clip references to other files ("file#clip") are read through the content folder.
    static std::shared_ptr<const AnimatorController> parse(std::string_view json, std::string_view source,
                                                           std::string name);
    // Puts a controller made in code into the cache under its name, so that load(name) and copied
    // animators find it. Replaces a cached one of that name.
    static void add(std::shared_ptr<const AnimatorController> controller);
    static void clearCache();

    const std::string& name() const { return name_; }
    const std::vector<AnimatorState>& states() const { return states_; }
    int stateCount() const { return int(states_.size()); }
    const AnimatorState& state(int i) const { return states_[size_t(i)]; }
    int findState(std::string_view name) const; // -1 when there is none
    int defaultState() const { return defaultState_; }
    // The distinct clips of the states, in the order the states first use them.
    const std::vector<ClipInfo>& clips() const { return clipInfos_; }

    // Building in code. The first state added is the default until setDefaultState says otherwise.
    AnimatorState& addState(std::string name, std::shared_ptr<const AnimationClip> clip, float speed = 1.f);
    bool setDefaultState(std::string_view name);

private:
    std::string name_;
    std::vector<AnimatorState> states_;
    std::vector<ClipInfo> clipInfos_;
    int defaultState_ = 0;
};

} // namespace canopy
