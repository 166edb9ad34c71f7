// The bank renders its recipes on helper threads while the game loads; a find() for a sound that is
// not ready renders it on the spot or waits for the helper already on it. Whoever renders a sound,
// it is rendered once and comes out the same.
#include "platform/audio/SoundBank.h"

#include <gtest/gtest.h>

#include <array>
#include <atomic>
#include <chrono>
#include <thread>
#include <vector>

namespace canopy {
namespace {

constexpr int kSounds = 12;
std::array<std::atomic<int>, kSounds> renders{};

// Slow enough that helpers and the caller of find() meet on the same sounds.
std::vector<float> slowRamp(int variant) {
    renders[size_t(variant)].fetch_add(1);
    std::this_thread::sleep_for(std::chrono::milliseconds(2));
    std::vector<float> s(size_t(1000 + 100 * variant));
    for (size_t i = 0; i < s.size(); ++i) s[i] = float(i % 50) / 50.f - 0.5f + 0.01f * float(variant);
    return s;
}

std::vector<float> failing(int) { throw std::bad_alloc(); }

constexpr const char* kIds[kSounds] = {"S0", "S1", "S2", "S3", "S4", "S5", "S6", "S7", "S8", "S9", "S10", "S11"};

class SoundBankTest : public ::testing::Test {
protected:
    void SetUp() override {
        std::vector<SoundRecipe> recipes;
        for (int i = 0; i < kSounds; ++i) recipes.push_back({{kIds[i], SoundKind::Effect}, slowRamp, i});
        recipes.push_back({{"Broken", SoundKind::Effect}, failing, 0});
        SoundBank::setRecipes(recipes);
        for (auto& r : renders) r = 0;
    }
    void TearDown() override { SoundBank::setRecipes({}); }
};

TEST_F(SoundBankTest, EverySoundIsRenderedOnceAndTheSameWhoeverRendersIt) {
    // Asked for at once, last first, while the helpers start from the front.
    std::vector<std::vector<float>> first;
    {
        const SoundBank bank;
        for (int i = kSounds - 1; i >= 0; --i) {
            const AudioClip* c = bank.find(kIds[i]);
            ASSERT_NE(c, nullptr) << kIds[i];
            EXPECT_EQ(c->name(), kIds[i]);
            EXPECT_EQ(c->samples(), 1000 + 100 * i);
            EXPECT_EQ(bank.find(kIds[i]), c) << "the same clip every time";
        }
        for (int i = 0; i < kSounds; ++i) {
            EXPECT_EQ(renders[size_t(i)].load(), 1) << kIds[i];
            const auto d = bank.find(kIds[i])->data();
            first.emplace_back(d.begin(), d.end());
        }
        EXPECT_EQ(bank.find("Missing"), nullptr);
        // A recipe that fails leaves that sound silent and the rest alone.
        const AudioClip* broken = bank.find("Broken");
        ASSERT_NE(broken, nullptr);
        EXPECT_TRUE(broken->empty());
    }
    // Rendered by the helpers alone this time.
    const SoundBank later;
    std::this_thread::sleep_for(std::chrono::milliseconds(60));
    for (int i = 0; i < kSounds; ++i) {
        const auto d = later.find(kIds[i])->data();
        EXPECT_TRUE(std::vector<float>(d.begin(), d.end()) == first[size_t(i)]) << kIds[i];
    }
}

TEST_F(SoundBankTest, ABankDroppedAtOnceStopsItsHelpers) {
    for (int round = 0; round < 5; ++round) {
        const SoundBank bank;
    }
    // Each helper finishes the sound it is on and takes no more: far fewer than all were rendered.
    int total = 0;
    for (auto& r : renders) total += r.load();
    EXPECT_LT(total, 5 * kSounds);
}

} // namespace
} // namespace canopy
