#pragma once
// The character shop of the main menu. It lists the entries under charactersContentHolder in
// hierarchy order (an entry's place is its id, and so names its stored keys), buys a character with
// banked coins after a yes/no question, and makes an owned one the runner's after a second question.
#include <vector>

#include "menus/DialogTypes.h"
#include "platform/core/Component.h"

namespace canopy {

class Controller;
class RunControl;
class ShopWindowCharacterItem;
class Text;

class ShopWindow : public Component {
    CANOPY_COMPONENT(ShopWindow)
public:
    static inline ShopWindow* instance = nullptr;
    static ShopWindow* Instance() { return instance; }

    GameObject* shopWindowHolder = nullptr;
    GameObject* charactersContentHolder = nullptr;
    Text* txtShopWindowCoinsTotal = nullptr;
    std::vector<ShopWindowCharacterItem*> characters;
    GameObject* playerr = nullptr;
    ShopWindowCharacterItem* selectedCharacter = nullptr;

    void awake() override;
    void onDestroy() override;
    // The run controller hands over the runner (the chosen character becomes its model) and itself
    // (the UI sounds, the score keeper's reload after a purchase) when it is created.
    void connect(Controller* runner, RunControl* run);

    void openShopWindow();
    void closeShopWindow();
    void refreshScoreWindowCoins();
    ShopWindowCharacterItem* getSelectedCharacter() const;
    ShopWindowCharacterItem* getCharacterItem(int characterID) const;
    void addCharacter(ShopWindowCharacterItem* character);
    void buyCharacter(int characterID);
    void selectCharacter(int characterID);
    void buyCharacterDialogResult(DialogResult result);
    void selectharacterDialogResult(DialogResult result);
    void refreshAllCharacterButtonStates();

    // The persisted keys of the shop.
    static std::string unlockedKey(int characterID);
    static constexpr const char* kSelectedKey = "selected_character";
    static constexpr const char* kTotalCoinsKey = "totalCoins";

private:
    void playUi(const char* id) const;
    Controller* runner_ = nullptr;
    RunControl* run_ = nullptr;
};

} // namespace canopy
