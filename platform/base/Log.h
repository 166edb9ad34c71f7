#pragma once
// The engine's log: plain text lines to stderr and to every subscriber.
// Subscribers (the trace writer, tests) see each line as it is written.
#include <functional>
#include <string>
#include <string_view>

namespace canopy {

class Log {
public:
    using Subscriber = std::function<void(std::string_view line)>;

    // Writes one line. Never throws.
    static void write(std::string_view line);

    // Returns a token for unsubscribe().
    static int subscribe(Subscriber s);
    static void unsubscribe(int token);

    // Lines are still delivered to subscribers; only stderr is silenced (tests that expect errors).
    static void setEchoToStderr(bool on);
};

// Convenience: concatenates its arguments with operator<<.
template <class... A>
void logLine(const A&... parts);

} // namespace canopy

#include <sstream>
namespace canopy {
template <class... A>
void logLine(const A&... parts) {
    std::ostringstream os;
    (os << ... << parts);
    Log::write(os.str());
}
} // namespace canopy
