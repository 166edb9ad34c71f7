/*
 * Runs the shop's purchases and choices on top of the store, which holds the coin total, the owned
 * flags and the chosen id. awake() numbers the entries and restores their flags; buyCharacter()
 * and selectCharacter() then note the entry in selectedCharacter and put a question. The answer
 * arrives later in the matching result method, which reads selectedCharacter, writes the store and
 * redraws the buttons. Until connect() has supplied the runner and the run controller, the sounds,
 * the score reload and the change of model are skipped.
 */
#include "menus/ShopWindow.h"

#include <string>

#include "menus/DialogWindow.h"
#include "menus/ShopWindowCharacterItem.h"
#include "platform/core/GameObject.h"
#include "platform/core/Scene.h"
#include "platform/core/Trace.h"
#include "platform/store/Store.h"
#include "platform/ui/Text.h"
#include "presentation/AudioController.h"
#include "presentation/RunControl.h"
#include "runner/Controller.h"

namespace canopy {

CANOPY_REGISTER(ShopWindow, Component) {
    t.field("shopWindowHolder", &ShopWindow::shopWindowHolder);
    t.field("charactersContentHolder", &ShopWindow::charactersContentHolder);
    t.field("txtShopWindowCoinsTotal", &ShopWindow::txtShopWindowCoinsTotal);
    t.field("playerr", &ShopWindow::playerr);
    t.op("openShopWindow", &ShopWindow::openShopWindow);
    t.op("closeShopWindow", &ShopWindow::closeShopWindow);
    t.op("refreshScoreWindowCoins", &ShopWindow::refreshScoreWindowCoins);
    t.op("buyCharacter", &ShopWindow::buyCharacter);
    t.op("selectCharacter", &ShopWindow::selectCharacter);
    t.op("refreshAllCharacterButtonStates", &ShopWindow::refreshAllCharacterButtonStates);
}

namespace {
// Without a dialog window the question is dropped and cb is not run, so nothing gets bought or
// chosen.
void ask(DialogType type, const char* message, DialogCallback cb) {
    if (DialogWindow* d = DialogWindow::Instance()) d->showDialog(type, message, std::move(cb));
}
void traceShop(const char* action, int id) {
    if (Trace::enabled()) Trace::emit({{"event", "shop"}, {"action", action}, {"id", id}});
}
} // namespace

// Id 3 gives "character3_unlocked". Since the id is the entry's place in the hierarchy, moving
// entries about would hand a stored purchase to another character.
std::string ShopWindow::unlockedKey(int characterID) { return "character" + std::to_string(characterID) + "_unlocked"; }

void ShopWindow::awake() {
    instance = this;
    if (shopWindowHolder) shopWindowHolder->setActive(false);
    characters.clear();
    if (!charactersContentHolder) return;
    std::vector<ShopWindowCharacterItem*> found;
    charactersContentHolder->getComponentsInChildren(found, true);
    const Store& store = services().store;
    for (size_t i = 0; i < found.size(); ++i) {
        ShopWindowCharacterItem* item = found[i];
        item->characterID = int(i);
        // The flag is only raised here, not cleared. A free entry gets no stored key from a
        // purchase; its own start() raises the flag.
        if (store.getInt(unlockedKey(item->characterID), 0) == 1) item->unlocked = true;
        addCharacter(item);
        // Needs the id and the flag set above: the button compares the id with the stored choice
        // and stays untouched for an entry that is not owned.
        item->refreshButtonState();
    }
}

void ShopWindow::onDestroy() {
    // Another shop may have put itself here in its awake(); its pointer must survive the end of
    // this one.
    if (instance == this) instance = nullptr;
}

void ShopWindow::connect(Controller* runner, RunControl* run) {
    runner_ = runner;
    run_ = run;
}

void ShopWindow::playUi(const char* id) const {
    if (AudioController* audio = run_ ? run_->soundPlayer() : nullptr) audio->playSound(id, false);
}

void ShopWindow::openShopWindow() {
    refreshScoreWindowCoins();
    if (shopWindowHolder) shopWindowHolder->setActive(true);
}

void ShopWindow::closeShopWindow() {
    if (!playerr) return;
    // The hips go back to their rest size: that of the chosen character's own model (our rig's hips are
    // not at scale 1), or 1 without one.
    glm::vec3 rest(1.f);
    // The chosen character comes from the store, so it is the last one confirmed with Yes, not one
    // merely asked about and held in selectedCharacter.
    if (ShopWindowCharacterItem* chosen = getSelectedCharacter(); chosen && chosen->characterMesh)
        if (GameObject* h = chosen->characterMesh->find("mixamorig:Hips")) rest = h->transform().localScale;
    if (GameObject* hips = playerr->find("playerController/mixamorig:Hips")) hips->transform().localScale = rest;
    if (GameObject* model = playerr->find("playerController")) model->transform().localPosition = glm::vec3(0.f);
}

void ShopWindow::refreshScoreWindowCoins() {
    if (txtShopWindowCoinsTotal) txtShopWindowCoinsTotal->setText(std::to_string(services().store.getInt(kTotalCoinsKey, 0)));
}

ShopWindowCharacterItem* ShopWindow::getSelectedCharacter() const {
    // With nothing stored the id is 0, so the first entry counts as the chosen one.
    return getCharacterItem(services().store.getInt(kSelectedKey, 0));
}

ShopWindowCharacterItem* ShopWindow::getCharacterItem(int characterID) const {
    for (ShopWindowCharacterItem* c : characters)
        if (c && c->characterID == characterID) return c;
    return nullptr;
}

void ShopWindow::addCharacter(ShopWindowCharacterItem* character) { characters.push_back(character); }

void ShopWindow::buyCharacter(int characterID) {
    ShopWindowCharacterItem* item = getCharacterItem(characterID);
    if (!item) return;
    // The dialog's answer carries no id, so the entry has to be noted before the question is put.
    selectedCharacter = item;
    // The banked coins are the store's: the score keeper reloads its totals from there at every reset.
    if (item->characterPrice > services().store.getInt(kTotalCoinsKey, 0)) {
        // A price equal to the total is affordable: at a price of 500, 499 coins end here and 500
        // go on to the question.
        ask(DialogType::OkOnly, "No enough coins to buy this character", nullptr);
        playUi("UIError");
        return;
    }
    ask(DialogType::YesNo, "Are you sure you want to buy this character ?",
        [this](DialogResult r) { buyCharacterDialogResult(r); });
}

void ShopWindow::buyCharacterDialogResult(DialogResult result) {
    if (result != DialogResult::Yes || !selectedCharacter) return;
    ShopWindowCharacterItem* item = selectedCharacter;
    Store& store = services().store;
    // The same Yes can arrive again (another press before the dialog has gone): the purchase is made
    // once, with its sound and the score keeper's reload.
    if (item->unlocked && !item->freeCharacter) return;
    if (!item->freeCharacter) {
        store.setInt(unlockedKey(item->characterID), 1);
        // The total is read afresh, so coins changed while the question was open are counted: 800
        // less a price of 500 stores 300.
        store.setInt(kTotalCoinsKey, store.getInt(kTotalCoinsKey, 0) - item->characterPrice);
    }
    refreshScoreWindowCoins();
    // Has to follow the payment: a reload made earlier would take up the total from before the
    // purchase.
    if (run_) run_->resetScore();
    playUi("PowerupLetterStep");
    // Raised before the redraw, because refreshButtonState() skips an entry that is not owned. It
    // also turns the next press of the button into a selection.
    item->unlocked = true;
    refreshAllCharacterButtonStates();
    traceShop("buy", item->characterID);
}

void ShopWindow::selectCharacter(int characterID) {
    ShopWindowCharacterItem* item = getCharacterItem(characterID);
    if (!item) return;
    selectedCharacter = item;
    ask(DialogType::YesNo, "Are you sure you want to select this character ?",
        [this](DialogResult r) { selectharacterDialogResult(r); });
}

void ShopWindow::selectharacterDialogResult(DialogResult result) {
    if (result != DialogResult::Yes || !selectedCharacter) return;
    ShopWindowCharacterItem* item = selectedCharacter;
    // Stored before the redraw: each owned button compares its id with this key, so the former
    // choice falls back to "SELECT" as the new one turns to "SELECTED".
    services().store.setInt(kSelectedKey, item->characterID);
    item->playAnimation(item->storeSelectedAnimation);
    playUi("UICharacterUnlock");
    refreshAllCharacterButtonStates();
    // The runner gets a fresh copy and the shop keeps its own model; the copy is null for an entry
    // without one.
    if (runner_) runner_->setCharacter(item->getPlayerClone());
    traceShop("select", item->characterID);
}

void ShopWindow::refreshAllCharacterButtonStates() {
    for (ShopWindowCharacterItem* c : characters)
        if (c) c->refreshButtonState();
}

} // namespace canopy
