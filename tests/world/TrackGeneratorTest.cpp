// The generator: creation of the pools, the order of tutorial, start and regular pieces, the
// candidate rules, recycling, the building switch, test mode, population and the coin formations.
#include <gtest/gtest.h>

#include <algorithm>

#include "WorldScene.h"
#include "platform/core/Engine.h"
#include "platform/core/Scene.h"
#include "platform/core/WorldOrigin.h"
#include "platform/physics/BoxCollider.h"
#include "platform/store/Store.h"
#include "world/Coin.h"
#include "world/CoinCurve.h"
#include "world/CoinLine.h"
#include "world/CoinPath.h"
#include "world/MovingCoin.h"
#include "world/Track.h"
#include "world/TrackGenerator.h"
#include "world/TrackObject.h"
#include "world/WorldLinks.h"

namespace canopy::test {
namespace {

using Slot = PieceDesc::Slot;

TEST(Track, IdComesFromTheNameWithoutCloneMarks) {
    // Each case pairs an object name with the expected ID. The second one carries the clone mark
    // twice, so stripping a single trailing mark would leave "Piece A(Clone)" and fail.
    const struct {
        const char* name;
        const char* id;
    } cases[] = {{"Piece A(Clone)", "Piece A"}, {"Piece A(Clone)(Clone)", "Piece A"}, {"Plain", "Plain"}};
    for (auto& c : cases) EXPECT_EQ(Track::idFromName(c.name), c.id) << c.name;

    WorldScene w;
    PieceDesc a;
    a.name = "Named";
    GameObject* t = w.piece(a);
    // One piece gets an ID by hand and the other leaves it empty, so the loop below shows both
    // rules: an ID that is already set survives the copying into the pool, and only an empty one
    // is derived from the name.
    t->getComponent<Track>()->ID = "fixed id";
    w.startTracks = {t, w.piece({"Derived"})};
    w.build();
    // With 1 under this key the run begins with a start piece; with 0 the tutorial piece comes
    // first. The store is reached through a global accessor, so the tests write the value they
    // need themselves.
    Store::get().setInt("tutorial", 1);
    w.step();
    for (GameObject* p : w.gen->startTrackPool) {
        p->setActive(true);
        const std::string id = p->getComponent<Track>()->ID;
        EXPECT_TRUE(id == "fixed id" || id == "Derived") << id;
    }
}

TEST(TrackTypes, PoolSizesFollowTheTable) {
    EXPECT_EQ(poolCopiesOf(ObjectType::None), 0);
    EXPECT_EQ(poolCopiesOf(ObjectType::StaticParwet), 0);
    EXPECT_EQ(poolCopiesOf(ObjectType::PointsSingle), 300);
    EXPECT_EQ(poolCopiesOf(ObjectType::StaticWaba), 40);
    EXPECT_EQ(poolCopiesOf(ObjectType::PowerupBomb1), 10);
    // 46 is one above PowerupBomb1 and -1 is negative. Both must give 0 copies, so a value outside
    // the table does not turn into a read beyond its ends.
    EXPECT_EQ(poolCopiesOf(ObjectType(46)), 0);
    EXPECT_EQ(poolCopiesOf(ObjectType(-1)), 0);
    // The integer values are pinned as well as the names, so renumbering either enumerator breaks
    // this test.
    EXPECT_EQ(int(ObjectType::PowerupBomb1), 45);
    EXPECT_EQ(int(ObjectGroup::Pickables), 11);
}

TEST(TrackGenerator, PoolsAreMadeAtCreationAndParked) {
    WorldScene w;
    w.coinTemplate();
    w.object("parrot", ObjectGroup::None, ObjectType::StaticParwet);
    w.object("bale", ObjectGroup::Bales3, ObjectType::BaleGreen3);
    PieceDesc a;
    a.name = "A";
    a.slots = {Slot{ObjectGroup::None, ObjectType::PointsSingle}};
    w.tracks = {w.piece(a)};
    w.build();
    EXPECT_EQ(w.gen->trackObjectPool.size(), 320u); // 300 coins, no parrot, 20 bales
    for (GameObject* o : w.gen->trackObjectPool) {
        EXPECT_FALSE(o->activeSelf());
        EXPECT_EQ(o->transform().position(), glm::vec3(0, 0, -5000));
        EXPECT_FALSE(o->getComponent<TrackObject>()->placeHolder);
    }
    ASSERT_EQ(w.gen->trackPool.size(), 1u);
    GameObject* slot = w.gen->trackPool[0]->find("trackObjects/slot");
    ASSERT_NE(slot, nullptr);
    // Destroyed children leave their parent only when the scene flushes them, so the slot's child
    // count means something only after this call.
    w.scene->flushDestroyed();
    EXPECT_EQ(slot->childCount(), 0u) << "previews are stripped from copies";
}

// Lays out pieces for the ordering rules. The values of a PieceDesc are name, zSize, range start,
// range end, everywhere, at maximum and slots, so "Near" covers runner z 0 to 500 and "Far" 500 to
// 2000. SetUp does not build, because each test first chooses the tutorial value.
struct Order : ::testing::Test {
    WorldScene w;
    void SetUp() override {
        w.tutorial = w.piece({"Tutorial", 200});
        w.startTracks = {w.piece({"Start", 100})};
        w.tracks = {w.piece({"Near", 100, 0, 500}), w.piece({"Far", 100, 500, 2000})};
        w.fix = w.piece({"Fix", 100});
    }
};

TEST_F(Order, TutorialThenStartThenRegularAndAfterAResetStartFirst) {
    Store::get().setInt("tutorial", 0);
    w.build();
    w.step();
    const auto first = w.laid();
    ASSERT_GE(first.size(), 2u);
    EXPECT_EQ(first[0], "Tutorial");
    EXPECT_EQ(first[1], "Start");
    EXPECT_EQ(w.gen->tutorialTrackInstance->transform().position().z, 0.f);
    // The tutorial is 200 long and starts at 0, so the start piece must begin at 200. Its own 100
    // then brings trackCurrentZ to at least 300.
    EXPECT_EQ(w.gen->startTrackPool[0]->transform().position().z, 200.f);
    EXPECT_GE(w.gen->trackCurrentZ, 300.0);

    Store::get().setInt("tutorial", 1);
    // Reset takes every laid piece back and sets the laying position to 0, but lays nothing
    // itself. The next step does that, now without the tutorial because the stored value has
    // changed.
    w.gen->Reset();
    EXPECT_TRUE(w.laid().empty());
    EXPECT_EQ(w.gen->trackCurrentZ, 0.0);
    w.step();
    const auto again = w.laid();
    ASSERT_FALSE(again.empty());
    EXPECT_EQ(again[0], "Start");
    EXPECT_EQ(w.gen->startTrackPool[0]->transform().position().z, 0.f);
}

TEST_F(Order, RangesUseTheRunnerZNeverBelowZeroAndAPieceInUseIsNoCandidate) {
    Store::get().setInt("tutorial", 1);
    w.build();
    w.setRunnerZ(-200.f); // counts as 0: only "Near" is in range
    GameObject* near = w.gen->trackPool[0];
    // Set by hand because no step has laid a start piece in this test. The direct calls to
    // getRandomTrack then draw from the regular pieces.
    w.gen->startTrackPlaced = true;
    // The draw itself marks the piece as in use. That is why the next call, at the same runner
    // position, can no longer return it.
    EXPECT_EQ(w.gen->getRandomTrack(), near);
    // In use now: nothing else fits, so the fallback is copied.
    GameObject* next = w.gen->getRandomTrack();
    EXPECT_NE(next, near);
    EXPECT_EQ(next->getComponent<Track>()->ID, "Fix");
    EXPECT_EQ(w.gen->fallbackCopies(), 1u);

    // The end of "Near" is exclusive, the start of "Far" inclusive. With both free at z = 500, "Far" is
    // the only candidate: once it is in use too, only the fallback is left.
    near->getComponent<Track>()->positioned = false;
    // Only the runner moves here. At exactly 500 "Near" is free but out of range, so "Far" is
    // drawn first and the call after it has to fall back to "Fix".
    w.setRunnerZ(500.f);
    EXPECT_EQ(w.gen->getRandomTrack(), w.gen->trackPool[1]);
    EXPECT_EQ(w.gen->getRandomTrack()->getComponent<Track>()->ID, "Fix") << "\"Near\" ends before 500";
}

TEST(TrackGenerator, MaximumPiecesJoinOnlyWhileNoRangedPieceBeforeThemMatched) {
    // The same two pieces are tried in both list orders, because the order decides the result.
    // With A first, its range has matched by the time B is reached and B stays out. With B first,
    // nothing has matched yet, so B joins and A is added after it.
    for (bool maxFirst : {false, true}) {
        WorldScene w;
        Store::get().setInt("tutorial", 1);
        GameObject* a = w.piece({"A", 100, 0, 1000});
        GameObject* b = w.piece({"B", 100, 0, 0, false, true});
        w.tracks = maxFirst ? std::vector<GameObject*>{b, a} : std::vector<GameObject*>{a, b};
        w.build();
        w.gen->startTrackPlaced = true;
        int seenB = 0;
        for (int i = 0; i < 40; ++i) {
            GameObject* p = w.gen->getRandomTrack();
            if (p->getComponent<Track>()->ID == "B") ++seenB;
            // Giving the piece back after each draw restores the full candidate set. Otherwise the
            // second draw would only see what the first one left over.
            w.gen->disposeTrackAndTrackObjects(p->getComponent<Track>(), true);
        }
        // With two equal candidates the chance of missing B in all 40 draws is one in 2 to the
        // 40th, so the random draw does not make this check unstable.
        if (maxFirst) EXPECT_GT(seenB, 0);
        else EXPECT_EQ(seenB, 0);
    }
}

TEST(TrackGenerator, APieceEverywhereAndAtMaximumStandsTwiceInTheDraw) {
    WorldScene w;
    Store::get().setInt("tutorial", 1);
    // "Both" satisfies the everywhere rule and the maximum rule and is entered once for each,
    // while "Rest" is entered once. That makes three entries, two of them "Both", hence the
    // expected share of 2/3.
    w.tracks = {w.piece({"Both", 100, 0, 0, true, true}), w.piece({"Rest", 100, 0, 0, true, false})};
    w.build();
    w.gen->startTrackPlaced = true;
    int both = 0;
    const int draws = 3000;
    for (int i = 0; i < draws; ++i) {
        GameObject* p = w.gen->getRandomTrack();
        if (p->getComponent<Track>()->ID == "Both") ++both;
        w.gen->disposeTrackAndTrackObjects(p->getComponent<Track>(), true);
    }
    // Over 3000 draws the standard deviation of the share is about 0.0086, so the tolerance of
    // 0.04 is more than four deviations wide. Counting "Both" only once would give 0.5, far
    // outside it.
    EXPECT_NEAR(double(both) / draws, 2.0 / 3.0, 0.04);
}

TEST(TrackGenerator, RecyclesOnlyPiecesEndingMoreThanFiftyBehind) {
    WorldScene w;
    Store::get().setInt("tutorial", 1);
    w.startTracks = {w.piece({"Start", 100})};
    w.tracks = {w.piece({"R1", 100, 0, 0, true}), w.piece({"R2", 100, 0, 0, true}), w.piece({"R3", 100, 0, 0, true}),
                w.piece({"R4", 100, 0, 0, true}), w.piece({"R5", 100, 0, 0, true})};
    w.build();
    w.step(); // pieces at 0, 100, 200
    GameObject* start = w.gen->startTrackPool[0];
    w.setRunnerZ(150.f); // start ends at 100: exactly 50 behind
    // Called directly instead of through a step, so that nothing new is laid between the two
    // checks. The limit is strict: an end at 100 with the runner at 150 is still kept, and 150.01
    // is the first position tried that releases the piece.
    w.gen->clearTracksAndObjectsBehind();
    EXPECT_TRUE(start->getComponent<Track>()->positioned);
    w.setRunnerZ(150.01f);
    w.gen->clearTracksAndObjectsBehind();
    EXPECT_FALSE(start->getComponent<Track>()->positioned);
    EXPECT_FALSE(start->activeSelf());
    EXPECT_EQ(start->transform().position(), glm::vec3(0, 0, -5000));
}

// A gate that answers both questions, whether the track may be built and whether a power-up may
// spawn, from the one flag `open`. It starts closed and counts the peakPowerUp calls so that a
// test can tell how often it was asked.
class ClosedGate : public PowerupGate {
public:
    bool open = false;
    int peaks = 0;
    void peakPowerUp(int) override { ++peaks; }
    bool isPowerUpCanSpawn(int) override { return open; }
    bool trackBuildingOn() const override { return open; }
};

TEST(TrackGenerator, NothingIsLaidOrRecycledWhileBuildingIsSwitchedOff) {
    WorldScene w;
    Store::get().setInt("tutorial", 1);
    w.startTracks = {w.piece({"Start", 100})};
    w.tracks = {w.piece({"R", 100, 0, 0, true})};
    w.fix = w.piece({"Fix", 100});
    ClosedGate gate;
    // The gate is registered class-wide by pointer while the object lives in this test body. It
    // has to be unregistered at the end, or later tests would reach a dead object.
    PowerupGate::set(&gate);
    w.build();
    w.gen->fixedUpdate();
    EXPECT_TRUE(w.laid().empty());
    gate.open = true;
    w.gen->fixedUpdate();
    EXPECT_FALSE(w.laid().empty());
    const double z = w.gen->trackCurrentZ;
    gate.open = false;
    // At 5000 the start piece lies far more than 50 behind and the track ends far short of the
    // runner, so an open gate would cause both recycling and laying. With the gate closed neither
    // may happen.
    w.setRunnerZ(5000.f);
    w.gen->fixedUpdate();
    EXPECT_EQ(w.gen->trackCurrentZ, z);
    EXPECT_TRUE(w.gen->startTrackPool[0]->getComponent<Track>()->positioned);
    PowerupGate::set(nullptr);
}

TEST(TrackGenerator, TestModeAlternatesFallbackAndTestPiecesWithBoundedCopies) {
    WorldScene w;
    Store::get().setInt("tutorial", 1);
    w.fix = w.piece({"Fix", 50});
    w.test = w.piece({"Test", 50});
    w.testMode = true;
    w.build();
    std::vector<std::string> ids;
    // The pieces are requested directly, without laying them, to see the bare alternation. It
    // begins with the fallback.
    for (int i = 0; i < 6; ++i) ids.push_back(w.gen->getTestTrack()->getComponent<Track>()->ID);
    EXPECT_EQ(ids, (std::vector<std::string>{"Fix", "Test", "Fix", "Test", "Fix", "Test"}));
    // A long run in test mode: copies are parked behind the runner and used again.
    w.gen->Reset();
    // 20000 units at 50 per piece are about 400 pieces. Only those from 50 behind to 300 ahead of
    // the runner are in use at once, fewer than ten, so the bound of 16 holds only if passed
    // copies are used again.
    for (float z = 0.f; z < 20000.f; z += 5.f) {
        w.setRunnerZ(z);
        w.step();
    }
    EXPECT_LE(w.gen->testCopies(), 16u);
}

// Fills one start piece with the slots a test asks for. The piece is 400 long, which already
// reaches past the 300 laid ahead of a runner at 0, so one step lays it alone and no regular piece
// is needed. Two bale colours share the group Bales3, which gives the shuffled filling a choice.
struct Population : ::testing::Test {
    WorldScene w;
    GameObject* green = nullptr;
    void build(std::vector<Slot> slots) {
        Store::get().setInt("tutorial", 1);
        w.coinTemplate();
        green = w.object("green3", ObjectGroup::Bales3, ObjectType::BaleGreen3);
        w.object("yellow3", ObjectGroup::Bales3, ObjectType::BaleYellow3);
        w.startTracks = {w.piece({"Start", 400, 0, 0, false, false, std::move(slots)})};
        w.build();
    }
    // Returns the i-th real object on the start piece, in child order, or null if there are fewer.
    // Placeholders are not counted, so a slot that stayed empty shifts the index: with five slots
    // of which two find nothing, indices 0 to 2 are valid and 3 gives null.
    GameObject* placed(size_t i) {
        GameObject* objs = w.gen->startTrackPool[0]->find("trackObjects");
        size_t n = 0;
        for (GameObject* c : objs->children())
            if (auto* to = c->getComponent<TrackObject>(); to && !to->placeHolder && n++ == i) return c;
        return nullptr;
    }
};

TEST_F(Population, ExactAndShuffledFillingAndTheLogLinesOfAnEmptyPool) {
    // The slots cover the ways of filling: a slot without a group goes by type, one with a group
    // and the exact flag also by type, and one with a group but no flag takes anything of that
    // group. The last two have nothing in the pool to take.
    build({Slot{ObjectGroup::None, ObjectType::PointsSingle, false, {6, 0, 10}, "coin"},
           Slot{ObjectGroup::Bales3, ObjectType::BaleGreen3, true, {0, 0, 50}, "exact"},
           Slot{ObjectGroup::Bales3, ObjectType::BaleGreen3, false, {0, 0, 60}, "any"},
           Slot{ObjectGroup::Bales5, ObjectType::BaleGreen5, false, {0, 0, 70}, "none5"},
           Slot{ObjectGroup::None, ObjectType::StaticParwet, false, {0, 0, 80}, "parrot"}});
    w.step();
    GameObject* coin = placed(0);
    ASSERT_NE(coin, nullptr);
    EXPECT_EQ(coin->getComponent<TrackObject>()->objectType, ObjectType::PointsSingle);
    EXPECT_EQ(coin->transform().position(), glm::vec3(6, 0, 10));
    EXPECT_TRUE(coin->activeInHierarchy());
    EXPECT_EQ(placed(1)->getComponent<TrackObject>()->objectType, ObjectType::BaleGreen3);
    // Only the group is checked, because the shuffled slot may receive a green or a yellow bale.
    EXPECT_EQ(placed(2)->getComponent<TrackObject>()->objectGroup, ObjectGroup::Bales3);
    EXPECT_EQ(placed(3), nullptr);
    // The slot's name is appended to the message without a space. The wording also tells the paths
    // apart: "Shuffled" for a slot drawn by group, "Regular" for one looked up by type.
    EXPECT_NE(std::find(w.log.begin(), w.log.end(), "Shuffled Item not foundnone5"), w.log.end());
    EXPECT_NE(std::find(w.log.begin(), w.log.end(), "Regular Item not foundparrot"), w.log.end());

    // Exhausted: 20 green bales, the 21st exact placeholder goes empty.
    int filled = 0;
    GameObject* objs = w.gen->startTrackPool[0]->find("trackObjects");
    for (int i = 0; i < 21; ++i)
        if (w.gen->getRandomTrackObjectByType(ObjectType::BaleGreen3)) ++filled;
    EXPECT_EQ(filled, 19); // one is on the piece already
    (void)objs;

    // Recycled: every placed object back in the pool.
    w.setRunnerZ(1000.f);
    // The piece ends at 400, so with the runner at 1000 it is recycled and its objects go with it.
    // Each must come off the piece and back under the pool's root, or it would travel along when
    // the piece is laid again.
    w.gen->clearTracksAndObjectsBehind();
    EXPECT_FALSE(coin->activeSelf());
    EXPECT_FALSE(coin->getComponent<TrackObject>()->positioned);
    EXPECT_EQ(coin->parent(), w.gen->trackObjectsRoot);
}

TEST_F(Population, APowerUpRefusedByTheManagerIsParkedAndAskedForAgain) {
    Store::get().setInt("tutorial", 1);
    w.object("vacuum", ObjectGroup::PowerUps, ObjectType::PowerupVacuum);
    w.startTracks = {w.piece({"Start", 400, 0, 0, false, false,
                              {Slot{ObjectGroup::PowerUps, ObjectType::PowerupVacuum, false, {0, 0, 50}, "v"},
                               Slot{ObjectGroup::PowerUps, ObjectType::PowerupVacuum, false, {0, 0, 90}, "v"}}})};
    // Overrides only the spawn answer, so `open` can be true for the laying of pieces while every
    // power-up is still refused.
    struct Refuse final : ClosedGate {
        bool isPowerUpCanSpawn(int) override { return false; }
    } refuse;
    PowerupGate::set(&refuse);
    refuse.open = true;
    w.build();
    w.step();
    // One call per slot: the refusal in the first slot does not stop the second from asking.
    EXPECT_EQ(refuse.peaks, 2);
    // A refused object was already taken from the pool, so it must be switched off again. The
    // whole pool being inactive shows that neither slot kept one.
    for (GameObject* o : w.gen->trackObjectPool) EXPECT_FALSE(o->activeSelf());
    PowerupGate::set(nullptr);
}

TEST(CoinPath, PassesThroughEveryPoint) {
    // The points sit at equal parameter steps: with four of them, point i is reached at i / 3. A
    // curve that merely approaches its inner points would miss x = -6 at 1/3 and 2/3.
    const glm::vec3 p[4] = {{0, 0, 0}, {-6, 0, 10}, {-6, 0, 20}, {0, 0, 30}};
    for (int i = 0; i < 4; ++i) {
        const glm::vec3 q = coinPathPoint(p, 4, float(i) / 3.f);
        EXPECT_NEAR(q.x, p[i].x, 1e-4f);
        EXPECT_NEAR(q.z, p[i].z, 1e-4f);
    }
    EXPECT_EQ(coinSteps(30, 20), 2);  // 1.5 to the even neighbour
    EXPECT_EQ(coinSteps(50, 20), 2);  // 2.5 too
    EXPECT_EQ(coinSteps(100, 15), 7); // 6.67
}

struct Coins : Population {
    // A formation as the generator's pool holds it: it lays coins from that pool.
    GameObject* formation(const char* name) {
        GameObject* o = w.scene->createObject(name);
        o->addComponent<TrackObject>()->generator = w.gen;
        return o;
    }
    // Length, spacing and refraction are set before doActive because that call lays the coins from
    // them. Changing a field afterwards does not alter a line that is already laid.
    CoinLine* line(float length, float spacing, CoinLine::CoinLineRefraction r) {
        auto* l = formation("line")->addComponent<CoinLine>();
        l->length = length;
        l->coinSpacing = spacing;
        l->coinLineRefraction = r;
        l->doActive();
        return l;
    }
};

TEST_F(Coins, LinesLayCountsAndPitches) {
    build({});
    const struct {
        float length, spacing;
        size_t coins;
    } cases[] = {{100, 15, 8}, {30, 20, 3}, {50, 20, 3}};
    for (auto& c : cases) {
        CoinLine* l = line(c.length, c.spacing, CoinLine::CoinLineRefraction::None);
        EXPECT_EQ(l->coins.size(), c.coins) << c.length << "/" << c.spacing;
        for (Coin* coin : l->coins) EXPECT_EQ(coin->audioPitch, 0.f);
        l->doDeactive();
    }
    CoinLine* first = line(100, 15, CoinLine::CoinLineRefraction::None);
    // The last coin sits exactly at the length. Seven steps of the requested 15 would end at 105,
    // so the spacing only decides the count and the real distance is about 14.29.
    EXPECT_NEAR(glm::vec3(first->coins.back()->transform().localPosition).z, 100.f, 1e-3f);
    first->doDeactive();
    CoinLine* curved = line(100, 15, CoinLine::CoinLineRefraction::LeftCurved);
    ASSERT_EQ(curved->coins.size(), 8u);
    EXPECT_FLOAT_EQ(curved->coins[0]->audioPitch, 1.f);
    // On a curved line the pitch climbs from 1 to 1.4 in equal parts over the 7 steps, so coin 1
    // gets 1 + 0.4 / 7, about 1.057. A straight line leaves the pitch at 0.
    EXPECT_NEAR(curved->coins[1]->audioPitch, 1.f + 0.4f / 7.f, 1e-5f);
    EXPECT_FLOAT_EQ(curved->coins[7]->audioPitch, 1.4f);
    EXPECT_LT(glm::vec3(curved->coins[4]->transform().localPosition).x, -5.f) << "swerved into the left lane";
    EXPECT_NEAR(glm::vec3(curved->coins[7]->transform().localPosition).x, 0.f, 1e-3f) << "and back";
}

TEST_F(Coins, AnArcAtStartSpeedHasSixCoinsTenHighInTheMiddle) {
    build({});
    auto* arc = formation("arc")->addComponent<CoinCurve>();
    arc->doActive();
    EXPECT_NEAR(RunnerLink::jumpLength(), 33.99f, 0.01f);
    // coinCount holds the steps, not the coins: 5 steps lay 6 coins.
    EXPECT_EQ(arc->coinCount, 5);
    ASSERT_EQ(arc->coins.size(), 6u);
    EXPECT_FLOAT_EQ(arc->arc[1].y, 10.f);
    // The arc ends 2 beyond the jump length: 33.99 + 2 = 35.99.
    EXPECT_NEAR(arc->arc[2].z, 35.99f, 0.01f);
}

TEST_F(Coins, APickedFormationCoinIsParkedOnlyWithItsFormation) {
    build({});
    CoinLine* l = line(30, 10, CoinLine::CoinLineRefraction::None);
    Coin* c = l->coins[1];
    c->pickUp();
    EXPECT_EQ(c->gameObject()->parent(), w.gen->trackObjectsRoot);
    EXPECT_EQ(c->transform().position(), glm::vec3(0, 0, -5000));
    // The picked coin is moved away but stays active and positioned. As long as the line still
    // lists it, the pool must not hand it out again; doDeactive on the line is what frees it.
    EXPECT_TRUE(c->gameObject()->activeSelf());
    EXPECT_TRUE(c->getComponent<TrackObject>()->positioned);
    l->doDeactive();
    EXPECT_FALSE(c->gameObject()->activeSelf());
    EXPECT_FALSE(c->getComponent<TrackObject>()->positioned);
}

TEST_F(Coins, ASinglePickedCoinGoesBackWhenItsPieceIsRecycled) {
    build({Slot{ObjectGroup::None, ObjectType::PointsSingle, false, {0, 0, 20}, "coin"}});
    w.step();
    Coin* c = placed(0)->getComponent<Coin>();
    // This coin belongs to no formation, so the piece it was placed on has to release it. Picking
    // it up does not, and it stays taken until the piece is recycled.
    c->pickUp();
    EXPECT_TRUE(c->gameObject()->activeSelf());
    w.setRunnerZ(1000.f);
    w.gen->clearTracksAndObjectsBehind();
    EXPECT_FALSE(c->gameObject()->activeSelf());
    EXPECT_FALSE(c->getComponent<TrackObject>()->positioned);
}

TEST_F(Coins, AMovingLineGetsAFreshLineEveryTimeItIsPlaced) {
    Store::get().setInt("tutorial", 1);
    w.coinTemplate();
    GameObject* m = w.object("moving", ObjectGroup::None, ObjectType::PointsMovingLine);
    m->addComponent<MovingCoin>();
    // The child is created under the template before the build, so every pooled copy has a
    // "movingMesh" on which its line of coins can be found later.
    Engine::get().templates().createObject("movingMesh", m);
    PieceDesc desc;
    desc.name = "Start";
    desc.zSize = 400;
    desc.slots = {Slot{ObjectGroup::None, ObjectType::PointsMovingLine, false, {0, 0, 100}, "ml"}};
    GameObject* piece = w.piece(desc);
    GameObject* ph = piece->find("trackObjects/ml");
    // The placeholder carries the settings for the line that is put in its place: 40 / 10 gives 4
    // steps, hence the 5 coins expected below.
    auto* settings = ph->addComponent<CoinLine>();
    settings->length = 40;
    settings->coinSpacing = 10;
    w.startTracks = {piece};
    w.build();
    w.step();
    GameObject* placedLine = nullptr;
    for (GameObject* o : w.gen->trackObjectPool)
        if (o->getComponent<MovingCoin>() && o->getComponent<TrackObject>()->positioned) placedLine = o;
    ASSERT_NE(placedLine, nullptr);
    CoinLine* l = placedLine->find("movingMesh")->getComponent<CoinLine>();
    ASSERT_NE(l, nullptr);
    EXPECT_EQ(l->coins.size(), 5u);
    EXPECT_EQ(MovingCoin::activeCoins.size(), 1u);
    l->lastAddedIndex = 99; // stale state must not survive the release
    w.gen->Reset();
    EXPECT_TRUE(l->retired());
    EXPECT_TRUE(l->coins.empty());
    EXPECT_TRUE(MovingCoin::activeCoins.empty());
    // Marks every other moving copy as taken and frees the one used before, so the next step has
    // to choose the same copy again.
    for (GameObject* o : w.gen->trackObjectPool)
        if (o->getComponent<MovingCoin>()) o->getComponent<TrackObject>()->positioned = (o != placedLine);
    w.step(); // the same copy again: the others are taken
    // The component is looked up anew because the line held in `l` was retired by the Reset.
    CoinLine* again = placedLine->find("movingMesh")->getComponent<CoinLine>();
    EXPECT_FALSE(again->retired());
    EXPECT_EQ(again->coins.size(), 5u);
    // The index equals the five coins just laid, so the 99 written before the release has not been
    // carried over.
    EXPECT_EQ(again->lastAddedIndex, 5);
}

} // namespace
} // namespace canopy::test

