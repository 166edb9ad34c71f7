/*
 * Drives the game frame by frame over two live scenes, the active one and the persistent one, and
 * loads scenes and templates from the content folder. frame() fixes the order of physics steps,
 * updates, timed tasks, tweens, late updates and destruction; queued scene loads and the store's
 * commit come last. Every change of scene passes through setActiveScene(), which tears the old
 * scene down before the new one wakes. Templates sit in a third scene that gets no steps, and
 * findTemplate() fills it on demand from an index of file names.
 */
#include "platform/core/Engine.h"

#include <algorithm>
#include <filesystem>

#include "platform/base/Log.h"
#include "platform/core/Component.h"
#include "platform/core/Scene.h"
#include "platform/core/Services.h"
#include "platform/core/WorldOrigin.h"
#include "platform/scene/ContentPrefetch.h"
#include "platform/scene/SceneFile.h"
#include "platform/store/Store.h"
#include "platform/time/Scheduler.h"
#include "platform/time/Time.h"
#include "platform/tween/Tweener.h"

namespace canopy {

// Never destroyed: other engine-wide singletons and exit handlers may still reach it at exit.
Engine& Engine::get() {
    static Engine* e = new Engine;
    return *e;
}

const Services& Services::process() {
    static const Services s{Engine::get(), Store::get(), Tweener::get(), Scheduler::get()};
    return s;
}

Engine::Engine()
    : active_(std::make_unique<Scene>("Untitled")), persistent_(std::make_unique<Scene>("DontDestroyOnLoad")),
      templates_(std::make_unique<Scene>("Templates", false)) {
    OriginFocus::staticType(); // the engine's own component, known to scene files from the start
}

// Brings the engine back to its starting state but keeps the registered services and the content
// folder. The scenes are torn down before the tweener and scheduler are cleared, so whatever the
// teardown leaves in those two goes as well.
void Engine::reset() {
    for (auto* s : services_) s->engineReset();
    if (active_) {
        for (auto* s : services_) s->sceneUnloading(*active_);
        active_->teardown();
    }
    persistent_->teardown();
    WorldOrigin::reset();
    Tweener::get().clear();
    Scheduler::get().reset();
    active_ = std::make_unique<Scene>("Untitled");
    persistent_ = std::make_unique<Scene>("DontDestroyOnLoad");
    templates_ = std::make_unique<Scene>("Templates", false);
    loads_.clear();
    indexedDir_.clear();
    loadingTemplates_.clear();
    failedTemplates_.clear();
    Time::reset();
    accumulator_ = 0.0;
    quitRequested_ = false;
    exitCode_ = 0;
    quitDone_ = false;
    targetFrameRate_ = 60;
}

Scene& Engine::activeScene() { return *active_; }
Scene& Engine::persistentScene() { return *persistent_; }

Scene& Engine::newScene(std::string name) {
    // Built not live; setActiveScene() wakes it.
    auto s = std::make_unique<Scene>(std::move(name), false);
    setActiveScene(std::move(s));
    return *active_;
}

// Services hear of the unloading while the old scene is still whole. The new scene becomes active_
// before awaken(), so an awake() that asks for activeScene() gets its own scene.
void Engine::setActiveScene(std::unique_ptr<Scene> scene) {
    if (active_) {
        for (auto* s : services_) s->sceneUnloading(*active_);
        active_->teardown();
    }
    // A new scene starts at its file's coordinates: what survived the load goes back to them too.
    WorldOrigin::recentre();
    active_ = std::move(scene);
    active_->awaken();
}

void Engine::forEachLiveScene(const std::function<void(Scene&)>& fn) {
    fn(*active_);
    fn(*persistent_);
}

bool Engine::loadScene(std::string_view name) {
    const auto file = std::filesystem::path(contentDir_) / "scenes" / (std::string(name) + ".json");
    // The file is read in full before the current scene is touched, so a failed load leaves the
    // game where it was.
    auto r = loadSceneFile(file, std::string(name));
    if (!r.ok()) {
        logLine("Scene \"", name, "\" not loaded: ", r.errors.size(), " error(s) in ", file.string());
        for (auto& e : r.errors) Log::write(e);
        return false;
    }
    setActiveScene(std::move(r.scene));
    return true;
}

void Engine::prefetchContent(std::string_view name) {
    // Named exactly as loadScene and findTemplate will name them.
    std::vector<std::string> files{(std::filesystem::path(contentDir_) / "scenes" / (std::string(name) + ".json")).string()};
    std::vector<std::string> errors; // said by the loads themselves
    for (auto& [stem, file] : templateFiles(errors)) files.push_back(file);
    prefetch::start(std::move(files));
}

// Only queues the request; the work is done by runPendingLoads() at the end of the coming frames.
// With activation allowed, the first of them reads the file and the next one switches scenes.
std::shared_ptr<SceneLoadOperation> Engine::loadSceneAsync(std::string_view name) {
    auto op = std::make_shared<SceneLoadOperation>();
    op->sceneName = std::string(name);
    loads_.push_back({op, nullptr});
    return op;
}

// One phase a frame: read the file (progress 0.9), then activate when allowed.
void Engine::runPendingLoads() {
    for (size_t i = 0; i < loads_.size();) {
        PendingLoad& load = loads_[i];
        SceneLoadOperation& op = *load.op;
        if (!load.scene) {
            const auto file = std::filesystem::path(contentDir_) / "scenes" / (op.sceneName + ".json");
            auto r = loadSceneFile(file, op.sceneName);
            if (!r.ok()) {
                logLine("Scene \"", op.sceneName, "\" not loaded: ", r.errors.size(), " error(s) in ", file.string());
                for (auto& e : r.errors) Log::write(e);
                op.failed = true;
                op.isDone = true;
                // The next load slides into this slot, so i stays as it is.
                loads_.erase(loads_.begin() + long(i));
                continue;
            }
            load.scene = std::move(r.scene);
            op.progress = 0.9f;
            // Stepping on leaves activation to a later frame, so at least one frame can show
            // progress 0.9.
            ++i;
            continue;
        }
        if (op.allowSceneActivation) {
            // Taken out of the list before activation: an awake() in the new scene may call
            // loadSceneAsync(), and growing loads_ would leave the `load` reference dangling.
            PendingLoad done = std::move(load);
            loads_.erase(loads_.begin() + long(i));
            setActiveScene(std::move(done.scene));
            done.op->progress = 1.f;
            done.op->isDone = true;
            continue;
        }
        ++i;
    }
}

Scene& Engine::templates() { return *templates_; }

void Engine::indexTemplates() {
    templateIndex_.clear();
    indexedDir_ = contentDir_;
    const auto dir = std::filesystem::path(contentDir_) / "templates";
    std::error_code ec;
    if (!std::filesystem::is_directory(dir, ec)) return;
    std::vector<std::pair<std::string, std::string>> found;
    for (auto it = std::filesystem::recursive_directory_iterator(dir, ec);
         !ec && it != std::filesystem::recursive_directory_iterator(); it.increment(ec)) {
        // A template's name is its file name without folder or extension: templates/birds/owl.json
        // is found as "owl".
        if (it->is_regular_file(ec) && it->path().extension() == ".json")
            found.push_back({it->path().stem().string(), it->path().string()});
    }
    // Sorted by name, then file, so lookups and messages do not depend on the directory order.
    std::sort(found.begin(), found.end());
    for (auto& [stem, file] : found) {
        // Sorting has put equal names side by side, so a look at the last entry is enough to group
        // them: a/owl.json and b/owl.json become one "owl" with two files.
        if (templateIndex_.empty() || templateIndex_.back().first != stem) templateIndex_.push_back({stem, {}});
        templateIndex_.back().second.push_back(file);
    }
}

std::vector<std::pair<std::string, std::string>> Engine::templateFiles(std::vector<std::string>& errors) {
    indexTemplates();
    std::vector<std::pair<std::string, std::string>> out;
    for (auto& [stem, files] : templateIndex_) {
        // A name with several files is reported here, yet its first file is still listed;
        // findTemplate() refuses such a name.
        if (files.size() > 1) {
            std::string all;
            for (auto& f : files) all += (all.empty() ? "" : ", ") + f;
            errors.push_back("template \"" + stem + "\" is defined by " + std::to_string(files.size()) +
                             " files: " + all);
        }
        out.push_back({stem, files.front()});
    }
    return out;
}

GameObject* Engine::findTemplate(std::string_view name) {
    std::vector<std::string> errors;
    GameObject* t = findTemplate(name, "template \"" + std::string(name) + "\"", errors);
    if (!t) {
        logLine("Template \"", name, "\" not loaded: ", errors.size(), " error(s)");
        for (auto& e : errors) Log::write(e);
    }
    return t;
}

// Tries the cheapest answer first: a template already loaded, then the index, then the file.
// `where` names the place that asked and opens each message added here, so nested failures can be
// traced.
GameObject* Engine::findTemplate(std::string_view name, const std::string& where, std::vector<std::string>& errors) {
    for (auto* r : templates_->roots())
        if (r->name == name) return r;
    // A name still on this stack is being read further up the call chain. If owl places nest and
    // nest places owl, the message ends "owl -> nest -> owl".
    if (std::find(loadingTemplates_.begin(), loadingTemplates_.end(), name) != loadingTemplates_.end()) {
        std::string chain;
        for (auto& n : loadingTemplates_) chain += n + " -> ";
        errors.push_back(where + ": a cycle of templates: " + chain + std::string(name));
        return nullptr;
    }
    auto lookup = [&]() -> const std::vector<std::string>* {
        for (auto& [stem, files] : templateIndex_)
            if (stem == name) return &files;
        return nullptr;
    };
    // An index made for another content folder does not count.
    if (indexedDir_ != contentDir_) indexTemplates();
    const std::vector<std::string>* files = lookup();
    if (!files) {
        indexTemplates(); // a file may have been added since the last look
        files = lookup();
    }
    if (!files) {
        errors.push_back(where + ": no template named \"" + std::string(name) + "\" under " +
                         (std::filesystem::path(contentDir_) / "templates").string());
        return nullptr;
    }
    if (files->size() > 1) {
        std::string all;
        for (auto& f : *files) all += (all.empty() ? "" : " and ") + f;
        errors.push_back(where + ": template \"" + std::string(name) + "\" is defined twice: " + all);
        return nullptr;
    }
    const std::string file = files->front();
    // A template that failed once is not read again until reset() clears the list, so its full
    // errors appear once and later uses get this short line.
    if (std::find(failedTemplates_.begin(), failedTemplates_.end(), name) != failedTemplates_.end()) {
        errors.push_back(where + ": template \"" + std::string(name) + "\" (" + file +
                         ") could not be read (its errors are listed where it was first placed)");
        return nullptr;
    }
    loadingTemplates_.push_back(std::string(name));
    // Marks where this template's own errors begin. With 2 errors already there, the heading is
    // inserted at index 2, ahead of the details the load appended.
    const size_t before = errors.size();
    GameObject* t = loadTemplateFile(file, *templates_, errors, std::string(name));
    loadingTemplates_.pop_back();
    if (!t) {
        failedTemplates_.push_back(std::string(name));
        errors.insert(errors.begin() + long(before),
                      where + ": template \"" + std::string(name) + "\" (" + file + ") could not be read:");
    }
    return t;
}

void Engine::markSurvivesSceneLoad(GameObject* o) {
    if (!o) return;
    while (o->parent()) o = o->parent(); // the whole root survives, as engines do
    // Only objects of the active scene move; one that is already persistent, or belongs to the
    // templates, stays where it is.
    if (o->scene() == active_.get()) active_->moveRootTo(o, *persistent_);
}

void Engine::frame(double dt) {
    Time::beginFrame(dt);
    for (auto* s : services_) s->frameBegin();

    // Physics runs in fixed steps and the remainder is carried over: with a step of 0.02 s, a
    // frame of 0.05 s runs two steps and keeps 0.01 s. The 1e-9 lets a step run when rounding
    // leaves the sum a hair short.
    accumulator_ += dt;
    const double step = Time::fixedDeltaTime();
    while (accumulator_ + 1e-9 >= step) {
        accumulator_ -= step;
        Time::setInPhysicsStep(true);
        // Inside the loop, because start() must come before a component's first fixedUpdate(), and
        // an earlier step may have added components.
        forEachLiveScene([](Scene& s) { s.flushStarts(); });
        forEachLiveScene([](Scene& s) { s.runFixedUpdate(); });
        for (auto* s : services_) s->physicsStep(float(step));
        Scheduler::get().runPhysicsStage();
        Time::setInPhysicsStep(false);
    }
    WorldOrigin::update();

    // Needed again: a short frame may run no physics step at all, and the steps may have queued
    // new starts.
    forEachLiveScene([](Scene& s) { s.flushStarts(); });
    forEachLiveScene([](Scene& s) { s.runUpdate(); });
    for (auto* s : services_) s->afterUpdate();

    // Timed tasks, delayed calls and tweens come after the updates and before lateUpdate(), which
    // therefore sees the positions they set.
    Scheduler::get().runFrameStage(Time::timeAsDouble());
    Scheduler::get().runInvokes(Time::timeAsDouble());
    Tweener::get().update(float(dt));

    forEachLiveScene([](Scene& s) { s.runLateUpdate(); });
    for (auto* s : services_) s->frameEnd();

    // Objects go only after the frame's loops are over, and queued loads follow, so a scene
    // swapped in here is not replaced under a running loop.
    forEachLiveScene([](Scene& s) { s.flushDestroyed(); });
    runPendingLoads();
    Store::get().commitIfDirty();
}

void Engine::addService(EngineService* s) {
    // Adding a service twice has no effect; services are called in the order they were added.
    if (std::find(services_.begin(), services_.end(), s) == services_.end()) services_.push_back(s);
}

void Engine::removeService(EngineService* s) { std::erase(services_, s); }

void Engine::originShifted(const glm::vec3& delta) {
    for (auto* s : services_) s->originShifted(delta);
}

void Engine::applicationQuit() {
    if (quitDone_) return;
    // Set before the handlers run, so a component that asks to quit again from its handler does
    // not start a second round. The commit comes after them and includes what they stored.
    quitDone_ = true;
    forEachLiveScene([](Scene& s) { s.runApplicationQuit(); });
    Store::get().commit();
}

} // namespace canopy
