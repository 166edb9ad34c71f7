#include "platform/ads/AdService.h"

#include <algorithm>
#include <cctype>

#include "platform/base/Log.h"
#include "platform/core/Component.h"
#include "platform/core/Engine.h"
#include "platform/core/Scene.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Image.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Text.h"

namespace canopy {

namespace {
constexpr const char* kPanelName = "TestAdvert";

// Closes the placeholder after its time; lives on the placeholder itself. Closing puts it away for
// the next advert, which shows it again instead of building another.
class TestAdvert : public Component {
    CANOPY_COMPONENT(TestAdvert)
public:
    void onEnable() override { invoke("close", AdService::kTestAdvertSeconds); }
    void close() { gameObject()->setActive(false); }
};

GameObject* placeholder() {
    for (GameObject* r : Engine::get().persistentScene().roots())
        if (r->name == kPanelName && !r->isDestroyed()) return r;
    return nullptr;
}

// A canvas above every other, whose full-screen image catches every press while it is up. Built
// hidden: shown, it closes itself after its time.
GameObject* buildPlaceholder() {
    Scene& scene = Engine::get().persistentScene();
    GameObject* root = scene.createObject(kPanelName);
    root->setActive(false);
    auto* canvas = root->addComponent<Canvas>();
    canvas->sortOrder = 10000;
    auto* rt = root->addComponent<RectTransform>();
    rt->anchorMin = {0, 0};
    rt->anchorMax = {1, 1};
    rt->sizeDelta = {0, 0};
    auto* img = root->addComponent<Image>();
    img->setColour({0.08f, 0.08f, 0.12f, 0.96f});
    GameObject* label = scene.createObject("Label", root);
    auto* lrt = label->addComponent<RectTransform>();
    lrt->anchorMin = {0.1f, 0.4f};
    lrt->anchorMax = {0.9f, 0.6f};
    lrt->sizeDelta = {0, 0};
    auto* text = label->addComponent<Text>();
    text->setText("Test advert");
    text->setFontSize(90);
    text->alignment = TextAlignment::MiddleCenter;
    root->addComponent<TestAdvert>();
    return root;
}
} // namespace

CANOPY_REGISTER(TestAdvert, Component) { t.op("close", &TestAdvert::close); }

void registerAdsTypes() { TestAdvert::staticType(); }

AdService& AdService::get() {
    static AdService s;
    return s;
}

void AdService::initialize(std::string_view gameId, bool testMode) {
    const bool digits = gameId.size() == 7 &&
                        std::all_of(gameId.begin(), gameId.end(), [](char c) { return std::isdigit(static_cast<unsigned char>(c)); });
    if (!digits)
        logLine("Advertising: the game identifier \"", gameId, "\" is not seven digits; adverts may not be served");
    gameId_ = std::string(gameId);
    testMode_ = testMode;
    initialized_ = true;
    logLine("Advertising: initialised for game ", gameId_, testMode ? " in test mode" : "", " (local service, no network)");
    if (testMode && !placeholder()) buildPlaceholder(); // ready before the first end of a run
}

GameObject* AdService::interstitial() const {
    GameObject* p = placeholder();
    return p && p->activeSelf() ? p : nullptr;
}

void AdService::show() {
    ++shown_;
    if (!initialized_) {
        Log::write("Advertising: show asked before the service was initialised; nothing shown");
        return;
    }
    if (!testMode_) {
        Log::write("Advertising: show asked; no advert is available offline");
        return;
    }
    Log::write("Advertising: showing a test advert");
    if (GameObject* p = placeholder()) {
        p->setActive(true); // one on screen at a time: one already up stays as it is
        return;
    }
    if (GameObject* p = placeholder()) {
        p->setActive(true);
        return;
    }
    buildPlaceholder()->setActive(true);
}

} // namespace canopy
