/*
 * Checks how text lines, each a time followed by an event, turn into a list of events and a list
 * of errors. The parse tests hand over text with a made-up source name, which must come back at
 * the front of every message together with the line number. The load tests do the same through
 * real files and also expect unsuitable paths to be refused. A result carries script and errors
 * side by side, so good lines survive next to bad ones. Files are created under the system's
 * temporary folder and removed by the test that made them.
 */
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include "platform/input/InputScript.h"

namespace canopy::test {
namespace {

TEST(InputScriptParse, ReadsEveryEventKind) {
    // The layout varies on purpose: indentation, a tab, a trailing comment, a Windows line end and
    // mixed case must not change what is read.
    const char* text =
        "# warm-up\n"
        "\n"
        "0 key down Escape\n"
        "  0.5\tkey up escape   # trailing comment\n"
        "@3 KEY TAP w\r\n"
        "1.25 pointer down 270 480\n"
        "@10 pointer move -5.5 +12\n"
        "2 pointer up 1e2 0\n"
        "3 swipe left\n"
        "3 swipe Up\n"
        "@0 tap 10 20\n"
        "4 button Canvas/Main Menu/Play Button\n";
    auto r = InputScript::parse(text, "warmup.txt");
    ASSERT_TRUE(r.ok()) << r.errorText();
    const auto& ev = r.script.events;
    // Twelve lines, less one comment and one blank, leave ten events. They stay in file order and
    // aren't sorted by time: "@0 tap" comes after "3 swipe" and is still ev[8].
    ASSERT_EQ(ev.size(), 10u);

    EXPECT_EQ(ev[0].action, ScriptAction::KeyDown);
    EXPECT_EQ(ev[0].key, Key::Escape);
    // Lines count from 1, and the comment and the blank line before this one count too, though
    // they give no event.
    EXPECT_EQ(ev[0].line, 3);
    EXPECT_FALSE(ev[0].time.isFrame);

    EXPECT_EQ(ev[1].action, ScriptAction::KeyUp);
    EXPECT_DOUBLE_EQ(ev[1].time.seconds, 0.5);

    EXPECT_EQ(ev[2].action, ScriptAction::KeyTap);
    EXPECT_EQ(ev[2].key, Key::W);
    // The '@' makes the time a frame number; without it the time is in seconds.
    EXPECT_TRUE(ev[2].time.isFrame);
    EXPECT_EQ(ev[2].time.frame, 3);

    EXPECT_EQ(ev[3].action, ScriptAction::PointerDown);
    EXPECT_EQ(ev[3].position, glm::vec2(270, 480));
    EXPECT_EQ(ev[4].action, ScriptAction::PointerMove);
    // A leading '+' is accepted as well as a minus sign.
    EXPECT_EQ(ev[4].position, glm::vec2(-5.5f, 12));
    EXPECT_EQ(ev[5].action, ScriptAction::PointerUp);
    // Exponents are accepted: 1e2 is 100.
    EXPECT_EQ(ev[5].position, glm::vec2(100, 0));

    EXPECT_EQ(ev[6].swipe, ScriptSwipe::Left);
    EXPECT_EQ(ev[7].swipe, ScriptSwipe::Up);
    EXPECT_EQ(ev[8].action, ScriptAction::Tap);
    EXPECT_EQ(ev[8].position, glm::vec2(10, 20));
    EXPECT_EQ(ev[9].action, ScriptAction::Button);
    // The path runs to the end of the line, so the spaces in object names need no quoting.
    EXPECT_EQ(ev[9].path, "Canvas/Main Menu/Play Button");
    EXPECT_EQ(ev[9].line, 12);
}

TEST(InputScriptParse, EveryErrorNamesFileLineAndExpectation) {
    // One malformed line and a piece of the message it must give. Where the piece ends in "got
    // ...", the offending word has to be quoted back.
    struct Case {
        const char* line;
        const char* expect;
    } cases[] = {
        {"soon key down W", "expected a time in seconds (e.g. 1.5) or a frame (e.g. @90), got 'soon'"},
        {"1.5s key down W", "got '1.5s'"},
        {"nan key down W", "got 'nan'"},
        {"-1 key down W", "time '-1' is negative"},
        {"@ key down W", "expected a frame number after '@'"},
        {"@1.5 key down W", "expected a frame number after '@' (e.g. @90), got '@1.5'"},
        {"@-2 key down W", "frame '@-2' is negative"},
        {"1", "expected an event after the time: key, pointer, swipe, tap, button or pad"},
        {"1 jump", "expected an event after the time: key, pointer, swipe, tap, button or pad; got 'jump'"},
        {"1 key", "expected down, up or tap after 'key'"},
        {"1 key press W", "expected down, up or tap after 'key', got 'press'"},
        {"1 key down", "expected a key name after 'key down'"},
        {"1 key down Jump", "unknown key 'Jump'"},
        {"1 key down W now", "unexpected 'now' after 'key down W'"},
        {"1 pointer", "expected down, move or up after 'pointer'"},
        {"1 pointer drag 1 2", "expected down, move or up after 'pointer', got 'drag'"},
        {"1 pointer down 5", "expected X Y in pixels after 'pointer down'"},
        {"1 pointer move x 5", "expected a number for X after 'pointer move', got 'x'"},
        {"1 pointer up 5 inf", "expected a number for Y after 'pointer up', got 'inf'"},
        {"1 pointer up 5 6 7", "unexpected '7' after 'pointer up X Y'"},
        {"1 swipe", "expected left, right, up or down after 'swipe'"},
        {"1 swipe sideways", "expected left, right, up or down after 'swipe', got 'sideways'"},
        {"1 swipe up twice", "unexpected 'twice' after 'swipe up'"},
        {"1 tap 3", "expected X Y in pixels after 'tap'"},
        {"1 tap 3 4 5", "unexpected '5' after 'tap X Y'"},
        {"1 button   # no path", "expected an object path after 'button'"},
        {"1 pad", "expected attach, detach, down, up, tap or stick after 'pad'"},
        {"1 pad tap", "expected A, B, X, Y, Start, Back, Up, Down, Left or Right after 'pad tap'"},
        {"1 pad down Z", "after 'pad down', got 'Z'"},
        {"1 pad attach now", "unexpected 'now' after 'pad attach'"},
        {"1 pad stick 0.5", "expected X Y in pixels after 'pad stick'"},
        {"1 pad stick 2 0", "the stick goes from -1 to 1 on each axis"},
    };
    for (const Case& c : cases) {
        // The bad line sits on line 3, between good ones, so the number must be counted right.
        std::string text = "0 key down W\n# comment\n" + std::string(c.line) + "\n2 key up W\n";
        auto r = InputScript::parse(text, "run.txt");
        // One bad line gives exactly one error, however many of its words are wrong.
        ASSERT_EQ(r.errors.size(), 1u) << c.line;
        // Searching backwards from position 0 can match only at the very start, so a result of 0
        // means "begins with".
        EXPECT_EQ(r.errors[0].rfind("run.txt:3: ", 0), 0u) << r.errors[0];
        EXPECT_NE(r.errors[0].find(c.expect), std::string::npos) << "line '" << c.line << "' gave: " << r.errors[0];
        // Both neighbours, key down and key up, must still be there: an error drops its own line
        // and nothing else.
        EXPECT_EQ(r.script.events.size(), 2u) << "good lines still parse";
    }
}

TEST(InputScriptParse, ReportsEveryBadLineButCapsTheFlood) {
    auto r = InputScript::parse("x\n1 key down W\ny\n", "a.txt");
    ASSERT_EQ(r.errors.size(), 2u);
    EXPECT_EQ(r.errors[0].rfind("a.txt:1:", 0), 0u);
    EXPECT_EQ(r.errors[1].rfind("a.txt:3:", 0), 0u);
    // Messages are joined by line breaks, with none after the last.
    EXPECT_EQ(r.errorText(), r.errors[0] + "\n" + r.errors[1]);

    std::string junk;
    for (int i = 0; i < 100; ++i) junk += "junk\n";
    auto flood = InputScript::parse(junk, "b.bin");
    // The first 20 errors are kept and one closing line sums up the rest: 20 + 1 = 21 entries, and
    // 100 - 20 = 80 not shown.
    ASSERT_EQ(flood.errors.size(), 21u);
    EXPECT_EQ(flood.errors.back(), "b.bin: 80 more malformed lines not shown");
}

TEST(InputScriptParse, EmptyAndCommentOnlyScriptsAreValid) {
    // The last text starts with a UTF-8 byte order mark, which must not become part of the time.
    // Its literal is split because a hex escape takes in every hex digit that follows, so the 1
    // would otherwise join \xBF.
    for (const char* text : {"", "\n\n", "# nothing\n   # at all", "\xEF\xBB\xBF" "1 key down W"}) {
        auto r = InputScript::parse(text, "e.txt");
        EXPECT_TRUE(r.ok()) << r.errorText();
    }
}

TEST(InputScriptParse, CanonicalTextReadsBackToTheSameEvents) {
    // The time 0.30000000000000004 is a different double from 0.3. Writing it with too few digits
    // would read back as 0.3 and fail the exact comparison below.
    auto first = InputScript::parse("0.1 key tap Escape\n@7 pointer down 0.1 479.99\n0.30000000000000004 swipe down\n"
                                    "@9 tap 1 2\n5 button A/B C\n2 key up Alpha0\n1 pad attach\n@3 pad tap start\n"
                                    "1 pad down Left\n1 pad stick -0.25 1\n2 pad detach\n2 key down StickUp\n",
                                    "x.txt");
    ASSERT_TRUE(first.ok()) << first.errorText();
    auto second = InputScript::parse(first.script.toText(), "again");
    ASSERT_TRUE(second.ok()) << second.errorText() << "\n" << first.script.toText();
    // The loop indexes both lists with one counter, so unequal sizes must end the test here.
    ASSERT_EQ(second.script.events.size(), first.script.events.size());
    // Every field is compared whatever the action, so a value that leaks into an event that
    // doesn't use it is caught too. Line numbers are left out of the comparison.
    for (std::size_t i = 0; i < first.script.events.size(); ++i) {
        const auto& a = first.script.events[i];
        const auto& b = second.script.events[i];
        EXPECT_EQ(a.time.isFrame, b.time.isFrame);
        EXPECT_EQ(a.time.frame, b.time.frame);
        EXPECT_EQ(a.time.seconds, b.time.seconds) << "exact, not nearly";
        EXPECT_EQ(a.action, b.action);
        EXPECT_EQ(a.key, b.key);
        EXPECT_EQ(a.position, b.position);
        EXPECT_EQ(a.swipe, b.swipe);
        EXPECT_EQ(a.path, b.path);
    }
}

TEST(InputScriptLoad, ReadsAFileAndNamesAMissingOne) {
    const auto dir = std::filesystem::temp_directory_path();
    const auto file = dir / "canopy_input_script_test.txt";
    {
        // The enclosing braces destroy the stream, which flushes and closes the file before load
        // opens it.
        std::ofstream out(file);
        out << "1 key down W\n2 key jump W\n";
    }
    auto r = InputScript::load(file);
    EXPECT_EQ(r.script.events.size(), 1u);
    ASSERT_EQ(r.errors.size(), 1u);
    // For a file, the source name in messages is its full path, followed by the line number as in
    // parse.
    EXPECT_EQ(r.errors[0].rfind(file.string() + ":2: ", 0), 0u) << r.errors[0];
    std::filesystem::remove(file);

    auto missing = InputScript::load(dir / "canopy_no_such_script.txt");
    // A file that can't be opened is reported as an ordinary error in the result, with no line
    // number, not as an exception.
    ASSERT_EQ(missing.errors.size(), 1u);
    EXPECT_NE(missing.errors[0].find("canopy_no_such_script.txt: cannot open the input script"), std::string::npos)
        << missing.errors[0];
}

// Anything that is not a regular file of a sane size is refused by name, at once: a FIFO would
// block the start, /dev/zero would be read until memory runs out.
TEST(InputScriptLoad, RefusesWhatIsNotARegularFileOrIsTooLarge) {
    // The process id keeps parallel runs apart. It matters for mkfifo, which fails if the path
    // already exists.
    const auto dir = std::filesystem::temp_directory_path() / ("canopy_input_load_" + std::to_string(::getpid()));
    std::filesystem::create_directories(dir);
    const auto fifo = dir / "fifo";
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0644), 0);
    const auto huge = dir / "huge.txt";
    { std::ofstream(huge) << "1 key down W\n"; }
    // 65 << 20 is 65 * 1048576 = 68157440 bytes, the figure the message must quote. Changing the
    // size means changing that text too.
    std::filesystem::resize_file(huge, 65u << 20); // sparse: costs no disk

