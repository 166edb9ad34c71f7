// The game's own regular pieces, read from content/: enough of them at every distance that the ones in
// use ahead of the runner never empty the draw, the Main scene drawing from all of them with the far
// ones last, and power-ups placed where picking one up does not lead straight into an obstacle.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "world/TrackTypes.h"

using nlohmann::json;
namespace fs = std::filesystem;
using namespace canopy;

namespace {

const fs::path kContent = fs::path(CANOPY_SOURCE_DIR) / "content";

json readJson(const fs::path& p) {
    std::ifstream in(p);
    EXPECT_TRUE(in) << p;
    return json::parse(in);
}

struct Piece {
    std::string name;
    json track;   // its Track component
    json objects; // the placeholders of its "trackObjects"
};

std::vector<Piece> regularPieces() {
    std::vector<Piece> out;
    const json lists = readJson(kContent / "tools" / "track-lists.json");
    for (const auto& n : lists["tracks"]) {
        const json file = readJson(kContent / "templates" / "pieces" / (n.get<std::string>() + ".json"));
        const json& o = file["object"];
        Piece p{n.get<std::string>(), {}, json::array()};
        for (const auto& c : o["components"])
            if (c["type"] == "Track") p.track = c;
        for (const auto& c : o["children"])
            if (c.value("name", "") == "trackObjects") p.objects = c["children"];
        out.push_back(p);
    }
    return out;
}

bool flag(const json& track, const char* name) { return track.value(name, false); }

const json* trackObjectOf(const json& placeholder) {
    for (const auto& c : placeholder["components"])
        if (c["type"] == "TrackObject") return &c;
    return nullptr;
}

bool isPowerUp(const json& to) {
    const int g = to.value("objectGroup", 0);
    return g == int(ObjectGroup::PowerUps) || g == int(ObjectGroup::Pickables);
}

// Something the runner must get past in its lane (tunnels only wall a lane in, they do not block it).
bool blocksItsLane(const json& to) {
    const auto g = ObjectGroup(to.value("objectGroup", 0));
    const auto t = ObjectType(to.value("objectType", 0));
    switch (g) {
    case ObjectGroup::None:
        return t == ObjectType::StaticCroco || t == ObjectType::StaticMonke || t == ObjectType::StaticGruba ||
               t == ObjectType::StaticWaba;
    case ObjectGroup::Tunnels:
    case ObjectGroup::PowerUps:
    case ObjectGroup::Pickables: return false;
    case ObjectGroup::Barriers: return t != ObjectType::Ramp;
    default: return true;
    }
}

} // namespace

TEST(TrackContent, EveryStretchOfTrackDrawsFromAtLeastEightRangedPiecesAndTheFarOnesComeLast) {
    const auto pieces = regularPieces();
    ASSERT_GE(pieces.size(), 40u);
    for (double z = 0; z < 40000; z += 50) {
        int ranged = 0;
        for (const auto& p : pieces)
            if (!flag(p.track, "CanSpawnAtEveryWhere") && !flag(p.track, "CanSpawnAtMaximum") &&
                p.track.value("spawnStartPos", 0.0) <= z && z < p.track.value("spawnEndPos", 0.0))
                ++ranged;
        // From 5,000 on twice as many: no piece, rest pieces included, comes round too often there.
        EXPECT_GE(ranged, z < 5000 ? 8 : 16) << "at z " << z;
    }
    int far = 0;
    for (const auto& p : pieces) far += flag(p.track, "CanSpawnAtMaximum");
    EXPECT_GE(far, 8);

    // The Main scene's generator draws from exactly these, the far pieces after every ranged one (a far
    // piece joins the draw only while no ranged piece before it matched).
    json generator;
    std::vector<json> stack{readJson(kContent / "scenes" / "Main.json")};
    while (!stack.empty() && generator.is_null()) {
        const json j = stack.back();
        stack.pop_back();
        if (j.is_object() && j.value("type", "") == "TrackGenerator") generator = j;
        else if (j.is_structured())
            for (const auto& v : j) stack.push_back(v);
    }
    ASSERT_FALSE(generator.is_null());
    ASSERT_EQ(generator["tracks"].size(), pieces.size());
    bool farSeen = false;
    for (size_t i = 0; i < pieces.size(); ++i) {
        EXPECT_EQ(generator["tracks"][i].value("template", ""), pieces[i].name);
        const bool isFar = flag(pieces[i].track, "CanSpawnAtMaximum");
        const bool ranged = !isFar && !flag(pieces[i].track, "CanSpawnAtEveryWhere");
        EXPECT_FALSE(farSeen && ranged) << pieces[i].name << " comes after a far piece";
        farSeen |= isFar;
    }
}

