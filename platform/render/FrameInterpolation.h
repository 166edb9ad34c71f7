#pragma once
// Smooth motion between physics steps.
//
// Physics steps run at 50 Hz and frames at 60 (or whatever the display does), so an object that only
// moves in physics steps would stand still in one frame of six and jump in the others. An object with
// an InterpolatedMotion is drawn between its last two stepped positions instead, blended by how far
// the clock has run into the next step: the drawn position trails the stepped one by less than one
// step and advances by the same amount every frame. Game logic keeps reading the stepped positions;
// only the renderer adds the offset, to the object and everything below it.
//
// A follower (leader set) is moved every frame from its leader's stepped position (the follow camera,
// the runner's ground shadow): it is drawn shifted by the leader's offset across the ground (x and z),
// so it stays exactly where it belongs relative to what is drawn of the leader.
//
// A jump of more than kSnapDistance between two looks (a new run, a teleport) is drawn at once.
#include <functional>
#include <vector>

#include <glm/vec3.hpp>

#include "platform/core/Component.h"
#include "platform/core/Engine.h"

namespace canopy {

class MeshRenderer;

class InterpolatedMotion : public Component {
    CANOPY_COMPONENT(InterpolatedMotion)
public:
    ~InterpolatedMotion() override;
    // None: drawn between its own physics steps. Set: drawn with that object's offset (x and z).
    GameObject* leader = nullptr;

    // What the renderer adds to the world position of this object's meshes in the frame being drawn.
    glm::vec3 drawOffset() const { return offset_; }

    void awake() override;
    bool onlyDraws() const override { return true; } // the offset is the renderer's alone

private:
    friend class FrameInterpolation;
    glm::vec3 previous_{0.f}, current_{0.f}, offset_{0.f};
    bool stepped_ = false; // a stepped position was recorded
};

class FrameInterpolation : public EngineService {
public:
    static FrameInterpolation& get();
    static constexpr float kSnapDistance = 8.f;

    void install();
    // Tracks an object (adding its InterpolatedMotion if it has none); with a leader, as its follower.
    InterpolatedMotion* track(GameObject* object, GameObject* leader = nullptr);
    // The leftover fraction of a physics step at the end of this frame's steps (0..1).
    float blend() const;
    // Where the object is drawn this frame: its position plus its offset (its position if untracked).
    glm::vec3 drawnPosition(const GameObject* object) const;
    // The offset of an object (zero when it is not tracked); valid after prepareDraw().
    static glm::vec3 offsetOf(const GameObject* object);

    // Before drawing: works out every offset and hands it to the meshes below each tracked object.
    void prepareDraw();
    // After drawing: takes the offsets off the meshes again.
    void finishDraw();

    // The whole world moved by delta (floating origin): the remembered positions move with it, so
    // nothing is drawn as a jump.
    void onOriginShift(const glm::vec3& delta);
    // As an engine service: the world moved. The remembered positions and the live effect particles
    // move with it.
    void originShifted(const glm::vec3& delta) override;
    // Forgets the remembered positions: every object is drawn where it stands until it steps again.
    void clearHistory();

    // Called at the start of the first frame of every new active scene, to track its moving objects.
    void setSceneWiring(std::function<void(Scene&)> wire) { wire_ = std::move(wire); }

    void frameBegin() override;
    void sceneUnloading(Scene&) override { sceneChanged_ = true; }
    void physicsStep(float dt) override;
    void engineReset() override;

private:
    friend class InterpolatedMotion;
    FrameInterpolation();
    void add(InterpolatedMotion* m);
    void remove(InterpolatedMotion* m);
    void mark(GameObject* o, const glm::vec3& offset);
    std::vector<InterpolatedMotion*> tracked_;
    std::vector<MeshRenderer*> marked_;
    double accumulator_ = 0.0;
    std::function<void(Scene&)> wire_;
    bool installed_ = false;
    bool sceneChanged_ = true;
};

} // namespace canopy
