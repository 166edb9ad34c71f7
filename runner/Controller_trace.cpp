// The runner's part of every trace frame line: where it is, how fast it runs, its lane and its
// vertical state. Nothing while there is no runner or no "Player".
#include <nlohmann/json.hpp>

#include "platform/core/Trace.h"
#include "platform/core/WorldOrigin.h"
#include "runner/Controller.h"

namespace canopy {

void Controller::traceFields(nlohmann::ordered_json& j) {
    const Controller* c = instance;
    if (!c || !c->player) return;
    const glm::vec3 p = c->player->transform().position();
    j["pos"] = {Trace::round3(p.x), Trace::round3(p.y), Trace::round3(WorldOrigin::absoluteZ(p.z))};
    j["speed"] = Trace::round3(c->currentLevelSpeed);
    j["lane"] = c->trackIndex;
    j["vy"] = Trace::round3(c->verticalSpeed);
    j["jumping"] = c->isJumping;
    j["falling"] = c->isFalling;
    j["rolling"] = c->isRolling;
    j["gameOver"] = c->isGameOver;
}

} // namespace canopy
