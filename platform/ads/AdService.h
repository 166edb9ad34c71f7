#pragma once
// The advertising service, as the game sees it: initialise with the game's identifier and a test
// flag, and show an advert (default placement, no options, no readiness check, no result).
//
// This build has no network and no advertising network behind it: the local service logs its calls
// and, in test mode, shows a placeholder interstitial for two seconds, the way a test advert would
// cover the game. Outside test mode a request shows nothing (as when no advert is ready).
#include <string>
#include <string_view>

namespace canopy {

class GameObject;

class AdService {
public:
    static AdService& get();

    void initialize(std::string_view gameId, bool testMode);
    void show();

    bool initialized() const { return initialized_; }
    bool testMode() const { return testMode_; }
    const std::string& gameId() const { return gameId_; }
    int shown() const { return shown_; }
    // The placeholder on screen, or null.
    GameObject* interstitial() const;

    static constexpr float kTestAdvertSeconds = 2.f;

private:
    std::string gameId_;
    bool initialized_ = false;
    bool testMode_ = false;
    int shown_ = 0;
};

void registerAdsTypes();

} // namespace canopy
