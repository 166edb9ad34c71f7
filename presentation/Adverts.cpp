/*
 * Turns calls from the main menu and the game-over screen into adverts by counting them, with a
 * counter and an interval for each screen. AdvertController only fires callback lists; gascr is
 * what initialises the service and asks it to show. The command-line switch must be set before
 * awake runs, since AdvertController copies the answer into disableAdverts there, while gascr asks
 * again at each playsss.
 */
#include "presentation/Adverts.h"

#include "platform/ads/AdService.h"
#include "platform/base/Log.h"
#include "platform/core/Engine.h"
#include "platform/core/GameObject.h"
#include "platform/core/Trace.h"
#include "platform/store/Store.h"

namespace canopy {

CANOPY_REGISTER(gascr, Component) {
    t.field("gameId", &gascr::gameId);
    t.field("testMode", &gascr::testMode);
    t.op("playsss", &gascr::playsss);
}

CANOPY_REGISTER(AdvertController, Component) {
    t.field("disableAdverts", &AdvertController::disableAdverts);
    t.field("showAdsOnMainMenu", &AdvertController::showAdsOnMainMenu);
    t.field("adsOnMainMenuInterval", &AdvertController::adsOnMainMenuInterval);
    t.field("showAdsOnGameOver", &AdvertController::showAdsOnGameOver);
    t.field("adsOnGameOverInterval", &AdvertController::adsOnGameOverInterval);
    t.field("advertGuiContainer", &AdvertController::advertGuiContainer);
    t.field("useAdvertGuiContainer", &AdvertController::useAdvertGuiContainer);
    t.field("onAdvertRequested", &AdvertController::onAdvertRequested);
    t.field("onAdvertShowed", &AdvertController::onAdvertShowed);
    t.field("gascrr", &AdvertController::gascrr);
    t.op("requestAdvert", &AdvertController::requestAdvert);
    t.op("showAdvertOnMainMenu", &AdvertController::showAdvertOnMainMenu);
    t.op("showAdvertOnGameOver", &AdvertController::showAdvertOnGameOver);
}

namespace adverts {
namespace {
bool offByCommandLine = false;
}
void setSwitchedOff(bool off) { offByCommandLine = off; }
bool switchedOff() { return offByCommandLine || Store::get().getInt(kSettingKey, 0) == 1; }
} // namespace adverts

void gascr::start() {
    services().engine.markSurvivesSceneLoad(gameObject());
    AdService::get().initialize(gameId, testMode);
    // The tutorial flag is not marked here: the first run of a fresh install must still be the
    // tutorial, whose last zone marks it done.
}

void gascr::playsss() {
    if (adverts::switchedOff()) return;
    AdService::get().show();
}

void AdvertController::awake() {
    // This only raises the flag: a controller whose disableAdverts is already set in the scene
    // stays off whatever the switch says.
    if (adverts::switchedOff()) disableAdverts = true;
    if (advertGuiContainer) advertGuiContainer->setActive(false);
}

void AdvertController::requestAdvert() {
    if (disableAdverts) return;
    onAdvertRequested.invoke();
}

void AdvertController::showAdvertOnMainMenu() {
    if (disableAdverts) return;
    // The counter starts at 1, and a call that shows an advert resets it to 0 and then counts
    // itself below. An interval of 3 therefore fires on the 3rd, 6th and 9th calls, and an
    // interval of 1 on each call. With the default interval of 0, the counter is already past it
    // at the first call.
    if (showAdsOnMainMenu && adsOnMainMenuIntervalCounter == adsOnMainMenuInterval) {
        adsOnMainMenuIntervalCounter = 0;
        logLine("ADVERT SHOWING ON MAIN MENU");
        if (Trace::enabled()) Trace::emit({{"event", "advert"}, {"where", "menu"}});
        if (useAdvertGuiContainer && advertGuiContainer) advertGuiContainer->setActive(true);
        onAdvertShowed.invoke();
    }
    ++adsOnMainMenuIntervalCounter;
}

void AdvertController::showAdvertOnGameOver() {
    if (disableAdverts) return;
    // Counts as the menu does but on its own counter, so calls from one screen do not bring the
    // other's advert nearer. The advertGuiContainer is left alone here.
    if (showAdsOnGameOver && adsOnGameOverIntervalCounter == adsOnGameOverInterval) {
        adsOnGameOverIntervalCounter = 0;
        logLine("ADVERT SHOWING ON GAME OVER");
        if (Trace::enabled()) Trace::emit({{"event", "advert"}, {"where", "gameover"}});
        onAdvertShowed.invoke();
    }
    ++adsOnGameOverIntervalCounter;
}

} // namespace canopy