TEST(TrackContent, HalfThePiecesOfferAPowerUpInALaneThatStaysOpenAfterIt) {
    const auto pieces = regularPieces();
    size_t offering = 0;
    for (const auto& p : pieces) {
        bool offers = false;
        for (const auto& ph : p.objects) {
            const json* to = trackObjectOf(ph);
            if (!to || !isPowerUp(*to)) continue;
            offers = true;
            const float x = ph["position"][0], z = ph["position"][2];
            for (const auto& other : p.objects) {
                const json* o = trackObjectOf(other);
                if (!o || !blocksItsLane(*o)) continue;
                const float ox = other["position"][0], oz = other["position"][2];
                EXPECT_FALSE(std::abs(ox - x) < 1.f && oz >= z && oz < z + 35.f)
                    << p.name << ": " << ph["name"] << " at z " << z << " leads into " << other["name"] << " at z " << oz;
            }
        }
        offering += offers;
    }
    EXPECT_GE(2 * offering, pieces.size()) << offering << " of " << pieces.size() << " pieces offer a power-up";
}

// The track asks more the farther it goes: the pieces drawn from farther out stand more in the
// runner's way per 100 units and more often across the whole road (a jump or a roll for everyone),
// stretch by stretch, so that the difficulty comes from what is laid and not from any one trap.
TEST(TrackContent, PiecesDrawnFartherOutAskMoreOfTheRunner) {
    struct Stretch {
        double from;
        double blocking = 0.0, acrossTheRoad = 0.0;
        int pieces = 0;
    };
    std::vector<Stretch> stretches{{0.0}, {500.0}, {2000.0}, {5000.0}}; // dawn, pairs, moving, dense
    for (const auto& p : regularPieces()) {
        if (flag(p.track, "CanSpawnAtEveryWhere") || flag(p.track, "CanSpawnAtMaximum")) continue;
        const double start = p.track.value("spawnStartPos", 0.0);
        Stretch* s = nullptr;
        for (auto& st : stretches)
            if (start >= st.from) s = &st;
        std::vector<std::pair<float, float>> in; // x, z of what blocks its lane
        for (const auto& ph : p.objects)
            if (const json* to = trackObjectOf(ph); to && blocksItsLane(*to))
                in.emplace_back(ph["position"][0].get<float>(), ph["position"][2].get<float>());
        int rows = 0;
        for (const auto& [x, z] : in) {
            if (std::abs(x + 6.f) > 1.f) continue; // each row counted once, at its left lane
            bool all = true;
            for (float lane : {0.f, 6.f}) {
                bool here = false;
                for (const auto& [ox, oz] : in) here |= std::abs(ox - lane) < 1.f && std::abs(oz - z) < 3.f;
                all &= here;
            }
            rows += all;
        }
        s->blocking += 100.0 * double(in.size()) / p.track.value("zSize", 1.0);
        s->acrossTheRoad += rows;
        ++s->pieces;
    }
    for (size_t i = 1; i < stretches.size(); ++i) {
        const Stretch &a = stretches[i - 1], &b = stretches[i];
        ASSERT_GT(a.pieces, 0);
        ASSERT_GT(b.pieces, 0);
        EXPECT_GT(b.blocking / b.pieces, a.blocking / a.pieces) << "from " << b.from << ": obstacles per 100 units";
        EXPECT_GE(b.acrossTheRoad / b.pieces, a.acrossTheRoad / a.pieces) << "from " << b.from << ": rows across the road";
    }
    // From 2,000 on, most pieces make every lane jump or roll at least once.
    EXPECT_GE(stretches[2].acrossTheRoad / stretches[2].pieces, 1.0);
    EXPECT_GE(stretches[3].acrossTheRoad / stretches[3].pieces, 1.0);
}

