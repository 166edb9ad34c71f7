/*
 * Parses the command line, then runs the session unless parsing returned an exit code.
 */
#include "app/Options.h"
#include "app/Session.h"

int main(int argc, char** argv) {
    canopy::app::Options options;
    if (auto code = canopy::app::parseOptions(argc, argv, options)) return *code;
    return canopy::app::runSession(options);
}
