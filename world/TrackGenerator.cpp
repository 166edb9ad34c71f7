/*
 * Keeps a stretch of track standing in front of the runner, built from pooled pieces and objects.
 * awake fills the pools and ends with Reset; after that GenerateTracks takes back what lies
 * behind, then picks, populates and places pieces until `trackCurrentZ` reaches its target. The
 * `positioned` marks are the state these steps share: a pick sets the mark, disposal or park
 * clears it, and later picks from the pools read it. Pieces brought in by injectTrack stand
 * outside that chain and do not move `trackCurrentZ`.
 */
#include "world/TrackGenerator.h"

#include <algorithm>
#include <cmath>

#include <glm/gtc/quaternion.hpp>

#include <nlohmann/json.hpp>

#include "platform/base/Log.h"
#include "platform/base/Random.h"
#include "platform/core/Scene.h"
#include "platform/core/Trace.h"
#include "platform/store/Store.h"
#include "presentation/AudioController.h"
#include "world/Coin.h"
#include "world/DecorAnimation.h"
#include "world/Track.h"
#include "world/TrackObject.h"
#include "world/TrackZ.h"
#include "world/WorldLinks.h"

namespace canopy {

CANOPY_REGISTER(TrackGenerator, Component) {
    t.field("startTracks", &TrackGenerator::startTracks);
    t.field("tracks", &TrackGenerator::tracks);
    t.field("trackObjects", &TrackGenerator::trackObjects);
    t.field("trackInjections", &TrackGenerator::trackInjections);
    t.field("tutorialTrack", &TrackGenerator::tutorialTrack);
    t.field("fixTrack", &TrackGenerator::fixTrack);
    t.field("testTrack", &TrackGenerator::testTrack);
    t.field("trackRenderDistance", &TrackGenerator::trackRenderDistance, kMinRenderDistance, kMaxRenderDistance);
    t.field("rootPos", &TrackGenerator::rootPos);
    t.field("testMode", &TrackGenerator::testMode);
    t.field("testSwitch", &TrackGenerator::testSwitch);
    t.field("startTrackPlaced", &TrackGenerator::startTrackPlaced);
    t.field("tutorialTrackPlaced", &TrackGenerator::tutorialTrackPlaced);
    t.field("trackCurrentZ", &TrackGenerator::trackCurrentZ);
    t.op("Reset", &TrackGenerator::Reset);
    t.op("GenerateTracks", &TrackGenerator::GenerateTracks);
    t.op("clearTracksAndObjectsBehind", &TrackGenerator::clearTracksAndObjectsBehind);
    t.op("disposeAllTracks", &TrackGenerator::disposeAllTracks);
    t.op("injectTrack", &TrackGenerator::injectTrack);
}

namespace {

// The z is rounded to three decimals, so 12.34567 is written as 12.346.
void emitPieceEvent(const char* kind, const Track* track, double z) {
    if (!Trace::enabled()) return;
    nlohmann::ordered_json e = {{"event", kind}, {"id", track->ID}, {"z", std::round(z * 1000.0) / 1000.0}};
    Trace::emit(e);
}

} // namespace

// The piece pools, the object pools and the index lists have to be filled in this order:
// growChildLists borrows pooled coins and walks the pieces, and Reset goes through the finished
// pools.
void TrackGenerator::awake() {
    traced_ = this;
    Scene* scene = gameObject()->scene();
    player = scene->find("Player");
    tracksRoot = scene->find("TracksRoot");
    trackObjectsRoot = scene->find("TrackObjectsRoot");
    if (!tracksRoot) logLine("TrackGenerator: the scene has no \"TracksRoot\"; no track is laid");
    if (!trackObjectsRoot) logLine("TrackGenerator: the scene has no \"TrackObjectsRoot\"; no objects are placed");

    if (tracksRoot) {
        // The tutorial piece is copied only while the stored value is 0. Reset reads the same
        // value to decide whether the run begins with it.
        if (services().store.getInt("tutorial", 0) == 0 && tutorialTrack) tutorialTrackInstance = makeParkedCopy(tutorialTrack);
        for (GameObject* t : startTracks)
            if (t) startTrackPool.push_back(makeParkedCopy(t));
        for (GameObject* t : tracks)
            if (t) trackPool.push_back(makeParkedCopy(t));
    }

    byType_.assign(kObjectTypeCount, {});
    byGroup_.assign(kObjectGroupCount, {});
    if (trackObjectsRoot) {
        // Counted before anything is made, so that both object lists get their full size in one
        // go.
        size_t total = 0;
        for (GameObject* t : trackObjects)
            if (t)
                if (auto* to = t->getComponent<TrackObject>()) total += size_t(getMaxCountPerTrackObject(to));
        trackObjectPool.reserve(total);
        poolObjects_.reserve(total);
        for (GameObject* t : trackObjects) {
            if (!t) continue;
            // A template without a TrackObject counts as 0 copies. The loop is then skipped, which
            // is why `to` needs no null check inside it.
            const int copies = getMaxCountPerTrackObject(t->getComponent<TrackObject>());
            for (int i = 0; i < copies; ++i) {
                GameObject* copy = instantiate(*t, trackObjectsRoot);
                copy->transform().setPosition(rootPos);
                copy->transform().setRotation(glm::quat(1.f, 0.f, 0.f, 0.f));
                auto* to = copy->getComponent<TrackObject>();
                to->placeHolder = false;
                to->generator = this;
                copy->setActive(false);
                // One index serves both lists, because trackObjectPool and poolObjects_ are always
                // pushed together. An object whose type or group lies outside the tables stays in
                // the pool but is not listed there, so a pick by that kind cannot return it.
                const int index = int(trackObjectPool.size());
                trackObjectPool.push_back(copy);
                poolObjects_.push_back(to);
                const int type = int(to->objectType), group = int(to->objectGroup);
                if (type >= 0 && type < kObjectTypeCount) byType_[type].push_back(index);
                if (group >= 0 && group < kObjectGroupCount) byGroup_[group].push_back(index);
            }
        }
    }
    growChildLists();
    size_t widest = 0;
    for (auto& v : byType_) widest = std::max(widest, v.size());
    for (auto& v : byGroup_) widest = std::max(widest, v.size());
    scratchObjects_.reserve(widest);
    // Twice the track pool, because getRandomTrack may enter the same piece two times in one pass.
    candidates_.reserve(2 * trackPool.size() + startTrackPool.size() + 1);
    releaseScratch_.reserve(256);
    pickedCoins_.reserve(size_t(poolCopiesOf(ObjectType::PointsSingle)));
    fixTrackCopies_.reserve(8);
    testCopiesFix_.reserve(8);
    testCopiesTest_.reserve(8);
    // Room for the test-mode copies, which reuseOrCopy appends to this pool during play.
    trackPool.reserve(trackPool.size() + 16);
    injectedTrackPool.reserve(8);

    // Comes last because it walks the pools filled above, parking their pieces and clearing the
    // `positioned` marks.
    Reset();
}

// A failed search is not remembered: while the pointer is null, the next call searches the scene
// again.
AudioController* TrackGenerator::audioController() {
    if (!audio_) audio_ = gameObject()->scene()->findComponent<AudioController>();
    return audio_;
}

// Cleared only if it still points here. Another generator may have awoken in the meantime and
// taken the pointer over, and the trace must keep that one.
void TrackGenerator::onDestroy() {
    if (traced_ == this) traced_ = nullptr;
}

// Taking delta off the root and adding it to a child leaves the child's place in the scene
// unchanged. With a delta of -1000 a root at -1000 returns to 0, and a piece at local 1500 becomes
// 500, which is where it already stood.
void TrackGenerator::onOriginShift(const glm::vec3& delta) {
    for (GameObject* root : {tracksRoot, trackObjectsRoot}) {
        if (!root || root->parent()) continue; // only roots of the scene were moved
        root->transform().localPosition = glm::vec3(root->transform().localPosition) - delta;
        // Inactive children are left out, so parked copies return with the root to their parking
        // place instead of drifting by delta at each shift.
        for (GameObject* c : root->children())
            if (c->activeSelf()) c->transform().localPosition = glm::vec3(c->transform().localPosition) + delta;
    }
}

void TrackGenerator::growChildLists() {
    // The lists of children that fill up during a run (a formation's coins, a piece's placed objects)
    // reach their working size here, once: parked coins are parented to them and taken back.
    const auto& coins = byType_[size_t(ObjectType::PointsSingle)];
    if (coins.empty() || !trackObjectsRoot) return;
    auto grow = [&](GameObject* parent, size_t n) {
        // There are only so many coins to lend, so a parent may be grown by fewer than asked for.
        n = std::min(n, coins.size());
        for (size_t i = 0; i < n; ++i) trackObjectPool[size_t(coins[i])]->setParent(parent, false);
        for (size_t i = n; i-- > 0;) trackObjectPool[size_t(coins[i])]->setParent(trackObjectsRoot, false);
    };
    constexpr size_t kFormationCoins = 32;
    for (size_t i = 0; i < trackObjectPool.size(); ++i) {
        const ObjectType t = poolObjects_[i]->objectType;
        if (t == ObjectType::PointsLine || t == ObjectType::PointsCurve) grow(trackObjectPool[i], kFormationCoins);
        if (t == ObjectType::PointsMovingLine)
            if (GameObject* mesh = trackObjectPool[i]->find("movingMesh")) grow(mesh, kFormationCoins);
    }
    auto growPiece = [&](GameObject* piece) {
        // Twice the number of placeholders: a piece with 12 of them has up to 24 coins hung under
        // "trackObjects" and taken off again.
        if (GameObject* objects = piece ? piece->find("trackObjects") : nullptr) grow(objects, 2 * objects->childCount());
    };
    growPiece(tutorialTrackInstance);
    for (GameObject* p : startTrackPool) growPiece(p);
    for (GameObject* p : trackPool) growPiece(p);
}

// Needs `tracksRoot`; awake and GenerateTracks check it before they get here. The copy is left
// inactive, so whoever takes it into use has to activate it and set its `positioned` mark.
GameObject* TrackGenerator::makeParkedCopy(GameObject* tmpl) {
    GameObject* copy = instantiate(*tmpl, tracksRoot);
    copy->transform().setPosition(rootPos);
    copy->transform().setRotation(glm::quat(1.f, 0.f, 0.f, 0.f)); // copies are made unrotated
    copy->setActive(false);
    disposeEditorTrackItems(copy);
    return copy;
}

int TrackGenerator::getMaxCountPerTrackObject(const TrackObject* trackObject) {
    return trackObject ? poolCopiesOf(trackObject->objectType) : 0;
}

double TrackGenerator::runnerZ() const {
    return player ? trackz::absolute(player->transform().position().z) : 0.0;
}

// A stored tutorial value other than 0 counts the tutorial piece as already placed, so the first
// pick goes straight to the start pieces. Clearing `stuckReported_` lets a new run log a stuck
// track once more.
void TrackGenerator::Reset() {
    startTrackPlaced = false;
    tutorialTrackPlaced = services().store.getInt("tutorial", 0) != 0;
    trackCurrentZ = 0.0;
    stuckReported_ = false;
    disposeAllTracks();
}

// Without a gate the track is built all the same; only a gate that answers no holds it back.
void TrackGenerator::fixedUpdate() {
    const PowerupGate* gate = PowerupGate::current();
    if (!gate || gate->trackBuildingOn()) GenerateTracks();
}

void TrackGenerator::GenerateTracks() {
    if (!tracksRoot) return;
    const double target = runnerZ() + double(trackRenderDistance);
    // Recycling runs only on steps that are about to lay something, and before the first pick, so
    // that the pieces just freed can be chosen again at once. With the runner at 100 and a
    // distance of 300 the target is 400; a track ending at 350 gets one piece of 60 and stops at
    // 410.
    if (trackCurrentZ < target) clearTracksAndObjectsBehind();
    while (trackCurrentZ < target) {
        GameObject* piece = testMode ? getTestTrack() : getRandomTrack();
        Track* track = piece ? piece->getComponent<Track>() : nullptr;
        // Written as a negated comparison so that a NaN length is refused along with zero and
        // negative ones.
        if (!track || !(track->zSize > 0.f)) {
            // A piece that does not advance the track would be laid for ever: the track ends here.
            if (!stuckReported_)
                logLine("TrackGenerator: ", piece ? piece->name : std::string("no piece to lay (no fallback piece)"),
                        piece ? (track ? " has no positive zSize" : " has no Track") : "",
                        "; the track is not extended beyond z ", trackCurrentZ);
            stuckReported_ = true;
            // The pick has already activated and marked this piece, so it is parked again rather
            // than left standing unplaced.
            if (piece && track) disposeTrackAndTrackObjects(track, true);
            return;
        }
        layPiece(piece);
    }
}

void TrackGenerator::layPiece(GameObject* piece) {
    Track* track = piece->getComponent<Track>();
    populateTrack(piece);
    piece->transform().setPosition({0.f, 0.f, trackz::scene(trackCurrentZ)});
    emitPieceEvent("piece", track, trackCurrentZ);
    // The running sum stays absolute and in double, and only its scene z goes into the transform.
    // A piece of length 60 laid at 120 makes the next one start at 180.
    trackCurrentZ += double(track->zSize);
}

bool TrackGenerator::isTestCopy(const GameObject* piece) const {
    return std::find(testCopiesFix_.begin(), testCopiesFix_.end(), piece) != testCopiesFix_.end() ||
           std::find(testCopiesTest_.begin(), testCopiesTest_.end(), piece) != testCopiesTest_.end();
}

// Picks in three stages: the tutorial piece, then one of the start pieces, then the regular pool
// for the rest of the run. The two placed flags move it from stage to stage, and Reset sets them
// back.
GameObject* TrackGenerator::getRandomTrack() {
    candidates_.clear();
    if (!tutorialTrackPlaced) {
        if (tutorialTrackInstance) {
            candidates_.push_back(tutorialTrackInstance);
            tutorialTrackPlaced = true;
        }
    } else if (!startTrackPlaced) {
        // Set even if the start pool turns out empty; that call then falls back to `fixTrack`, and
        // the next one goes on to the regular pool.
        startTrackPlaced = true;
        for (GameObject* p : startTrackPool) candidates_.push_back(p);
    } else {
        // Ranges are compared with the runner's own distance, not with the spot where the piece
        // will lie: at 480 a piece ranged 0 to 500 still qualifies, though it may be laid near
        // 780. A runner standing a little before 0 counts as being at 0, so pieces that start
        // there qualify.
        const double z = std::max(runnerZ(), 0.0);
        // Counts the ranged matches met so far, so pool order matters to CanSpawnAtMaximum pieces.
        // If A has both flags and B is in range, the order A, B gives the entries A, A, B, while
        // B, A gives only B, A.
        int n = 0;
        for (GameObject* p : trackPool) {
            Track* t = p->getComponent<Track>();
            if (!t || t->positioned) continue;
            // Test copies share this pool for the sake of recycling, but a regular pick must not
            // return them.
            if (!testCopiesFix_.empty() || !testCopiesTest_.empty())
                if (isTestCopy(p)) continue;
            if (t->CanSpawnAtEveryWhere) {
                candidates_.push_back(p);
                if (n == 0 && t->CanSpawnAtMaximum) candidates_.push_back(p);
            } else if (t->CanSpawnAtMaximum) {
                if (n == 0) candidates_.push_back(p);
            } else if (double(t->spawnStartPos) <= z && z < double(t->spawnEndPos)) {
                candidates_.push_back(p);
                ++n;
            }
        }
    }
    // With no `fixTrack` either, the null makes GenerateTracks stop extending the track.
    if (candidates_.empty()) return fixTrack ? reuseOrCopy(fixTrack, fixTrackCopies_, false) : nullptr;
    GameObject* chosen = candidates_[size_t(Random::range(0, int(candidates_.size())))];
    // Marked at once, because GenerateTracks may pick again within the same step and must not get
    // this piece twice.
    chosen->getComponent<Track>()->positioned = true;
    chosen->setActive(true);
    return chosen;
}

// Alternates between the two templates, beginning with `fixTrack` while `testSwitch` is false.
// Reset leaves the switch alone, so a new run carries on the alternation where the last one
// stopped.
GameObject* TrackGenerator::getTestTrack() {
    GameObject* tmpl = testSwitch ? testTrack : fixTrack;
    auto& copies = testSwitch ? testCopiesTest_ : testCopiesFix_;
    testSwitch = !testSwitch;
    return tmpl ? reuseOrCopy(tmpl, copies, true) : nullptr;
}

GameObject* TrackGenerator::reuseOrCopy(GameObject* tmpl, std::vector<GameObject*>& copies, bool addToTrackPool) {
    GameObject* piece = nullptr;
    for (GameObject* c : copies) {
        const Track* t = c->getComponent<Track>();
        if (t && !t->positioned) {
            piece = c;
            break;
        }
    }
    if (!piece) {
        piece = makeParkedCopy(tmpl);
        copies.push_back(piece);
        // Being in trackPool is what lets the recycling pass and disposeAllTracks reach test
        // copies. Fallback copies are not added, since both walk their list separately.
        if (addToTrackPool) trackPool.push_back(piece);
    }
    if (Track* t = piece->getComponent<Track>()) t->positioned = true;
    piece->setActive(true);
    return piece;
}

// Removes only what hangs below the placeholders. The placeholders themselves must stay, as they
// mark where pooled objects go.
void TrackGenerator::disposeEditorTrackItems(GameObject* track) {
    GameObject* objects = track ? track->find("trackObjects") : nullptr;
    if (!objects) return;
    for (GameObject* placeholder : objects->children())
        for (GameObject* preview : placeholder->children()) canopy::destroy(preview);
}

void TrackGenerator::clearTracksAndObjectsBehind() {
    const double z = runnerZ();
    // The tutorial piece belongs to no pool, so it gets its own check here.
    if (tutorialTrackInstance) {
        const Track* t = tutorialTrackInstance->getComponent<Track>();
        if (t && trackz::absolute(tutorialTrackInstance->transform().position().z) + t->zSize + 50.0 < z) {
            // Read before the disposal clears it. A piece already parked far behind at `rootPos`
            // passes the distance test too, and this keeps it from being reported as recycled
            // again.
            const bool wasInUse = t->positioned;
            disposeTrackAndTrackObjects(tutorialTrackInstance->getComponent<Track>(), true);
            if (wasInUse) emitPieceEvent("recycle", t, trackz::absolute(tutorialTrackInstance->transform().position().z));
        }
    }
    disposeTrackPoolBehind(startTrackPool);
    disposeTrackPoolBehind(trackPool);
    disposeTrackPoolBehind(injectedTrackPool);
    disposeTrackPoolBehind(fixTrackCopies_);
}

void TrackGenerator::disposeTrackPoolBehind(std::vector<GameObject*>& tPool) {
    const double z = runnerZ();
    for (size_t i = 0; i < tPool.size();) {
        GameObject* p = tPool[i];
        Track* t = p->getComponent<Track>();
        // Taken before the disposal moves the piece to `rootPos`, because the event reports where
        // it lay. A piece at 100 with length 60 is recycled once the runner is past 210.
        const double startZ = trackz::absolute(p->transform().position().z);
        if (t && t->positioned && startZ + t->zSize + 50.0 < z) {
            disposeTrackAndTrackObjects(t, true);
            emitPieceEvent("recycle", t, startZ);
            if (t->injectedTrack) {
                canopy::destroy(p);
                if (&tPool == &injectedTrackPool) {
                    // The next piece slides into slot i, so the loop goes on without advancing.
                    tPool.erase(tPool.begin() + long(i));
                    continue;
                }
                auto it = std::find(injectedTrackPool.begin(), injectedTrackPool.end(), p);
                if (it != injectedTrackPool.end()) injectedTrackPool.erase(it);
            }
        }
        ++i;
    }
}

// With `disposeTrackGeometry` false the piece stays laid and marked, and only its decor and
// objects are dealt with. A null track is ignored, so callers can pass the result of getComponent
// straight in.
void TrackGenerator::disposeTrackAndTrackObjects(Track* track, bool disposeTrackGeometry) {
    if (!track) return;
    if (!track->ID.empty()) DecorAnimation::activeTrackDecors(track->ID, false);
    GameObject* piece = track->gameObject();
    if (disposeTrackGeometry) {
        track->positioned = false;
        piece->transform().setPosition(rootPos);
        piece->setActive(false);
    }
    releaseTrackObjects(piece);
}

// Takes each piece whether or not it is in use. Test copies are covered through trackPool.
void TrackGenerator::disposeAllTracks() {
    if (tutorialTrackInstance) disposeTrackAndTrackObjects(tutorialTrackInstance->getComponent<Track>(), true);
    for (GameObject* p : startTrackPool) disposeTrackAndTrackObjects(p->getComponent<Track>(), true);
    for (GameObject* p : trackPool) disposeTrackAndTrackObjects(p->getComponent<Track>(), true);
    for (GameObject* p : fixTrackCopies_) disposeTrackAndTrackObjects(p->getComponent<Track>(), true);
}

// Fallback and injected pieces are listed too, since they hang under the same root. If that root
// is itself inactive, the list comes out empty.
void TrackGenerator::getActiveTracks(std::vector<GameObject*>& out) const {
    out.clear();
    if (!tracksRoot) return;
    for (GameObject* c : tracksRoot->children())
        if (c->activeInHierarchy()) out.push_back(c);
}

std::vector<GameObject*> TrackGenerator::getActiveTracks() const {
    std::vector<GameObject*> out;
    getActiveTracks(out);
    return out;
}

// Places an extra piece at a position relative to "TracksRoot", without regard to what is already
// laid there. An unknown ID does nothing.
void TrackGenerator::injectTrack(std::string ID, glm::vec3 spawnPosition) {
    if (trackInjections.empty() || !tracksRoot) return;
    GameObject* tmpl = nullptr;
    for (GameObject* t : trackInjections) {
        const Track* tr = t ? t->getComponent<Track>() : nullptr;
        if (!tr) continue;
        // A template never comes alive, so an empty ID is derived here as it would be on a copy.
        const std::string id = tr->ID.empty() ? Track::idFromName(t->name) : tr->ID;
        // The search does not stop at a match, so of several templates with the same ID the last
        // one is used.
        if (id == ID) tmpl = t;
    }
    if (!tmpl) return;
    GameObject* copy = instantiate(*tmpl, tracksRoot);
    copy->transform().setRotation(glm::quat(1.f, 0.f, 0.f, 0.f));
    Track* track = copy->getComponent<Track>();
    if (!track) {
        canopy::destroy(copy);
        return;
    }
    copy->transform().localPosition = spawnPosition;
    if (GameObject* objects = copy->find("trackObjects")) populateTrackObjects(objects);
    else logLine("TrackGenerator: injected piece ", ID, " has no \"trackObjects\"; it is laid without objects");
    // Without this mark the recycling pass would skip the piece and leave it standing.
    track->positioned = true;
    injectedTrackPool.push_back(copy);
    emitPieceEvent("piece", track, trackz::absolute(copy->transform().position().z));
}

void TrackGenerator::park(GameObject* o) {
    if (!o) return;
    if (auto* to = o->getComponent<TrackObject>()) to->positioned = false;
    // Deactivated first, so that nothing flickers alive under the root on its way to the pool.
    o->setActive(false);
    if (trackObjectsRoot) o->setParent(trackObjectsRoot, false);
    // Set after the change of parent, so that the object ends at `rootPos` whatever it was
    // attached to before.
    o->transform().setPosition(rootPos);
}

// `kind` holds pool indices. If it is 4, 5, 6 and 5 is in use, the draw is between 4 and 6; when
// all are in use the result is null, and no further copy is made.
GameObject* TrackGenerator::chooseTrackObject(const std::vector<int>& kind) {
    scratchObjects_.clear();
    for (int i : kind)
        if (!poolObjects_[size_t(i)]->positioned) scratchObjects_.push_back(i);
    if (scratchObjects_.empty()) return nullptr;
    const int index = scratchObjects_[size_t(Random::range(0, int(scratchObjects_.size())))];
    poolObjects_[size_t(index)]->positioned = true;
    GameObject* o = trackObjectPool[size_t(index)];
    o->setActive(true);
    return o;
}

// An enum can hold a number outside the table, so the value is checked before it is used as an
// index; such a value gives null, as does a call before awake has filled the lists.
GameObject* TrackGenerator::getRandomTrackObjectByType(ObjectType objectType) {
    const int v = int(objectType);
    if (v < 0 || v >= int(byType_.size())) return nullptr;
    return chooseTrackObject(byType_[size_t(v)]);
}

GameObject* TrackGenerator::getRandomTrackObjectByGroup(ObjectGroup objectGroup) {
    const int v = int(objectGroup);
    if (v < 0 || v >= int(byGroup_.size())) return nullptr;
    return chooseTrackObject(byGroup_[size_t(v)]);
}

// A coin is listed once, under the piece it was first remembered for, so a single release is
// enough to let go of it.
void TrackGenerator::rememberPickedCoin(Coin* coin, GameObject* pieceObjects) {
    for (auto& p : pickedCoins_)
        if (p.coin == coin) return;
    pickedCoins_.push_back({coin, pieceObjects});
}

void TrackGenerator::releasePickedCoins(GameObject* pieceObjects) {
    for (size_t i = 0; i < pickedCoins_.size();) {
        if (pickedCoins_[i].pieceObjects == pieceObjects) {
            Coin* coin = pickedCoins_[i].coin;
            if (!coin->isDestroyed()) park(coin->gameObject());
            // The last entry fills the gap and i stays put, so that entry is examined next: from
            // A, B, C, removing A leaves C, B. The order of the list carries no meaning.
            pickedCoins_[i] = pickedCoins_.back();
            pickedCoins_.pop_back();
        } else {
            ++i;
        }
    }
}

} // namespace canopy