// The camera rides behind and above the runner, higher than a tunnel's roof: whatever a tunnel draws
// above the runner's head must leave the middle of every lane it covers open (the runner, 1.6 wide, and
// a little either side), or the nearest beam lies across the screen and hides the runner as the camera
// passes over it. Each tunnel still draws a roof across its top, and lit walls inside.
TEST(TrackContent, TunnelRoofsLeaveTheRunnerInView) {
    int tunnels = 0;
    for (const auto& f : fs::directory_iterator(kContent / "templates" / "objects")) {
        const json o = readJson(f.path())["object"];
        const json* to = nullptr;
        for (const auto& c : o["components"])
            if (c["type"] == "TrackObject") to = &c;
        if (!to || to->value("objectGroup", 0) != int(ObjectGroup::Tunnels)) continue;
        ++tunnels;
        const std::string name = o.value("name", "");
        float wallsFrom = 1e9f, wallsTo = -1e9f;
        for (const auto& c : o["children"])
            if (c.value("name", "").rfind("wall ", 0) == 0) {
                wallsFrom = std::min(wallsFrom, c["position"][0].get<float>());
                wallsTo = std::max(wallsTo, c["position"][0].get<float>());
            }
        ASSERT_LT(wallsFrom, wallsTo) << name;
        int roofParts = 0, litInside = 0;
        for (const auto& c : o["children"]) {
            if (!c.value("active", true)) continue;
            bool drawn = false, emissive = false;
            for (const auto& comp : c.value("components", json::array()))
                if (comp["type"] == "MeshRenderer") {
                    drawn = true;
                    emissive = comp.value("emissive", false);
                }
            if (!drawn) continue;
            const float x = c["position"][0], y = c["position"][1], sx = c["scale"][0], sy = c["scale"][1];
            litInside += emissive && x > wallsFrom && x < wallsTo && y < 6.f;
            if (y - sy / 2 < 3.5f) continue; // below the top of a standing runner
            roofParts += x > wallsFrom + 0.6f && x < wallsTo - 0.6f;
            for (float lane : {-6.f, 0.f, 6.f}) {
                if (lane <= wallsFrom || lane >= wallsTo) continue;
                EXPECT_FALSE(x - sx / 2 < lane + 1.1f && x + sx / 2 > lane - 1.1f)
                    << name << ": " << c["name"] << " is drawn over the middle of the lane at x " << lane;
            }
        }
        EXPECT_GT(roofParts, 0) << name << " draws no roof";
        EXPECT_GT(litInside, 0) << name << " has nothing lit inside";
    }
    EXPECT_EQ(tunnels, 4);
}

namespace {

// What draws the runner's eye in a piece: single coins, power-ups, letters and fruits where they stand,
// the coins of a coin line along its way (straight, or bending into the next lane through the line's
// four points) and those of an arc over an obstacle. A moving line moves, so it is left out.
struct Lure {
    float x, z;
    bool pickup;
};

std::vector<Lure> luresOf(const Piece& p) {
    std::vector<Lure> out;
    for (const auto& ph : p.objects) {
        const json* to = trackObjectOf(ph);
        if (!to) continue;
        const float x = ph["position"][0], z = ph["position"][2];
        const auto type = ObjectType(to->value("objectType", 0));
        if (isPowerUp(*to)) out.push_back({x, z, true});
        else if (type == ObjectType::PointsSingle) out.push_back({x, z, false});
        // An arc over an obstacle is a jump's length long, centred on it: 36 units at the start
        // speed, 60 at the top speed.
        if (type == ObjectType::PointsCurve)
            for (float d = -30.f; d <= 30.f; d += 10.f) out.push_back({x, z + d, false});
        if (type != ObjectType::PointsLine) continue;
        for (const auto& c : ph["components"]) {
            if (c["type"] != "CoinLine") continue;
            const float length = c.value("length", 100.f), spacing = c.value("coinSpacing", 10.f);
            const int shape = c.value("coinLineRefraction", 0);
            // Across, at 0, a third, two thirds and the whole of the length (CoinLine's arcs).
            const float across[5][4] = {{0, 0, 0, 0}, {0, -0.6f, -6, -6.6f}, {0, 0.6f, 6, 6.6f}, {0, -6, -6, 0}, {0, 6, 6, 0}};
            const float* a = across[std::clamp(shape, 0, 4)];
            for (float d = 0.f; d <= length + 1e-3f && spacing > 0.f; d += spacing) {
                const float u = std::min(2.999f, 3.f * d / length);
                const int i = int(u);
                out.push_back({x + a[i] + (a[i + 1] - a[i]) * (u - float(i)), z + d, false});
            }
        }
    }
    return out;
}

} // namespace

