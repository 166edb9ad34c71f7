/*
 * Finds a controller by name and keeps the states it is built from. A load asks the controllers
 * added in code first, then those already read, and only then reads and parses the file, keeping
 * the result if there is one. Both stores last until clearCache. The parser fills a new controller
 * through findState, addState and setDefaultState.
 */
#include "platform/anim/AnimatorController.h"

#include <map>

#include "platform/anim/AnimFiles.h"
#include "platform/base/Log.h"

namespace canopy {

namespace {

// Keyed by file path, so that a test or tool that points the engine at another content folder does
// not get the controllers of the first one.
std::map<std::string, std::shared_ptr<const AnimatorController>, std::less<>>& cache() {
    static std::map<std::string, std::shared_ptr<const AnimatorController>, std::less<>> c;
    return c;
}
// Controllers made in code, by name; they answer before files do.
std::map<std::string, std::shared_ptr<const AnimatorController>, std::less<>>& added() {
    static std::map<std::string, std::shared_ptr<const AnimatorController>, std::less<>> c;
    return c;
}

} // namespace

std::shared_ptr<const AnimatorController> AnimatorController::load(std::string_view name) {
    // Looked up before the name check, so a controller added in code may have a name that no file
    // could have.
    if (auto it = added().find(name); it != added().end()) return it->second;
    if (!anim_files::validAssetName(name)) {
        logLine("AnimatorController: \"", name,
                "\" is not a controller name (expected the name of a file in the content's anim folder, "
                "without folder or extension)");
        return nullptr;
    }
    std::string path = anim_files::assetPath(name);
    if (auto it = cache().find(path); it != cache().end()) return it->second;
    std::string text, why;
    if (!anim_files::readFile(path, text, why)) {
        logLine("AnimatorController: ", why, " (the controller \"", name, "\")");
        return nullptr;
    }
    auto c = parse(text, path, std::string(name));
    if (c) cache().emplace(path, c);
    return c;
}

void AnimatorController::add(std::shared_ptr<const AnimatorController> controller) {
    if (!controller) return;
    added()[controller->name()] = std::move(controller);
}

// Whoever holds a controller keeps it alive through their own shared pointer; only later loads
// read the files anew.
void AnimatorController::clearCache() {
    cache().clear();
    added().clear();
    anim_files::clearClipLibraries();
}

int AnimatorController::findState(std::string_view n) const {
    for (size_t i = 0; i < states_.size(); ++i)
        if (states_[i].name == n) return int(i);
    return -1;
}

AnimatorState& AnimatorController::addState(std::string n, std::shared_ptr<const AnimationClip> clip, float speed) {
    bool seen = false;
    // Clips are compared by pointer, not by name: one clip used by two states is listed once, two
    // different clips both called "run" are listed twice.
    for (auto& s : states_) seen |= s.clip == clip;
    if (clip && !seen) clipInfos_.push_back({clip->name, clip->length});
    states_.push_back({std::move(n), std::move(clip), speed});
    // The reference holds only until the next addState, which may move the states to new storage.
    return states_.back();
}

bool AnimatorController::setDefaultState(std::string_view n) {
    int i = findState(n);
    if (i < 0) return false;
    defaultState_ = i;
    return true;
}

} // namespace canopy
