#pragma once
// The engine: scenes, the frame loop and the services (physics, audio, input, rendering) that hook
// into it. One thread. A frame:
//   input (the driver, before frame()) -> physics steps as the accumulated time asks, each: pending
//   start steps, every fixedUpdate, services' physicsStep (world step and trigger notifications), tasks
//   waiting for a physics step -> the floating origin's shift, when one is due (WorldOrigin.h) ->
//   pending start steps -> every update -> timed tasks, delayed calls,
//   tweens -> every lateUpdate -> services' frameEnd -> end-of-frame destroys -> store commit.
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include <glm/vec3.hpp>

namespace canopy {

class Scene;
class GameObject;

class EngineService {
public:
    virtual ~EngineService() = default;
    virtual void frameBegin() {}                 // after the clock moved, before physics steps
    virtual void physicsStep(float /*dt*/) {}   // after every fixedUpdate of the step
    virtual void afterUpdate() {}                // after update, before tasks
    virtual void frameEnd() {}                   // after lateUpdate
    virtual void sceneUnloading(Scene&) {}       // before a scene's objects are torn down
    virtual void originShifted(const glm::vec3&) {} // the world has moved (WorldOrigin.h)
    virtual void engineReset() {}
};

// Background load of a scene by name: progress 0..0.9 while loading, isDone once it replaced the
// active scene (which happens only while allowSceneActivation is true).
struct SceneLoadOperation {
    std::string sceneName;
    float progress = 0.f;
    bool isDone = false;
    bool allowSceneActivation = true;
    bool failed = false;
};

class Engine {
public:
    static Engine& get();

    // Ends every scene and task and sets the clock to 0 (tests and start-up).
    void reset();

    Scene& activeScene();
    Scene& persistentScene(); // objects marked to survive scene loads
    // Replaces the active scene by a new empty live one (tests, tools).
    Scene& newScene(std::string name);
    // Replaces the active scene by the given one and awakens it.
    void setActiveScene(std::unique_ptr<Scene> scene);
    void forEachLiveScene(const std::function<void(Scene&)>& fn);

    // Scene files live in <contentDir>/scenes/<name>.json, templates in <contentDir>/templates/.
    void setContentDir(std::string dir) {
        contentDir_ = std::move(dir);
        indexedDir_.clear();
        failedTemplates_.clear();
    }
    const std::string& contentDir() const { return contentDir_; }
    bool loadScene(std::string_view name); // now; false (logged) when the file is bad
    // Has the scene file `name` and every template file read and parsed on a helper thread from now
    // on, for the loads that follow (platform/scene/ContentPrefetch.h). What they load is the same.
    void prefetchContent(std::string_view name);
    std::shared_ptr<SceneLoadOperation> loadSceneAsync(std::string_view name);
    // The template library: not live, filled from template files on first use. A template is found
    // by the stem of its file anywhere under <contentDir>/templates/ ("pieces/Piece 07.json" is
    // "Piece 07"); two files with one stem are an error naming both.
    Scene& templates();
    GameObject* findTemplate(std::string_view name); // problems are logged
    // Same, with the problems (unknown name, two files, a cycle of instances, errors in the file)
    // added to `errors`, the first prefixed by `where` ("Main.json: /objects/3/instance").
    GameObject* findTemplate(std::string_view name, const std::string& where, std::vector<std::string>& errors);
    // Every template name under <contentDir>/templates/ with its file, sorted by name; two files with
    // one stem are reported in `errors`.
    std::vector<std::pair<std::string, std::string>> templateFiles(std::vector<std::string>& errors);

    void markSurvivesSceneLoad(GameObject* o);

    // One whole frame of dt seconds of game time.
    void frame(double dt);

    // Tells every service that the world moved (the floating origin calls it).
    void originShifted(const glm::vec3& delta);

    void addService(EngineService* s);
    void removeService(EngineService* s);

    // False when no frame of this run is ever drawn (headless without a screenshot): work that only
    // shows on screen (a pose, a shadow) may then be left undone. True by default.
    void setDrawsFrames(bool draws) { drawsFrames_ = draws; }
    bool drawsFrames() const { return drawsFrames_; }

    void setTargetFrameRate(int fps) { targetFrameRate_ = fps; }
    int targetFrameRate() const { return targetFrameRate_; }
    void requestQuit() { quitRequested_ = true; }
    // Quits with a failure code for the process (the highest one asked for wins).
    void requestQuit(int exitCode) {
        quitRequested_ = true;
        if (exitCode > exitCode_) exitCode_ = exitCode;
    }
    bool quitRequested() const { return quitRequested_; }
    int exitCode() const { return exitCode_; }
    // Application-quit steps of every component, then the store is committed. Once.
    void applicationQuit();

private:
    Engine();
    void runPendingLoads();
    void indexTemplates();
    double accumulator_ = 0.0;
    bool drawsFrames_ = true;
    std::unique_ptr<Scene> active_, persistent_, templates_;
    std::vector<EngineService*> services_;
    struct PendingLoad {
        std::shared_ptr<SceneLoadOperation> op;
        std::unique_ptr<Scene> scene; // read, waiting for activation
    };
    std::vector<PendingLoad> loads_;
    std::string contentDir_ = "content";
    // Template stem -> files with that stem (more than one is an error), built on first use.
    std::vector<std::pair<std::string, std::vector<std::string>>> templateIndex_;
    std::string indexedDir_;
    std::vector<std::string> loadingTemplates_; // the chain of template files being read right now
    std::vector<std::string> failedTemplates_;  // read once with errors: not read (and reported) again
    int targetFrameRate_ = 60;
    bool quitRequested_ = false;
    int exitCode_ = 0;
    bool quitDone_ = false;
};

} // namespace canopy
