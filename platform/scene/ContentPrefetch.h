#pragma once
// Content files read and parsed ahead of their loads, on a helper thread, while the window opens:
// the scene and template loads that follow take the parsed file instead of reading it again.
// Parsing is a pure function of the file's text, so a load gets the same whoever parsed it and
// whenever. A file the helper could not read or parse is read again by its load, which says why;
// a file the helper has not reached yet is read by its load there and then (the helper skips it).
#include <string>
#include <vector>

#include <nlohmann/json_fwd.hpp>

namespace canopy::prefetch {

// Starts the helper on these files (named as their loads will name them), in this order. Once per
// process; without threads (a page without shared memory) nothing is prefetched.
void start(std::vector<std::string> files);

// True when `file` was parsed ahead: `out` then holds it, and the next load of it reads the file
// again. Waits when the helper is on that file now.
bool take(const std::string& file, nlohmann::json& out);

} // namespace canopy::prefetch
