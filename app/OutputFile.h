#pragma once
// A file the session writes (--trace, --record, --screenshot), opened and checked before the first
// frame so that a bad path costs nothing, and checked on every write so that a failure is known
// at once instead of after a long run.
#include <string>
#include <string_view>

namespace canopy::app {

class OutputFile {
public:
    OutputFile() = default;
    ~OutputFile();
    OutputFile(const OutputFile&) = delete;
    OutputFile& operator=(const OutputFile&) = delete;

    // Creates or empties the file. False with error() saying why: the folder does not exist, the
    // path is a folder, nothing reads a FIFO, the system refuses (a read-only place, /proc, ...).
    bool open(const std::string& path);
    // Writes everything or fails; after a failure every later write fails too.
    bool write(std::string_view bytes);
    // Closes (the last chance for a write error to show); true when every write worked.
    bool close();
    // Closes and deletes the file, when it is a regular file (an output that was never filled).
    void discard();

    bool isOpen() const { return fd_ >= 0; }
    // A regular file (not a FIFO, a terminal or a device).
    bool regular() const { return regular_; }
    bool failed() const { return !error_.empty(); }
    const std::string& path() const { return path_; }
    // "cannot write /x/y (No space left on device)", or "" while all is well.
    const std::string& error() const { return error_; }

private:
    int fd_ = -1;
    bool regular_ = false;
    std::string path_;
    std::string error_;
};

} // namespace canopy::app