namespace canopy::test {
namespace {

TEST(TrackGenerator, InjectedPiecesStayThroughAResetAndAreDestroyedOncePassed) {
    WorldScene w;
    Store::get().setInt("tutorial", 1);
    w.startTracks = {w.piece({"Start", 100})};
    w.tracks = {w.piece({"R", 100, 0, 0, true})};
    GameObject* bonus = w.piece({"Bonus(Clone)", 60}); // an empty ID comes from the name
    bonus->getComponent<Track>()->injectedTrack = true;
    w.build();
    w.gen->trackInjections = {bonus};
    // An unknown ID must add nothing to the pool. The next call finds the piece as "Bonus", its
    // name without the clone mark.
    w.gen->injectTrack("Nope", {0, 0, 10});
    EXPECT_TRUE(w.gen->injectedTrackPool.empty());
    w.gen->injectTrack("Bonus", {0, 0, 400});
    ASSERT_EQ(w.gen->injectedTrackPool.size(), 1u);
    GameObject* copy = w.gen->injectedTrackPool[0];
    EXPECT_EQ(copy->transform().position().z, 400.f);
    w.gen->Reset();
    EXPECT_EQ(w.gen->injectedTrackPool.size(), 1u);
    w.setRunnerZ(511.f); // 400 + 60 + 50 < 511
    w.gen->clearTracksAndObjectsBehind();
    EXPECT_TRUE(w.gen->injectedTrackPool.empty());
    // The copy is only marked as destroyed here, as the scene removes such objects at its next
    // flush. That is why the pointer can still be asked.
    EXPECT_TRUE(copy->isDestroyed());
}

TEST_F(Coins, ResumedMotionMovesOnlyTheNearLinesByThemselves) {
    build({});
    // Builds a moving line by hand, without the generator. With the runner at 0 the mesh ends up
    // at twice the given z: 50 puts it at 100 and 150 puts it at 300.
    auto makeLine = [&](float z) {
        GameObject* o = w.scene->createObject("moving");
        o->transform().localPosition = {0, 0, z};
        GameObject* mesh = w.scene->createObject("movingMesh", o);
        mesh->addComponent<BoxCollider>()->isTrigger = true;
        return o->addComponent<MovingCoin>();
    };
    w.setRunnerZ(0.f);
    MovingCoin* nearLine = makeLine(50.f); // mesh at 100: within 190
    MovingCoin* farLine = makeLine(150.f); // mesh at 300
    nearLine->doActive(); // started once all exist: creating one empties the class-wide list
    farLine->doActive();
    Engine::get().frame(1.0 / 60.0);
    EXPECT_NEAR(nearLine->coin->transform().position().z, 100.f, 0.01f);
    // The choice is made at the moment of this call, by distance: the mesh at 100 lies within 190
    // of the runner, the one at 300 does not.
    MovingCoin::ActivateResumeMotion();
    EXPECT_TRUE(nearLine->resumeMotion);
    EXPECT_FALSE(farLine->resumeMotion);
    for (int i = 0; i < 60; ++i) Engine::get().frame(1.0 / 60.0); // the runner stands still
    // Sixty frames of 1/60 are one second, in which the line covers 38. One frame is about 0.63,
    // more than the tolerance of 0.5, so a frame too many or too few would show.
    EXPECT_NEAR(nearLine->coin->transform().position().z, 100.f - 38.f, 0.5f);
    EXPECT_NEAR(farLine->coin->transform().position().z, 300.f, 0.01f);
    // The list of active lines is shared by the whole class, so both lines are taken out before
    // the next test.
    nearLine->doDeactive();
    farLine->doDeactive();
    EXPECT_TRUE(MovingCoin::activeCoins.empty());
}

TEST(TrackGenerator, TheTrackStaysWholeWhenTheWorldMovesBack) {
    WorldScene w;
    Store::get().setInt("tutorial", 1);
    w.startTracks = {w.piece({"Start", 100})};
    // There is no fallback here, so the regular pieces must be enough. While the runner advances
    // at most five are in use: at 1550 the piece ending at 1500 is still kept and the track must
    // reach 1850, which takes the pieces from 1400 to 1900.
    for (const char* name : {"R0", "R1", "R2", "R3", "R4", "R5"}) w.tracks.push_back(w.piece({name, 100, 0, 0, true}));
    w.build();
    for (float z = 0.f; z <= 1500.f; z += 10.f) {
        w.setRunnerZ(z);
        w.step(); // laid ahead, recycled behind; absolute = scene z so far
    }
    const double reach = w.gen->trackCurrentZ;
    WorldOrigin::shift(1); // everything 1024 back
    EXPECT_EQ(WorldOrigin::offsetZ(), 1024.0);
    EXPECT_EQ(w.gen->tracksRoot->transform().position(), glm::vec3(0.f)) << "the roots stay at the origin";
    EXPECT_NEAR(w.player->transform().position().z, 1500.f - 1024.f, 1e-3f);
    // trackCurrentZ counts in absolute z, so moving the scene back must leave it alone. The
    // runner's scene z, in contrast, drops from 1500 to 476.
    EXPECT_EQ(w.gen->trackCurrentZ, reach);
    w.setRunnerZ(1500.f - 1024.f + 200.f); // absolute 1700
    w.step();
    // The pieces in use lie end to end in absolute z, the last one reaching 300 past the runner.
    std::vector<std::pair<double, float>> laid;
    for (GameObject* p : w.gen->tracksRoot->children())
        if (const Track* t = p->getComponent<Track>(); t && t->positioned)
            laid.push_back({WorldOrigin::absoluteZ(p->transform().position().z), t->zSize});
    std::sort(laid.begin(), laid.end());
    ASSERT_GE(laid.size(), 3u);
    // Exact comparison works because every position is a multiple of 100 less a whole 1024, which
    // a float holds without rounding. A piece laid by scene z after the shift would leave a gap or
    // an overlap of 1024.
    for (size_t i = 1; i < laid.size(); ++i) EXPECT_EQ(laid[i].first, laid[i - 1].first + laid[i - 1].second);
    EXPECT_GE(w.gen->trackCurrentZ, 1700.0 + 300.0);
    // The offset is global and would otherwise shift the absolute positions in later tests.
    WorldOrigin::reset();
}

} // namespace
} // namespace canopy::test

namespace canopy::test {
namespace {

TEST(TrackGenerator, APieceThatCannotExtendTheTrackStopsTheLayingWithOneLine) {
    // In both cases the track end can never move forward: either there is nothing to lay, or the
    // piece laid adds 0. A loop that waits for the track to reach far enough ahead would not
    // finish.
    const struct {
        const char* name;
        bool zeroPiece;
    } cases[] = {{"no piece and no fallback", false}, {"a piece of zSize 0", true}};
    for (auto& c : cases) {
        WorldScene w;
        Store::get().setInt("tutorial", 1);
        if (c.zeroPiece) w.startTracks = {w.piece({"Flat", 0})};
        w.build();
        // Many steps, because the message must appear once in total and not once per step.
        for (int i = 0; i < 50; ++i) w.step();
        EXPECT_EQ(w.gen->trackCurrentZ, 0.0) << c.name;
        const auto lines = std::count_if(w.log.begin(), w.log.end(),
                                         [](const std::string& l) { return l.find("is not extended") != std::string::npos; });
        EXPECT_EQ(lines, 1) << c.name;
    }
}

} // namespace
} // namespace canopy::test
