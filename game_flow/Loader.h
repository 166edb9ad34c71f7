#pragma once
// The start-up loader: shows a black panel, waits loaderDelay, runs loaderState (which is expected to
// call loadGame), and fills the progress bar while "Main" loads in the background.
#include "platform/core/Component.h"
#include "platform/reflect/CallbackList.h"

namespace canopy {

class Image;

class Loader : public Component {
    CANOPY_COMPONENT(Loader)
public:
    GameObject* blackPanel = nullptr;
    Image* progressBar = nullptr;
    CallbackList loaderState;
    float loaderDelay = 0.5f;

    void start() override;
    void loadGame();
    void executeLoaderStateEcents();

private:
    Task loadGameTask();
};

// Executes one game state when it starts.
class GameState;
class namestart : public Component {
    CANOPY_COMPONENT(namestart)
public:
    GameState* start_ = nullptr;
    void start() override;
};

// Marks its object to survive scene loads.
class dontdestroy : public Component {
    CANOPY_COMPONENT(dontdestroy)
public:
    void start() override;
};

} // namespace canopy
