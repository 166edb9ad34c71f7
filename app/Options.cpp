/*
 * Binds the command line to the fields of Options through CLI11, with validators that refuse a bad
 * value during parsing. parseOptions declares the options, parses, maps CLI11's exceptions to exit
 * codes and then fills the two fields CLI11 does not write: the seed, which is collected as text,
 * and sizeGiven.
 */
#include "app/Options.h"

#include <CLI/CLI.hpp>
#include <charconv>
#include <cmath>
#include <string_view>

namespace canopy::app {

namespace {
// A value as echoed in a message: cut, so that a pasted 100,000-digit number stays readable.
std::string shown(const std::string& v) {
    // Up to 30 characters come back whole; a 100,000-digit number becomes its first 30 digits and
    // "... (100000 characters)".
    return v.size() > 30 ? v.substr(0, 30) + "... (" + std::to_string(v.size()) + " characters)" : v;
}

// A value that is given must say something: an empty --data-dir once meant "the home folder".
const CLI::Validator kNotEmpty([](std::string& v) { return v.empty() ? std::string("must not be empty") : ""; },
                               "", "not empty");

// CLI::Range lets NaN through (every comparison with it is false).
const CLI::Validator kFinite(
    [](std::string& v) {
        double d = 0;
        if (CLI::detail::lexical_cast(v, d) && std::isfinite(d)) return std::string();
        return "expected a finite number, got '" + shown(v) + "'";
    },
    "", "finite");

// Only plain decimal digits: CLI11 (strtoull) would take "-1" and anything too large as
// 18446744073709551615 without a word.
std::optional<uint64_t> parseSeed(std::string_view v) {
    uint64_t n = 0;
    if (v.empty() || v.front() < '0' || v.front() > '9') return std::nullopt;
    auto [end, ec] = std::from_chars(v.data(), v.data() + v.size(), n);
    // There are two ways to fail: 18446744073709551616 is one too large and sets ec, while "12x"
    // reads as 12 without an error but leaves end before the x.
    if (ec != std::errc() || end != v.data() + v.size()) return std::nullopt;
    return n;
}

const CLI::Validator kSeed(
    [](std::string& v) {
        if (parseSeed(v)) return std::string();
        return "expected a whole number from 0 to 18446744073709551615, got '" + shown(v) + "'";
    },
    "", "seed");
} // namespace

// Options that are not given leave their fields alone, so the defaults come from the Options
// struct. When an exit code is returned, o may already hold some of the values.
std::optional<int> parseOptions(int argc, char** argv, Options& o) {
    CLI::App cli{"Canopy Dash: a 3D endless runner. Without options it opens a window and plays.",
                 "canopy-dash"};
    cli.set_version_flag("--version", std::string("canopy-dash ") + CANOPY_VERSION);
    cli.add_flag("--headless", o.headless, "No window and no sound device; 1/60 s of game time per frame, as fast as possible");
    // Kept as text so that CLI11 never converts it; kSeed judges the raw characters, and the
    // number is made after parsing.
    std::string seedText;
    cli.add_option("--seed", seedText, "Seed of the random generator (default: from the clock)")->check(kSeed);
    cli.add_option("--data-dir", o.dataDir, "Folder of the saved progress (default: the user's data folder)")
        ->check(kNotEmpty);
    cli.add_option("--content", o.contentDir, "Folder of the game's content (scenes, templates)")
        ->check(CLI::ExistingDirectory);
    cli.add_option("--seconds", o.seconds, "Stop after this many seconds of game time")
        ->check(kFinite & CLI::Range(0.0, 1e7));
    cli.add_option("--frames", o.frames, "Stop after this many frames")->check(CLI::Range(0L, 1000000000L));
    cli.add_option("--trace", o.traceFile, "Write a JSON-lines trace of the run to FILE")->check(kNotEmpty);
    cli.add_option("--input", o.inputFile, "Play the input script FILE (see docs/input-script.md)")
        ->check(CLI::ExistingFile);
    cli.add_option("--record", o.recordFile, "Write this session's input to FILE as an input script")
        ->check(kNotEmpty);
    cli.add_option("--screenshot", o.screenshotFile, "Save a PNG of the screen to FILE (with --at)")
        ->check(kNotEmpty);
    cli.add_option("--at", o.screenshotAt, "Game time in seconds of the screenshot (default 1)")
        ->check(kFinite & CLI::Range(0.0, 1e7));
    cli.add_option("--width", o.width, "Screen width in pixels (default 540)")->check(CLI::Range(64, 8192));
    cli.add_option("--height", o.height, "Screen height in pixels (default 960)")->check(CLI::Range(64, 8192));
    cli.add_flag("--play", o.play, "Start a run at once instead of waiting on the main menu");
    cli.add_flag("--autoplay", o.autoplay, "Let the bot play (seeded by --seed; see docs/autoplay.md)");
    cli.add_flag("--soak-samples", o.soakSamples, "Trace memory and object counts every minute of game time (scripts/soak)");
    cli.add_flag("--no-adverts", o.noAdverts, "Show no adverts this launch (the stored setting \"disableAdverts\" = 1 does the same)");
    cli.add_flag("--check-content", o.checkContent, "Validate every scene and template and exit (1 when anything is wrong)");
    cli.add_option("--scene", o.startScene, "Scene to start with (default Loader)")->check(kNotEmpty);
    cli.add_option("--course", o.courseFile, "Place the obstacles of the template FILE in the game scene")->check(CLI::ExistingFile);
    cli.add_option("--bench-frames", o.benchFrames, "Run N frames without the frame-rate cap and print the frame times")
        ->check(CLI::Range(1L, 10000000L));
    try {
        cli.parse(argc, argv);
    } catch (const CLI::Success& e) {
        // Success, thrown for --help and --version, derives from ParseError, so it has to be
        // caught first or both would end with 2. The exit call prints the text and returns 0.
        return cli.exit(e);
    } catch (const CLI::ParseError& e) {
        // Prints the message; CLI11's own code, which differs by kind of error, is dropped for a
        // single 2.
        cli.exit(e);
        return 2;
    }
    // Empty means --seed was absent: o.seed stays unset and runSession takes the clock. Otherwise
    // kSeed has already accepted this text, so parseSeed yields a number.
    if (!seedText.empty()) o.seed = parseSeed(seedText);
    // Counted rather than compared with the defaults, since --width 540 is also a given size.
    o.sizeGiven = cli.count("--width") > 0 || cli.count("--height") > 0;
    return std::nullopt;
}

} // namespace canopy::app
