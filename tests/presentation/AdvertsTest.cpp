// The advert intervals: which requests become adverts, the off-and-on count, and the launch-wide switch.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "game_flow/RegisterTypes.h"
#include "platform/ads/AdService.h"
#include "platform/core/Engine.h"
#include "platform/core/GameObject.h"
#include "platform/core/Scene.h"
#include "platform/store/Store.h"
#include "presentation/Adverts.h"
#include "tests/support/Frames.h"
#include "tests/support/LogCapture.h"

using namespace canopy;

namespace {

struct Ads {
    AdvertController* ctl = nullptr;
    gascr* service = nullptr;
    GameObject* container = nullptr;
};

// Builds one scene with the service and the controller on the same object, then runs one frame so
// that both have started before a test makes its first request. The store is cleared first, so no
// setting or count from an earlier test leaks in. The raw pointers stay valid after the move
// because only ownership of the scene passes to the engine. They belong to that scene, so a test
// must not go back to an earlier Ads after calling this again.
Ads makeAds() {
    registerAllTypes();
    Store::get().clearForTest();
    Engine::get().reset();
    auto scene = std::make_unique<Scene>("ads", false);
    Ads a;
    GameObject* o = scene->createObject("Adverts");
    a.service = o->addComponent<gascr>();
    a.service->gameId = "1234567";
    a.ctl = o->addComponent<AdvertController>();
    a.ctl->gascrr = a.service;
    a.container = scene->createObject("AdvertGui");
    a.ctl->advertGuiContainer = a.container;
    Engine::get().setActiveScene(std::move(scene));
    test::frames(1);
    return a;
}

// "1" for every request that became an advert, "." for the others.
std::string pattern(AdvertController* c, bool menu, int requests, const test::LogCapture& log) {
    // Each request is judged by whether the count of its log line rose during that one call, so
    // lines left in the log by earlier calls do no harm and one log can serve several patterns.
    // Menu and game over have different lines, which keeps the two kinds of request apart.
    std::string s;
    const char* line = menu ? "ADVERT SHOWING ON MAIN MENU" : "ADVERT SHOWING ON GAME OVER";
    for (int i = 0; i < requests; ++i) {
        const int before = log.count(line);
        if (menu) c->showAdvertOnMainMenu();
        else c->showAdvertOnGameOver();
        s += log.count(line) > before ? '1' : '.';
    }
    return s;
}

} // namespace

TEST(Adverts, AnIntervalOfNShowsOnEveryNthRequest) {
    struct Case {
        int interval;
        const char* shown;
    };
    // With interval 3, requests 3 and 6 become adverts, and requests 7 and 8 are the start of a
    // third round that never completes. Interval 1 shows on each request, while zero and negative
    // intervals show on none. The scene is built anew for each case, so each count starts from the
    // beginning.
    for (const Case& c : {Case{3, "..1..1.."}, Case{1, "11111111"}, Case{0, "........"}, Case{-2, "........"}}) {
        Ads a = makeAds();
        test::LogCapture log;
        a.ctl->showAdsOnGameOver = true;
        a.ctl->adsOnGameOverInterval = c.interval;
        EXPECT_EQ(pattern(a.ctl, false, 8, log), c.shown) << "interval " << c.interval;
        EXPECT_FALSE(a.container->activeSelf()) << "game over never shows the container";
    }
}

TEST(Adverts, SwitchingMenuAdvertsOffKeepsCountingAndDisablingStopsTheCount) {
    // With interval 3, two requests made while switched off leave the third, made while on, to
    // show the advert.
    Ads a = makeAds();
    test::LogCapture log;
    a.ctl->adsOnMainMenuInterval = 3;
    a.ctl->useAdvertGuiContainer = true;
    EXPECT_FALSE(a.container->activeSelf()) << "hidden at creation";
    a.ctl->showAdsOnMainMenu = false;
    EXPECT_EQ(pattern(a.ctl, true, 2, log), "..");
    a.ctl->showAdsOnMainMenu = true;
    EXPECT_EQ(pattern(a.ctl, true, 1, log), "1") << "the count ran on while off";
    EXPECT_TRUE(a.container->activeSelf());

    a.ctl->showAdsOnMainMenu = false;
    EXPECT_EQ(pattern(a.ctl, true, 4, log), "....") << "counter now 5, past the interval";
    a.ctl->showAdsOnMainMenu = true;
    EXPECT_EQ(pattern(a.ctl, true, 6, log), "......") << "once past the interval, never again";

    // A fresh controller with interval 2 gets three requests while disabled. Had they been
    // counted, the count would already be past 2 and the next two requests would give \"..\". The
    // expected \".1\" shows that counting begins only with the first request after enabling.
    Ads b = makeAds();
    b.ctl->showAdsOnGameOver = true;
    b.ctl->adsOnGameOverInterval = 2;
    b.ctl->disableAdverts = true;
    EXPECT_EQ(pattern(b.ctl, false, 3, log), "...");
    b.ctl->disableAdverts = false;
    EXPECT_EQ(pattern(b.ctl, false, 2, log), ".1") << "the count stood still while disabled";
}

TEST(Adverts, TheLaunchSwitchSilencesTheControllerAndTheService) {
    // The first pass uses only the launch-wide switch, since the store has just been cleared. The
    // second turns that switch off and uses only the stored setting. Either one must be enough by
    // itself, and both are in place before the scene is created and the first frame runs.
    for (bool byCommandLine : {true, false}) {
        adverts::setSwitchedOff(byCommandLine);
        registerAllTypes();
        Store::get().clearForTest();
        if (!byCommandLine) Store::get().setInt(adverts::kSettingKey, 1);
        Engine::get().reset();
        auto scene = std::make_unique<Scene>("ads", false);
        GameObject* o = scene->createObject("Adverts");
        auto* service = o->addComponent<gascr>();
        service->gameId = "1234567";
        service->testMode = true;
        auto* ctl = o->addComponent<AdvertController>();
        Engine::get().setActiveScene(std::move(scene));
        test::frames(1);
        EXPECT_TRUE(ctl->disableAdverts);
        const int shown = AdService::get().shown();
        // The service is called directly and not through the controller, so its own obedience to
        // the switch is what counts here. The shown total belongs to a shared object that outlives
        // the scene, which is why it is compared with its value just before the call.
        service->playsss();
        EXPECT_EQ(AdService::get().shown(), shown) << (byCommandLine ? "--no-adverts" : "the stored setting");
        // The switch is global to the process, and clearing the store does not touch it, so
        // leaving it on would silence the tests that follow.
        adverts::setSwitchedOff(false);
    }
}
