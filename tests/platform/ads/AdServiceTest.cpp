#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/ads/AdService.h"
#include "platform/base/Log.h"
#include "platform/core/Engine.h"
#include "platform/core/GameObject.h"
#include "platform/ui/UiSystem.h"
#include "platform/ui/UiTypes.h"

using namespace canopy;

namespace {
struct Capture {
    std::vector<std::string> lines;
    int token;
    Capture() {
        Log::setEchoToStderr(false);
        token = Log::subscribe([this](std::string_view l) { lines.emplace_back(l); });
    }
    ~Capture() {
        Log::unsubscribe(token);
        Log::setEchoToStderr(true);
    }
    bool has(const std::string& s) const {
        for (auto& l : lines)
            if (l.find(s) != std::string::npos) return true;
        return false;
    }
};
void frames(int n) {
    for (int i = 0; i < n; ++i) Engine::get().frame(1.0 / 60.0);
}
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
    EXPECT_TRUE(log.has("initialised for game 1234567 in test mode"));
    ads.show();
    ASSERT_NE(ads.interstitial(), nullptr);
    ads.show(); // a second request while one is up adds none
    frames(119);
    EXPECT_NE(ads.interstitial(), nullptr);
    frames(2);
    EXPECT_EQ(ads.interstitial(), nullptr);
    EXPECT_EQ(ads.shown(), 2);
}

TEST(AdService, OutsideTestModeNothingIsShownAndBadIdsAreReported) {
    Engine::get().reset();
    Capture log;
    AdService& ads = AdService::get();
    ads.initialize("12ab", false);
    EXPECT_TRUE(log.has("\"12ab\" is not seven digits"));
    ads.show();
    EXPECT_EQ(ads.interstitial(), nullptr);
    EXPECT_TRUE(log.has("no advert is available offline"));
}
