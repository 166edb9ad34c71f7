#pragma once
// The game's sound recipes: one function per sound, each returning mono samples at
// synth::kRate. `variant` tells the numbered ids apart ("PlayerOuch1" is ouch(1)).
#include <vector>

namespace canopy::recipes {

using Samples = std::vector<float>;

// Effects (SoundEffects.cpp).
Samples coin(int);
Samples countTick(int);
Samples letterStep(int);
Samples letterComplete(int);
Samples eat(int);
Samples vacuumCollect(int);
Samples vacuumLoop(int);
Samples vacuumEnd(int);
Samples poof(int);
Samples footSteps(int);
Samples jump(int);
Samples land(int);
Samples duck(int);
Samples swish(int side); // -1 left, +1 right
Samples stumble(int);
Samples ouch(int variant); // 1..3 cries, 4 the heavy hit
Samples death(int);
Samples karate(int variant); // 1..4 single moves, 0 the combination
Samples villainChase(int);
Samples villainHit(int variant); // 1..4
Samples uiQuestion(int);
Samples uiTap(int);
Samples uiError(int);
Samples uiUnlock(int);
Samples uiSelect(int);
Samples uiWhistle(int);

// Music and ambience (SoundMusic.cpp).
Samples musicStart(int);
Samples musicGameLoop(int);
Samples musicPause(int);
Samples musicChase(int);
Samples musicKungfu(int);
Samples musicScore(int);
Samples jungleAmbience(int);

} // namespace canopy::recipes
