// The character shop: ids by hierarchy order, owned and chosen entries, buying and choosing through
// the yes/no dialog, and the runner's copy of the chosen model.
#include <gtest/gtest.h>

#include <memory>

#include "menus/DialogWindow.h"
#include "menus/ShopWindow.h"
#include "menus/ShopWindowCharacterItem.h"
#include "platform/core/Engine.h"
#include "platform/core/EngineTypes.h"
#include "platform/core/GameObject.h"
#include "platform/core/Scene.h"
#include "platform/store/Store.h"
#include "platform/ui/Image.h"
#include "platform/ui/Text.h"
#include "platform/ui/UiTypes.h"
#include "presentation/RunControl.h"
#include "tests/support/Frames.h"

using namespace canopy;

namespace {

// One row of the shop to build. The name is used twice, for the entry in the list and for its
// model on the stage; price and free go unchanged into the entry's characterPrice and
// freeCharacter.
struct Entry {
    const char* name;
    int price;
    bool free;
};

// Plain pointers into the scene that makeShop hands to the engine; nothing here owns them. The
// next makeShop resets the engine, so a Shop from before that call must not be used afterwards.
struct Shop {
    ShopWindow* shop = nullptr;
    DialogWindow* dialog = nullptr;
    GameObject* dialogPanel = nullptr;
    Text* dialogText = nullptr;
    std::vector<ShopWindowCharacterItem*> items;

    // The index is not checked; it follows the order of the entries given to makeShop, which is
    // also the order of their ids.
    ShopWindowCharacterItem* item(int i) const { return items[size_t(i)]; }
    std::string caption(int i) const { return item(i)->buySelectButtonText->text; }
    Color tint(int i) const { return item(i)->buySelectButtonImage->colour; }
    // Plays the press on a dialog button by closing the dialog with that button's name. A "yes"
    // carries out the waiting purchase or choice; the tests expect "no" and "ok" to leave the
    // store as it was.
    void answer(const char* button) { dialog->closeDialog(button); }
};

// A shop of the given entries; `before` fills the store first (as a launch finds it).
Shop makeShop(std::vector<Entry> entries, const std::vector<std::pair<std::string, int>>& stored = {}) {
    registerEngineTypes();
    registerUiTypes();
    ShopWindow::staticType();
    ShopWindowCharacterItem::staticType();
    DialogWindow::staticType();
    // The engine and the store are shared by the whole process, so both are emptied first;
    // otherwise the scene or the keys of an earlier test would show up in this one.
    Engine::get().reset();
    Store::get().clearForTest();
    // Written after the clear and before any entry exists, so the entries start with these values
    // already in place.
    for (const auto& [k, v] : stored) Store::get().setInt(k, v);
    auto scene = std::make_unique<Scene>("shop", false);
    // The pointers are collected while the scene is still owned here. They stay good after the
    // move below, because moving a unique_ptr hands over the scene without moving the scene
    // itself.
    Shop s;
    GameObject* canvas = scene->createObject("Canvas");
    s.dialogPanel = scene->createObject("DialogPanel", canvas);
    s.dialogText = s.dialogPanel->addComponent<Text>();
    s.dialog = canvas->addComponent<DialogWindow>();
    s.dialog->dialogPanel = s.dialogPanel;
    s.dialog->messageText = s.dialogText;
    GameObject* holder = scene->createObject("ShopPanel", canvas);
    GameObject* list = scene->createObject("Characters", holder);
    GameObject* stage = scene->createObject("Stage");
    // Creation order under the list becomes the hierarchy order, and from it the ids: with kFour,
    // Kit is 0, Rosa 1, Bruno 2 and Zed 3.
    for (const Entry& e : entries) {
        GameObject* o = scene->createObject(e.name, list);
        auto* item = o->addComponent<ShopWindowCharacterItem>();
        item->characterName = e.name;
        item->characterPrice = e.price;
        item->freeCharacter = e.free;
        item->characterNameTextField = scene->createObject("Name", o)->addComponent<Text>();
        item->characterPriceTextField = scene->createObject("Price", o)->addComponent<Text>();
        GameObject* button = scene->createObject("Button", o);
        item->buySelectButtonImage = button->addComponent<Image>();
        item->buySelectButtonText = scene->createObject("Label", button)->addComponent<Text>();
        // The configured caption. An entry that is not owned must still show it after the start,
        // so the tests can tell an untouched button from one the shop has relabelled.
        item->buySelectButtonText->setText("BUY");
        // The model has a layer and a size that the runner's copy must not keep: layer 5 becomes 0
        // and scale 0.3 becomes 1. With default values here a plain copy would pass the test too.
        GameObject* model = scene->createObject(e.name, stage);
        model->layer = 5;
        model->transform().localScale = glm::vec3(0.3f);
        // A child on layer 5 as well, to show that the layer change reaches below the root of the
        // copy.
        scene->createObject("mixamorig:Hips", model)->layer = 5;
        item->characterMesh = model;
        s.items.push_back(item);
    }
    GameObject* shopObject = scene->createObject("Shop");
    s.shop = shopObject->addComponent<ShopWindow>();
    s.shop->shopWindowHolder = holder;
    s.shop->charactersContentHolder = list;
    s.shop->txtShopWindowCoinsTotal = scene->createObject("Coins", holder)->addComponent<Text>();
    Engine::get().setActiveScene(std::move(scene));
    s.shop->openShopWindow(); // the entries start when the window is first shown
    test::frames(1);
    return s;
}

// Kit is the free entry; Rosa's 150 is the price that the purchase cases probe from both sides,
// with 150 and 149 coins.
const std::vector<Entry> kFour = {{"Kit", 0, true}, {"Rosa", 150, false}, {"Bruno", 400, false}, {"Zed", 900, false}};
// Button tints, written as bytes over 255 to get the 0 to 1 range: green marks the chosen entry,
// grey one that is owned but not chosen.
constexpr Color kGreen{14 / 255.f, 188 / 255.f, 22 / 255.f, 1.f};
constexpr Color kGrey{192 / 255.f, 193 / 255.f, 193 / 255.f, 1.f};

} // namespace

