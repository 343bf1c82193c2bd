// One run from the command line: pick the data folder and the output (window, or a recording when
// asked or when there is no display), boot the PC, run the plan through the starter, and turn what
// happened into messages and an exit status.
#pragma once

#include <string>

#include "host/catalog.h"
#include "host/options.h"

namespace host {

// Exit statuses of the executables (a single program otherwise returns its own DOS exit code).
inline constexpr int kExitOk = 0;
inline constexpr int kExitHostFailure = 1;
inline constexpr int kExitUsage = 2;
inline constexpr int kExitProgramFailed = 3;  // show: some program ended with a nonzero code
// A program run unseen before the shown one failed or did not end; nothing was shown.
inline constexpr int kExitCatchUpFailed = 4;
// A recording with no --seconds ran past the shown programs' length and a quarter more.
inline constexpr int kExitRanPastItsLength = 5;

// The whole executable: parses argv, runs, returns the exit status.
int HostMain(Command command, const std::string& name, int argc, char** argv,
             const Catalog& catalog);
int RunSession(Command command, const std::string& name, const Options& options,
               const Catalog& catalog);

}  // namespace host
