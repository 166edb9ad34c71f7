#pragma once
// --course FILE: a template file of obstacles placed into the game scene each time it is loaded, so
// contacts can be tried on a known layout ahead of the start (tests/scenario/contact-course.json).
#include <string>

namespace canopy::app {

// Reads the file now (false, with the errors logged, when it is not a valid template) and places a
// copy of it into every "Main" scene that becomes active from then on.
bool installCourse(const std::string& file);

} // namespace canopy::app
