#include "platform/base/JsonRead.h"

namespace canopy {
namespace {

using json = nlohmann::json;

// The library quotes the token it stopped at, which in a damaged file can be any length.
constexpr size_t kMaxWhat = 200;

// The library's what() starts with "[json.exception.parse_error.101] "; the rest is the useful part.
// The position goes into JsonReadError, so "parse error at line 1, column 13: " goes too.
std::string withoutPrefix(const char* what) {
    std::string s = what;
    if (!s.empty() && s.front() == '[') {
        auto cut = s.find("] ");
        if (cut != std::string::npos) s.erase(0, cut + 2);
    }
    if (s.rfind("parse error at line ", 0) == 0) {
        auto cut = s.find(": ");
        if (cut != std::string::npos) s.erase(0, cut + 2);
    }
    return s;
}

void setPosition(std::string_view text, size_t offset, JsonReadError& error) {
    size_t line = 1, col = 1;
    for (size_t i = 0; i < offset && i < text.size(); ++i) {
        if (text[i] == '\n') {
            ++line;
            col = 1;
        } else {
            ++col;
        }
    }
    error.line = line;
    error.column = col;
}

// Only to find where the library stopped after it threw without a position (a number out of
// range is reported through the parser's error hook with the character count, but the exception
// it then throws does not carry it).
struct PositionFinder final : JsonSaxAcceptAll {
    size_t position = std::string::npos;
    // pos counts the characters read, up to the end of the token; the message points at its start.
    bool parse_error(std::size_t pos, const std::string& token, const nlohmann::detail::exception&) override {
        position = pos >= token.size() ? pos - token.size() : 0;
        return false;
    }
};

} // namespace

size_t findTooDeep(std::string_view text, int maxDepth) {
    int depth = 0;
    bool inString = false;
    for (size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
        if (inString) {
            if (c == '\\') ++i;
            else if (c == '"') inString = false;
            continue;
        }
        if (c == '"') {
            inString = true;
        } else if (c == '[' || c == '{') {
            if (++depth > maxDepth) return i;
        } else if (c == ']' || c == '}') {
            if (depth > 0) --depth;
        }
    }
    return std::string_view::npos;
}

bool readJson(std::string_view text, json& out, JsonReadError& error, int maxDepth) {
    out = nullptr;
    error = {};
    if (size_t deep = findTooDeep(text, maxDepth); deep != std::string_view::npos) {
        setPosition(text, deep, error);
        error.what = "arrays and objects nest deeper than " + std::to_string(maxDepth) + " levels";
        return false;
    }
    try {
        out = json::parse(text.begin(), text.end());
        return true;
    } catch (const json::parse_error& e) {
        // e.byte counts from 1 and points just past the offending character.
        setPosition(text, e.byte > 0 ? e.byte - 1 : 0, error);
        error.what = textExcerpt(withoutPrefix(e.what()), kMaxWhat);
    } catch (const json::exception& e) {
        PositionFinder finder;
        try {
            json::sax_parse(text.begin(), text.end(), &finder);
        } catch (const json::exception&) {
        }
        if (finder.position != std::string::npos) setPosition(text, finder.position, error);
        error.what = textExcerpt(withoutPrefix(e.what()), kMaxWhat);
    }
    out = nullptr;
    return false;
}

std::string textExcerpt(std::string_view text, size_t maxChars) {
    if (text.size() <= maxChars) return std::string(text);
    size_t cut = maxChars;
    // Do not split a UTF-8 sequence.
    while (cut > 0 && (static_cast<unsigned char>(text[cut]) & 0xC0) == 0x80) --cut;
    return std::string(text.substr(0, cut)) + "... (" + std::to_string(text.size()) + " bytes)";
}

std::string jsonExcerpt(const json& value, size_t maxChars) {
    return textExcerpt(value.dump(-1, ' ', false, json::error_handler_t::replace), maxChars);
}

} // namespace canopy
