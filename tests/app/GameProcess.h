#pragma once
// Starts canopy-dash as a child process with exact arguments (empty ones included) and collects
// what it printed and how it ended.
#include <chrono>
#include <filesystem>
#include <string>
#include <sys/types.h>
#include <vector>

namespace apptest {

struct Ended {
    int exitCode = -1; // -1: killed by a signal or by the time limit
    int signal = 0;    // the signal that ended it
    bool timedOut = false;
    std::string output; // stdout and stderr
    double seconds = 0; // wall-clock time it ran
    double peakMegabytes = 0; // the most memory it held at once (resident)
};

class GameProcess {
public:
    // Output goes to a file in `dir`; every run gets --headless first.
    GameProcess(const std::vector<std::string>& args, const std::filesystem::path& dir);
    ~GameProcess();
    GameProcess(const GameProcess&) = delete;
    GameProcess& operator=(const GameProcess&) = delete;

    // Sends the signal to the running game.
    void signal(int sig);
    // Waits at most `limit`; a process still running then is killed.
    Ended wait(std::chrono::seconds limit = std::chrono::seconds(120));

private:
    pid_t pid_ = -1;
    std::filesystem::path out_;
    std::chrono::steady_clock::time_point started_;
};

// Starts, waits and returns.
Ended runGame(const std::vector<std::string>& args, const std::filesystem::path& dir,
              std::chrono::seconds limit = std::chrono::seconds(120));

// A fresh temporary folder, removed with everything in it at the end.
class TempDir {
public:
    TempDir();
    ~TempDir();
    const std::filesystem::path& path() const { return path_; }
    std::filesystem::path operator/(const std::string& name) const { return path_ / name; }

private:
    std::filesystem::path path_;
};

std::string readFile(const std::filesystem::path& p);

} // namespace apptest
