/*
 * Reads input scripts, one timed event per line, and writes events back as the same kind of text.
 * load fetches a file within limits and hands it to parse, which strips comments and gives each
 * remaining line to a fresh LineParser. Its event method eats words from the left and lets pad,
 * coordinates and end deal with their parts. A bad line becomes a message while the good ones are
 * kept, so a result can hold both events and errors.
 */
#include "platform/input/InputScript.h"

#include <cerrno>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <optional>
#include <sys/stat.h>
#include <unistd.h>

namespace canopy {
namespace {

// A damaged or binary file would otherwise bury the first, useful message.
constexpr std::size_t kMaxErrors = 20;
// Far above any script a person writes or a session records (an hour of busy play is a few MB);
// guards against reading a wrong file whole.
constexpr std::size_t kMaxScriptBytes = 64u << 20;
// Words echoed in messages are cut to this.
constexpr std::size_t kMaxEchoedWord = 40;

// ASCII only and independent of the locale; bytes of UTF-8 characters pass through unchanged.
constexpr char lower(char c) { return (c >= 'A' && c <= 'Z') ? char(c - 'A' + 'a') : c; }

// Only `word` is lowered, so `keyword` must be written in lower case: "KEY" matches "key", but
// nothing matches a keyword "Key".
bool is(std::string_view word, std::string_view keyword) {
    if (word.size() != keyword.size()) return false;
    for (std::size_t i = 0; i < word.size(); ++i)
        if (lower(word[i]) != keyword[i]) return false;
    return true;
}

// '\r' too: a line that ends in several (a file mangled by line-ending conversions) ends at its last word.
bool isSpace(char c) { return c == ' ' || c == '\t' || c == '\v' || c == '\f' || c == '\r'; }

// Returns a view into the same characters, so it lives only as long as they do. A string of blanks
// gives an empty view.
std::string_view trim(std::string_view s) {
    while (!s.empty() && isSpace(s.front())) s.remove_prefix(1);
    while (!s.empty() && isSpace(s.back())) s.remove_suffix(1);
    return s;
}

// Splits off the next whitespace-separated word; `rest` keeps what follows.
std::string_view nextWord(std::string_view& rest) {
    // From "key  down W" this returns "key" and leaves "down W". An empty result means no words
    // are left, which is how callers notice a missing one.
    rest = trim(rest);
    std::size_t n = 0;
    while (n < rest.size() && !isSpace(rest[n])) ++n;
    std::string_view w = rest.substr(0, n);
    rest.remove_prefix(n);
    // With the blanks gone, rest.empty() is an exact test for the end of the line, as used in
    // end() and for button paths.
    rest = trim(rest);
    return w;
}

// The whole word must be the number: "1.5s" fails because reading stops at the "s", and so do an
// empty word and a value too large for T.
template <class T>
std::optional<T> parseNumber(std::string_view s) {
    // from_chars takes a '-' but not a '+'; people write both.
    if (!s.empty() && s.front() == '+') {
        s.remove_prefix(1);
        // Without this, "+-5" would lose its plus and be read as -5.
        if (!s.empty() && (s.front() == '+' || s.front() == '-')) return std::nullopt;
    }
    T v{};
    auto [end, ec] = std::from_chars(s.data(), s.data() + s.size(), v);
    if (ec != std::errc() || end != s.data() + s.size()) return std::nullopt;
    // from_chars also reads "inf" and "nan". A NaN would slip through the range checks later on,
    // since each comparison with it is false.
    if constexpr (std::is_floating_point_v<T>)
        if (!std::isfinite(v)) return std::nullopt;
    return v;
}

// Parses one line. Its methods return false through fail, which lets them write `return
// fail(...)`. After a false the event may be half filled, and parse drops it.
struct LineParser {
    std::string error;

    // The first message wins, as it is the one closest to the cause.
    bool fail(std::string message) {
        if (error.empty()) error = std::move(message);
        return false;
    }

