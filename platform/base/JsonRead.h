#pragma once
// Reading JSON text that comes from files: saves, scene and template files, animation files.
//
// Such text may be damaged or hostile, so the reader
// - refuses nesting deeper than kMaxJsonDepth before the JSON library sees the text: the library's
//   own parser is iterative, but everything that walks a document afterwards (dump(), copies,
//   comparisons, our recursive object readers) recurses once per level and would overflow the
//   stack on a file nested a hundred thousand deep;
// - turns every exception of the JSON library (a syntax error, a number too large for a double,
//   ...) into an error with the line and column where the reading stopped.
#include <cstddef>
#include <string>
#include <string_view>

#include <nlohmann/json.hpp>

namespace canopy {

// Levels of arrays and objects a file may nest. The game's own files use fewer than 20.
inline constexpr int kMaxJsonDepth = 128;

struct JsonReadError {
    size_t line = 0;   // 1-based; 0 when the position is not known
    size_t column = 0; // 1-based, in bytes
    std::string what;  // without the library's "[json.exception...]" prefix and position
};

// A pass over JSON text that takes every event as it comes: a reader that looks for one thing
// derives from it and overrides only the events it needs.
struct JsonSaxAcceptAll : nlohmann::json::json_sax_t {
    bool null() override { return true; }
    bool boolean(bool) override { return true; }
    bool number_integer(number_integer_t) override { return true; }
    bool number_unsigned(number_unsigned_t) override { return true; }
    bool number_float(number_float_t, const string_t&) override { return true; }
    bool string(string_t&) override { return true; }
    bool binary(binary_t&) override { return true; }
    bool start_object(std::size_t) override { return true; }
    bool key(string_t&) override { return true; }
    bool end_object() override { return true; }
    bool start_array(std::size_t) override { return true; }
    bool end_array() override { return true; }
    bool parse_error(std::size_t, const std::string&, const nlohmann::detail::exception&) override { return false; }
};

// Parses `text` into `out`. On failure leaves `out` null and says why in `error`.
bool readJson(std::string_view text, nlohmann::json& out, JsonReadError& error, int maxDepth = kMaxJsonDepth);

// The first place where arrays and objects nest deeper than maxDepth (strings are skipped), as a
// byte offset; npos when there is none.
size_t findTooDeep(std::string_view text, int maxDepth);

// A value as JSON text for a message, cut to about maxChars with "..." so that a huge value in a
// damaged file does not flood the log.
std::string jsonExcerpt(const nlohmann::json& value, size_t maxChars = 60);
// The same for plain text.
std::string textExcerpt(std::string_view text, size_t maxChars = 60);

} // namespace canopy