// Coins and pickups lead the runner past what stands in its way, never into it: the bot's deaths
// beyond its band's mean came where they did. A tall figure passed only by a lane change (a totem, a
// monkey) or an animal or a train charging down its lane (it meets the runner at its own place) has no
// coin running into its lane in the 30 units before it and no pickup in its lane in the 30 units after
// it (both draw the runner into that lane while the figure is still ahead). Nothing
// has the runner cross the whole road in haste in front of a row: a row that leaves only an outer lane
// open has nothing in the other outer lane in the 30 units before it or the 40 after it, the next row
// that leaves only the other outer lane open stands at least 60 units on, and after a row in the middle
// lane with a way beside it nothing in the 40 units after it lies on the other side from what led up
// to it in the 30 units before.
TEST(TrackContent, CoinsAndPickupsNeverDrawTheRunnerIntoWhatStandsInItsWay) {
    for (const auto& p : regularPieces()) {
        const auto lures = luresOf(p);
        std::vector<std::pair<float, float>> blocking; // x, z
        for (const auto& ph : p.objects) {
            const json* to = trackObjectOf(ph);
            if (!to || !blocksItsLane(*to)) continue;
            const float x = ph["position"][0], z = ph["position"][2];
            blocking.emplace_back(x, z);
            const auto t = ObjectType(to->value("objectType", 0));
            const auto g = ObjectGroup(to->value("objectGroup", 0));
            const bool tall = g == ObjectGroup::None && (t == ObjectType::StaticWaba || t == ObjectType::StaticMonke);
            const bool charging = g == ObjectGroup::MovingObstaclesSingle || g == ObjectGroup::MovingObstaclesTrail3 ||
                                  g == ObjectGroup::MovingObstaclesTrail5;
            if (!tall && !charging) continue;
            for (const Lure& l : lures) {
                if (std::abs(l.x - x) > 1.5f) continue;
                EXPECT_FALSE(!l.pickup && l.z >= z - 30.f && l.z < z)
                    << p.name << ": a coin at z " << l.z << " leads into the figure at z " << z << ", x " << x;
                EXPECT_FALSE(l.z > z && l.z <= z + 30.f)
                    << p.name << ": a " << (l.pickup ? "pickup" : "coin") << " at z " << l.z << " lies just behind the figure at z " << z << ", x " << x;
            }
        }
        // The rows: what blocks a lane, within 3 units of one another along z.
        struct Row {
            float first, last;
            bool lanes[3] = {false, false, false};
        };
        std::vector<Row> rows;
        std::sort(blocking.begin(), blocking.end(), [](const auto& a, const auto& b) { return a.second < b.second; });
        for (const auto& [x, z] : blocking) {
            if (rows.empty() || z - rows.back().last >= 3.f) rows.push_back({z, z});
            rows.back().last = z;
            rows.back().lanes[std::clamp(int(std::lround(x / 6.f)) + 1, 0, 2)] = true;
        }
        // The outer lane a row leaves open alone: -1 or 1 (0: none).
        const auto outerOpen = [](const Row& r) {
            if (int(r.lanes[0]) + int(r.lanes[1]) + int(r.lanes[2]) != 2 || r.lanes[0] == r.lanes[2]) return 0;
            return r.lanes[0] ? 1 : -1;
        };
        int lastOpen = 0;
        float lastOpenAt = -1e9f;
        for (const Row& r : rows) {
            // A row in the middle lane that leaves a way beside it: what leads up to it on one side
            // is not followed by something on the other side, which the runner would cross to in
            // front of the row.
            if (r.lanes[1] && !(r.lanes[0] && r.lanes[2])) {
                int sidesBefore = 0; // 1 left, 2 right
                for (const Lure& l : lures)
                    if (std::abs(l.x) > 3.f && l.z >= r.first - 30.f && l.z < r.first) sidesBefore |= l.x < 0.f ? 1 : 2;
                if (sidesBefore == 1 || sidesBefore == 2) {
                    for (const Lure& l : lures) {
                        EXPECT_FALSE(std::abs(l.x) > 3.f && l.z > r.last && l.z <= r.last + 40.f &&
                                     (l.x < 0.f ? 1 : 2) != sidesBefore)
                            << p.name << ": the row at z " << r.first << " stands in the middle, the way up to it is on one "
                            << "side and something at z " << l.z << ", x " << l.x << " on the other just after it";
                    }
                }
            }
            const int open = outerOpen(r);
            if (!open) continue;
            const float other = -6.f * float(open); // the blocked outer lane
            for (const Lure& l : lures)
                EXPECT_FALSE(std::abs(l.x - other) < 1.5f && l.z >= r.first - 30.f && l.z < r.last + 40.f &&
                             (l.z < r.first || l.z > r.last))
                    << p.name << ": the row at z " << r.first << " leaves only the lane at x " << -other
                    << " open, and something at z " << l.z << " lies two lanes over, x " << other;
            EXPECT_FALSE(lastOpen == -open && r.first - lastOpenAt < 60.f)
                << p.name << ": the rows at z " << lastOpenAt << " and " << r.first << " leave opposite outer lanes open";
            lastOpen = open;
            lastOpenAt = r.last;
        }
    }
}

