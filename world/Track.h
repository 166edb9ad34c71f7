#pragma once
// Identity of a track piece: on the root of every piece template and of every copy made from it.
// All fields but `positioned` come from the template.
#include <string>

#include "platform/core/Component.h"

namespace canopy {

// A piece's zSize in a content file: shorter pieces would make the generator lay hundreds at a time,
// longer ones are no piece at all.
inline constexpr float kMinPieceLength = 10.f;
inline constexpr float kMaxPieceLength = 5000.f;

class Track : public Component {
    CANOPY_COMPONENT(Track)
public:
    std::string ID;            // empty in the template: the object's name without "(Clone)"
    float zSize = 0.f;         // length along z; the next piece starts this much further on
    bool positioned = false;   // in use on the track
    float spawnStartPos = 0.f; // runner distance from which the piece may be chosen (inclusive)
    float spawnEndPos = 0.f;   // ... up to here (exclusive)
    bool CanSpawnAtEveryWhere = false;
    bool CanSpawnAtMaximum = false;
    bool injectedTrack = false; // a one-off: destroyed instead of parked once passed

    void awake() override;
    void init();

    // `name` with every "(Clone)" taken out.
    static std::string idFromName(std::string name);
};

} // namespace canopy
