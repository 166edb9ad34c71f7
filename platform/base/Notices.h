#pragma once
// What the game has to tell the player (its saves are in use by another copy, a damaged save was set
// aside, there is no sound device, ...) as short sentences shown in the window as well as written to
// the log. Any part of the game posts one; the interface's notice board (menus/NoticeBoard) shows
// them one after another, oldest first. Posting does not log: the caller writes its own log line,
// with the details (paths, errors) a short notice leaves out. Notices posted before the window is
// up wait.
// At most kMaxWaiting wait: a flood keeps the first ones and drops the rest (the log has them all).
#include <string>
#include <string_view>

namespace canopy {

class Notices {
public:
    static constexpr int kMaxWaiting = 8;

    static void post(std::string_view text);
    // Takes the oldest waiting notice; false when there is none.
    static bool next(std::string& text);
    static int waiting();
    static void clear();
};

} // namespace canopy
