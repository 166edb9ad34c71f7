#pragma once
// `canopy-dash --check-content`: validates the content and prints one line per problem.
#include <string>

namespace canopy::app {

// 0 when the content is clean, 1 when anything is wrong.
int runContentCheck(const std::string& contentDir);

} // namespace canopy::app