TEST(ShopWindow, AFreshInstallHasTheFirstEntryChosenAndTheFreeOneOwnedWithoutAKey) {
    Shop s = makeShop(kFour);
    for (int i = 0; i < 4; ++i) EXPECT_EQ(s.item(i)->characterID, i) << "ids follow the hierarchy";
    // No choice is stored, so entry 0 counts as chosen.
    EXPECT_EQ(s.shop->getSelectedCharacter(), s.item(0));
    EXPECT_TRUE(s.item(0)->unlocked);
    EXPECT_EQ(s.caption(0), "SELECTED");
    EXPECT_EQ(s.tint(0), kGreen);
    EXPECT_EQ(s.item(0)->characterPriceTextField->text, "FREE");
    EXPECT_EQ(s.item(1)->characterPriceTextField->text, "150");
    EXPECT_EQ(s.caption(1), "BUY") << "an entry not owned keeps its button as configured";
    // The default is 0 too, so this proves that no 1 was written for the free entry: its ownership
    // comes from the free flag.
    EXPECT_EQ(Store::get().getInt("character0_unlocked", 0), 0);
}

TEST(ShopWindow, StoredKeysBelongToTheEntryAtThatPlace) {
    // The number in the key is the entry's id, so both values speak of Bruno.
    Shop s = makeShop(kFour, {{"character2_unlocked", 1}, {"selected_character", 2}});
    EXPECT_TRUE(s.item(2)->unlocked);
    EXPECT_FALSE(s.item(1)->unlocked);
    EXPECT_EQ(s.caption(2), "SELECTED");
    // Entry 0 is still owned through its free flag but no longer chosen, hence SELECT in grey.
    EXPECT_EQ(s.caption(0), "SELECT");
    EXPECT_EQ(s.tint(0), kGrey);
    EXPECT_EQ(s.shop->getSelectedCharacter(), s.item(2));

    // This rebuilds everything, so s above is finished with. The ids run from 0 to 3, and 7
    // matches none of them.
    Shop none = makeShop(kFour, {{"selected_character", 7}});
    EXPECT_EQ(none.shop->getSelectedCharacter(), nullptr) << "a stored choice of no entry: the runner keeps its model";
}

TEST(ShopWindow, BuyingNeedsThePriceAndAYes) {
    struct Case {
        int coins;
        const char* answer;
        bool bought;
        const char* why;
    };
    // Rosa costs 150. With 150 coins the purchase goes through and leaves 0; with 500 it is
    // refused by the answer, with 149 by the price.
    const Case cases[] = {
        {150, "yes", true, "exactly the price is enough"},
        {500, "no", false, "No changes nothing"},
        {149, "ok", false, "one coin short: only the notice"},
    };
    // A new shop for each case, so that a purchase in one does not leave Rosa owned in the next.
    for (const Case& c : cases) {
        Shop s = makeShop(kFour, {{"totalCoins", c.coins}});
        s.item(1)->doBuy();
        EXPECT_TRUE(s.dialogPanel->activeSelf()) << c.why;
        EXPECT_EQ(s.dialogText->text, c.coins >= 150 ? "Are you sure you want to buy this character ?"
                                                     : "No enough coins to buy this character")
            << c.why;
        s.answer(c.answer);
        EXPECT_EQ(s.item(1)->unlocked, c.bought) << c.why;
        EXPECT_EQ(Store::get().getInt("character1_unlocked", 0), c.bought ? 1 : 0) << c.why;
        EXPECT_EQ(Store::get().getInt("totalCoins", 0), c.bought ? c.coins - 150 : c.coins) << c.why;
        EXPECT_EQ(s.caption(1), c.bought ? "SELECT" : "BUY") << c.why << ": buying does not choose";
        EXPECT_EQ(Store::get().getInt("selected_character", 0), 0) << c.why;
        // The first case is the one that buys, so the label must read 150 - 150 = 0.
        if (c.bought) {
            EXPECT_EQ(s.shop->txtShopWindowCoinsTotal->text, "0");
        }
    }
}

