#pragma once
// The families and kinds of track objects. Templates store these numbers, so the values never change.
namespace canopy {

enum class ObjectGroup {
    None = 0,
    CharacterObstacles = 1,
    Bales1 = 2,
    Bales3 = 3,
    Bales5 = 4,
    Barriers = 5,
    Tunnels = 6,
    MovingObstaclesSingle = 7,
    MovingObstaclesTrail3 = 8,
    MovingObstaclesTrail5 = 9,
    PowerUps = 10,
    Pickables = 11,
};

enum class ObjectType {
    None = 0,
    PointsSingle = 1,
    PointsLine = 2,
    PointsCurve = 3,
    PointsMovingLine = 4,
    PowerupVacuum = 5,
    PowerupBomb = 6,
    PickableLetter = 7,
    PickableFruit = 8,
    BarrierUp = 9,
    BarrierDown = 10,
    BarrierUpDown = 11,
    StaticCroco = 12,
    StaticMonke = 13,
    StaticParwet = 14,
    TunnelCenter = 15,
    TunnelRight = 16,
    TunnelLeft = 17,
    Tunnel2Path = 18,
    Ramp = 19,
    BaleYellow1 = 20,
    BaleYellow3 = 21,
    BaleYellow5 = 22,
    BaleGreen1 = 23,
    BaleGreen3 = 24,
    BaleGreen5 = 25,
    BaleGray1 = 26,
    BaleGray3 = 27,
    BaleGray5 = 28,
    MovingElephant = 29,
    MovingGazelle = 30,
    MovingGireffe = 31,
    MovingHippo = 32,
    MovingLion = 33,
    MovingRhino = 34,
    MovingTiger = 35,
    MovingZebra = 36,
    TrailYellow3 = 37,
    TrailGreen3 = 38,
    TrailGray3 = 39,
    TrailYellow5 = 40,
    TrailGreen5 = 41,
    TrailGray5 = 42,
    StaticGruba = 43,
    StaticWaba = 44,
    PowerupBomb1 = 45,
};

inline constexpr int kObjectTypeCount = 46;
inline constexpr int kObjectGroupCount = 12;

// Pooled copies made of each concrete object template of a type. A fixed table, not a template
// setting; 0 for None, StaticParwet and any value outside 1..45.
constexpr int poolCopiesOf(ObjectType type) {
    constexpr int copies[kObjectTypeCount] = {
        0,                                           // None
        300, 50, 50, 50,                             // coins and formations
        10, 10, 10, 10,                              // vacuum, bomb, letter, fruit
        20, 20, 20,                                  // barriers
        40, 40, 0,                                   // croco, monke, parwet
        10, 10, 10, 10,                              // tunnels
        20,                                          // ramp
        20, 20, 20, 20, 20, 20, 20, 20, 20,          // bales
        10, 10, 10, 10, 10, 10, 10, 10,              // moving animals
        10, 10, 10, 10, 10, 10,                      // trails
        40, 40,                                      // gruba, waba
        10,                                          // bomb 1
    };
    const int v = int(type);
    return v >= 0 && v < kObjectTypeCount ? copies[v] : 0;
}

const char* objectTypeName(ObjectType type);
const char* objectGroupName(ObjectGroup group);

} // namespace canopy
