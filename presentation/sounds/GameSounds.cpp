// The game's sounds: every id it plays, its kind, and the recipe that synthesizes it
// (SoundEffects.cpp, SoundMusic.cpp). Handed to the engine's sound bank at start-up.
#include "presentation/sounds/GameSounds.h"

#include "platform/audio/SoundBank.h"
#include "presentation/sounds/SoundRecipes.h"

namespace canopy {
namespace {

using K = SoundKind;
namespace r = recipes;

// Each row gives an id and its kind, then the recipe function and the number handed to it. Recipes
// with one form get 0 and ignore it. For swish the sign picks the side, for ouch and villainHit 1
// to 4 pick a variant, and for karate 1 to 4 are single blows while 0 reaches the default branch,
// the three-blow combination. The kind has to agree with the recipe: the Music and Loop rows name
// recipes that render on a looping Track, the Jingle and Effect rows ones that render on a finite
// Track, so change both together.
constexpr SoundRecipe kGameSounds[] = {
    {{"MusicStart", K::Music}, r::musicStart, 0},
    {{"MusicGameLoop", K::Music}, r::musicGameLoop, 0},
    {{"MusicPause", K::Music}, r::musicPause, 0},
    {{"MusicStumple", K::Music}, r::musicChase, 0},
    {{"MusicKungfu", K::Music}, r::musicKungfu, 0},
    {{"MusicScore", K::Jingle}, r::musicScore, 0},
    {{"AmbianceJungle", K::Loop}, r::jungleAmbience, 0},
    {{"PlayerFootSteps", K::Loop}, r::footSteps, 0},
    {{"PlayerJump", K::Effect}, r::jump, 0},
    {{"PlayerLand", K::Effect}, r::land, 0},
    {{"PlayerDuck", K::Effect}, r::duck, 0},
    {{"PlayerLeft", K::Effect}, r::swish, -1},
    {{"PlayerRight", K::Effect}, r::swish, 1},
    {{"PlayerStumple", K::Effect}, r::stumble, 0},
    {{"PlayerOuch1", K::Effect}, r::ouch, 1},
    {{"PlayerOuch2", K::Effect}, r::ouch, 2},
    {{"PlayerOuch3", K::Effect}, r::ouch, 3},
    {{"PlayerOuch4", K::Effect}, r::ouch, 4},
    {{"PlayerDeath", K::Effect}, r::death, 0},
    {{"PlayerKarateSingle1", K::Effect}, r::karate, 1},
    {{"PlayerKarateSingle2", K::Effect}, r::karate, 2},
    {{"PlayerKarateSingle3", K::Effect}, r::karate, 3},
    {{"PlayerKarateSingle4", K::Effect}, r::karate, 4},
    {{"PlayerKarateMulti", K::Effect}, r::karate, 0},
    {{"VillainStumple", K::Loop}, r::villainChase, 0},
    {{"VillainHit1", K::Effect}, r::villainHit, 1},
    {{"VillainHit2", K::Effect}, r::villainHit, 2},
    {{"VillainHit3", K::Effect}, r::villainHit, 3},
    {{"VillainHit4", K::Effect}, r::villainHit, 4},
    {{"PowerupCoin", K::Effect}, r::coin, 0},
    {{"PowerupDefault", K::Effect}, r::countTick, 0},
    {{"PowerupLetterStep", K::Effect}, r::letterStep, 0},
    {{"PowerupLetterComplete", K::Effect}, r::letterComplete, 0},
    {{"PowerupEat", K::Effect}, r::eat, 0},
    {{"PowerupCollectVacuum", K::Effect}, r::vacuumCollect, 0},
    {{"PowerupVacuumLoop", K::Loop}, r::vacuumLoop, 0},
    {{"PowerupVacuumEnd", K::Effect}, r::vacuumEnd, 0},
    {{"PowerupPoof", K::Effect}, r::poof, 0},
    {{"UIQuestion", K::Effect}, r::uiQuestion, 0},
    {{"UITap", K::Effect}, r::uiTap, 0},
    {{"UIError", K::Effect}, r::uiError, 0},
    {{"UICharacterUnlock", K::Effect}, r::uiUnlock, 0},
    {{"UICharacterSelect", K::Effect}, r::uiSelect, 0},
    {{"UIWhistle", K::Effect}, r::uiWhistle, 0},
};

} // namespace

// Passes only function pointers and numbers, so no sound is rendered by this call. The table has
// static storage and stays valid for the whole run.
void registerGameSounds() { SoundBank::setRecipes(kGameSounds); }

} // namespace canopy
