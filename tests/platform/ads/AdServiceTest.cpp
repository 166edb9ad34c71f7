/*
 * Drives the ad service through its two modes and judges it by the interstitial pointer and the
 * logged text. Both cases reset the engine and then call initialize() before show(), because the
 * second argument there decides whether a placeholder comes up. The first case also registers the
 * UI and ad types and opens a scene, which the second does without.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/ads/AdService.h"
#include "platform/base/Log.h"
#include "platform/core/Engine.h"
#include "platform/core/GameObject.h"
#include "platform/ui/UiSystem.h"
#include "platform/ui/UiTypes.h"
#include "tests/support/Frames.h"
#include "tests/support/LogCapture.h"

using namespace canopy;

namespace {
using Capture = test::LogCapture;
using test::frames;
} // namespace

// In test mode an advert covers the game for two seconds.
TEST(AdService, TestModeShowsAPlaceholderForTwoSeconds) {
    registerUiTypes();
    registerAdsTypes();
    Engine::get().reset();
    Engine::get().newScene("game");
    Capture log;
    AdService& ads = AdService::get();
    ads.initialize("1234567", true);
    EXPECT_TRUE(log.contains("initialised for game 1234567 in test mode"));
    ads.show();
    ASSERT_NE(ads.interstitial(), nullptr);
    ads.show(); // a second request while one is up adds none
    // At 60 frames a second, 119 frames are just under two seconds and two more make 121, just
    // over.
    frames(119);
    EXPECT_NE(ads.interstitial(), nullptr);
    frames(2);
    EXPECT_EQ(ads.interstitial(), nullptr);
    // The count takes in both requests, though the second put up nothing new.
    EXPECT_EQ(ads.shown(), 2);
}

TEST(AdService, OutsideTestModeNothingIsShownAndBadIdsAreReported) {
    Engine::get().reset();
    Capture log;
    AdService& ads = AdService::get();
    ads.initialize("12ab", false);
    EXPECT_TRUE(log.contains("\"12ab\" is not seven digits"));
    ads.show();
    EXPECT_EQ(ads.interstitial(), nullptr);
    EXPECT_TRUE(log.contains("no advert is available offline"));
}
