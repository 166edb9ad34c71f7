#pragma once
// The --record and --screenshot files of a session. Both are opened, and written to once, before
// the first frame: the recording's header line and the PNG signature go out at once, so a path
// that cannot take them (a missing folder, a folder, /proc/x, a full device) stops the game before
// anything is played. The rest goes out when it is known: the recording at the end, the picture
// at --at.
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

    // Writes what was recorded after the header; false with error() when that fails.
    bool finishRecording(const InputRecorder& recorder);
    // Reads the back buffer and writes the PNG; false with error() when that fails.
    bool writeScreenshot();
    // The run ended before --at: the file that holds only the signature goes.
    void screenshotNotTaken();

    const std::string& error() const { return error_; }

private:
    OutputFile record_;
    OutputFile screenshot_;
    std::string error_;
};

} // namespace canopy::app
