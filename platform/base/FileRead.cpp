/*
 * Reads a file in stages: open, check the type, check the size that fstat gives, then read to the
 * end with a running size check. Type and size are taken from the open descriptor rather than the
 * path, so they belong to the very file that is then read. Every failure leaves `out` empty and
 * puts its reason in `error`.
 */
#include "platform/base/FileRead.h"

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace canopy {

namespace {
// A size of 0 stands for a length not known because reading stopped partway: "is too large (more;
// at most 8388608)".
std::string tooLarge(size_t size, size_t maxBytes) {
    return "is too large (" + (size ? std::to_string(size) + " bytes" : std::string("more")) + "; at most " +
           std::to_string(maxBytes) + ")";
}
} // namespace

FileRead readRegularFile(const std::filesystem::path& file, size_t maxBytes, std::string& out, std::string& error) {
    out.clear();
    // O_NONBLOCK: opening a FIFO nobody writes must not wait.
    const int fd = ::open(file.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
    if (fd < 0) {
        // Saved at once: building the message may change errno, and the result below still depends
        // on it.
        const int err = errno;
        error = std::string("cannot be read (") + std::strerror(err) + ")";
        return err == ENOENT || err == ENOTDIR ? FileRead::Missing : FileRead::Unreadable;
    }
    struct stat st {};
    if (::fstat(fd, &st) != 0) {
        error = std::string("cannot be read (") + std::strerror(errno) + ")";
        ::close(fd);
        return FileRead::Unreadable;
    }
    if (!S_ISREG(st.st_mode)) {
        error = S_ISDIR(st.st_mode) ? "is a folder, not a file" : "is not a regular file";
        ::close(fd);
        return FileRead::NotRegular;
    }
    if (size_t(st.st_size) > maxBytes) {
        error = tooLarge(size_t(st.st_size), maxBytes);
        ::close(fd);
        return FileRead::TooLarge;
    }
    // Only a hint for the allocation; the loop ends when read() returns 0, not at this size.
    out.reserve(size_t(st.st_size));
    char buf[65536];
    for (;;) {
        const ssize_t n = ::read(fd, buf, sizeof buf);
        // A signal came before any byte was read, so the same read is tried again.
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) {
            error = std::string("cannot be read (") + std::strerror(errno) + ")";
            ::close(fd);
            out.clear();
            return FileRead::Unreadable;
        }
        if (n == 0) break;
        out.append(buf, size_t(n));
        // The file may grow while it is read.
        if (out.size() > maxBytes) {
            error = tooLarge(0, maxBytes);
            ::close(fd);
            out.clear();
            return FileRead::TooLarge;
        }
    }
    ::close(fd);
    return FileRead::Ok;
}

} // namespace canopy
