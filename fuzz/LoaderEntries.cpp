/*
 * Runs raw bytes through the game's loaders and reports the first rule a result breaks. Scene text
 * goes through two loaders, straight from memory and then by way of a temporary file, and both
 * results meet the same size and transform limits. Input scripts and store text are checked by a
 * round trip: what was accepted is written out, parsed again and compared. A refused input counts
 * as a good outcome, provided the loaders that report errors also give a reason.
 */
#include "fuzz/LoaderEntries.h"

#include <cmath>
#include <filesystem>
#include <fstream>
#include <unistd.h>

#include <nlohmann/json.hpp>

#include "game_flow/RegisterTypes.h"
#include "platform/anim/AnimatorController.h"
#include "platform/base/Log.h"
#include "platform/core/Engine.h"
#include "platform/core/GameObject.h"
#include "platform/core/Scene.h"
#include "platform/input/InputScript.h"
#include "platform/scene/SceneFile.h"
#include "platform/store/Store.h"

namespace canopy::fuzz {
namespace fs = std::filesystem;

namespace {
// The process id in the name keeps fuzzers running side by side from overwriting each other's
// file, and /dev/shm, where it exists, keeps the constant rewriting in memory. The path is worked
// out once per process.
fs::path templateFile() {
    static const fs::path p = [] {
        const fs::path dir = fs::exists("/dev/shm") ? fs::path("/dev/shm") : fs::temp_directory_path();
        return dir / ("canopy-fuzz-template-" + std::to_string(::getpid()) + ".json");
    }();
    return p;
}

// Every position and scale a file gives is a number the world's arithmetic can use.
std::string unusableTransform(const Scene& scene) {
    std::string problem;
    scene.forEachObject([&](GameObject* o) {
        const glm::vec3 p = o->transform().localPosition, s = o->transform().localScale;
        // The test is written as "not within the limit" because NaN fails every comparison:
        // abs(NaN) > 1e6 would be false and let it through. Once a problem is noted the loop no
        // longer runs, so the first one found is reported.
        for (int i = 0; i < 3 && problem.empty(); ++i)
            if (!(std::abs(p[i]) <= 1e6f) || !(std::abs(s[i]) <= 1e6f)) problem = "an object at or scaled by a number beyond 1e6";
    });
    return problem;
}

// Compares just the fields that the action uses, so a leftover value in an unused field does not
// count as a difference.
bool sameEvent(const ScriptEvent& a, const ScriptEvent& b) {
    if (a.time.isFrame != b.time.isFrame || a.action != b.action) return false;
    // Seconds are compared exactly, so the canonical text must carry enough digits to give back
    // the same number.
    if (a.time.isFrame ? a.time.frame != b.time.frame : a.time.seconds != b.time.seconds) return false;
    switch (a.action) {
    case ScriptAction::KeyDown:
    case ScriptAction::KeyUp:
    case ScriptAction::KeyTap:
    case ScriptAction::PadDown:
    case ScriptAction::PadUp:
    case ScriptAction::PadTap: return a.key == b.key;
    case ScriptAction::PadAttach:
    case ScriptAction::PadDetach: return true;
    case ScriptAction::PadStick:
    case ScriptAction::PointerDown:
    case ScriptAction::PointerMove:
    case ScriptAction::PointerUp:
    case ScriptAction::Tap: return a.position == b.position;
    case ScriptAction::Swipe: return a.swipe == b.swipe;
    case ScriptAction::Button: return a.path == b.path;
    }
    // Reached only by an action value outside the enumerators above, which then equals nothing.
    return false;
}
} // namespace

void setUp(const std::string& contentDir) {
    static bool done = false;
    if (done) return;
    // Later calls return early, even with another folder: the first content folder stays.
    done = true;
    Log::setEchoToStderr(false);
    registerAllTypes();
    Engine::get().setContentDir(contentDir);
}

std::string feedScene(std::string_view bytes) {
    const std::string text(bytes);
    {
        SceneLoadResult r = loadSceneText(text, "fuzz.json", "Fuzz");
        if (r.scene && !r.errors.empty()) return "a scene came back together with errors";
        if (!r.scene && r.errors.empty()) return "no scene and no error";
        // Templates placed in templates must not multiply past the limit.
        if (r.scene && r.scene->objectCount() > kMaxObjectsPerFile)
            return "a scene of " + std::to_string(r.scene->objectCount()) + " objects";
        if (r.scene)
            if (std::string p = unusableTransform(*r.scene); !p.empty()) return p;
    }
    {
        // The stream is a temporary, closed at the end of this statement, so the whole text is on
        // file before the loader opens it. Binary mode keeps the bytes unchanged.
        std::ofstream(templateFile(), std::ios::binary | std::ios::trunc) << text;
        std::vector<std::string> errors;
        Scene library("fuzz-templates", false);
        GameObject* root = loadTemplateFile(templateFile(), library, errors);
        // Removed before the checks, so that none of the returns below leaves the file behind.
        fs::remove(templateFile());
        if (!root && errors.empty()) return "no template and no error";
        if (root && !errors.empty()) return "a template came back together with errors";
        if (library.objectCount() > kMaxObjectsPerFile)
            return "a template of " + std::to_string(library.objectCount()) + " objects";
        // Checked even when no root came back, since the library may still hold objects.
        if (std::string p = unusableTransform(library); !p.empty()) return p;
    }
    return {};
}

std::string feedInputScript(std::string_view bytes) {
    InputScriptParse first = InputScript::parse(bytes, "fuzz.txt");
    if (!first.ok()) {
        if (first.errors.size() > 21) return "more error lines than the first twenty and a count";
        for (const std::string& e : first.errors)
            if (e.size() > 1000) return "an error line of " + std::to_string(e.size()) + " bytes";
        return {};
    }
    // What the parser took must read back the same from its canonical text (that is how
    // --record writes what it saw).
    const std::string canonical = first.script.toText();
    InputScriptParse again = InputScript::parse(canonical, "canonical.txt");
    if (!again.ok()) return "the canonical text does not parse: " + again.errors.front();
    // Equal counts are settled first because the loop below uses one index for both lists.
    if (again.script.events.size() != first.script.events.size()) return "the canonical text has other events";
    for (size_t i = 0; i < first.script.events.size(); ++i)
        if (!sameEvent(first.script.events[i], again.script.events[i]))
            return "event " + std::to_string(i) + " reads back differently from its canonical text";
    return {};
}

std::string feedAnimatorController(std::string_view bytes) {
    auto c = AnimatorController::parse(bytes, "fuzz.json", "fuzz");
    // Null means the parser refused the input, which is a valid outcome.
    if (!c) return {};
    // A clip shorter than a frame would turn over thousands of times a frame; a clip of hours is no
    // clip; neither may be let through.
    for (const ClipInfo& clip : c->clips())
        if (!(clip.length >= 0.01f && clip.length <= 3600.f))
            return "a clip of length " + std::to_string(clip.length) + " s came through";
    if (c->states().empty()) return "a controller without states came through";
    return {};
}

std::string feedStore(std::string_view bytes) {
    Store::Values values;
    nlohmann::json extras;
    std::string error;
    if (!Store::parseText(bytes, values, extras, error)) {
        if (error.empty()) return "refused without a reason";
        if (error.size() > 1000) return "a reason of " + std::to_string(error.size()) + " bytes";
        return {};
    }
    // A store that reads must write back to text that reads to the same values.
    nlohmann::json v = nlohmann::json::object();
    for (const auto& [k, n] : values) v[k] = n;
    // Starting from the extras and setting the two own keys afterwards makes those win over extras
    // of the same name.
    nlohmann::json doc = extras;
    doc["format"] = Store::kFormat;
    doc["values"] = v;
    Store::Values again;
    nlohmann::json extrasAgain;
    // By default dump throws on text that is not valid UTF-8; the replace handler writes a
    // substitute character instead, so a difference shows up in the comparison rather than as an
    // exception.
    if (!Store::parseText(doc.dump(2, ' ', false, nlohmann::json::error_handler_t::replace), again, extrasAgain,
                          error))
        return "the written form does not read back: " + error;
    if (again != values) return "the written form reads back to other values";
    return {};
}

} // namespace canopy::fuzz
