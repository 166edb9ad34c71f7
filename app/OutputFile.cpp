#include "app/OutputFile.h"

#include <cerrno>
#include <csignal>
#include <cstring>
#include <fcntl.h>
#include <filesystem>
#include <sys/stat.h>
#include <unistd.h>

namespace canopy::app {

namespace fs = std::filesystem;

OutputFile::~OutputFile() {
    if (fd_ >= 0) ::close(fd_);
}

bool OutputFile::open(const std::string& path) {
    path_ = path;
    error_.clear();
    if (path.empty()) {
        error_ = "no file name given";
        return false;
    }
    // O_NONBLOCK only for the open itself: a FIFO nobody reads is refused (ENXIO) instead of
    // waited on.
    fd_ = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC | O_NONBLOCK, 0644);
    if (fd_ < 0) {
        const int err = errno;
        const fs::path parent = fs::path(path).parent_path();
        std::error_code ec;
        if (err == ENOENT && !parent.empty() && !fs::is_directory(parent, ec))
            error_ = "cannot write " + path + ": the folder " + parent.string() + " does not exist";
        else if (err == EISDIR)
            error_ = "cannot write " + path + ": it is a folder";
        else if (err == ENXIO)
            error_ = "cannot write " + path + ": nothing reads from that FIFO";
        else
            error_ = "cannot write " + path + " (" + std::strerror(err) + ")";
        return false;
    }
    const int flags = ::fcntl(fd_, F_GETFL);
    if (flags >= 0) ::fcntl(fd_, F_SETFL, flags & ~O_NONBLOCK);
    struct stat st {};
    const bool known = ::fstat(fd_, &st) == 0;
    regular_ = known && S_ISREG(st.st_mode);
    // A reader that goes away (`--trace /dev/stdout | head`) must give a write error to report,
    // not a silent end by SIGPIPE.
    if (known && (S_ISFIFO(st.st_mode) || S_ISSOCK(st.st_mode))) std::signal(SIGPIPE, SIG_IGN);
    return true;
}

bool OutputFile::write(std::string_view bytes) {
    if (fd_ < 0 || failed()) {
        if (!failed()) error_ = "cannot write " + path_ + " (not open)";
        return false;
    }
    while (!bytes.empty()) {
        const ssize_t n = ::write(fd_, bytes.data(), bytes.size());
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) {
            error_ = "cannot write " + path_ + " (" + std::strerror(n < 0 ? errno : EIO) + ")";
            return false;
        }
        bytes.remove_prefix(size_t(n));
    }
    return true;
}

bool OutputFile::close() {
    if (fd_ < 0) return !failed();
    // A network or FUSE file system may report a failed write only here.
    if (::close(fd_) != 0 && !failed()) error_ = "cannot write " + path_ + " (" + std::strerror(errno) + ")";
    fd_ = -1;
    return !failed();
}

void OutputFile::discard() {
    const bool remove = regular_;
    if (fd_ >= 0) ::close(fd_);
    fd_ = -1;
    if (remove) ::unlink(path_.c_str());
}

} // namespace canopy::app