    struct Case {
        std::filesystem::path file;
        const char* says;
    };
    for (const Case& c : {Case{fifo, "is not a regular file"}, Case{"/dev/zero", "is not a regular file"},
                          Case{dir, "is not a regular file"}, Case{huge, "is too large (68157440 bytes)"}}) {
        auto r = InputScript::load(c.file);
        ASSERT_EQ(r.errors.size(), 1u) << c.file;
        // The refusal concerns the whole file, so the path is followed directly by the message,
        // without a line number.
        EXPECT_EQ(r.errors[0].rfind(c.file.string() + ": ", 0), 0u) << r.errors[0];
        EXPECT_NE(r.errors[0].find(c.says), std::string::npos) << r.errors[0];
    }
    std::filesystem::remove_all(dir);
}

TEST(InputScriptParse, LongWordsAreCutInMessages) {
    // 10 << 20 is 10485760 characters, the length the message must state after the shortened word.
    const std::string name(10u << 20, 'x');
    // The long word takes each place where a message quotes input: key name, coordinate, swipe
    // direction, time and event kind. Cutting it in just some of them would fail here.
    for (const std::string& line : {"1 key down " + name, "1 pointer down " + name + " 5", "1 swipe " + name,
                                    name + " key down W", "1 " + name}) {
        auto r = InputScript::parse(line, "run.txt");
        ASSERT_EQ(r.errors.size(), 1u);
        // The failure output is cut as well, or a broken limit would put megabytes into the test
        // log.
        EXPECT_LT(r.errors[0].size(), 300u) << r.errors[0].substr(0, 300);
        EXPECT_NE(r.errors[0].find("'xxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxx...' (10485760 characters)"), std::string::npos)
            << r.errors[0].substr(0, 300);
    }
}

} // namespace
} // namespace canopy::test

namespace canopy::test {
namespace {

// The documented example is what people copy: it must stay valid.
TEST(InputScriptDocs, ExampleParses) {
    std::ifstream in(std::string(CANOPY_SOURCE_DIR) + "/docs/input-script.md");
    ASSERT_TRUE(in) << "docs/input-script.md missing";
    std::string doc((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    // Finds the first code fence after the heading. If the heading is missing, the inner search
    // gives npos, the outer one then finds nothing either, and the assertion below stops the test.
    const auto start = doc.find("```\n", doc.find("## Example"));
    ASSERT_NE(start, std::string::npos);
    const auto end = doc.find("```", start + 4);
    // The 4 skips the three fence characters and the line break. With start 100 and end 150, the
    // script is the 46 characters from 104 on.
    auto r = InputScript::parse(doc.substr(start + 4, end - start - 4), "docs example");
    EXPECT_TRUE(r.ok()) << r.errorText();
    // Tied to the example in the document: adding or removing an event there means changing this
    // number.
    EXPECT_EQ(r.script.events.size(), 11u);
}

} // namespace
} // namespace canopy::test
