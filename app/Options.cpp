#include "app/Options.h"

#include <CLI/CLI.hpp>
#include <filesystem>
#include <iostream>

namespace canopy::app {

std::optional<int> parseOptions(int argc, char** argv, Options& o) {
    CLI::App cli{"Canopy Dash: a 3D endless runner. Without options it opens a window and plays.",
                 "canopy-dash"};
    cli.set_version_flag("--version", std::string("canopy-dash ") + CANOPY_VERSION);
    cli.add_flag("--headless", o.headless, "No window and no sound device; 1/60 s of game time per frame, as fast as possible");
    cli.add_option("--seed", o.seed, "Seed of the random generator (default: from the clock)");
    cli.add_option("--data-dir", o.dataDir, "Folder of the saved progress (default: the user's data folder)");
    cli.add_option("--content", o.contentDir, "Folder of the game's content (scenes, templates)")
        ->check(CLI::ExistingDirectory);
    cli.add_option("--seconds", o.seconds, "Stop after this many seconds of game time")->check(CLI::Range(0.0, 1e7));
    cli.add_option("--frames", o.frames, "Stop after this many frames")->check(CLI::Range(0L, 1000000000L));
    cli.add_option("--trace", o.traceFile, "Write a JSON-lines trace of the run to FILE");
    cli.add_option("--input", o.inputFile, "Play the input script FILE (see docs/input-script.md)")
        ->check(CLI::ExistingFile);
    cli.add_option("--record", o.recordFile, "Write this session's input to FILE as an input script");
    cli.add_option("--screenshot", o.screenshotFile, "Save a PNG of the screen to FILE (with --at)");
    cli.add_option("--at", o.screenshotAt, "Game time in seconds of the screenshot (default 1)")
        ->check(CLI::Range(0.0, 1e7));
    cli.add_option("--width", o.width, "Screen width in pixels (default 540)")->check(CLI::Range(64, 8192));
    cli.add_option("--height", o.height, "Screen height in pixels (default 960)")->check(CLI::Range(64, 8192));
    cli.add_flag("--play", o.play, "Start a run at once instead of waiting on the main menu");
    cli.add_flag("--check-content", o.checkContent, "Validate every scene and template and exit (1 when anything is wrong)");
    cli.add_option("--scene", o.startScene, "Scene to start with (default Loader)");
    try {
        cli.parse(argc, argv);
    } catch (const CLI::Success& e) {
        return cli.exit(e);
    } catch (const CLI::ParseError& e) {
        cli.exit(e);
        return 2;
    }
    if (!o.screenshotFile.empty()) {
        auto parent = std::filesystem::path(o.screenshotFile).parent_path();
        if (!parent.empty() && !std::filesystem::is_directory(parent)) {
            std::cerr << "--screenshot: folder " << parent << " does not exist\n";
            return 2;
        }
    }
    return std::nullopt;
}

} // namespace canopy::app
