#pragma once
// Internal to the animation module: where animation files live and how clips are shared between them.
#include <memory>
#include <string>
#include <string_view>

#include "platform/anim/AnimationClip.h"

namespace canopy::anim_files {

// A bare file name: letters, digits, '_', '-', '.', not starting with '.'.
bool validAssetName(std::string_view name);
// <contentDir>/anim/<name>.json
std::string assetPath(std::string_view name);
// Reads a regular file of at most kMaxContentFileBytes; else false with `why` ("cannot read PATH (...)").
bool readFile(const std::string& path, std::string& out, std::string& why);

// The clip `clip` of the file content/anim/<file>.json, read once per file and shared. Null when the
// file or the clip is not there; `whyNot` then says which (the file's own faults are logged).
std::shared_ptr<const AnimationClip> libraryClip(std::string_view file, std::string_view clip, std::string& whyNot);
void clearClipLibraries();

} // namespace canopy::anim_files
