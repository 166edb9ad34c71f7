/*
 * Shows one shop entry and passes its button press on to the shop. start() fills in the texts and
 * starts the idle animation, while lateUpdate() fits the model to its rectangle on screen. doBuy()
 * sends characterID to the shop, to select or to buy depending on unlocked. The shop sets both of
 * these and calls refreshButtonState(), which compares the id with the chosen one in the store.
 */
#include "menus/ShopWindowCharacterItem.h"

#include <algorithm>
#include <cmath>
#include <string>

#include <glm/gtc/quaternion.hpp>

#include "menus/ShopWindow.h"
#include "platform/anim/Animator.h"
#include "platform/core/GameObject.h"
#include "platform/core/Scene.h"
#include "platform/input/Input.h"
#include "platform/render/Camera.h"
#include "platform/store/Store.h"
#include "platform/ui/Image.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Text.h"

namespace canopy {

CANOPY_REGISTER(ShopWindowCharacterItem, Component) {
    t.field("characterNameTextField", &ShopWindowCharacterItem::characterNameTextField);
    t.field("characterPriceTextField", &ShopWindowCharacterItem::characterPriceTextField);
    t.field("buySelectButtonImage", &ShopWindowCharacterItem::buySelectButtonImage);
    t.field("buySelectButtonText", &ShopWindowCharacterItem::buySelectButtonText);
    t.field("characterMesh", &ShopWindowCharacterItem::characterMesh);
    t.field("characterName", &ShopWindowCharacterItem::characterName);
    t.field("characterPrice", &ShopWindowCharacterItem::characterPrice);
    t.field("storeIdleAnimation", &ShopWindowCharacterItem::storeIdleAnimation);
    t.field("storeSelectedAnimation", &ShopWindowCharacterItem::storeSelectedAnimation);
    t.field("freeCharacter", &ShopWindowCharacterItem::freeCharacter);
    t.field("modelSlot", &ShopWindowCharacterItem::modelSlot);
    t.field("modelDepth", &ShopWindowCharacterItem::modelDepth);
    t.op("doBuy", &ShopWindowCharacterItem::doBuy);
    t.op("refreshButtonState", &ShopWindowCharacterItem::refreshButtonState);
    t.op("playAnimation", &ShopWindowCharacterItem::playAnimation);
}

namespace {
// Channels of 0 to 255 brought down to the range 0 to 1: 188 becomes about 0.74.
constexpr Color kSelectedTint{14 / 255.f, 188 / 255.f, 22 / 255.f, 1.f};
constexpr Color kSelectTint{192 / 255.f, 193 / 255.f, 193 / 255.f, 1.f};
} // namespace

void ShopWindowCharacterItem::start() {
    if (characterNameTextField) characterNameTextField->setText(characterName);
    if (characterPriceTextField) {
        if (freeCharacter) {
            characterPriceTextField->setText("FREE");
            // Sends doBuy() straight to the selection, so a free entry is not put through the
            // price test.
            unlocked = true;
        } else {
            characterPriceTextField->setText(std::to_string(characterPrice));
        }
    }
    // A free entry is owned from its first display: its button shows so at once.
    refreshButtonState();
    if (characterMesh)
        if (auto* anim = characterMesh->getComponent<Animator>()) anim->play(storeIdleAnimation, 0, 0.f);
}

void ShopWindowCharacterItem::lateUpdate() {
    // Stand the model under its slot: the point of the slot's centre, modelDepth in front of the
    // camera the model hangs under.
    if (!characterMesh || !modelSlot || !characterMesh->activeInHierarchy()) return;
    auto* slot = modelSlot->getComponent<RectTransform>();
    // The result is written as a local position, so it fits the view only if the objects between
    // the camera and the model add no offset, turn or scale of their own.
    Camera* cam = characterMesh->parent() ? characterMesh->parent()->getComponentInParent<Camera>() : nullptr;
    const float w = float(Input::screenWidth()), h = float(Input::screenHeight());
    // Both sizes are divisors below; a window without area leaves the model where it was.
    if (!slot || !cam || w <= 0.f || h <= 0.f) return;
    const Rect r = slot->worldRect();
    const glm::vec2 c = (r.min + r.max) * 0.5f;
    // Half the view's height in world units at modelDepth, with fieldOfView as the vertical angle
    // in degrees. An angle of 60 at depth 14 gives tan 30 * 14, about 8.08; in a 1600 x 900 window
    // halfW is then about 14.37.
    const float halfH = std::tan(glm::radians(cam->fieldOfView) * 0.5f) * modelDepth;
    const float halfW = halfH * w / h;
    // The model fills the slot's height, up to a humanoid's proportions of its width, and stands in
    // the middle of it.
    const float px = std::min(r.max.y - r.min.y, (r.max.x - r.min.x) * 2.2f);
    // Screen y grows upwards here, so the feet lie half the model's height below the centre. The
    // model is placed by its origin, which is taken to be at its feet.
    const float footY = c.y - px * 0.5f;
    // Pixels become -1 to 1 across the window and then units at that depth: x = 400 of 1600 gives
    // -0.5, a quarter of the way in from the left edge.
    const glm::vec3 foot(((c.x / w) * 2.f - 1.f) * halfW, ((footY / h) * 2.f - 1.f) * halfH, modelDepth);
    // The whole window height spans 2 * halfH units, so 450 of 900 pixels gives 8.08 in the
    // example above.
    const float height = px / h * 2.f * halfH;
    Transform& t = characterMesh->transform();
    t.localPosition = foot;
    // A height of 8.08 gives a scale of about 1.84; a model 4.2 tall then reaches about 7.7, which
    // leaves a little room at the top.
    t.localScale = glm::vec3(height / 4.4f); // the rig's models stand about 4.2 tall
    t.localRotation = glm::angleAxis(glm::pi<float>(), glm::vec3(0.f, 1.f, 0.f)); // facing the player
}

void ShopWindowCharacterItem::doBuy() {
    ShopWindow* shop = ShopWindow::Instance();
    if (!shop) return;
    if (unlocked) shop->selectCharacter(characterID);
    else shop->buyCharacter(characterID);
}

void ShopWindowCharacterItem::refreshButtonState() {
    // An entry not yet owned keeps the caption and tint it was set up with. freeCharacter is
    // tested too, because the shop's awake() may call this before start() has raised unlocked.
    if (!freeCharacter && !unlocked) return;
    const bool chosen = services().store.getInt(ShopWindow::kSelectedKey, 0) == characterID;
    if (buySelectButtonImage) buySelectButtonImage->setColour(chosen ? kSelectedTint : kSelectTint);
    if (buySelectButtonText) buySelectButtonText->setText(chosen ? kSelected : kSelect);
}

void ShopWindowCharacterItem::playAnimation(std::string animationName) {
    if (!characterMesh) return;
    if (auto* anim = characterMesh->getComponent<Animator>()) anim->play(animationName);
}

GameObject* ShopWindowCharacterItem::getPlayerClone() {
    if (!characterMesh) return nullptr;
    GameObject* copy = instantiate(*characterMesh);
    if (!copy) return nullptr;
    copy->setActive(false); // not shown on its own: the runner puts it in place
    // The template carries the scale that lateUpdate() fitted to its slot, which would otherwise
    // size the runner's model as well.
    copy->transform().localScale = glm::vec3(1.f);
    SetLayerRecursively(copy, 0);
    return copy;
}

void ShopWindowCharacterItem::SetLayerRecursively(GameObject* go, int layerNumber) {
    if (!go) return;
    go->layer = layerNumber;
    for (GameObject* ch : go->children()) SetLayerRecursively(ch, layerNumber);
}

} // namespace canopy
