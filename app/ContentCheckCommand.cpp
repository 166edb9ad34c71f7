/*
 * Runs checkContent with the log's stderr echo off, writes its list to stdout and ends with a
 * summary line, so that even a run without problems prints something.
 */
#include "app/ContentCheckCommand.h"

#include <iostream>

#include "platform/base/Log.h"
#include "world/ContentCheck.h"

namespace canopy::app {

int runContentCheck(const std::string& contentDir) {
    Log::setEchoToStderr(false); // the problems are printed below, once each
    const auto problems = checkContent(contentDir);
    for (const auto& line : problems) std::cout << line << "\n";
    if (problems.empty()) std::cout << "content " << contentDir << ": no problems\n";
    else std::cout << problems.size() << " problem(s) in " << contentDir << "\n";
    return problems.empty() ? 0 : 1;
}

} // namespace canopy::app