    static std::string quoted(std::string_view w) {
        std::string q;
        q += '\'';
        if (w.size() <= kMaxEchoedWord) {
            q += w;
            q += '\'';
        } else {
            // w[cut] is the first byte left out. If it lies inside a character, the cut moves back
            // to that character's start: with a three-byte character at bytes 39 to 41, cut goes
            // from 40 to 39 and the whole character is left out.
            std::size_t cut = kMaxEchoedWord;
            while (cut > 0 && (static_cast<unsigned char>(w[cut]) & 0xC0) == 0x80) --cut; // whole UTF-8 characters
            q += w.substr(0, cut);
            q += "...' (" + std::to_string(w.size()) + " characters)";
        }
        return q;
    }

    // "@90" is frame 90 and "1.5" is one and a half seconds. A lone "@" fails, since an empty word
    // is not a number.
    bool time(std::string_view w, ScriptTime& t) {
        if (!w.empty() && w.front() == '@') {
            auto f = parseNumber<int>(w.substr(1));
            if (!f) return fail("expected a frame number after '@' (e.g. @90), got " + quoted(w));
            if (*f < 0) return fail("frame " + quoted(w) + " is negative; frames count from @0");
            t.isFrame = true;
            t.frame = *f;
            return true;
        }
        auto s = parseNumber<double>(w);
        if (!s) return fail("expected a time in seconds (e.g. 1.5) or a frame (e.g. @90), got " + quoted(w));
        if (*s < 0.0) return fail("time " + quoted(w) + " is negative; game time starts at 0");
        t.isFrame = false;
        t.seconds = *s;
        return true;
    }

    bool coordinates(std::string_view& rest, std::string_view what, glm::vec2& p) {
        // Both words are taken before either is checked, so a missing Y gives the usage message
        // and not a complaint about X. `p` is written only when both are good.
        std::string_view xs = nextWord(rest);
        std::string_view ys = nextWord(rest);
        if (xs.empty() || ys.empty())
            return fail("expected X Y in pixels after " + quoted(what) + " (e.g. " + std::string(what) + " 270 480)");
        auto x = parseNumber<float>(xs);
        if (!x) return fail("expected a number for X after " + quoted(what) + ", got " + quoted(xs));
        auto y = parseNumber<float>(ys);
        if (!y) return fail("expected a number for Y after " + quoted(what) + ", got " + quoted(ys));
        p = {*x, *y};
        return true;
    }

    // Extra words are an error, so "tap 270 480 5" is refused and not run as a tap with the 5
    // ignored.
    bool end(std::string_view rest, std::string_view what) {
        if (rest.empty()) return true;
        return fail("unexpected " + quoted(rest) + " after " + quoted(what));
    }

    // The virtual game controller (platform/input/GamePads.h).
    bool pad(std::string_view rest, ScriptEvent& ev) {
        std::string_view act = nextWord(rest);
        // These two take no button or position, so the line must end here.
        if (is(act, "attach") || is(act, "detach")) {
            ev.action = is(act, "attach") ? ScriptAction::PadAttach : ScriptAction::PadDetach;
            return end(rest, "pad " + std::string(act));
        }
        if (is(act, "stick")) {
            ev.action = ScriptAction::PadStick;
            if (!coordinates(rest, "pad stick", ev.position)) return false;
            // Out of range is refused, not clamped: "pad stick 1.5 0" is an error, while -1 and 1
            // themselves are allowed.
            if (std::fabs(ev.position.x) > 1.f || std::fabs(ev.position.y) > 1.f)
                return fail("the stick goes from -1 to 1 on each axis (x right, y up)");
            return end(rest, "pad stick X Y");
        }
        if (is(act, "down")) ev.action = ScriptAction::PadDown;
        else if (is(act, "up")) ev.action = ScriptAction::PadUp;
        else if (is(act, "tap")) ev.action = ScriptAction::PadTap;
        else if (act.empty()) return fail("expected attach, detach, down, up, tap or stick after 'pad'");
        else return fail("expected attach, detach, down, up, tap or stick after 'pad', got " + quoted(act));
        std::string_view name = nextWord(rest);
        const std::string what = "pad " + std::string(act);
        // The prefix picks the controller's key and not the keyboard's: "pad down Up" looks up
        // "PadUp". An empty name skips the lookup and gets a message without "got".
        auto k = name.empty() ? std::nullopt : keyFromName("Pad" + std::string(name));
        if (!k) return fail("expected A, B, X, Y, Start, Back, Up, Down, Left or Right after " + quoted(what) +
                            (name.empty() ? std::string() : ", got " + quoted(name)));
        ev.key = *k;
        return end(rest, what + " " + std::string(name));
    }

