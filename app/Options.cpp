#include "app/Options.h"

#include <CLI/CLI.hpp>
#include <charconv>
#include <cmath>
#include <filesystem>
#include <iostream>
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

// CLI11 would read "2.5" into a whole-number option and then say it is out of range.
const CLI::Validator kWhole(
    [](std::string& v) {
        long long n = 0;
        const char* b = v.data();
        const char* e = v.data() + v.size();
        if (b != e && *b == '+') ++b;
        auto [end, ec] = std::from_chars(b, e, n);
        if (b != e && end == e && ec == std::errc()) return std::string();
        if (b != e && end == e && ec == std::errc::result_out_of_range) return std::string(); // the range says so
        return "'" + shown(v) + "' is not a whole number";
    },
    "", "whole");

// Scenes are files of the content's scenes folder, named without folder or extension.
const CLI::Validator kPlainName(
    [](std::string& v) {
        bool ok = !v.empty() && v.front() != '.';
        for (char c : v)
            ok = ok && ((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_' ||
                        c == '-' || c == '.');
        if (ok) return std::string();
        return "expected the name of a scene (letters, digits, '_', '-', '.'; no folder), got '" + shown(v) + "'";
    },
    "", "name");

// The same file, also through links or another spelling of the path: both exist and are one
// file, or their paths are one once every link that exists is followed.
bool sameFile(const std::string& a, const std::string& b) {
    namespace fs = std::filesystem;
    std::error_code ea, eb;
    const fs::file_status sa = fs::status(a, ea), sb = fs::status(b, eb);
    // A terminal or /dev/null takes any number of writers without harm.
    if (!ea && !eb && fs::exists(sa) && fs::exists(sb))
        return fs::equivalent(a, b, ea) && !ea && !fs::is_character_file(sa);
    auto resolved = [](fs::path p) {
        std::error_code ec;
        // A link whose target does not exist yet would be created through: follow it by hand.
        for (int i = 0; i < 40 && fs::is_symlink(fs::symlink_status(p, ec)); ++i) {
            const fs::path target = fs::read_symlink(p, ec);
            if (ec) break;
            p = target.is_absolute() ? target : p.parent_path() / target;
        }
        fs::path w = fs::weakly_canonical(fs::absolute(p, ec), ec);
        return ec ? p.lexically_normal() : w;
    };
    return resolved(a) == resolved(b);
}

// Two outputs, or an output and an input, that name one file: the output would destroy the input
// (or the other output) before the run starts.
std::optional<std::string> clashingFiles(const Options& o) {
    struct Named {
        const char* option;
        const std::string& path;
    };
    const Named outputs[] = {{"--trace", o.traceFile}, {"--record", o.recordFile}, {"--screenshot", o.screenshotFile}};
    const Named inputs[] = {{"--input", o.inputFile}, {"--course", o.courseFile}};
    for (size_t i = 0; i < std::size(outputs); ++i) {
        if (outputs[i].path.empty()) continue;
        for (size_t k = i + 1; k < std::size(outputs); ++k)
            if (!outputs[k].path.empty() && sameFile(outputs[i].path, outputs[k].path))
                return std::string(outputs[i].option) + " and " + outputs[k].option + " name the same file (" +
                       shown(outputs[k].path) + "); each output needs a file of its own";
        for (const Named& in : inputs)
            if (!in.path.empty() && sameFile(outputs[i].path, in.path))
                return std::string(outputs[i].option) + " would overwrite the " + in.option + " file (" +
                       shown(in.path) + "); name another file";
    }
    return std::nullopt;
}
} // namespace

