#pragma once
// Adverts between runs. `gascr` owns the connection to the advertising service: it initialises the
// service when it starts and shows an advert on request (the score keeper asks at the end of every
// run). `AdvertController` counts the requests of the main menu and of the game-over screen and, by
// its intervals, decides which become adverts; the scene's callback lists say what an advert does.
//
// Adverts can be switched off for a whole launch (--no-adverts, or the stored setting
// "disableAdverts" = 1): then no advert controller acts and the advertising component shows nothing.
#include <string>

#include "platform/core/Component.h"
#include "platform/reflect/CallbackList.h"

namespace canopy {

class gascr : public Component {
    CANOPY_COMPONENT(gascr)
public:
    std::string gameId; // the game's identifier with the advertising service (seven digits)
    bool testMode = false;

    void start() override;
    // Asks the service for its between-runs advert.
    void playsss();
};

class AdvertController : public Component {
    CANOPY_COMPONENT(AdvertController)
public:
    bool disableAdverts = false;
    bool showAdsOnMainMenu = false;
    int adsOnMainMenuInterval = 0;
    int adsOnMainMenuIntervalCounter = 1;
    bool showAdsOnGameOver = false;
    int adsOnGameOverInterval = 0;
    int adsOnGameOverIntervalCounter = 1;
    GameObject* advertGuiContainer = nullptr;
    bool useAdvertGuiContainer = false;
    CallbackList onAdvertRequested;
    CallbackList onAdvertShowed;
    gascr* gascrr = nullptr;

    void awake() override;
    void requestAdvert();
    void showAdvertOnMainMenu();
    void showAdvertOnGameOver();
};

namespace adverts {
// Switched off for this launch by the command line (set before the game scene is created).
void setSwitchedOff(bool off);
// The command line's switch or the setting in the caller's store.
bool switchedOff(const Store& store);
inline constexpr const char* kSettingKey = "disableAdverts";
} // namespace adverts

} // namespace canopy
