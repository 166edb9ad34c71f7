/*
 * Plays a controller's states onto the transforms of the bones below its object. Binding resolves
 * the bone paths of all states once, into a list of channels and a table of curves, so that a
 * frame needs no lookup by name. play() and crossFade() only set playheads and fade data, which
 * update() advances before evaluate() turns them into a pose. channels_, pose_, snapshot_ and the
 * columns of table_ share one index, so they must be rebuilt together.
 */
#include "platform/anim/Animator.h"

#include <algorithm>
#include <cmath>

#include "platform/base/Log.h"
#include "platform/core/GameObject.h"
#include "platform/time/Time.h"

namespace canopy {

// Kept by the animator itself: copies carry it into the copied bones; scene files leave it out.
template <>
struct FieldTraits<AnimatorRestPose> {
    static constexpr const char* name = "animator rest pose";
    static void load(const nlohmann::json& v, AnimatorRestPose&, LoadContext& ctx) {
        if (!v.is_null()) ctx.error("the rest pose is recorded by the animator when it binds; leave it out");
    }
    static void copy(const AnimatorRestPose& s, AnimatorRestPose& d, const CopyContext& ctx) {
        d.bones = s.bones;
        // The copy must point at its own bones. resolveChannels() then finds their recorded rest
        // pose and does not take the pose of the moment, perhaps halfway through a clip, for the
        // default.
        for (auto& b : d.bones) b.bone = ctx.map(b.bone);
    }
    static nlohmann::json save(const AnimatorRestPose& p) { return p.bones.size(); }
};

CANOPY_REGISTER(Animator, canopy::Component) {
    t.field("controller", &Animator::controller);
    t.field("speed", &Animator::speed_);
    t.field("applyRootMotion", &Animator::applyRootMotion);
    t.field("restPose", &Animator::restPose_);
    // The casts pick one overload each; both forms are registered under the same name.
    t.op("play", static_cast<void (Animator::*)(std::string_view)>(&Animator::play));
    t.op("play", static_cast<void (Animator::*)(std::string_view, int, float)>(&Animator::play));
    t.op("crossFade", static_cast<void (Animator::*)(std::string_view, float)>(&Animator::crossFade));
    t.op("crossFade", static_cast<void (Animator::*)(std::string_view, float, int, float)>(&Animator::crossFade));
    t.op("setSpeed", &Animator::setSpeed);
    t.op("rebind", &Animator::rebind);
    t.op("setController", static_cast<bool (Animator::*)(std::string_view)>(&Animator::setController));
}

namespace {

// Lasting empty values, so that the queries below can return references even without a controller
// or state.
const std::vector<ClipInfo> kNoClips;
const std::string kNoState;
const std::shared_ptr<const AnimatorController> kNoController;

// A curve's value for a channel: absolute, or applied to the default pose.
glm::vec4 curveValue(const AnimCurve& curve, float t, AnimChannel kind, const glm::vec4& def) {
    glm::vec4 v = curve.sample(t);
    if (!curve.relative) return v;
    switch (kind) {
    case AnimChannel::Position: return def + v;
    // The order of the product matters: with the offset on the right it turns about the bone's own
    // resting axes, not its parent's.
    case AnimChannel::Rotation: return packQuat(unpackQuat(def) * unpackQuat(v));
    case AnimChannel::Scale: return def * v;
    }
    return v;
}

glm::vec4 blend(AnimChannel kind, const glm::vec4& a, const glm::vec4& b, float w) {
    // Mixing quaternions component by component would not keep them at unit length, so rotations
    // take the arc between them.
    if (kind == AnimChannel::Rotation) return packQuat(glm::slerp(unpackQuat(a), unpackQuat(b), w));
    return a + (b - a) * w;
}

} // namespace

// ---- binding ------------------------------------------------------------------------------------

void Animator::ensureBound() {
    // Runs on every update, so the usual case is one comparison. A change to the controller field
    // takes effect at the next call that gets here.
    if (bound_ && controller == boundName_) return;
    bound_ = true;
    // Noted before loading, so a name that fails is tried and logged once and not again on every
    // frame.
    boundName_ = controller;
    if (controller.empty()) {
        if (controller_) bind(nullptr);
        return;
    }
    // Reached when the field returns to the running controller after a name that failed to load;
    // the current state plays on undisturbed.
    if (controller_ && controller_->name() == controller) return;
    auto c = AnimatorController::load(controller);
    if (!c) {
        logLine("Animator: controller ", controller, " could not be loaded for ", objectPath(gameObject()),
                controller_ ? "; it keeps " + controller_->name() : std::string("; it stays still"));
        return;
    }
    bind(std::move(c));
}

// The order is fixed: restoreDefaults() works through the old channel list, which
// resolveChannels() clears, and the default state belongs to the new controller.
void Animator::bind(std::shared_ptr<const AnimatorController> c) {
    restoreDefaults(); // the old controller's channels; a state never leaves a limb where it was
    controller_ = std::move(c);
    resolveChannels();
    resetToDefaultState();
}

void Animator::resolveChannels() {
    channels_.clear();
    table_.clear();
    pose_.clear();
    snapshot_.clear();
    if (!controller_) return;

    struct Wanted {
        const std::string* bone;
        AnimChannel kind;
    };
    // Collects each pair of bone and channel once, however many states move it. The entries point
    // at names inside the controller's clips, so they are good only while that controller is held.
    std::vector<Wanted> wanted;
    for (auto& s : controller_->states()) {
        if (!s.clip) continue;
        for (auto& c : s.clip->curves) {
            bool dup = false;
            for (auto& w : wanted) dup |= w.kind == c.channel && *w.bone == c.bone;
            if (!dup) wanted.push_back({&c.bone, c.channel});
        }
    }

    std::vector<const std::string*> channelBone;
    std::vector<const std::string*> missing;
    for (auto& w : wanted) {
        // An empty path stands for the animated object itself.
        GameObject* bone = w.bone->empty() ? gameObject() : gameObject()->find(*w.bone);
        if (!bone) {
            if (std::none_of(missing.begin(), missing.end(), [&](const std::string* m) { return *m == *w.bone; }))
                missing.push_back(w.bone);
            continue;
        }
        auto& rest = restPose_.bones;
        auto d = std::find_if(rest.begin(), rest.end(), [&](const AnimatorRestPose::Bone& p) { return p.bone == bone; });
        // A bone's rest pose is recorded the first time it is bound and reused from then on.
        // Reading the transform again on a later binding could take an animated pose for the
        // default.
        if (d == rest.end()) {
            const Transform& t = bone->transform();
            rest.push_back({bone, t.localPosition, t.localRotation, t.localScale});
            d = rest.end() - 1;
        }
        Channel ch;
        ch.target = &bone->transform();
        ch.kind = w.kind;
        switch (w.kind) {
        case AnimChannel::Position: ch.defaultValue = glm::vec4(d->position, 0.f); break;
        case AnimChannel::Rotation: ch.defaultValue = packQuat(d->rotation); break;
        case AnimChannel::Scale: ch.defaultValue = glm::vec4(d->scale, 0.f); break;
        }
        channels_.push_back(ch);
        channelBone.push_back(w.bone);
    }
    if (!missing.empty())
        logLine("Animator: controller ", controller_->name(), " moves ", missing.size(), " bone path",
                missing.size() == 1 ? "" : "s", " missing under ", objectPath(gameObject()), " (first: ",
                *missing.front(), "); their curves are skipped");

    const size_t n = channels_.size();
    // One row per state, one column per channel: with 4 channels, channel 1 of state 2 is at 2 * 4
    // + 1 = 9. A null entry means the state has no curve there, and evaluate() uses the default
    // value.
    table_.assign(size_t(controller_->stateCount()) * n, nullptr);
    for (int s = 0; s < controller_->stateCount(); ++s) {
        const auto& clip = controller_->state(s).clip;
        if (!clip) continue;
        for (size_t c = 0; c < n; ++c) table_[size_t(s) * n + c] = clip->findCurve(*channelBone[c], channels_[c].kind);
    }
    pose_.resize(n);
    for (size_t c = 0; c < n; ++c) pose_[c] = channels_[c].defaultValue;
    snapshot_.resize(n);

    // Lists each moved bone once, then drops those below another listed bone: hips and a spine
    // under them leave just the hips. update() uses the result to ask whether the animated parts
    // are unseen.
    poseRoots_.clear();
    for (const Channel& ch : channels_) {
        GameObject* bone = ch.target->gameObject();
        if (std::find(poseRoots_.begin(), poseRoots_.end(), bone) == poseRoots_.end()) poseRoots_.push_back(bone);
    }
    std::erase_if(poseRoots_, [&](const GameObject* b) {
        return std::any_of(poseRoots_.begin(), poseRoots_.end(), [&](const GameObject* a) { return b->isChildOf(a); });
    });
    poseUnseen_.forget();
}

void Animator::restoreDefaults() {
    for (size_t c = 0; c < channels_.size(); ++c) {
        const Channel& ch = channels_[c];
        Transform& t = *ch.target;
        switch (ch.kind) {
        case AnimChannel::Position: t.localPosition = glm::vec3(ch.defaultValue); break;
        case AnimChannel::Rotation: t.localRotation = unpackQuat(ch.defaultValue); break;
        case AnimChannel::Scale: t.localScale = glm::vec3(ch.defaultValue); break;
        }
        // Keeps the stored pose equal to what the transforms now hold.
        if (c < pose_.size()) pose_[c] = ch.defaultValue;
    }
}

void Animator::resetToDefaultState() {
    // State -1 means nothing to play; update() and evaluate() then leave the transforms alone.
    cur_ = {controller_ ? controller_->defaultState() : -1, 0.f};
    prev_ = {};
    fading_ = false;
    fadeFromSnapshot_ = false;
    fadeElapsed_ = fadeDuration_ = 0.f;
}

// Resolves before restoring, the reverse of bind(): the defaults are written to the bones found
// now and not through the old targets. Bones bound before return to their recorded rest pose,
// while new ones take their present pose as the default. Playback starts over from the default
// state.
void Animator::rebind() {
    ensureBound();
    resolveChannels(); // the hierarchy may have changed since
    restoreDefaults();
    resetToDefaultState();
}

bool Animator::setController(std::string_view name) {
    if (name.empty()) {
        // The typed null pointer selects the other overload; an empty name would come straight
        // back here.
        setController(std::shared_ptr<const AnimatorController>());
        return true;
    }
    auto c = AnimatorController::load(name);
    if (!c) {
        // Binds a controller that is still pending, so that the message names the one really kept.
        // The controller field is not changed by a failed load.
        ensureBound();
        logLine("Animator: controller ", name, " could not be loaded for ", objectPath(gameObject()),
                controller_ ? "; it keeps " + controller_->name() : std::string("; it stays still"));
        return false;
    }
    setController(std::move(c));
    return true;
}

void Animator::setController(std::shared_ptr<const AnimatorController> c) {
    controller = c ? c->name() : std::string();
    // Name, bound name and flag are set together, so the next ensureBound() sees nothing to do and
    // does not load the controller again by name.
    boundName_ = controller;
    bound_ = true;
    bind(std::move(c));
}

const std::shared_ptr<const AnimatorController>& Animator::runtimeController() const {
    // Queries may come before awake() has run, so they bind on demand, which is why constness is
    // cast away here and below.
    const_cast<Animator*>(this)->ensureBound();
    return controller_ ? controller_ : kNoController;
}

// ---- playing ------------------------------------------------------------------------------------

bool Animator::acceptStateAndLayer(std::string_view state, int layer, int& index) {
    ensureBound();
    // Both 0 and -1 are accepted and lead to the same single layer; any other number refuses the
    // request.
    if (layer != 0 && layer != -1) {
        if (std::find(reportedLayers_.begin(), reportedLayers_.end(), layer) == reportedLayers_.end()) {
            reportedLayers_.push_back(layer);
            logLine("Animator: layer ", layer, " not found on ", objectPath(gameObject()),
                    " (its controller has one layer, 0)");
        }
        return false;
    }
    index = controller_ ? controller_->findState(state) : -1;
    if (index >= 0) return true;
    // Each unknown name is logged once per animator, so a request repeated every frame does not
    // flood the log.
    if (std::find(reported_.begin(), reported_.end(), state) == reported_.end()) {
        reported_.emplace_back(state);
        logLine("Animator: state ", state, " not found on ", objectPath(gameObject()),
                controller_ ? "" : " (it has no controller)");
    }
    return false;
}

void Animator::play(std::string_view state) { play(state, 0, 0.f); }

void Animator::play(std::string_view state, int layer, float normalizedTime) {
    int index = -1;
    if (!acceptStateAndLayer(state, layer, index)) return;
    if (!std::isfinite(normalizedTime)) normalizedTime = 0.f;
    // The start is given as a fraction of the clip: 0.5 in a clip of 2 seconds begins at 1 second.
    // A state without a clip has length 0 and begins at 0.
    cur_ = {index, normalizedTime * clipLength(index)};
    prev_ = {};
    fading_ = false;
    fadeFromSnapshot_ = false;
    // Applies the new pose at once instead of waiting for the next update. An inactive animator
    // only moves its playhead; its bones follow when it updates again.
    if (isActiveAndEnabled()) evaluate();
}

void Animator::crossFade(std::string_view state, float transitionFraction) { crossFade(state, transitionFraction, 0, 0.f); }

void Animator::crossFade(std::string_view state, float transitionFraction, int layer, float normalizedTime) {
    int index = -1;
    if (!acceptStateAndLayer(state, layer, index)) return;
    float length = clipLength(index);
    // The fade lasts a fraction of the target clip's length: 0.25 of a 2 second clip is 0.5
    // seconds. A result that is not above zero, as with a state that has no clip, or the lack of a
    // current state, makes this a plain cut through play().
    float duration = std::isfinite(transitionFraction) ? transitionFraction * length : 0.f;
    if (!(duration > 0.f) || cur_.state < 0) {
        play(state, layer, normalizedTime);
        return;
    }
    if (fading_ && cur_.state == index) return; // already on its way there
    if (!std::isfinite(normalizedTime)) normalizedTime = 0.f;
    // A fade has a single source, so interrupting one freezes the blended pose as the new source;
    // switching to either state's own pose would make the bones jump.
    if (fading_) {
        // While the bones were unseen the stored pose was not kept up, so it is brought up to date
        // first. This must happen before cur_ changes below.
        if (poseStale_) evaluate();
        snapshot_ = pose_; // same size: no allocation
        fadeFromSnapshot_ = true;
    } else {
        // The old state goes on playing during the fade. Fading to the state that is already
        // playing blends it from its present time into a new start.
        prev_ = cur_;
        fadeFromSnapshot_ = false;
    }
    cur_ = {index, normalizedTime * length};
    fading_ = true;
    fadeElapsed_ = 0.f;
    fadeDuration_ = duration;
}

// A value that is not finite leaves the speed as it was. Negative speeds are accepted and run the
// playheads backwards.
void Animator::setSpeed(float s) {
    if (std::isfinite(s)) speed_ = s;
}

// ---- queries ------------------------------------------------------------------------------------

const std::vector<ClipInfo>& Animator::clips() const {
    const_cast<Animator*>(this)->ensureBound();
    return controller_ ? controller_->clips() : kNoClips;
}

// From the moment a fade starts, this and isPlaying() answer with the state being faded to, not
// the one fading out.
const std::string& Animator::currentStateName() const {
    const_cast<Animator*>(this)->ensureBound();
    return controller_ && cur_.state >= 0 ? controller_->state(cur_.state).name : kNoState;
}

float Animator::normalizedTime() const {
    const_cast<Animator*>(this)->ensureBound();
    float len = clipLength(cur_.state);
    // Not wrapped: 3 seconds into a 2 second loop gives 1.5, so the whole part counts finished
    // rounds. Without a clip the answer is 0.
    return len > 0.f ? cur_.time / len : 0.f;
}

bool Animator::isPlaying(std::string_view state) const {
    const_cast<Animator*>(this)->ensureBound();
    return controller_ && cur_.state >= 0 && controller_->state(cur_.state).name == state;
}

bool Animator::hasState(std::string_view name) const {
    const_cast<Animator*>(this)->ensureBound();
    return controller_ && controller_->findState(name) >= 0;
}

// ---- the per-frame step -------------------------------------------------------------------------

void Animator::awake() { ensureBound(); }

void Animator::start() { ensureBound(); }

void Animator::update() {
    ensureBound();
    if (!controller_ || cur_.state < 0) return;
    // Time runs on even when the bones are unseen; only the pose is skipped. Once seen again, the
    // animation is where it would have been.
    advance(Time::deltaTime());
    if (poseUnseen_.unseenAll(poseRoots_)) poseStale_ = true;
    else evaluate();
}

float Animator::clipLength(int state) const {
    if (!controller_ || state < 0) return 0.f;
    const auto& clip = controller_->state(state).clip;
    return clip ? clip->length : 0.f;
}

// Needs a controller and a valid state. evaluate() checks cur_, and prev_ is read only in a fade
// without a snapshot, for which crossFade() copied it from a valid cur_.
float Animator::clipTime(const Playhead& p) const {
    const auto& clip = controller_->state(p.state).clip;
    return clip ? clip->wrapTime(p.time) : 0.f;
}

float Animator::stateSpeed(int state) const { return state >= 0 ? controller_->state(state).speed : 0.f; }

void Animator::advance(float dt) {
    const float rate = speed_ * stateSpeed(cur_.state);
    cur_.time += dt * rate;
    if (!fading_) return;
    // The outgoing state keeps its own speed, while a snapshot has no time to advance.
    if (!fadeFromSnapshot_) prev_.time += dt * speed_ * stateSpeed(prev_.state);
    // The fade follows the playing speed: at rate 2 a fade of 0.5 seconds is over in 0.25. The
    // absolute value lets it finish in backward play too; at rate 0 it stands still.
    fadeElapsed_ += dt * std::fabs(rate);
    if (fadeElapsed_ >= fadeDuration_) fading_ = false;
}

void Animator::evaluate() {
    poseStale_ = false;
    const size_t n = channels_.size();
    if (n == 0 || cur_.state < 0) return;
    const AnimCurve* const* to = &table_[size_t(cur_.state) * n];
    const float tTo = clipTime(cur_);
    if (fading_) {
        // No division by zero here, since crossFade() starts a fade only with a duration above
        // zero. With 0.1 of 0.5 seconds elapsed the weight is 0.2.
        const float w = std::clamp(fadeElapsed_ / fadeDuration_, 0.f, 1.f);
        const AnimCurve* const* from = fadeFromSnapshot_ ? nullptr : &table_[size_t(prev_.state) * n];
        const float tFrom = fadeFromSnapshot_ ? 0.f : clipTime(prev_);
        for (size_t c = 0; c < n; ++c) {
            const Channel& ch = channels_[c];
            // A channel that one state does not move takes its default value on that side, so the
            // limb eases to or from its rest pose instead of staying where the other state left
            // it.
            glm::vec4 a = !from ? snapshot_[c] : from[c] ? curveValue(*from[c], tFrom, ch.kind, ch.defaultValue) : ch.defaultValue;
            glm::vec4 b = to[c] ? curveValue(*to[c], tTo, ch.kind, ch.defaultValue) : ch.defaultValue;
            pose_[c] = blend(ch.kind, a, b, w);
        }
    } else {
        for (size_t c = 0; c < n; ++c) {
            const Channel& ch = channels_[c];
            pose_[c] = to[c] ? curveValue(*to[c], tTo, ch.kind, ch.defaultValue) : ch.defaultValue;
        }
    }
    // Overwrites the whole position, rotation or scale of each bound channel, so a value set on it
    // elsewhere lasts only until the next evaluation. pose_ keeps the same values for crossFade()
    // to copy.
    for (size_t c = 0; c < n; ++c) {
        Transform& t = *channels_[c].target;
        switch (channels_[c].kind) {
        case AnimChannel::Position: t.localPosition = glm::vec3(pose_[c]); break;
        case AnimChannel::Rotation: t.localRotation = unpackQuat(pose_[c]); break;
        case AnimChannel::Scale: t.localScale = glm::vec3(pose_[c]); break;
        }
    }
}

} // namespace canopy
