/*
 * Loads a template once and has an engine service copy it into the active scene when that is named
 * "Main". The service remembers the scene it filled, so frameBegin adds one copy per load, and
 * forgets it on unloading. Each TrackObject in the copy gets the current track generator, or null
 * without a GameGlobals instance.
 */
#include "app/Course.h"

#include <vector>

#include "platform/base/Log.h"
#include "platform/core/Engine.h"
#include "platform/core/GameObject.h"
#include "platform/core/Scene.h"
#include "platform/scene/SceneFile.h"
#include "game_flow/GameGlobals.h"
#include "world/TrackObject.h"

namespace canopy::app {
namespace {

class CoursePlacer : public EngineService {
public:
    explicit CoursePlacer(GameObject* course) : course_(course) {}
    void frameBegin() override {
        if (!course_) return;
        Scene& s = Engine::get().activeScene();
        if (&s == placedIn_ || s.name() != "Main") return;
        // Set before the copy is made, so an instantiation that gives null is not tried again
        // every frame.
        placedIn_ = &s;
        GameObject* placed = instantiateIn(*course_, s);
        // Its coins are taken as the track's are: the scene's generator parks them when picked.
        TrackGenerator* generator = GameGlobals::instance ? GameGlobals::instance->trackGenerator : nullptr;
        std::vector<TrackObject*> objects;
        if (placed) placed->getComponentsInChildren(objects, true);
        for (TrackObject* to : objects) to->generator = generator;
        logLine("Course \"", course_->name, "\" placed in the game scene");
    }
    void sceneUnloading(Scene& s) override {
        // A scene loaded later may get the same address and would then pass for one already
        // filled.
        if (&s == placedIn_) placedIn_ = nullptr;
    }
    void engineReset() override { course_ = nullptr; } // the template library goes with the reset

private:
    GameObject* course_;
    const Scene* placedIn_ = nullptr;
};

} // namespace

bool installCourse(const std::string& file) {
    std::vector<std::string> errors;
    GameObject* course = loadTemplateFile(file, Engine::get().templates(), errors);
    if (!course) {
        for (auto& e : errors) Log::write(e);
        return false;
    }
    static CoursePlacer* placer = nullptr; // lives as long as the engine does
    if (!placer) {
        placer = new CoursePlacer(course);
        Engine::get().addService(placer);
    }
    return true;
}

} // namespace canopy::app
