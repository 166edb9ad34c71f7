#pragma once
// The real game scene, loaded in this process without a window (the content of the source tree).
#include "platform/core/GameObject.h"

namespace canopy::test {
// Loads "Main" as a fresh install would see it (or one whose tutorial is done: the populated track
// from the start); with autoStart, the run starts as with --play.
void loadGameScene(bool autoStart, bool tutorialDone = false);
// n frames of 1/60 s.
void runFrames(int n);
} // namespace canopy::test
