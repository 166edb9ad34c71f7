#pragma once
// One entry of the character shop: the character's name, its price or "FREE", its animated model and
// one button that buys the character or, once it is owned, chooses it for the runner.
#include <string>

#include "platform/core/Component.h"

namespace canopy {

class Image;
class Text;

class ShopWindowCharacterItem : public Component {
    CANOPY_COMPONENT(ShopWindowCharacterItem)
public:
    Text* characterNameTextField = nullptr;
    Text* characterPriceTextField = nullptr;
    Image* buySelectButtonImage = nullptr;
    Text* buySelectButtonText = nullptr;
    GameObject* characterMesh = nullptr; // shown in the shop; the template of the runner's model
    int characterID = 0;                 // index among the shop's entries, given by the shop
    bool unlocked = false;
    std::string characterName;
    int characterPrice = 0;
    std::string storeIdleAnimation;
    std::string storeSelectedAnimation;
    bool freeCharacter = false;

    // Where on screen the model stands: a rectangle of the entry, and how far in front of the camera.
    // The model is kept under that rectangle whatever the window's shape. Without one the model stays
    // where the scene put it.
    GameObject* modelSlot = nullptr;
    float modelDepth = 14.f;

    void start() override;
    void lateUpdate() override;

    void doBuy();
    void refreshButtonState();
    void playAnimation(std::string animationName);
    // A new copy of the model for the runner, at scale 1 and on render layer 0.
    GameObject* getPlayerClone();
    static void SetLayerRecursively(GameObject* go, int layerNumber);

    // The owned-entry captions and tints.
    static constexpr const char* kSelected = "SELECTED";
    static constexpr const char* kSelect = "SELECT";
};

} // namespace canopy
