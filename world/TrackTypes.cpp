/*
 * Turns object types and groups into readable names by using the enum value as an index into a
 * fixed table. Values outside the table give a placeholder text instead of reading past its end.
 */
#include "world/TrackTypes.h"

namespace canopy {

const char* objectTypeName(ObjectType type) {
    // The order must match ObjectType: value 2 yields "PointsLine". A name missing from the end
    // would leave a null entry that passes the range check.
    static const char* const names[kObjectTypeCount] = {
        "None", "PointsSingle", "PointsLine", "PointsCurve", "PointsMovingLine", "PowerupVacuum", "PowerupBomb",
        "PickableLetter", "PickableFruit", "BarrierUp", "BarrierDown", "BarrierUpDown", "StaticCroco",
        "StaticMonke", "StaticParwet", "TunnelCenter", "TunnelRight", "TunnelLeft", "Tunnel2Path", "Ramp",
        "BaleYellow1", "BaleYellow3", "BaleYellow5", "BaleGreen1", "BaleGreen3", "BaleGreen5", "BaleGray1",
        "BaleGray3", "BaleGray5", "MovingElephant", "MovingGazelle", "MovingGireffe", "MovingHippo",
        "MovingLion", "MovingRhino", "MovingTiger", "MovingZebra", "TrailYellow3", "TrailGreen3", "TrailGray3",
        "TrailYellow5", "TrailGreen5", "TrailGray5", "StaticGruba", "StaticWaba", "PowerupBomb1",
    };
    const int v = int(type);
    return v >= 0 && v < kObjectTypeCount ? names[v] : "(unknown type)";
}

const char* objectGroupName(ObjectGroup group) {
    // Follows the order of ObjectGroup in the same way, so value 5 yields "Barriers".
    static const char* const names[kObjectGroupCount] = {
        "None", "CharacterObstacles", "Bales1", "Bales3", "Bales5", "Barriers", "Tunnels",
        "MovingObstaclesSingle", "MovingObstaclesTrail3", "MovingObstaclesTrail5", "PowerUps", "Pickables",
    };
    const int v = int(group);
    return v >= 0 && v < kObjectGroupCount ? names[v] : "(unknown group)";
}

} // namespace canopy
