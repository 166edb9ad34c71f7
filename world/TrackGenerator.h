#pragma once
// Lays the endless track ahead of the runner and serves the object pools.
//
// At creation it makes every copy the game will ever need: one parked copy of each start, regular and
// tutorial piece, and the fixed number of copies of each concrete object template (see TrackTypes.h),
// all parked under "TracksRoot" / "TrackObjectsRoot" at `rootPos`, inactive. Every physics step, while
// the power-up manager's building switch is on, it lays pieces end to end until the track reaches
// `trackRenderDistance` ahead of the runner, fills each new piece's placeholders with pooled objects
// (TrackGenerator_population.cpp), and parks pieces that ended more than 50 units behind the runner,
// with their objects.
//
// Distances that the rules compare (piece ranges, `trackCurrentZ`, the recycling test) are absolute z
// along the track; pieces are placed at the scene z of that absolute z (see TrackZ.h).
//
// Bounded copies: the fallback piece and the test-mode pieces are the only pieces copied during play.
// Each keeps a small pool of its own copies; a parked copy is reused before a new one is made, and the
// recycling pass parks them like every other piece, so their number is bounded by how many can be in
// use at once (a handful), however long the run.
//
// Lookups are precomputed at creation: the pool's objects by type and by group (in pool order), so
// that choosing an object is a walk over its own kind only; the scratch lists are sized once, so
// laying, populating and recycling allocate nothing.
#include <string>
#include <vector>

#include <glm/vec3.hpp>
#include <nlohmann/json_fwd.hpp>

#include "platform/core/Component.h"
#include "world/TrackTypes.h"

namespace canopy {
// `trackRenderDistance` in a content file: at least one short piece ahead, and not so far that the
// generator lays more than about a hundred pieces at once.
inline constexpr float kMinRenderDistance = 10.f;
inline constexpr float kMaxRenderDistance = 1000.f;
} // namespace canopy

namespace canopy {

class Track;
class TrackObject;
class Coin;
class AudioController;
class RunControl;

class TrackGenerator : public Component {
    CANOPY_COMPONENT(TrackGenerator)
public:
    std::vector<GameObject*> startTracks;
    std::vector<GameObject*> tracks;
    std::vector<GameObject*> trackObjects;
    std::vector<GameObject*> trackInjections;
    GameObject* tutorialTrack = nullptr;
    GameObject* fixTrack = nullptr;
    GameObject* testTrack = nullptr;

    GameObject* tutorialTrackInstance = nullptr;
    std::vector<GameObject*> startTrackPool;
    std::vector<GameObject*> trackPool;
    std::vector<GameObject*> injectedTrackPool;
    std::vector<GameObject*> trackObjectPool;
    bool startTrackPlaced = false;
    bool tutorialTrackPlaced = false;
    double trackCurrentZ = 0.0; // absolute z at which the next piece starts
    float trackRenderDistance = 300.f; // from kMinRenderDistance to kMaxRenderDistance in a content file
    GameObject* player = nullptr;
    GameObject* tracksRoot = nullptr;
    GameObject* trackObjectsRoot = nullptr;
    glm::vec3 rootPos{0.f, 0.f, -5000.f};
    bool testMode = false;
    bool testSwitch = false;

    void awake() override;
    void fixedUpdate() override;
    void onDestroy() override;
    // The world moved back along z: "TracksRoot" and "TrackObjectsRoot" are put back where they
    // were and their pieces and objects in use keep their places, so that the pieces' own positions
    // stay small numbers however far the run goes.
    void onOriginShift(const glm::vec3& delta) override;

    void Reset();
    void GenerateTracks();
    GameObject* getRandomTrack();
    GameObject* getTestTrack();
    void populateTrack(GameObject* track);
    void populateTrackObjects(GameObject* trackObjectsRoot);
    bool checkPowerUpSpawning(GameObject* powerUp);
    GameObject* getRandomTrackObjectByType(ObjectType objectType);
    GameObject* getRandomTrackObjectByGroup(ObjectGroup objectGroup);
    static int getMaxCountPerTrackObject(const TrackObject* trackObject);
    void clearTracksAndObjectsBehind();
    void disposeTrackPoolBehind(std::vector<GameObject*>& tPool);
    void disposeTrackAndTrackObjects(Track* track, bool disposeTrackGeometry);
    void disposeAllTracks();
    void disposeEditorTrackItems(GameObject* track);
    // The direct children of "TracksRoot" active in the scene, in child order (into `out`).
    void getActiveTracks(std::vector<GameObject*>& out) const;
    std::vector<GameObject*> getActiveTracks() const;
    void injectTrack(std::string ID, glm::vec3 spawnPosition);

    // The parking protocol: positioned off, under "TrackObjectsRoot", at `rootPos`, inactive.
    void park(GameObject* trackObject);
    // A coin picked straight off a placeholder (not laid by a formation): it goes back to the pool
    // when the piece it lay on is recycled.
    void rememberPickedCoin(Coin* coin, GameObject* pieceObjects);

    // The sound player of the scene, found on first use.
    AudioController* audioController();
    // The run controller, handed over when it is created (null when it goes); the pooled objects
    // reach it through the generator of their pool (`TrackObject::generator`).
    void connect(RunControl* run) { run_ = run; }
    RunControl* runControl() const { return run_; }

    // The runner's absolute z (0 without a "Player").
    double runnerZ() const;
    // Fallback and test copies made so far (they are bounded; see the header comment).
    size_t fallbackCopies() const { return fixTrackCopies_.size(); }
    size_t testCopies() const { return testCopiesFix_.size() + testCopiesTest_.size(); }

private:
    GameObject* makeParkedCopy(GameObject* tmpl);
    void growChildLists();
    GameObject* reuseOrCopy(GameObject* tmpl, std::vector<GameObject*>& copies, bool addToTrackPool);
    GameObject* chooseTrackObject(const std::vector<int>& kind);
    void releaseTrackObjects(GameObject* track);
    void releasePickedCoins(GameObject* pieceObjects);
    bool isTestCopy(const GameObject* piece) const;
    void layPiece(GameObject* piece);

    // The trace's frame fields (TrackTrace.h) are a plain function registered with the track type:
    // they read the generator of the live scene through this, which nothing else uses.
    friend void addTrackTraceFields(nlohmann::ordered_json& frameLine);
    static inline const TrackGenerator* traced_ = nullptr;
    AudioController* audio_ = nullptr;
    RunControl* run_ = nullptr;
    bool stuckReported_ = false;
    std::vector<TrackObject*> poolObjects_;          // TrackObject of trackObjectPool[i]
    std::vector<std::vector<int>> byType_, byGroup_; // pool indices, in pool order
    std::vector<int> scratchObjects_;
    std::vector<GameObject*> candidates_;
    std::vector<GameObject*> releaseScratch_;
    std::vector<GameObject*> fixTrackCopies_;
    std::vector<GameObject*> testCopiesFix_, testCopiesTest_;
    struct PickedCoin {
        Coin* coin;
        GameObject* pieceObjects;
    };
    std::vector<PickedCoin> pickedCoins_;
};

} // namespace canopy
