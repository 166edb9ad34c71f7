#pragma once
// Reading a whole file that comes from outside the program (content, saves): only a regular file,
// and only up to a size, so that a FIFO, a device (/dev/zero) or a huge file named by mistake or
// by a link is refused at once instead of blocking or filling the memory.
#include <cstddef>
#include <filesystem>
#include <string>

namespace canopy {

// Larger than any scene, template or animation file the game has (the largest is under 1 MB).
inline constexpr size_t kMaxContentFileBytes = 8u << 20;

enum class FileRead { Ok, Missing, Unreadable, NotRegular, TooLarge };

// Reads `file` whole into `out`. On failure says why in `error`, as the end of a sentence that
// starts with the file name: "cannot be read (Permission denied)", "is not a regular file",
// "is too large (9000000 bytes; at most 8388608)".
FileRead readRegularFile(const std::filesystem::path& file, size_t maxBytes, std::string& out, std::string& error);

} // namespace canopy
