#pragma once
// The engine's services that a scene's components use: the loop and scene loads (Engine), the
// persisted store, the tweens and the timed tasks. A scene is given them when it is made (the
// process's own unless its maker hands it others), and a component reaches them through its scene
// with `services()` rather than through each service's static accessor, so that what it depends on
// shows where it is used and a scene can be run against another store (a test's). The engine's loop
// steps the process's tweens and timed tasks, and a component's own tasks (startTask) go there, so a
// scene the engine runs keeps the process's tweens, tasks and engine.
namespace canopy {

class Engine;
class Scheduler;
class Store;
class Tweener;

struct Services {
    Engine& engine;
    Store& store;
    Tweener& tweens;
    Scheduler& tasks;

    // The process's own services, which the engine runs.
    static const Services& process();
};

} // namespace canopy