    // The time is checked before the kind of event, so a line wrong in both reports its time.
    bool event(std::string_view text, ScriptEvent& ev) {
        std::string_view rest = text;
        std::string_view t = nextWord(rest);
        if (!time(t, ev.time)) return false;
        std::string_view kind = nextWord(rest);
        if (kind.empty())
            return fail("expected an event after the time: key, pointer, swipe, tap, button or pad");

        if (is(kind, "key")) {
            std::string_view act = nextWord(rest);
            if (is(act, "down"))
                ev.action = ScriptAction::KeyDown;
            else if (is(act, "up"))
                ev.action = ScriptAction::KeyUp;
            else if (is(act, "tap"))
                ev.action = ScriptAction::KeyTap;
            else if (act.empty())
                return fail("expected down, up or tap after 'key'");
            else
                return fail("expected down, up or tap after 'key', got " + quoted(act));
            std::string_view name = nextWord(rest);
            std::string what = "key " + std::string(act);
            if (name.empty()) return fail("expected a key name after " + quoted(what) + " (e.g. Escape, Up, W)");
            // Takes the name as written, without a prefix, unlike the pad lines.
            auto k = keyFromName(name);
            if (!k)
                return fail("unknown key " + quoted(name) +
                            "; known keys include Escape, Up, Down, Left, Right, W, A, S, D, Space, Return, "
                            "letters, digits and F1..F12");
            ev.key = *k;
            return end(rest, what + " " + std::string(name));
        }
        if (is(kind, "pointer")) {
            std::string_view act = nextWord(rest);
            if (is(act, "down"))
                ev.action = ScriptAction::PointerDown;
            else if (is(act, "move"))
                ev.action = ScriptAction::PointerMove;
            else if (is(act, "up"))
                ev.action = ScriptAction::PointerUp;
            else if (act.empty())
                return fail("expected down, move or up after 'pointer'");
            else
                return fail("expected down, move or up after 'pointer', got " + quoted(act));
            std::string what = "pointer " + std::string(act);
            // There is no range check as there is for the stick: any finite position is taken,
            // also one outside the screen.
            if (!coordinates(rest, what, ev.position)) return false;
            return end(rest, what + " X Y");
        }
        if (is(kind, "swipe")) {
            ev.action = ScriptAction::Swipe;
            std::string_view dir = nextWord(rest);
            if (is(dir, "left"))
                ev.swipe = ScriptSwipe::Left;
            else if (is(dir, "right"))
                ev.swipe = ScriptSwipe::Right;
            else if (is(dir, "up"))
                ev.swipe = ScriptSwipe::Up;
            else if (is(dir, "down"))
                ev.swipe = ScriptSwipe::Down;
            else if (dir.empty())
                return fail("expected left, right, up or down after 'swipe'");
            else
                return fail("expected left, right, up or down after 'swipe', got " + quoted(dir));
            return end(rest, "swipe " + std::string(dir));
        }
        if (is(kind, "tap")) {
            ev.action = ScriptAction::Tap;
            if (!coordinates(rest, "tap", ev.position)) return false;
            return end(rest, "tap X Y");
        }
        if (is(kind, "button")) {
            ev.action = ScriptAction::Button;
            // Object names may hold spaces ("Main Menu/Play Button"): the path is the rest of the line.
            if (rest.empty()) return fail("expected an object path after 'button' (e.g. button Canvas/Menu/Play)");
            // nextWord has trimmed the ends, so only spaces inside the path remain, and end() is
            // not called because nothing can follow. A path cannot contain '#', since parse cuts
            // the line there.
            ev.path = std::string(rest);
            return true;
        }
        if (is(kind, "pad")) return pad(rest, ev);
        return fail("expected an event after the time: key, pointer, swipe, tap, button or pad; got " + quoted(kind));
    }
};

// %g drops trailing zeros, so 270 is written as "270". The buffer has ample room for the 17 digits
// asked for at most, with sign and exponent.
std::string formatFloat(double v, int digits) {
    char buf[64];
    std::snprintf(buf, sizeof buf, "%.*g", digits, v);
    return buf;
}

} // namespace

// These must stay the words that event() accepts after "swipe", or written scripts could not be
// read back.
std::string_view scriptSwipeName(ScriptSwipe s) {
    switch (s) {
    case ScriptSwipe::Left: return "left";
    case ScriptSwipe::Right: return "right";
    case ScriptSwipe::Up: return "up";
    case ScriptSwipe::Down: return "down";
    }
    // Reached only by a value outside the enum. Leaving out a default lets the compiler warn when
    // a new direction has no case.
    return "?";
}

// Never stops at a bad line: each one is counted and skipped, and reading goes on to the end of
// the text.
InputScriptParse InputScript::parse(std::string_view text, std::string_view source) {
    InputScriptParse result;
    result.script.source = std::string(source);
    std::size_t errorCount = 0;
    // A BOM from a Windows editor would otherwise make line 1's time unreadable.
    if (text.substr(0, 3) == "\xEF\xBB\xBF") text.remove_prefix(3);

    int lineNo = 0;
    while (!text.empty() || lineNo == 0) {
        ++lineNo;
        std::size_t nl = text.find('\n');
        std::string_view line = text.substr(0, nl);
        // The last line may lack a newline. That case needs its own branch: npos + 1 wraps to 0,
        // and the loop would take the same text forever.
        text = nl == std::string_view::npos ? std::string_view() : text.substr(nl + 1);
        // Cut before the words are read, so a comment may follow an event, and a line holding only
        // a comment becomes empty and is skipped.
        if (std::size_t hash = line.find('#'); hash != std::string_view::npos) line = line.substr(0, hash);
        if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
        line = trim(line);
        if (line.empty()) continue;

        LineParser p;
        ScriptEvent ev;
        // Counts from 1 and includes blank and comment lines, so it matches what an editor shows.
        ev.line = lineNo;
        if (p.event(line, ev)) {
            result.script.events.push_back(std::move(ev));
        } else if (++errorCount <= kMaxErrors) {
            result.errors.push_back(std::string(source) + ":" + std::to_string(lineNo) + ": " + p.error);
        }
    }
    // The count runs on past the limit for this summary: 25 bad lines give 20 messages and "5
    // more".
    if (errorCount > kMaxErrors)
        result.errors.push_back(std::string(source) + ": " + std::to_string(errorCount - kMaxErrors) +
                                " more malformed lines not shown");
    return result;
}

// A file that cannot be used gives a result with no events and one error, so callers treat it just
// like a malformed script.
InputScriptParse InputScript::load(const std::filesystem::path& file) {
    auto refuse = [&](std::string why) {
        InputScriptParse r;
        r.script.source = file.string();
        r.errors.push_back(file.string() + ": " + std::move(why));
        return r;
    };
    // O_NONBLOCK: a FIFO must be refused, not waited on.
    int fd = ::open(file.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
    if (fd < 0) return refuse(std::string("cannot open the input script (") + std::strerror(errno) + ")");
    // Asks about the open descriptor and not the path, so the file checked is the one read. A
    // directory can be opened for reading and is turned away here.
    struct stat st {};
    if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
        ::close(fd);
        return refuse("is not a regular file; an input script must be one");
    }
    // Refuses an oversized file before any of it is read. The loop checks again, because the file
    // may grow meanwhile.
    if (std::size_t(st.st_size) > kMaxScriptBytes) {
        ::close(fd);
        return refuse("is too large (" + std::to_string(st.st_size) + " bytes) to be an input script (at most " +
                      std::to_string(kMaxScriptBytes >> 20) + " MB)");
    }
    std::string text;
    char buf[65536];
    for (;;) {
        ssize_t n = ::read(fd, buf, sizeof buf);
        // A signal interrupted the read before it got any data; nothing is lost by trying again.
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) {
            // Saved first, because close may overwrite errno before the message is made.
            const int err = errno;
            ::close(fd);
            return refuse(std::string("cannot read the input script (") + std::strerror(err) + ")");
        }
        if (n == 0) break;
        text.append(buf, std::size_t(n));
        // Tested after each block, so the text can pass the limit by one buffer at most.
        if (text.size() > kMaxScriptBytes) {
            ::close(fd);
            return refuse("is too large to be an input script (at most " + std::to_string(kMaxScriptBytes >> 20) +
                          " MB)");
        }
    }
    ::close(fd);
    return parse(text, file.string());
}

