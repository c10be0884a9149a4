#pragma once

#include <filesystem>
#include <optional>
#include <ostream>
#include <string>

#include "app/HeadlessBatch.h"

namespace glimvale {

// Everything the program can be told on its command line. A new option is a field here and
// one line in CommandLine.cpp.
struct ProgramOptions {
    HeadlessBatchOptions batch;
    // --window: play in a desktop window; --headless (the default): the batch run.
    bool window = false;
    bool headless = false;
    // --screenshot FILE (with --window): play until the board is still, save the picture, leave.
    std::optional<std::filesystem::path> screenshot;
    // The token endpoint's address given with --cloud; GLIMVALE_CLOUD when left out.
    std::optional<std::string> cloud;
};

struct ParsedCommandLine {
    ProgramOptions options;
    // Set when the program ends at once with this status: 0 after printing the usage for
    // --help, 2 after a usage error.
    std::optional<int> exitStatus;
};

// Whether this build offers developer runs (--developer): only a development build
// (GLIMVALE_DEVELOPMENT) does; elsewhere the option is unknown.
bool DeveloperRunsOffered();

// Reads the program's arguments (argv[0] is the program's name). An unknown, repeated or
// malformed option, a stray argument, or a count that is zero or less is a usage error: its
// message goes to `errors`, with a pointer to --help. The usage goes to `out`.
ParsedCommandLine ParseCommandLine(int argc, const char* const* argv, std::ostream& out,
                                   std::ostream& errors);

}  // namespace glimvale
