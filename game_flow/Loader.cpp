#include "game_flow/Loader.h"

#include "game_flow/GameState.h"
#include "platform/base/Log.h"
#include "platform/core/Engine.h"
#include "platform/ui/Image.h"

namespace canopy {

CANOPY_REGISTER(Loader, Component) {
    t.field("blackPanel", &Loader::blackPanel);
    t.field("progressBar", &Loader::progressBar);
    t.field("loaderState", &Loader::loaderState);
    t.field("loaderDelay", &Loader::loaderDelay);
    t.op("loadGame", &Loader::loadGame);
    t.op("executeLoaderStateEcents", &Loader::executeLoaderStateEcents);
}

void Loader::start() {
    if (blackPanel) blackPanel->setActive(true);
    invoke("executeLoaderStateEcents", loaderDelay);
}

void Loader::executeLoaderStateEcents() { loaderState.invoke(); }

void Loader::loadGame() { startTask(loadGameTask()); }

Task Loader::loadGameTask() {
    auto op = services().engine.loadSceneAsync("Main");
    op->allowSceneActivation = true;
    // The load stops at 0.9 until it may activate; the bar shows that as full.
    while (!op->isDone) {
        if (progressBar) progressBar->setFillAmount(op->progress / 0.9f);
        co_await nextFrame();
    }
    // The engine has logged what is wrong with the file; without the game scene there is nothing
    // to wait for.
    if (op->failed) {
        logLine("Loader: the scene \"Main\" could not be loaded (see the lines above); quitting");
        services().engine.requestQuit(1);
    }
}

// The field is called "start" in scene files; start_ in code, since start() is the start step.
CANOPY_REGISTER(namestart, Component) { t.field("start", &namestart::start_); }

void namestart::start() {
    if (start_) start_->ExecuteAll();
}

CANOPY_REGISTER(dontdestroy, Component) {}

void dontdestroy::start() { services().engine.markSurvivesSceneLoad(gameObject()); }

} // namespace canopy
