// The game thread's heap allocations in the real game, frame by frame, as a headless benchmark run
// has them (the Main scene, frames of 1/60 s drawn offscreen at 1280 x 720): a run in play with the
// bot at the controls, then the end screens after the runner, left alone, has run into something.
// Each iteration is one frame. The counters: the game's own allocations per frame (game/frame), the
// most in one frame and the frames that had any; those of drawing the frames (the renderer and the
// graphics driver) and of the bot choosing its input, per frame.
//
// With CANOPY_ALLOC_SITES=N in the environment, each benchmark also prints (to stderr) the N call
// stacks that allocated most often in its frames: where the allocations come from.
#include <benchmark/benchmark.h>

#include <cxxabi.h>
#include <execinfo.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>
#include <unistd.h>
#include <vector>

#include "app/MotionWiring.h"
#include "autoplay/Autoplay.h"
#include "game_flow/GameGlobals.h"
#include "game_flow/RegisterTypes.h"
#include "platform/audio/AudioDevice.h"
#include "platform/audio/AudioSystem.h"
#include "platform/base/Log.h"
#include "platform/base/Random.h"
#include "platform/core/Engine.h"
#include "platform/input/Input.h"
#include "platform/physics/PhysicsWorld.h"
#include "platform/render/RenderSystem.h"
#include "platform/store/Store.h"
#include "platform/time/Time.h"
#include "platform/ui/UiSystem.h"
#include "presentation/RunControl.h"
#include "tests/support/AllocCounter.h"

using namespace canopy;

namespace {

namespace fs = std::filesystem;

// Where allocations come from: their call stacks, counted in a table made before anything is recorded.
struct Sites {
    static constexpr int kDepth = 14, kSlots = 8192;
    struct Site {
        std::size_t hash = 0;
        long count = 0;
        std::size_t bytes = 0;
        int depth = 0;
        void* frames[kDepth];
    };
    std::vector<Site> table = std::vector<Site>(kSlots);
    bool on = false;
    long lost = 0;

    static Sites& get() {
        static Sites s;
        return s;
    }
    static void observe(std::size_t bytes) {
        static thread_local bool inside = false;
        Sites& s = get();
        if (!s.on || inside) return;
        inside = true;
        void* f[kDepth];
        const int n = backtrace(f, kDepth);
        std::size_t h = 1469598103934665603ull;
        for (int i = 0; i < n; ++i) h = (h ^ std::size_t(f[i])) * 1099511628211ull;
        for (int probe = 0; probe < kSlots; ++probe) {
            Site& e = s.table[(h + std::size_t(probe)) % kSlots];
            if (e.count == 0) {
                e.hash = h;
                e.depth = n;
                std::memcpy(e.frames, f, sizeof(void*) * std::size_t(n));
            }
            if (e.hash == h) {
                ++e.count;
                e.bytes += bytes;
                inside = false;
                return;
            }
        }
        ++s.lost;
        inside = false;
    }
    static int wanted() {
        const char* v = std::getenv("CANOPY_ALLOC_SITES");
        return v ? std::atoi(v) : 0;
    }
    void start() {
        if (wanted() <= 0) return;
        void* warm[2];
        backtrace(warm, 2); // its first call loads the unwinder, which allocates
        for (Site& e : table) e = Site{};
        lost = 0;
        alloc::setObserver(&Sites::observe);
        on = true;
    }
    void report(const char* what) {
        if (!on) return;
        on = false;
        alloc::setObserver(nullptr);
        std::vector<const Site*> used;
        for (const Site& e : table)
            if (e.count) used.push_back(&e);
        std::sort(used.begin(), used.end(), [](const Site* a, const Site* b) { return a->count > b->count; });
        std::fprintf(stderr, "\n== %s: %zu call stacks allocated%s\n", what, used.size(), lost ? " (table full: some lost)" : "");
        const int n = std::min(int(used.size()), wanted());
        for (int i = 0; i < n; ++i) {
            const Site& e = *used[i];
            std::fprintf(stderr, "-- %ld allocations, %zu bytes\n", e.count, e.bytes);
            char** names = backtrace_symbols(const_cast<void**>(e.frames), e.depth);
            // The first frames are the observer, the counter and operator new.
            for (int k = 3; k < e.depth; ++k) {
                std::string line = names ? names[k] : "?";
                const auto open = line.find('('), plus = line.find('+', open);
                if (open != std::string::npos && plus != std::string::npos) {
                    const std::string mangled = line.substr(open + 1, plus - open - 1);
                    int status = 1;
                    char* plain = abi::__cxa_demangle(mangled.c_str(), nullptr, nullptr, &status);
                    if (status == 0 && plain) line = plain;
                    std::free(plain);
                }
                if (line.size() > 200) line.resize(200);
                std::fprintf(stderr, "     %s\n", line.c_str());
            }
            std::free(names);
        }
    }
};

struct Game {
    fs::path dir;
    Autoplay bot{3};
    bool botPlays = true;
    long frame = 0;
    bool drawing = false;