// The run controller as the shop sees it: counts the score keeper's reloads.
class CountingRun : public RunControl {
public:
    int resets = 0;
    // Kept as a member because gameStateName returns a reference, which needs a string that
    // outlives the call.
    std::string state = "OnOpeningScene";
    bool isInGamePlay() const override { return false; }
    const std::string& gameStateName() const override { return state; }
    AudioController* soundPlayer() const override { return nullptr; }
    const RunnerView* runnerView() const override { return nullptr; }
    GameObject* characterModel() const override { return nullptr; }
    void setCharacterModel(GameObject*) override {}
    GameObject* selectedCharacterCopy() override { return nullptr; }
    void resetScore() override { ++resets; }
    void addScore(int) override {}
    void tutorialCrashed() override {}
};

// The dialog keeps its callback: Yes pressed three times before the box has gone is one purchase,
// paid once and with one reload of the score keeper.
TEST(ShopWindow, AYesPressedAgainIsNoSecondPurchase) {
    CountingRun run;
    Shop s = makeShop(kFour, {{"totalCoins", 1000}});
    s.shop->connect(nullptr, &run); // as the run controller does when it is created
    s.item(2)->doBuy();
    s.answer("yes");
    s.answer("yes");
    s.answer("yes");
    // One payment: 1000 - 400 = 600. A second one would have left 200.
    EXPECT_EQ(Store::get().getInt("totalCoins", 0), 600);
    EXPECT_EQ(run.resets, 1);
}

TEST(ShopWindow, ChoosingAfterAYesStoresTheChoiceAndRefreshesEveryButton) {
    Shop s = makeShop(kFour, {{"character3_unlocked", 1}});
    s.item(3)->doBuy(); // owned: the button chooses
    EXPECT_EQ(s.dialogText->text, "Are you sure you want to select this character ?");
    s.answer("no");
    EXPECT_EQ(Store::get().getInt("selected_character", 0), 0);
    EXPECT_EQ(s.caption(3), "SELECT");

    s.item(3)->doBuy();
    s.answer("yes");
    // The default of -1 tells a stored 3 from a key that was never written.
    EXPECT_EQ(Store::get().getInt("selected_character", -1), 3);
    EXPECT_EQ(s.caption(3), "SELECTED");
    EXPECT_EQ(s.caption(0), "SELECT");
    EXPECT_EQ(s.shop->getSelectedCharacter(), s.item(3));

    // Both calls go straight to the shop, past the dialog, with an id that no entry has; Zed must
    // remain the choice.
    s.shop->buyCharacter(42);
    s.shop->selectCharacter(42);
    EXPECT_EQ(s.shop->selectedCharacter, s.item(3)) << "an unknown id changes nothing";
}

TEST(ShopWindow, TheRunnersCopyIsAtFullSizeOnLayerZeroAndWaitsHidden) {
    Shop s = makeShop(kFour);
    // Rosa is not owned here: making the copy does not depend on a purchase.
    GameObject* copy = s.item(1)->getPlayerClone();
    ASSERT_NE(copy, nullptr);
    EXPECT_NE(copy, s.item(1)->characterMesh);
    EXPECT_EQ(copy->transform().localScale.get(), glm::vec3(1.f));
    EXPECT_EQ(copy->layer, 0);
    ASSERT_NE(copy->find("mixamorig:Hips"), nullptr);
    EXPECT_EQ(copy->find("mixamorig:Hips")->layer, 0);
    EXPECT_FALSE(copy->activeSelf()) << "the runner puts it in place; it is not shown on its own";
    EXPECT_EQ(s.item(1)->characterMesh->layer, 5) << "the shop's model is left as it is";
}

// Closing the shop puts the shown runner back in its rest pose: the hips at the size of the chosen
// character's own model (not 1: the rig's hips are scaled), the model at the body's origin.
TEST(ShopWindow, ClosingRestoresTheRunnersRestPose) {
    // Rosa is chosen through the store without being unlocked; that is enough to make her model
    // the reference for the hips.
    Shop s = makeShop(kFour, {{"selected_character", 1}});
    // Three sizes that cannot be confused: 0.8 is wanted, 2 is what the runner has now, and 1
    // would mean a reset to the default.
    s.item(1)->characterMesh->find("mixamorig:Hips")->transform().localScale = glm::vec3(0.8f);
    Scene& scene = Engine::get().activeScene();
    GameObject* player = scene.createObject("Player");
    GameObject* model = scene.createObject("playerController", player);
    GameObject* hips = scene.createObject("mixamorig:Hips", model);
    hips->transform().localScale = glm::vec3(2.f);
    model->transform().localPosition = glm::vec3(3.f, 0.f, 1.f);
    // The player object is all the shop is given; the test passes it neither the model nor the
    // hips.
    s.shop->playerr = player;
    s.shop->closeShopWindow();
    EXPECT_EQ(hips->transform().localScale.get(), glm::vec3(0.8f));
    EXPECT_EQ(model->transform().localPosition.get(), glm::vec3(0.f));
}
