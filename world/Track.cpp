/*
 * Gives a track piece its ID and, on request, an open-ended range: a copy named "Bend(Clone)" that
 * carries no ID of its own becomes "Bend" when it awakes.
 */
#include "world/Track.h"

#include "platform/core/Trace.h"
#include "world/TrackTrace.h"

namespace canopy {

CANOPY_REGISTER(Track, Component) {
    Trace::addFrameFields(&addTrackTraceFields);
    t.field("ID", &Track::ID);
    t.field("zSize", &Track::zSize, kMinPieceLength, kMaxPieceLength);
    t.field("positioned", &Track::positioned);
    t.field("spawnStartPos", &Track::spawnStartPos);
    t.field("spawnEndPos", &Track::spawnEndPos);
    t.field("CanSpawnAtEveryWhere", &Track::CanSpawnAtEveryWhere);
    t.field("CanSpawnAtMaximum", &Track::CanSpawnAtMaximum);
    t.field("injectedTrack", &Track::injectedTrack);
    t.op("init", &Track::init);
}

std::string Track::idFromName(std::string name) {
    static const std::string clone = "(Clone)";
    for (size_t at; (at = name.find(clone)) != std::string::npos;) name.erase(at, clone.size());
    return name;
}

void Track::awake() {
    if (ID.empty()) ID = idFromName(gameObject()->name);
}

// Overwrites whatever end the content file gave, so it has to run after the fields are loaded;
// pieces without the flag keep theirs.
void Track::init() {
    if (CanSpawnAtMaximum) spawnEndPos = 1000000.f;
}

} // namespace canopy