    Game() {
        setenv("SDL_VIDEODRIVER", "offscreen", 0);
        setenv("XDG_RUNTIME_DIR", "/tmp", 0);
        dir = fs::temp_directory_path() / ("canopy-bench-allocs-" + std::to_string(::getpid()));
        fs::create_directories(dir);
        Random::seed(3);
        Log::setEchoToStderr(false);
        registerAllTypes();
        Engine& engine = Engine::get();
        engine.setContentDir(CANOPY_CONTENT_DIR);
        Store::get().open(dir / "data");
        Store::get().setInt("tutorial", 1); // the populated track from the start
        drawing = RenderSystem::get().init(1280, 720, "bench", false);
        engine.setDrawsFrames(drawing);
        Input::setScreenSize(1280, 720);
        AudioDevice::get().init(true);
        AudioSystem::get().install();
        PhysicsWorld::get().install();
        UiSystem::get().install();
        app::installSmoothMotion();
        engine.loadScene("Main");
        if (GameGlobals::instance) GameGlobals::instance->setGameAutoStart();
    }
    ~Game() { fs::remove_all(dir); }

    const std::string& state() const {
        static const std::string none;
        return GameGlobals::instance ? GameGlobals::instance->currentGameState : none;
    }
    // What a frame allocated, by who: the bot choosing its input, the game's frame (input, physics,
    // components, tasks), and drawing it (the renderer, and the graphics driver's own allocations:
    // llvmpipe compiles a shader variant the first time it meets one).
    struct Split {
        std::size_t bot = 0, game = 0, drawing = 0;
    };
    Split step() {
        Split s;
        std::size_t at = alloc::countOnThisThread();
        auto lap = [&](std::size_t& into) {
            const std::size_t now = alloc::countOnThisThread();
            into += now - at;
            at = now;
        };
        Input::beginFrame();
        if (botPlays) bot.apply(int(frame), Time::timeAsDouble() + 1.0 / 60.0);
        lap(s.bot);
        Engine::get().frame(1.0 / 60.0);
        ++frame;
        lap(s.game);
        if (drawing) {
            RenderSystem::get().render();
            RenderSystem::get().finish();
        }
        lap(s.drawing);
        return s;
    }
    // Steps until `done` holds, at most `limit` frames; whether it came.
    template <class F>
    bool stepUntil(F done, int limit) {
        for (int i = 0; i < limit; ++i) {
            if (done()) return true;
            step();
        }
        return done();
    }
};

Game& game() {
    static Game* g = new Game; // lives to the end: the engine's services hold on to it
    return *g;
}

struct Counts {
    long frames = 0, framesThatAllocated = 0;
    std::size_t bot = 0, game = 0, drawing = 0, most = 0;
    void frame(const Game::Split& n) {
        ++frames;
        bot += n.bot;
        game += n.game;
        drawing += n.drawing;
        most = std::max(most, n.game);
        if (n.game) ++framesThatAllocated;
    }
    void report(benchmark::State& state) const {
        const double f = frames ? double(frames) : 1.0;
        state.counters["game/frame"] = double(game) / f;
        state.counters["game_most"] = double(most);
        state.counters["game_frames"] = double(framesThatAllocated);
        state.counters["drawing/frame"] = double(drawing) / f;
        state.counters["bot/frame"] = double(bot) / f;
    }
};

// A run in play from its first frame: everything the run meets (pieces, coins, effects, sounds,
// power-ups, fighters), each of them the first time too. Frames outside play (the bot may die) are
// not counted.
void BM_RunInPlay(benchmark::State& state) {
    Game& g = game();
    g.botPlays = true;
    if (!g.stepUntil([&] { return g.state() == GameStateName::gameRunning; }, 60 * 30)) {
        state.SkipWithError("the run did not start");
        return;
    }
    Counts c;
    Sites::get().start();
    for (auto _ : state) {
        const bool inPlay = g.state() == GameStateName::gameRunning;
        const Game::Split n = g.step();
        if (inPlay) c.frame(n);
    }
    Sites::get().report("a run in play");
    c.report(state);
    state.counters["frames_in_play"] = double(c.frames);
}
BENCHMARK(BM_RunInPlay)->Iterations(60 * 60)->Unit(benchmark::kMillisecond);

// The end of a run and the end screens: the runner, left alone, runs into the next obstacle (a
// stumble, the villains' chase, the death); the frame of the deadly hit and every frame after it for
// 10 s (the villains' cheer, the score counted up, the end panel) are counted.
void BM_EndScreen(benchmark::State& state) {
    Game& g = game();
    g.botPlays = false;
    if (!g.stepUntil([&] { return g.state() == GameStateName::gameRunning; }, 60 * 30)) {
        state.SkipWithError("the run did not start");
        return;
    }
    Sites::get().start();
    Game::Split last;
    for (int i = 0; i < 60 * 120 && g.state() == GameStateName::gameRunning; ++i) last = g.step();
    if (g.state() == GameStateName::gameRunning) {
        state.SkipWithError("the run did not end");
        return;
    }
    Counts c;
    c.frame(last);
    for (auto _ : state) c.frame(g.step());
    Sites::get().report("the end of the run and the end screens");
    c.report(state);
    state.counters["death_frame"] = double(last.game);
}
BENCHMARK(BM_EndScreen)->Iterations(10 * 60)->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
