#pragma once
// What the fuzz targets feed their input to, shared with the regression test that replays every
// input a fuzzer once crashed on. Each entry reads the bytes the way the game reads that kind of
// file and checks what must hold for any input; it returns an empty text when all holds, else what
// went wrong (the fuzz targets abort on it, the test fails).
#include <string>
#include <string_view>

namespace canopy::fuzz {

// Once per process: registers the component types and points the engine at the content folder
// (templates and clip files that inputs refer to are read from there). Quietens the log.
void setUp(const std::string& contentDir);

std::string feedScene(std::string_view bytes);            // scene text, and the same as a template file
std::string feedInputScript(std::string_view bytes);      // input script
std::string feedAnimatorController(std::string_view bytes); // animator controller file
std::string feedStore(std::string_view bytes);            // store.json

} // namespace canopy::fuzz
