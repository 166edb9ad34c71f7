/*
 * Runs the game as a child process and measures it. The constructor spawns it with its output
 * going to a file, wait() polls until it ends or the limit passes, then reads that file and the
 * resource usage into an Ended. The process id is shared state: it is positive only while there is
 * a child to signal or reap. TempDir supplies the folder and must outlive the run.
 */
#include "GameProcess.h"

#include <cerrno>
#include <csignal>
#include <cstdlib>
#include <fcntl.h>
#include <fstream>
#include <spawn.h>
#include <sstream>
#include <stdexcept>
#include <sys/resource.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

extern char** environ;

namespace apptest {

namespace fs = std::filesystem;

GameProcess::GameProcess(const std::vector<std::string>& args, const fs::path& dir) {
    static int counter = 0;
    // Process id and counter keep runs in one folder apart, such as a check followed by a game.
    out_ = dir / ("output-" + std::to_string(::getpid()) + "-" + std::to_string(++counter) + ".txt");
    std::vector<std::string> all = {CANOPY_DASH, "--headless"};
    all.insert(all.end(), args.begin(), args.end());
    // These pointers refer into the strings of `all`, which must not change before the spawn.
    std::vector<char*> argv;
    for (auto& a : all) argv.push_back(a.data());
    argv.push_back(nullptr);

    ::setenv("SDL_AUDIODRIVER", "dummy", 0);
    ::setenv("XDG_RUNTIME_DIR", "/tmp", 0);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
    posix_spawn_file_actions_addopen(&actions, 1, out_.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    // Comes after the opening of descriptor 1, so both streams share one file and offset.
    posix_spawn_file_actions_adddup2(&actions, 1, 2);
    started_ = std::chrono::steady_clock::now();
    const int err = posix_spawn(&pid_, CANOPY_DASH, &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    // posix_spawn returns its error instead of setting errno.
    if (err != 0) throw std::runtime_error(std::string("cannot start ") + CANOPY_DASH);
}

GameProcess::~GameProcess() {
    if (pid_ > 0) {
        ::kill(pid_, SIGKILL);
        ::waitpid(pid_, nullptr, 0);
    }
}

void GameProcess::signal(int sig) {
    // The guard matters: kill with -1 would signal every process the user may reach.
    if (pid_ > 0) ::kill(pid_, sig);
}

Ended GameProcess::wait(std::chrono::seconds limit) {
    Ended e;
    int status = 0;
    struct rusage usage {};
    for (;;) {
        // wait4 also reports this one child's resource usage; WNOHANG returns 0 while it runs.
        const pid_t r = ::wait4(pid_, &status, WNOHANG, &usage);
        if (r == pid_) break;
        if (r < 0 && errno != EINTR) break;
        // The limit counts from the start of the process, not from this call.
        if (std::chrono::steady_clock::now() - started_ > limit) {
            ::kill(pid_, SIGKILL);
            ::wait4(pid_, &status, 0, &usage);
            e.timedOut = true;
            break;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    // The child is reaped and its id may be reused, so the destructor must not kill it.
    pid_ = -1;
    e.seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - started_).count();
    if (!e.timedOut && WIFEXITED(status)) e.exitCode = WEXITSTATUS(status);
    if (!e.timedOut && WIFSIGNALED(status)) e.signal = WTERMSIG(status);
    e.peakMegabytes = double(usage.ru_maxrss) / 1024.0; // kilobytes on Linux
    e.output = readFile(out_);
    return e;
}

Ended runGame(const std::vector<std::string>& args, const fs::path& dir, std::chrono::seconds limit) {
    GameProcess p(args, dir);
    return p.wait(limit);
}

TempDir::TempDir() {
    std::string tmpl = (fs::temp_directory_path() / "canopy-app-XXXXXX").string();
    if (!::mkdtemp(tmpl.data())) throw std::runtime_error("mkdtemp");
    path_ = tmpl;
}

TempDir::~TempDir() {
    // The error code overload keeps a failed removal from throwing out of the destructor.
    std::error_code ec;
    fs::remove_all(path_, ec);
}

std::string readFile(const fs::path& p) {
    // A file that cannot be opened gives an empty string.
    std::ifstream in(p, std::ios::binary);
    std::stringstream ss;
    ss << in.rdbuf();
    return ss.str();
}

} // namespace apptest