std::optional<int> parseOptions(int argc, char** argv, Options& o) {
    CLI::App cli{"Canopy Dash: a 3D endless runner. Without options it opens a window and plays.",
                 "canopy-dash"};
    cli.set_version_flag("--version", std::string("canopy-dash ") + CANOPY_VERSION);
    cli.add_flag("--headless", o.headless, "No window and no sound device; 1/60 s of game time per frame, as fast as possible");
    std::string seedText;
    cli.add_option("--seed", seedText, "Seed of the random generator (default: from the clock)")->check(kSeed);
    cli.add_option("--data-dir", o.dataDir, "Folder of the saved progress (default: the user's data folder)")
        ->check(kNotEmpty);
    cli.add_option("--content", o.contentDir, "Folder of the game's content (scenes, templates)")
        ->check(CLI::ExistingDirectory);
    cli.add_option("--seconds", o.seconds, "Stop after this many seconds of game time")
        ->check(kFinite & CLI::Range(0.0, 1e7));
    cli.add_option("--frames", o.frames, "Stop after this many frames")
        ->check(kWhole)
        ->check(CLI::Range(0L, 1000000000L));
    cli.add_option("--trace", o.traceFile, "Write a JSON-lines trace of the run to FILE")->check(kNotEmpty);
    cli.add_option("--input", o.inputFile, "Play the input script FILE (see docs/input-script.md)")
        ->check(CLI::ExistingFile);
    cli.add_option("--record", o.recordFile, "Write this session's input to FILE as an input script")
        ->check(kNotEmpty);
    auto* shot = cli.add_option("--screenshot", o.screenshotFile, "Save a PNG of the screen to FILE (with --at)")
                     ->check(kNotEmpty);
    cli.add_option("--at", o.screenshotAt, "Game time in seconds of the screenshot (default 1)")
        ->check(kFinite & CLI::Range(0.0, 1e7))
        ->needs(shot);
    cli.add_option("--width", o.width, "Screen width in pixels (default 540)")->check(kWhole)->check(CLI::Range(64, 8192));
    cli.add_option("--height", o.height, "Screen height in pixels (default 960)")->check(kWhole)->check(CLI::Range(64, 8192));
    auto* play = cli.add_flag("--play", o.play, "Start a run at once instead of waiting on the main menu");
    cli.add_flag("--autoplay", o.autoplay, "Let the bot play (seeded by --seed; see docs/autoplay.md)");
    cli.add_flag("--soak-samples", o.soakSamples, "Trace memory and object counts every minute of game time (scripts/soak)");
    cli.add_flag("--no-adverts", o.noAdverts, "Show no adverts this launch (the stored setting \"disableAdverts\" = 1 does the same)");
    cli.add_flag("--check-content", o.checkContent, "Validate every scene and template and exit (1 when anything is wrong)");
    cli.add_option("--scene", o.startScene, "Scene to start with (default Loader; not with --play, which starts in Main)")
        ->check(kPlainName)
        ->excludes(play);
    cli.add_option("--course", o.courseFile, "Place the obstacles of the template FILE in the game scene")->check(CLI::ExistingFile);
    cli.add_option("--bench-frames", o.benchFrames, "Draw N frames without the frame-rate cap and print the frame times")
        ->check(kWhole)
        ->check(CLI::Range(1L, 10000000L))
        ->excludes("--frames");
    cli.add_flag("--bench-startup", o.benchStartup,
                 "Open the window, end as soon as the main menu's first frame is on screen and print the time "
                 "since launch (startup=N ms)")
        ->excludes(play)
        ->excludes("--headless")
        ->excludes("--scene")
        ->excludes("--bench-frames");
    try {
        cli.parse(argc, argv);
    } catch (const CLI::Success& e) {
        return cli.exit(e);
    } catch (const CLI::ParseError& e) {
        cli.exit(e);
        return 2;
    }
    if (!seedText.empty()) o.seed = parseSeed(seedText);
    if (auto clash = clashingFiles(o)) {
        std::cerr << "canopy-dash: " << *clash << "\n";
        return 2;
    }
    o.sizeGiven = cli.count("--width") > 0 || cli.count("--height") > 0;
    return std::nullopt;
}

} // namespace canopy::app
