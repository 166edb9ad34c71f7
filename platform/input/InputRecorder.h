#pragma once
// Records the input of a session as an input script with "@N" frame times (--record FILE).
//
// While started, the recorder is the Input observer: it sees every effective change made
// through the feeding API, whoever made it (SDL events, a script being played). It numbers
// frames by counting Input::beginFrame() calls: the first one after start() is `firstFrame`,
// which must be the number the engine passes to InputScriptPlayer::apply() in that frame.
// Events fed before the first beginFrame() are recorded at `firstFrame`.
//
// Several pointer moves in one frame keep only the last (only the frame's final position is
// visible to the game), so hovering costs at most one line a frame. Replaying the result
// at the same screen size reproduces every Input query frame by frame. Input::reset() and
// screen size changes are not recorded.
#include <filesystem>
#include <string>

#include "platform/input/Input.h"
#include "platform/input/InputScript.h"

namespace canopy {

class InputRecorder final : public InputObserver {
public:
    explicit InputRecorder(int firstFrame = 0);
    ~InputRecorder() override;
    InputRecorder(const InputRecorder&) = delete;
    InputRecorder& operator=(const InputRecorder&) = delete;

    // Attaches to Input (replacing any other observer) and notes the screen size.
    void start();
    // Detaches, if still attached. The recording is kept.
    void stop();
    bool recording() const;

    const InputScript& script() const { return script_; }
    // The script text with a header comment naming the screen size.
    std::string toText() const;
    // That header line alone, for a screen of the given size, and the text after it.
    static std::string headerFor(int width, int height);
    std::string eventsText() const { return script_.toText(); }
    // The lines of the events recorded since the last call (all of them the first time); empty
    // when there are none. Between frames every event recorded so far is final.
    std::string takeNewEventsText();
    // Logs and returns false when the file cannot be written.
    [[nodiscard]] bool writeFile(const std::filesystem::path& file) const;

    void onBeginFrame() override;
    void onPointerPress(glm::vec2 position) override;
    void onPointerMove(glm::vec2 position) override;
    void onPointerRelease(glm::vec2 position) override;
    void onKeyPress(Key key) override;
    void onKeyRelease(Key key) override;

private:
    ScriptEvent& add(ScriptAction action);

    int firstFrame_;
    int frame_;
    int width_ = 0;
    int height_ = 0;
    size_t taken_ = 0;
    InputScript script_;
};

} // namespace canopy
