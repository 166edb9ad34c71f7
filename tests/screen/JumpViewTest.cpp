// Jumps on the real track stay in view: the runner's body stays inside the window and clear of the
// interface across its top (the score and coin boxes, the high-score and word banners, the pause
// button), in a landscape and a portrait window, for the bot's own jumps and for a jump off the top of
// a ramp, the highest flight the track gives.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "GameScene.h"
#include "LayoutChecks.h"
#include "autoplay/Autoplay.h"
#include "game_flow/GameGlobals.h"
#include "platform/core/Engine.h"
#include "platform/core/Scene.h"
#include "platform/input/Input.h"
#include "platform/physics/CharacterMover.h"
#include "platform/render/Camera.h"
#include "platform/time/Time.h"
#include "platform/tween/PanelTween.h"
#include "platform/ui/RectTransform.h"
#include "presentation/CameraController.h"
#include "runner/Controller.h"

using namespace canopy;

namespace {

// The runner's capsule on screen (pixels from the bottom left).
Rect runnerOnScreen(const CharacterMover& mover, glm::vec2 screen) {
    const Camera* cam = Camera::main();
    const Bounds b = mover.bounds();
    Rect r{glm::vec2(1e9f), glm::vec2(-1e9f)};
    for (int i = 0; i < 8; ++i) {
        const glm::vec3 c{i & 1 ? b.max.x : b.min.x, i & 2 ? b.max.y : b.min.y, i & 4 ? b.max.z : b.min.z};
        const auto p = cam->worldToScreenPoint(c, screen);
        if (!p) return {glm::vec2(-1e9f), glm::vec2(1e9f)}; // behind the camera: nowhere on screen
        r.min = glm::min(r.min, *p);
        r.max = glm::max(r.max, *p);
    }
    return r;
}

// Where the widgets across the top of the run's interface are, the sliding banners where they slide to.
std::vector<std::pair<std::string, Rect>> topOfTheInterface(Scene& scene) {
    std::vector<std::pair<std::string, Rect>> out;
    for (const char* path : {"Canvas/HudPanel/ScoreBox", "Canvas/HudPanel/CoinsBox", "Canvas/HudPanel/HighScoreAhead",
                             "Canvas/HudPanel/LetterBoard", "Canvas/HudPanel/PauseButton"}) {
        GameObject* o = scene.findPath(path);
        if (!o) {
            ADD_FAILURE() << path << " is not in the scene";
            continue;
        }
        if (const auto* t = o->getComponent<PanelTween>(); t && t->kind == PanelTween::Position)
            o->transform().localPosition = t->to;
        out.emplace_back(path, o->getComponent<RectTransform>()->worldRect());
    }
    return out;
}

struct Flight {
    double start = 0;
    float highest = 0.f; // the runner's feet
    bool offRamp = false;
};

} // namespace

TEST(JumpView, TheRunnerStaysInViewAndClearOfTheTopOfTheInterface) {
    const struct {
        int w, h;
    } sizes[] = {{1280, 720}, {540, 960}};
    for (const auto s : sizes) {
        const std::string size = std::to_string(s.w) + "x" + std::to_string(s.h);
        // The seeds are tried in turn until one takes the bot over a ramp: which pieces a seed lays
        // follows the content, and a seed whose run meets no ramp tells nothing about the highest flight.
        const int seeds[] = {9, 3, 5, 7, 11, 13, 17, 19};
        bool rampJumped = false;
        float highest = 0.f;
        size_t flightCount = 0;
        for (const int seed : seeds) {
            test::loadGameScene(true, true);
            Input::setScreenSize(s.w, s.h);
            Scene& scene = Engine::get().activeScene();
            Controller* runner = GameGlobals::instance->controller;
            ASSERT_NE(runner, nullptr);
            const CharacterMover* mover = runner->characterController;
            ASSERT_NE(mover, nullptr);
            const glm::vec2 screen(float(s.w), float(s.h));
            const auto top = topOfTheInterface(scene);
            const Rect window{{0.f, 0.f}, screen};

            // The bot jumps what the easy pieces put in its way and runs over a ramp, whose deck the
            // runner is made to jump off.
            Autoplay bot(seed);
            std::vector<Flight> flights;
            rampJumped = false;
            int faults = 0;
            for (int frame = 0; frame < 120 * 60; ++frame) {
                Input::beginFrame();
                bot.apply(frame, Time::timeAsDouble() + 1.0 / 60.0);
                const bool onDeck = !runner->isJumping && !runner->isFalling && mover->isGrounded() &&
                                    mover->gameObject()->transform().position().y > 1.5f &&
                                    mover->gameObject()->transform().position().y < 100.f; // not the sky platform
                if (onDeck && !rampJumped) {
                    runner->doJump();
                    rampJumped = runner->isJumping; // not every raised place lets it jump: try the next
                }
                Engine::get().frame(1.0 / 60.0);
                if (GameGlobals::instance->currentGameState != GameStateName::gameRunning) {
                    if (frame > 60) break; // the run is over
                    continue;
                }
                const bool airborne = runner->isJumping || runner->isFalling;
                if (!airborne) continue;
                const float feet = mover->gameObject()->transform().position().y;
                if (feet > 100.f) continue; // lifted to the sky bonus's platform, high over the track: no jump
                if (flights.empty() || Time::timeAsDouble() - flights.back().start > 1.5)
                    flights.push_back({Time::timeAsDouble(), feet, false});
                flights.back().highest = std::max(flights.back().highest, feet);
                const Rect body = runnerOnScreen(*mover, screen);
                const std::string when = size + ", seed " + std::to_string(seed) + ", at " + std::to_string(Time::timeAsDouble()) + " s, feet " + std::to_string(feet);
                if (!test::inside(body, window, 0.f) && ++faults < 5) {
                    ADD_FAILURE() << when << ": the runner leaves the window (" << body.min.x << "," << body.min.y << " .. " << body.max.x << "," << body.max.y << ")";
                }
                for (const auto& [path, r] : top) {
                    if (test::overlap(body, r) && ++faults < 5) {
                        ADD_FAILURE() << when << ": " << path << " covers the runner (" << r.min.y << ".." << r.max.y
                                      << " over " << body.min.y << ".." << body.max.y << ")";
                    }
                }
            }
            highest = 0.f;
            for (const Flight& f : flights) highest = std::max(highest, f.highest);
            flightCount = flights.size();
            if (rampJumped && highest > 11.f && flightCount > 2) break;
        }
        EXPECT_TRUE(rampJumped) << size << ": the runner never stood on a ramp's deck";
        EXPECT_GT(flightCount, 2u) << size;
        EXPECT_GT(highest, 11.f) << size << ": no jump off a ramp's deck";
    }
}