std::string InputScript::toText() const { return toText(0, events.size()); }

// Writes the events from `from` up to but not including `to`, cut to those that exist; an empty or
// reversed range gives an empty string. The recorder uses it to write only its new events.
std::string InputScript::toText(size_t from, size_t to) const {
    std::string out;
    for (size_t i = from; i < to && i < events.size(); ++i) {
        const ScriptEvent& e = events[i];
        if (e.time.isFrame) {
            out += '@';
            out += std::to_string(e.time.frame);
        } else {
            out += formatFloat(e.time.seconds, 17); // round-trips a double
        }
        out += ' ';
        // Nine significant digits bring a float back exactly, as 17 do for the double above.
        auto xy = [&] { return formatFloat(e.position.x, 9) + " " + formatFloat(e.position.y, 9); };
        switch (e.action) {
        case ScriptAction::KeyDown: out += "key down " + std::string(keyName(e.key)); break;
        case ScriptAction::KeyUp: out += "key up " + std::string(keyName(e.key)); break;
        case ScriptAction::KeyTap: out += "key tap " + std::string(keyName(e.key)); break;
        case ScriptAction::PointerDown: out += "pointer down " + xy(); break;
        case ScriptAction::PointerMove: out += "pointer move " + xy(); break;
        case ScriptAction::PointerUp: out += "pointer up " + xy(); break;
        case ScriptAction::Swipe: out += "swipe " + std::string(scriptSwipeName(e.swipe)); break;
        case ScriptAction::Tap: out += "tap " + xy(); break;
        case ScriptAction::Button: out += "button " + e.path; break;
        case ScriptAction::PadAttach: out += "pad attach"; break;
        case ScriptAction::PadDetach: out += "pad detach"; break;
        // "PadA" is written as "A", and the parser's pad() puts the prefix back. The key of a pad
        // event must therefore be a Pad key, or the first three letters of another name would be
        // lost.
        case ScriptAction::PadDown: out += "pad down " + std::string(keyName(e.key).substr(3)); break;
        case ScriptAction::PadUp: out += "pad up " + std::string(keyName(e.key).substr(3)); break;
        case ScriptAction::PadTap: out += "pad tap " + std::string(keyName(e.key).substr(3)); break;
        case ScriptAction::PadStick: out += "pad stick " + xy(); break;
        }
        out += '\n';
    }
    return out;
}

// One message per line with no newline at the end; empty when there were no errors.
std::string InputScriptParse::errorText() const {
    std::string out;
    for (const std::string& e : errors) {
        if (!out.empty()) out += '\n';
        out += e;
    }
    return out;
}

} // namespace canopy
