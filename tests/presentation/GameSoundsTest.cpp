/*
 * Checks the game's generated sounds as data, without playing them: that each id is present, that
 * the samples are audible and in range, that loops wrap smoothly, that variants differ, and that
 * building is repeatable. The sounds are registered once for the suite, and the tests then only
 * read the shared bank. Most of them walk the bank's table, so a sound added there is covered by
 * the general checks without a new test.
 */
#include "platform/audio/SoundBank.h"
#include "platform/base/Random.h"
#include "presentation/sounds/GameSounds.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <set>
#include <string>

namespace canopy {
namespace {

// Every id the game asks for by name, written out here independently of the bank's table.
const char* const kGameIds[] = {
    "MusicStart", "MusicGameLoop", "MusicPause", "MusicStumple", "MusicKungfu", "MusicScore",
    "AmbianceJungle", "PlayerFootSteps", "PlayerJump", "PlayerLand", "PlayerDuck", "PlayerLeft",
    "PlayerRight", "PlayerStumple", "PlayerOuch4", "PlayerDeath", "PlayerOuch1", "PlayerOuch2",
    "PlayerOuch3", "PlayerKarateSingle1", "PlayerKarateSingle2", "PlayerKarateSingle3",
    "PlayerKarateSingle4", "PlayerKarateMulti", "VillainStumple", "VillainHit1", "VillainHit2",
    "VillainHit3", "VillainHit4", "PowerupCoin", "PowerupDefault", "PowerupLetterStep",
    "PowerupLetterComplete", "PowerupEat", "PowerupCollectVacuum", "PowerupVacuumLoop",
    "PowerupVacuumEnd", "PowerupPoof", "UIQuestion", "UITap", "UIError", "UICharacterUnlock",
    "UICharacterSelect", "UIWhistle",
};

class SoundBankTest : public ::testing::Test {
protected:
    // Runs once before the first test of the suite, not before each test, so the sounds are
    // registered a single time.
    static void SetUpTestSuite() { registerGameSounds(); }
    static const SoundBank& bank() { return SoundBank::shared(); }
};

TEST_F(SoundBankTest, HoldsEveryIdTheGamePlays) {
    for (const char* id : kGameIds) {
        SCOPED_TRACE(id);
        const AudioClip* c = bank().find(id);
        ASSERT_NE(c, nullptr);
        EXPECT_EQ(c->name(), id);
        EXPECT_EQ(c->sampleRate(), SoundBank::kSampleRate);
        ASSERT_NE(SoundBank::info(id), nullptr);
    }
    // The loop above proves that no id of the list is missing from the bank. This half proves the
    // reverse: with no id twice in the table and as many ids as the list holds, the table has no
    // extra sound that the list lacks.
    std::set<std::string_view> ids;
    for (const SoundInfo& s : SoundBank::table()) EXPECT_TRUE(ids.insert(s.id).second) << "twice: " << s.id;
    EXPECT_EQ(ids.size(), std::size(kGameIds));
    EXPECT_EQ(bank().find("PlayerOuch5"), nullptr);
    EXPECT_EQ(bank().find("powerupcoin"), nullptr); // ids are case-sensitive
}

TEST_F(SoundBankTest, MusicLoopsRunTenToThirtySecondsAndTheScoreMusicEnds) {
    for (const SoundInfo& s : SoundBank::table()) {
        // Sounds are chosen by the first five letters of their id, so a new \"Music...\" entry
        // must be a loop of 10 to 30 seconds unless it gets its own exception like the score
        // music.
        if (s.id.substr(0, 5) != "Music") continue;
        SCOPED_TRACE(std::string(s.id));
        const double len = bank().find(s.id)->length();
        if (s.id == "MusicScore") {
            EXPECT_EQ(s.kind, SoundKind::Jingle);
            EXPECT_FALSE(loops(s.kind));
            EXPECT_GT(len, 3.0);
        } else {
            EXPECT_EQ(s.kind, SoundKind::Music);
            EXPECT_TRUE(loops(s.kind));
            EXPECT_GE(len, 10.0);
            EXPECT_LE(len, 30.0);
        }
    }
    for (const char* id : {"AmbianceJungle", "PlayerFootSteps", "PowerupVacuumLoop", "VillainStumple"})
        EXPECT_TRUE(loops(SoundBank::info(id)->kind)) << id;
    EXPECT_FALSE(loops(SoundBank::info("PowerupCoin")->kind));
}

TEST_F(SoundBankTest, EverySoundIsAudibleAndInRange) {
    for (const SoundInfo& s : SoundBank::table()) {
        SCOPED_TRACE(std::string(s.id));
        const AudioClip* c = bank().find(s.id);
        // An assertion rather than an expectation, because the division by the sample count and
        // the reading of the last sample below both need at least one sample.
        ASSERT_GT(c->samples(), 0);
        float peak = 0;
        double energy = 0;
        for (float x : c->data()) {
            // std::max(peak, NaN) returns the old peak, so a NaN sample would slip past the peak
            // checks if it were not caught here.
            ASSERT_TRUE(std::isfinite(x));
            peak = std::max(peak, std::abs(x));
            energy += double(x) * x;
        }
        EXPECT_LE(peak, 1.f);
        EXPECT_GT(peak, 0.3f);
        // The root mean square catches a sound that is nearly all silence but has a loud spike:
        // one sample of 0.5 among 10,000 passes the peak check, yet gives only 0.005 here.
        EXPECT_GT(std::sqrt(energy / double(c->samples())), 0.01);
        if (!loops(s.kind)) {
            // A one-shot fades out instead of being cut off.
            EXPECT_LT(std::abs(c->data().back()), 0.02f);
        }
    }
}

// A loop played back to back must not click where it wraps: the step from the last sample
// to the first is no bigger than the steps inside the sound.
TEST_F(SoundBankTest, LoopsJoinWithoutAClick) {
    for (const SoundInfo& s : SoundBank::table()) {
        if (!loops(s.kind)) continue;
        SCOPED_TRACE(std::string(s.id));
        const auto d = bank().find(s.id)->data();
        std::vector<float> steps(d.size() - 1);
        for (size_t i = 1; i < d.size(); ++i) steps[i - 1] = std::abs(d[i] - d[i - 1]);
        // Puts the 99th percentile of the steps in its sorted place without sorting the rest; for
        // 1,000 steps that is index 990. Using the percentile and not the maximum keeps one rare
        // big step inside the sound from excusing a click at the wrap. The floor of 0.01 below
        // keeps very smooth loops from failing over a tiny step.
        std::nth_element(steps.begin(), steps.begin() + steps.size() * 99 / 100, steps.end());
        const float typical = steps[steps.size() * 99 / 100];
        EXPECT_LE(std::abs(d.front() - d.back()), std::max(typical, 0.01f));
    }
}

TEST_F(SoundBankTest, NumberedVariantsSoundDifferent) {
    const std::vector<std::vector<const char*>> families = {
        {"PlayerOuch1", "PlayerOuch2", "PlayerOuch3", "PlayerOuch4"},
        {"PlayerKarateSingle1", "PlayerKarateSingle2", "PlayerKarateSingle3", "PlayerKarateSingle4",
         "PlayerKarateMulti"},
        {"VillainHit1", "VillainHit2", "VillainHit3", "VillainHit4"},
        {"PlayerLeft", "PlayerRight"},
    };
    for (const auto& family : families)
        for (size_t a = 0; a < family.size(); ++a)
            for (size_t b = a + 1; b < family.size(); ++b) {
                const auto x = bank().find(family[a])->data(), y = bank().find(family[b])->data();
                // The sizes are compared first because std::equal reads as many samples from y as
                // x has, and would run past the end of a shorter y. Only sample-for-sample copies
                // count as the same.
                const bool same = x.size() == y.size() && std::equal(x.begin(), x.end(), y.begin());
                EXPECT_FALSE(same) << family[a] << " and " << family[b];
            }
}

TEST_F(SoundBankTest, BuildsTheSameEveryTimeAndLeavesTheGameRandomAlone) {
    // The first draw after seed 77 is noted, then the seed is set again and a whole bank is built
    // before the next draw. If building took even one number from the game's generator, that draw
    // would be the second of the sequence and would not match.
    Random::seed(77);
    const float expected = Random::value();
    Random::seed(77);
    const SoundBank again;
    EXPECT_EQ(Random::value(), expected);
    // The new bank must equal the shared one sample for sample, although the two were built at
    // different moments and with the generator in different states.
    for (const SoundInfo& s : SoundBank::table()) {
        const auto x = bank().find(s.id)->data(), y = again.find(s.id)->data();
        ASSERT_TRUE(x.size() == y.size() && std::equal(x.begin(), x.end(), y.begin())) << s.id;
    }
}

} // namespace
} // namespace canopy
