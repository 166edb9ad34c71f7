/*
 * Brings the program's component types into being by a fixed sequence of calls, with no branch and
 * no state of its own. Engine modules and the sounds come first, each behind one function, then
 * the game's classes one by one through staticType(). The last call is of another kind: it
 * installs the links through which the world reaches the runner and the score.
 */
#include "game_flow/RegisterTypes.h"

#include "game_flow/GameGlobals.h"
#include "game_flow/GameState.h"
#include "game_flow/Loader.h"
#include "menus/DialogWindow.h"
#include "menus/GraidentTextEffect.h"
#include "menus/ScoreBoard.h"
#include "menus/ShopWindow.h"
#include "menus/ShopWindowCharacterItem.h"
#include "menus/ToggleButton.h"
#include "menus/VolumeSetting.h"
#include "menus/NoticeBoard.h"
#include "menus/TutorialController.h"
#include "menus/TutorialTrigger.h"
#include "platform/ads/AdService.h"
#include "platform/anim/AnimTypes.h"
#include "platform/audio/AudioTypes.h"
#include "platform/core/EngineTypes.h"
#include "platform/physics/PhysicsTypes.h"
#include "platform/render/RenderTypes.h"
#include "platform/ui/UiTypes.h"
#include "powerups/Achievements.h"
#include "powerups/PowerupController.h"
#include "powerups/Powerup.h"
#include "powerups/coins.h"
#include "powerups/deyterolepta.h"
#include "presentation/Adverts.h"
#include "presentation/AudioController.h"
#include "presentation/CameraController.h"
#include "presentation/GroundShadow.h"
#include "presentation/PresentationTypes.h"
#include "presentation/sounds/GameSounds.h"
#include "runner/ColliderTrigger.h"
#include "runner/Controller.h"
#include "runner/CriticalModeController.h"
#include "runner/TouchController.h"
#include "game_flow/WorldLinks.h"
#include "world/CharacterObstacle.h"
#include "world/Coin.h"
#include "world/CoinCurve.h"
#include "world/CoinLine.h"
#include "world/DecorAnimation.h"
#include "world/MovingCoin.h"
#include "world/MovingObstacle.h"
#include "world/OrbitObject.h"
#include "world/Sign.h"
#include "world/Rotator.h"
#include "world/BandLook.h"
#include "world/Track.h"
#include "world/TrackGenerator.h"
#include "world/TrackObject.h"
#include "world/ObjectID.h"

namespace canopy {

// Nothing here discovers classes by itself: a new component needs its header included above and
// its own line below.
void registerAllTypes() {
    registerEngineTypes();
    registerPhysicsTypes();
    registerAnimTypes();
    registerAudioTypes();
    registerUiTypes();
    registerRenderTypes();
    registerAdsTypes();
    registerGameSounds();

    // These calls are made for their effect alone. A class's CANOPY_REGISTER block ties text names
    // to members, as GameState's does for "Events" and "executeDelay".
    GameGlobals::staticType();
    GameState::staticType();
    Loader::staticType();
    // This class and dontdestroy are declared in Loader.h, so they have no include of their own.
    namestart::staticType();
    dontdestroy::staticType();
    Controller::staticType();
    TouchController::staticType();
    ColliderTrigger::staticType();
    CriticalModeController::staticType();
    CameraController::staticType();
    CameraAutoForward::staticType();
    GroundShadow::staticType();
    AudioController::staticType();
    AudioPlayListener::staticType();
    DialogWindow::staticType();
    ShopWindow::staticType();
    ShopWindowCharacterItem::staticType();
    TutorialController::staticType();
    TutorialTrigger::staticType();
    ScoreBoard::staticType();
    ToggleButton::staticType();
    VolumeSetting::staticType();
    NoticeBoard::staticType();
    GraidentTextEffect::staticType();
    gascr::staticType();
    AdvertController::staticType();
    TrackGenerator::staticType();
    Achievements::staticType();
    PowerupController::staticType();
    Powerup::staticType();
    deyterolepta::staticType();
    coins::staticType();
    CharacterObstacle::staticType();
    Sign::staticType();
    MovingObstacle::staticType();
    MovingCoin::staticType();
    // One call stands for a group, so an effect class without a staticType() line here is not
    // necessarily left out.
    registerPresentationEffectTypes();
    // The world: pieces, objects, coins, decor; and its links to the runner and the power-ups.
    Track::staticType();
    TrackObject::staticType();
    ObjectID::staticType();
    Coin::staticType();
    Rotator::staticType();
    BandLook::staticType();
    CoinLine::staticType();
    CoinCurve::staticType();
    DecorAnimation::staticType();
    OrbitObject::staticType();
    FightZone::staticType();
    // Needs no Controller or Achievements to exist yet: it only publishes two objects with static
    // lifetime, which connectWorldLinks() points at the real ones.
    installWorldLinks();
}

} // namespace canopy
