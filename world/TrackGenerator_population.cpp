// Filling a laid piece's placeholders with pooled objects, and giving them back when the piece is
// recycled. A placeholder may carry the settings component of the kind it asks for; its values are
// copied onto the placed object before the object is started.
#include "platform/base/Log.h"
#include "world/CharacterObstacle.h"
#include "world/Coin.h"
#include "world/CoinCurve.h"
#include "world/CoinLine.h"
#include "world/DecorAnimation.h"
#include "world/MovingCoin.h"
#include "world/MovingObstacle.h"
#include "world/Track.h"
#include "world/TrackGenerator.h"
#include "world/TrackObject.h"
#include "world/WorldLinks.h"

namespace canopy {

namespace {

// True for the three groups whose objects are driven by a MovingObstacle. Placement and release
// both ask this question here, so a mover started by populateTrackObjects is also stopped by
// releaseTrackObjects. A new moving group has to be added here to get both.
bool isMovingGroup(ObjectGroup g) {
    return g == ObjectGroup::MovingObstaclesSingle || g == ObjectGroup::MovingObstaclesTrail3 ||
           g == ObjectGroup::MovingObstaclesTrail5;
}

// Copies only the layout values, so it has to run before doActive on the target line. Pooled lines
// are reused, and values from an earlier placement stay on them until they are overwritten.
void copyLineSettings(const CoinLine* from, CoinLine* to) {
    to->coinSpacing = from->coinSpacing;
    to->length = from->length;
    to->coinLineRefraction = from->coinLineRefraction;
}

// The power-up kind of a track object type, or -1 (Letter 0, Vacuum 1, Fruit 2, Bomb 3, Bomb1 4).
int powerUpKindOf(ObjectType type) {
    switch (type) {
    case ObjectType::PickableLetter: return 0;
    case ObjectType::PowerupVacuum: return 1;
    case ObjectType::PickableFruit: return 2;
    case ObjectType::PowerupBomb: return 3;
    case ObjectType::PowerupBomb1: return 4;
    default: return -1;
    }
}

} // namespace

// A piece without a "trackObjects" child is left alone, decor included. Decor is switched on by
// the piece's ID, so a piece with an empty ID skips that step but still gets its objects.
void TrackGenerator::populateTrack(GameObject* track) {
    GameObject* objects = track ? track->find("trackObjects") : nullptr;
    if (!objects) return;
    if (const Track* t = track->getComponent<Track>(); t && !t->ID.empty()) DecorAnimation::activeTrackDecors(t->ID, true);
    populateTrackObjects(objects);
}

void TrackGenerator::populateTrackObjects(GameObject* root) {
    if (!root) {
        Log::write("trackObjectsRoot yok");
        return;
    }
    // Objects placed during the visit join the end of the child list and are not placeholders.
    const size_t placeholders = root->childCount();
    // The count is taken once because setParent below appends to this same child list. With 10
    // children at the start, an object placed for the first one becomes child 10 and is never
    // visited.
    for (size_t i = 0; i < placeholders; ++i) {
        GameObject* ph = root->child(i);
        const TrackObject* p = ph ? ph->getComponent<TrackObject>() : nullptr;
        if (!p || !p->placeHolder) continue;

        // Without a group, the placeholder names one exact type. This branch moves the object into
        // place first and then starts it, and it never consults the power-up gate.
        if (p->objectGroup == ObjectGroup::None) {
            GameObject* obj = getRandomTrackObjectByType(p->objectType);
            if (!obj) {
                logLine("Regular Item not found", ph->name);
                continue;
            }
            obj->setParent(root, true);
            obj->transform().setPosition(ph->transform().position());
            switch (p->objectType) {
            case ObjectType::PointsLine:
                if (auto* line = obj->getComponent<CoinLine>()) {
                    if (auto* from = ph->getComponent<CoinLine>()) copyLineSettings(from, line);
                    line->doActive();
                }
                break;
            case ObjectType::PointsCurve:
                if (auto* curve = obj->getComponent<CoinCurve>()) {
                    if (auto* from = ph->getComponent<CoinCurve>()) curve->offsetObject = from->offsetObject;
                    curve->doActive();
                }
                break;
            case ObjectType::PointsMovingLine: {
                auto* moving = obj->getComponent<MovingCoin>();
                if (moving)
                    if (auto* from = ph->getComponent<MovingCoin>()) moving->speed = from->speed;
                // The moving part carries a line of its own, fresh for every placement.
                if (GameObject* mesh = obj->find("movingMesh")) {
                    // The line is made before the placeholder's settings are looked at, and
                    // releaseTrackObjects retires it again, so no line outlives its placement.
                    CoinLine* line = CoinLine::freshOn(mesh);
                    if (auto* from = ph->getComponent<CoinLine>()) {
                        copyLineSettings(from, line);
                        line->doActive();
                    }
                }
                if (moving) moving->doActive();
                break;
            }
            default: break;
            }
            continue;
        }

        // A grouped placeholder normally takes any kind of its group. With disableShuffle it takes
        // its exact type, yet the group still decides below whether the gate is asked and which
        // component is started.
        GameObject* obj = p->disableShuffle ? getRandomTrackObjectByType(p->objectType)
                                            : getRandomTrackObjectByGroup(p->objectGroup);
        if (!obj) {
            logLine("Shuffled Item not found", ph->name);
            continue;
        }
        // A refused object has already been parked by checkPowerUpSpawning, so it must not be
        // parented here. The placeholder simply stays empty for this piece, with no second choice.
        if (p->objectGroup == ObjectGroup::PowerUps || p->objectGroup == ObjectGroup::Pickables)
            if (!checkPowerUpSpawning(obj)) continue;
        if (p->objectGroup == ObjectGroup::CharacterObstacles) {
            if (auto* enemy = obj->getComponent<CharacterObstacle>()) {
                if (auto* from = ph->getComponent<CharacterObstacle>()) {
                    enemy->lastWarrior = from->lastWarrior;
                    enemy->singleWarrior = from->singleWarrior;
                }
                enemy->doActive();
            }
        } else if (isMovingGroup(p->objectGroup)) {
            if (auto* mover = obj->getComponent<MovingObstacle>()) {
                if (auto* from = ph->getComponent<MovingObstacle>()) mover->speed = from->speed;
                mover->doActive();
            }
        }
        obj->setParent(root, true);
        obj->transform().setPosition(ph->transform().position());
    }
}

// Returns true when the object may be placed. On false it has already gone back to the pool, so
// the caller must drop it. For a PickableFruit the kind is 2: peakPowerUp(2) is called first, then
// isPowerUpCanSpawn(2) decides. A type that powerUpKindOf maps to -1 skips the gate and is
// refused, even when there is no manager.
bool TrackGenerator::checkPowerUpSpawning(GameObject* powerUp) {
    const TrackObject* to = powerUp ? powerUp->getComponent<TrackObject>() : nullptr;
    const int kind = to ? powerUpKindOf(to->objectType) : -1;
    if (kind >= 0) {
        PowerupGate* gate = PowerupGate::current();
        if (!gate) return true; // no manager: everything may spawn
        gate->peakPowerUp(kind);
        if (gate->isPowerUpCanSpawn(kind)) return true;
    }
    park(powerUp);
    return false;
}

// Undoes populateTrackObjects: each pooled object under the piece is stopped by the component its
// type or group uses, then parked. The placeholders stay, so the piece can be filled again the
// next time it is laid.
void TrackGenerator::releaseTrackObjects(GameObject* track) {
    GameObject* objects = track ? track->find("trackObjects") : nullptr;
    if (!objects) return;
    // The objects are gathered first because park moves each one under "TrackObjectsRoot", which
    // would change the child list while it is being walked. The member list is reused to avoid
    // allocating.
    releaseScratch_.clear();
    for (GameObject* c : objects->children())
        if (const TrackObject* to = c->getComponent<TrackObject>(); to && !to->placeHolder) releaseScratch_.push_back(c);
    for (GameObject* o : releaseScratch_) {
        auto* to = o->getComponent<TrackObject>();
        to->positioned = false;
        switch (to->objectType) {
        case ObjectType::PointsLine:
            if (auto* line = o->getComponent<CoinLine>()) line->doDeactive();
            break;
        case ObjectType::PointsCurve:
            if (auto* curve = o->getComponent<CoinCurve>()) curve->doDeactive();
            break;
        case ObjectType::PointsMovingLine:
            // Retires the line that freshOn put on the moving part at placement, before the mover
            // itself is stopped.
            if (GameObject* mesh = o->find("movingMesh"))
                if (auto* line = mesh->getComponent<CoinLine>()) CoinLine::retire(line);
            if (auto* moving = o->getComponent<MovingCoin>()) moving->doDeactive();
            break;
        default: break;
        }
        if (to->objectGroup == ObjectGroup::CharacterObstacles) {
            if (auto* enemy = o->getComponent<CharacterObstacle>()) enemy->doDeactive();
        } else if (isMovingGroup(to->objectGroup)) {
            if (auto* mover = o->getComponent<MovingObstacle>()) mover->doDeactive();
        }
        // Parking comes last, after the components have been stopped, so nothing is still running
        // when the object returns to the pool.
        park(o);
    }
    // Coins picked straight off a placeholder are remembered against this "trackObjects" node
    // rather than found by the walk above, so they are given back separately.
    releasePickedCoins(objects);
}

} // namespace canopy