// A row across the road tells the runner which way to get past it: where a lane's part of the row may
// be one that only a jump clears (a fence, bales, a beetle, a crocodile, or a barrier of any kind drawn
// when the piece is laid), coins arc over it. Without them a glance away, with nothing else on the road
// that says "jump", met the fence or the bales head on: those rows were the bot's commonest deaths.
TEST(TrackContent, RowsAcrossTheRoadThatAJumpMustClearHaveCoinsOverThem) {
    const auto onlyJumped = [](const json& to) {
        const auto g = ObjectGroup(to.value("objectGroup", 0));
        const auto t = ObjectType(to.value("objectType", 0));
        switch (g) {
        case ObjectGroup::Bales1:
        case ObjectGroup::Bales3:
        case ObjectGroup::Bales5: return true;
        case ObjectGroup::None: return t == ObjectType::StaticCroco || t == ObjectType::StaticGruba;
        case ObjectGroup::Barriers: return !to.value("disableShuffle", false) || t == ObjectType::BarrierUp;
        default: return false;
        }
    };
    int checked = 0;
    for (const auto& p : regularPieces()) {
        struct Spot {
            float x, z;
            bool jump;
        };
        std::vector<Spot> in;
        std::vector<std::pair<float, float>> arcs;
        for (const auto& ph : p.objects) {
            const json* to = trackObjectOf(ph);
            if (!to) continue;
            const float x = ph["position"][0], z = ph["position"][2];
            if (ObjectType(to->value("objectType", 0)) == ObjectType::PointsCurve) arcs.emplace_back(x, z);
            else if (blocksItsLane(*to)) in.push_back({x, z, onlyJumped(*to)});
        }
        for (const Spot& s : in) {
            bool across = true;
            for (float lane : {-6.f, 0.f, 6.f}) {
                bool here = false;
                for (const Spot& o : in) here |= std::abs(o.x - lane) < 1.f && std::abs(o.z - s.z) < 3.f;
                across &= here;
            }
            if (!across || !s.jump) continue;
            ++checked;
            bool arc = false;
            for (const auto& [ax, az] : arcs) arc |= std::abs(ax - s.x) < 1.f && std::abs(az - s.z) < 1.f;
            EXPECT_TRUE(arc) << p.name << ": the row across the road at z " << s.z << " must be jumped at x " << s.x
                             << " and has no coins over it there";
        }
    }
    EXPECT_GT(checked, 10); // the content has such rows: the test looks at them
}

// Two rows that stand in every lane leave the runner time between them: at least 45 units, so that a
// runner still rolling under (or landing from) the first can jump (or roll) the second at the top
// speed of the far stretches. Rows 40 apart made the piece that had them the bot's commonest death
// far out.
TEST(TrackContent, RowsAcrossTheRoadStandFarEnoughApartToClearOneAfterTheOther) {
    for (const auto& p : regularPieces()) {
        std::vector<std::pair<float, float>> in; // x, z of what blocks its lane
        for (const auto& ph : p.objects)
            if (const json* to = trackObjectOf(ph); to && blocksItsLane(*to))
                in.emplace_back(ph["position"][0].get<float>(), ph["position"][2].get<float>());
        std::vector<float> across; // where a row stands in every lane
        for (const auto& [x, z] : in) {
            if (std::abs(x + 6.f) > 1.f) continue;
            bool all = true;
            for (float lane : {0.f, 6.f}) {
                bool here = false;
                for (const auto& [ox, oz] : in) here |= std::abs(ox - lane) < 1.f && std::abs(oz - z) < 3.f;
                all &= here;
            }
            if (all) across.push_back(z);
        }
        std::sort(across.begin(), across.end());
        for (size_t i = 1; i < across.size(); ++i)
            EXPECT_GE(across[i] - across[i - 1], 45.f)
                << p.name << ": the rows across the road at z " << across[i - 1] << " and " << across[i];
    }
}
