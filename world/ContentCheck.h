#pragma once
// The content check behind `canopy-dash --check-content`: reads every scene and template under a
// content folder and validates what the world's rules rely on. Each problem is one line,
// "FILE: OBJECT PATH: what is wrong".
//
// Beyond the files being readable it checks, for the track generator of the "Main" scene:
//  - every piece has a Track with a positive zSize and a range that makes sense;
//  - every placeholder's type (or group) has object templates with pooled copies;
//  - every object template has the components, children, tags and names the rules look up;
//  - every character template (templates/characters/) has every child path the game looks up on the
//    runner's model;
//  - every piece has a way through: a search over lanes and moves (lane changes, jumps and rolls with
//    their real durations) at the start speed and at the top speed, from each lane the runner may
//    enter it in, finishing the piece with no move under way, so any piece may follow any other.
#include <string>
#include <vector>

#include "world/RunnerTuning.h"

namespace canopy {

class GameObject;

struct RunnerMoves {
    float speed = RunnerTuning::startSpeed;
    float laneWidth = RunnerTuning::laneWidth;
    float laneChangeTime = RunnerTuning::laneChangeTime; // one lane
    float jumpHeight = RunnerTuning::jumpHeight;
    float gravity = RunnerTuning::gravity;
    float rollTime = RunnerTuning::rollTime;
    float standingHeight = RunnerTuning::standingHeight;
    float rollingHeight = RunnerTuning::rolledHeight;
    float radius = 0.8f; // the runner's trigger capsule: touching an obstacle is a stumble
    float step = 0.02f;  // physics step
};

// Lines for every problem found under `contentDir` (scenes/ and templates/); empty when clean.
std::vector<std::string> checkContent(const std::string& contentDir);

// The passability search on one piece template with the given object templates; returns the z at
// which every way from `entryLane` (-1, 0, 1) is blocked, or a negative value when there is a way.
float blockedAt(const GameObject& piece, const std::vector<GameObject*>& objectTemplates, int entryLane,
                const RunnerMoves& moves);

} // namespace canopy
