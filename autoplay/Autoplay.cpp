#include "autoplay/Autoplay.h"

#include <algorithm>
#include <cmath>
#include <optional>

#include "game_flow/GameGlobals.h"
#include "platform/core/Engine.h"
#include "platform/core/GameObject.h"
#include "platform/core/Scene.h"
#include "platform/core/WorldOrigin.h"
#include "platform/input/Input.h"
#include "platform/physics/Collider.h"
#include "platform/render/Camera.h"
#include "platform/ui/Button.h"
#include "platform/ui/UiSystem.h"
#include "presentation/RunControl.h"
#include "runner/ColliderTrigger.h"
#include "runner/Controller.h"
#include "world/TrackObject.h"

namespace canopy {

namespace {

// The buttons it taps outside a run, the first reachable one wins (a modal dialog covers the rest).
constexpr std::string_view kButtons[] = {
    "Canvas/DialogPanel/Box/OkButton",          "Canvas/DialogPanel/Box/NoButton",
    "Canvas/VillainCheerPanel/PlayAgainButton", "Canvas/HighScorePanel/PlayAgainButton",
    "Canvas/PausePanel/ResumeButton",           "Canvas/MenuPanel/PlayButton",
};

// Where it looks: across every lane and lane border, at the heights of low, middle and high obstacles;
// higher up only over the lanes, for coin arcs.
constexpr float kLookX[] = {-7.2f, -6.f, -4.8f, -3.f, -1.2f, 0.f, 1.2f, 3.f, 4.8f, 6.f, 7.2f};
constexpr float kLookY[] = {0.3f, 1.1f, 2.f, 3.f, 4.2f};
constexpr float kArcX[] = {-6.f, 0.f, 6.f};
constexpr float kArcY[] = {6.f, 9.f};

std::uint64_t splitmix(std::uint64_t& s) {
    std::uint64_t z = (s += 0x9E3779B97F4A7C15ull);
    z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
    z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
    return z ^ (z >> 31);
}

const TrackObject* trackObjectOf(const Collider& c) {
    const GameObject* parent = c.gameObject()->parent();
    return parent ? parent->getComponent<TrackObject>() : nullptr;
}

} // namespace

Autoplay::Autoplay(std::uint64_t seed, AutoplaySettings settings) : settings_(settings), seed_(seed), rng_(seed ^ 0x6175746F706C6179ull) {
    settings_.reaction = std::max(settings_.reaction, kMinReaction);
    hits_.reserve(4096);
    rayEnds_.reserve(kMaxRays);
}

std::uint32_t Autoplay::draw() { return std::uint32_t(splitmix(rng_) >> 32); }

// How far ahead a thing is when the bot notices it: its view depth, or for a lapse something nearer.
// A draw of its own for each thing, keyed by where the thing stands (never by where it sits in memory,
// which differs from run to run), so the same run gives the same lapses.
float Autoplay::noticeDistance(const glm::vec3& min, double absoluteZ) const {
    const auto q = [](double v) { return std::uint64_t(std::int64_t(std::llround(v * 4.0))); };
    std::uint64_t h = seed_ ^ (q(min.x) * 0x9E3779B97F4A7C15ull) ^ (q(min.y) * 0xC2B2AE3D27D4EB4Full) ^ q(absoluteZ);
    const std::uint64_t a = splitmix(h), b = splitmix(h);
    if (double(a % 100000u) >= double(settings_.lapseShare) * 100000.0) return settings_.viewDepth;
    return settings_.lapseNear + (settings_.lapseFar - settings_.lapseNear) * float(b % 1000u) / 1000.f;
}

namespace {
// The runner, as the run controller found it (the bot plays only in the game scene).
Controller* theRunner() { return GameGlobals::instance ? GameGlobals::instance->controller : nullptr; }
} // namespace

void Autoplay::apply(int /*frame*/, double time) {
    const RunControl* run = GameGlobals::instance;
    Controller* runner = theRunner();
    const bool playing = run && runner && runner->player && run->isInGamePlay() && !runner->isGameOver;
    if (playing)
        look(time);
    else
        newest_ = -1; // what was seen in the last run is of no use in the next
    if (continueGesture()) return;
    if (playing) {
        waitingFor_ = nullptr;
        play(time);
    } else {
        menus(time);
    }
}

void Autoplay::look(double time) {
    Controller& c = *theRunner();
    const glm::vec3 p = c.player->transform().position();
    float back = 12.f;
    if (const Camera* cam = Camera::main()) back = std::clamp(p.z - cam->transform().position().z, 2.f, 40.f);
    const float reach = settings_.viewDepth + back;
    newest_ = (newest_ + 1) % kLooks;
    Look& l = looks_[std::size_t(newest_)];
    l.time = time;
    l.originZ = WorldOrigin::offsetZ();
    l.count = 0;
    // Every ray at once (the broadphase is asked once for them all), then what each met, ray by ray.
    std::size_t rays = 0;
    const auto addRay = [&](float x, float y) { rayFrom_[rays++] = glm::vec3(x, y, p.z + settings_.viewDepth); };
    // Heights above the road; on a raised floor (a platform high above the track) above that floor too.
    const bool raised = p.y > 5.f && !c.isJumping && !c.isFalling;
    for (float x : kLookX)
        for (float y : kLookY) {
            addRay(x, y);
            if (raised) addRay(x, p.y + y);
        }
    for (float x : kArcX)
        for (float y : kArcY) addRay(x, y);
    Physics::raycastAllAlong(rayFrom_.data(), rays, glm::vec3(0.f, 0.f, -1.f), reach, hits_, rayEnds_);
    for (std::size_t ray = 0; ray < rays; ++ray) {
        const std::size_t first = ray ? rayEnds_[ray - 1] : 0;
        for (std::size_t k = first; k < rayEnds_[ray]; ++k) {
            const RaycastHit& h = hits_[k];
            const Collider* col = h.collider;
            if (!col) continue;
            const std::uintptr_t id = reinterpret_cast<std::uintptr_t>(col);
            bool known = false;
            for (int i = 0; i < l.count && !known; ++i) known = l.seen[std::size_t(i)].id == id;
            if (known || l.count >= PlanWorld::kCapacity) continue;
            const std::string& tag = col->tag();
            const TrackObject* to = trackObjectOf(*col);
            Seen s{SeenThing::Kind::Obstacle, false, {}, {}, id};
            if (tag == "obstacle") {
                s.kind = SeenThing::Kind::Obstacle;
            } else if (tag == "powerup") {
                s.kind = to && to->objectType == ObjectType::PointsSingle ? SeenThing::Kind::Coin : SeenThing::Kind::Pickup;
            } else if (col->isTrigger && to && to->objectGroup == ObjectGroup::CharacterObstacles &&
                       col->gameObject()->getComponent<ColliderTrigger>()) {
                s.fightZone = true;
            } else {
                continue; // ground, low-roof zones, scenery
            }
            const Bounds b = col->bounds();
            s.min = b.min;
            s.max = b.max;
            l.seen[std::size_t(l.count++)] = s;
        }
    }
}

// The newest look at least as old as `time`, and the look before it.
const Autoplay::Look* Autoplay::lookAt(double time, const Look** before) const {
    *before = nullptr;
    if (newest_ < 0) return nullptr;
    for (int k = 0; k < kLooks; ++k) {
        const Look& l = looks_[std::size_t((newest_ - k + kLooks) % kLooks)];
        if (l.time < 0.0) return nullptr;
        if (l.time <= time + 1e-9) {
            const Look& b = looks_[std::size_t((newest_ - k - 1 + 2 * kLooks) % kLooks)];
            if (b.time >= 0.0 && b.time < l.time) *before = &b;
            return &l;
        }
    }
    return nullptr;
}

void Autoplay::play(double time) {
    Controller& c = *theRunner();
    const Look* before = nullptr;
    const Look* seen = lookAt(time - settings_.reaction, &before);
    if (!seen) return; // nothing seen long enough ago to act on yet

    const glm::vec3 p = c.player->transform().position();
    const double originNow = WorldOrigin::offsetZ();
    const float age = float(time - seen->time);
    world_.clear();
    bool inFight = false;
    std::uintptr_t fightId = 0;
    for (int i = 0; i < seen->count; ++i) {
        const Seen& s = seen->seen[std::size_t(i)];
        const float shift = float(seen->originZ - originNow);
        float vz = 0.f;
        if (before) {
            for (int j = 0; j < before->count; ++j) {
                const Seen& o = before->seen[std::size_t(j)];
                if (o.id != s.id) continue;
                const float dz = (s.min.z + float(seen->originZ)) - (o.min.z + float(before->originZ));
                vz = dz / float(seen->time - before->time);
                // Standing still, or a pooled object put somewhere else between the two looks.
                if (std::abs(vz) < 0.5f || std::abs(vz) > 150.f) vz = 0.f;
                break;
            }
        }
        SeenThing t;
        t.kind = s.kind;
        t.min = s.min;
        t.max = s.max;
        t.min.z += shift + vz * age - p.z;
        t.max.z += shift + vz * age - p.z;
        t.vz = vz;
        t.id = std::uint32_t(i);
        if (t.min.z > noticeDistance(s.min, double(s.min.z) + seen->originZ)) continue;
        if (s.fightZone) {
            if (p.x >= t.min.x && p.x <= t.max.x && t.min.z <= 0.f && t.max.z >= 0.f) {
                inFight = true;
                fightId = s.id;
            }
            continue;
        }
        world_.add(t);
    }

    // A fighter whose zone the runner is in gets a kick.
    if (inFight && fightId != kicked_) {
        kicked_ = fightId;
        tap(glm::vec2(float(Input::screenWidth()) * 0.5f, float(Input::screenHeight()) * 0.5f));
        return;
    }

    RunnerNow r;
    r.x = p.x;
    r.y = p.y;
    r.vy = c.verticalSpeed;
    r.speed = c.arxise ? c.currentLevelSpeed : 0.f;
    r.targetLane = c.trackIndexTarget;
    r.grounded = !c.isJumping && !c.isFalling;
    r.rolling = c.isRolling;
    r.rollLeft = c.isRolling && rollStarted_ >= 0.0 ? std::max(0.f, planner_.rollTime - float(time - rollStarted_)) : 0.f;
    r.floorY = r.grounded ? p.y : 0.f;
    const PlanResult plan = planMove(r, world_, planner_, draw());
    if (plan.first == BotMove::None) return;
    if (plan.first == BotMove::Roll) rollStarted_ = time + planner_.lag;
    swipe(plan.first);
}

void Autoplay::menus(double time) {
    // Right after a death the game is still choosing its ending (the villains' cheer or the high
    // score): a PLAY AGAIN taken then starts a run that the ending's screen covers a moment later.
    const RunControl* run = GameGlobals::instance;
    if (run && run->gameStateName() == GameStateName::gameOver) {
        waitingFor_ = nullptr;
        return;
    }
    Scene& scene = Engine::get().activeScene();
    const Button* reachable = nullptr;
    glm::vec2 at{0.f};
    for (std::string_view path : kButtons) {
        GameObject* o = scene.findPath(path);
        const Button* b = o ? o->getComponent<Button>() : nullptr;
        if (!b || !b->canClick()) continue;
        const std::optional<glm::vec2> centre = UiSystem::get().buttonCentre(path);
        if (!centre || UiSystem::get().hitTest(*centre) != b) continue;
        reachable = b;
        at = *centre;
        break;
    }
    if (reachable != waitingFor_) {
        waitingFor_ = reachable;
        waitingSince_ = time;
        waitExtra_ = double(draw() % 1000u) * 0.0005; // up to half a second more, as a person would
        return;
    }
    if (reachable && time - waitingSince_ >= settings_.menuDelay + waitExtra_) {
        waitingFor_ = nullptr;
        tap(at);
    }
}

void Autoplay::swipe(BotMove m) {
    const glm::vec2 centre(float(Input::screenWidth()) * 0.5f, float(Input::screenHeight()) * 0.5f);
    const float d = float(Input::screenWidth()) * 0.2f;
    glm::vec2 dir(0.f);
    switch (m) {
    case BotMove::Left: dir = {-1.f, 0.f}; break;
    case BotMove::Right: dir = {1.f, 0.f}; break;
    case BotMove::Jump: dir = {0.f, 1.f}; break;
    case BotMove::Roll: dir = {0.f, -1.f}; break;
    default: return;
    }
    gesture_ = {Gesture::Kind::Swipe, 0, centre, centre + dir * d};
    Input::pointerPress(centre.x, centre.y);
    ++swipes_;
}

void Autoplay::tap(glm::vec2 p) {
    gesture_ = {Gesture::Kind::Tap, 0, p, p};
    Input::pointerPress(p.x, p.y);
    ++taps_;
}

// The frames after a press: a swipe moves on the next frame and lets go on the one after; a tap lets
// go on the next frame. True while a gesture still had a frame to play.
bool Autoplay::continueGesture() {
    if (gesture_.kind == Gesture::Kind::None) return false;
    ++gesture_.step;
    if (gesture_.kind == Gesture::Kind::Tap) {
        Input::pointerRelease(gesture_.to.x, gesture_.to.y);
        gesture_.kind = Gesture::Kind::None;
        return true;
    }
    if (gesture_.step == 1) {
        Input::pointerMove(gesture_.to.x, gesture_.to.y);
    } else {
        Input::pointerRelease(gesture_.to.x, gesture_.to.y);
        gesture_.kind = Gesture::Kind::None;
    }
    return true;
}

} // namespace canopy
