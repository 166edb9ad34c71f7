/*
 * Checks readJson from both sides: which nesting depths it accepts, and what it reports when it
 * refuses a text. Each test runs a table of cases through the same call and looks at the returned
 * flag, the value and the error with its line, column and message.
 */
#include <gtest/gtest.h>

#include "platform/base/JsonRead.h"

namespace canopy {
namespace {

// Gives bare nested arrays: a depth of 2 makes [[]].
std::string nested(int depth) { return std::string(size_t(depth), '[') + std::string(size_t(depth), ']'); }

TEST(JsonRead, TheDepthLimitCountsOnlyArraysAndObjectsOutsideStrings) {
    struct Case {
        const char* what;
        std::string text;
        bool ok;
    };
    // The limit is 128, and an enclosing array or object uses one level of it. In the last case
    // the string ends after the escaped backslash, so the outer array and the 128 inside it make
    // 129.
    const Case cases[] = {
        {"at the limit", nested(kMaxJsonDepth), true},
        {"one past the limit", nested(kMaxJsonDepth + 1), false},
        {"objects count too", R"({"a":)" + nested(kMaxJsonDepth - 1) + "}", true},
        {"objects past the limit", R"({"a":)" + nested(kMaxJsonDepth) + "}", false},
        {"brackets inside a string", R"({"label": ")" + std::string(1000, '[') + R"("})", true},
        {"an escaped quote does not end the string", R"(["\"[[[[[[", )" + nested(kMaxJsonDepth - 1) + "]", true},
        {"an escaped backslash does end it", R"(["\\", )" + nested(kMaxJsonDepth) + "]", false},
    };
    for (const Case& c : cases) {
        nlohmann::json j;
        JsonReadError e;
        EXPECT_EQ(readJson(c.text, j, e), c.ok) << c.what << ": " << e.what;
        if (!c.ok) {
            EXPECT_NE(e.what.find("nest deeper than 128 levels"), std::string::npos) << c.what << ": " << e.what;
            // A refused text leaves the value null, not half filled.
            EXPECT_TRUE(j.is_null());
        }
    }
}

TEST(JsonRead, EveryLibraryErrorComesBackWithItsPlaceAndACutMessage) {
    struct Case {
        std::string text;
        size_t line, column;
        const char* says;
    };
    // Lines and columns count from 1 and give the start of a bad number: two blanks, "a", a colon
    // and a blank fill columns 1 to 7, so 1e400 is at 8.
    const Case cases[] = {
        {"{\n  \"a\": 1e400\n}", 2, 8, "number overflow parsing '1e400'"},
        {"{\n  \"a\": -1e400}", 2, 8, "number overflow parsing '-1e400'"},
        {"[1,\n 2,,]", 2, 4, "syntax error while parsing value"},
        {"", 1, 1, "unexpected end of input"},
        {"\"" + std::string(100000, 'x'), 1, 100002, "syntax error"}, // just past the end
    };
    for (const Case& c : cases) {
        nlohmann::json j;
        JsonReadError e;
        EXPECT_FALSE(readJson(c.text, j, e)) << c.says;
        EXPECT_EQ(e.line, c.line) << c.says;
        EXPECT_EQ(e.column, c.column) << c.says;
        EXPECT_NE(e.what.find(c.says), std::string::npos) << e.what;
        EXPECT_LT(e.what.size(), 300u) << "a long token is not echoed whole";
        EXPECT_EQ(e.what.find("[json.exception"), std::string::npos) << e.what;
        EXPECT_EQ(e.what.find("parse error at line"), std::string::npos) << e.what;
    }
}

} // namespace
} // namespace canopy
