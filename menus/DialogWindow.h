#pragma once
// The game's one modal message box: a message and either OK or Yes and No. The pressed button closes
// it and hands the answer to the callback of the dialog opened last.
#include <string>

#include "menus/DialogTypes.h"
#include "platform/core/Component.h"

namespace canopy {

class AudioController;
class Button;
class Text;
class PanelTween;

class DialogWindow : public Component {
    CANOPY_COMPONENT(DialogWindow)
public:
    static inline DialogWindow* instance = nullptr;
    static DialogWindow* Instance() { return instance; }

    GameObject* dialogPanel = nullptr;
    Button* okButton = nullptr;
    Button* yesButton = nullptr;
    Button* noButton = nullptr;
    Text* messageText = nullptr;
    PanelTween* scaleTween = nullptr;
    DialogCallback callback;

    void awake() override;
    void onDestroy() override;
    // The sound player for its UI sounds, handed over by the run controller when it is created.
    void connect(AudioController* sound) { sound_ = sound; }

    void showDialog(DialogType dialogType, std::string message, DialogCallback cb);
    void closeDialog(std::string buttonID);
    void hideDialogPanel();

private:
    void playUi(const char* id) const;
    AudioController* sound_ = nullptr;
};

} // namespace canopy
