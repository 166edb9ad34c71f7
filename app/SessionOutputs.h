#pragma once
// The --record and --screenshot files of a session. Both are opened, and written to once, before
// the first frame: the recording's header line and the PNG signature go out at once, so a path
// that cannot take them (a missing folder, a folder, /proc/x, a full device) stops the game before
// anything is played. The rest goes out when it is known: the recording after every frame that
// recorded something (so a run that is killed keeps what it recorded), the picture at --at.
#include <string>

#include "app/OutputFile.h"
#include "app/Options.h"

namespace canopy {
class InputRecorder;
}

namespace canopy::app {

class SessionOutputs {
public:
    // False with error() when a file named by the options cannot be written.
    bool open(const Options& options);

    // The recorder whose events go to --record as they come (none: nothing to write).
    void setRecorder(InputRecorder* recorder) { recorder_ = recorder; }
    // After a frame: writes the events recorded in it; false with error() when that fails.
    bool frameDone();
    // Writes the rest of what was recorded and closes; false with error() when that fails.
    bool finishRecording();
    // Reads the back buffer and writes the PNG; false with error() when that fails.
    bool writeScreenshot();
    // The run ended before --at: the file that holds only the signature goes.
    void screenshotNotTaken();

    const std::string& error() const { return error_; }

private:
    InputRecorder* recorder_ = nullptr;
    OutputFile record_;
    OutputFile screenshot_;
    std::string error_;
};

} // namespace canopy::app
