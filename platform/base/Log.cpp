/*
 * Sends each line to stderr while echo is on, then to the subscribers in the order they joined.
 * Tokens count up from 1 and are not handed out again after unsubscribing. The delivering flag is
 * shared by all calls.
 */
#include "platform/base/Log.h"

#include <cstdio>
#include <utility>
#include <vector>

namespace canopy {
namespace {
struct Sub {
    int token;
    Log::Subscriber fn;
};
std::vector<Sub>& subs() {
    static std::vector<Sub> s;
    return s;
}
int nextToken = 1;
bool echo = true;
bool delivering = false;
} // namespace

void Log::write(std::string_view line) {
    // Comes before the delivering check, so a line logged from inside a subscriber still reaches
    // stderr.
    if (echo) {
        std::fwrite(line.data(), 1, line.size(), stderr);
        std::fputc('\n', stderr);
    }
    if (delivering) return; // a subscriber that logs must not recurse
    delivering = true;
    for (auto& s : subs()) {
        // A subscriber that throws loses only its own call: the rest still get the line and
        // delivering is reset.
        try {
            s.fn(line);
        } catch (...) {
        }
    }
    delivering = false;
}

int Log::subscribe(Subscriber s) {
    int t = nextToken++;
    subs().push_back({t, std::move(s)});
    return t;
}

void Log::unsubscribe(int token) {
    auto& v = subs();
    for (auto it = v.begin(); it != v.end(); ++it)
        if (it->token == token) {
            v.erase(it);
            return;
        }
}

void Log::setEchoToStderr(bool on) { echo = on; }

} // namespace canopy
