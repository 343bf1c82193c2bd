// The show's six scores, composed the way the build composes them, for tests that check the
// modules against their programs.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "tools/modfile/mod_file.h"

namespace music_testing {

// Parses and builds assets/music/<name>.score; a failure is reported as a test failure.
modfile::Module ComposeShowModule(const std::string& name);

// The same module as the bytes of its .mod file.
std::vector<std::uint8_t> ComposeShowModuleBytes(const std::string& name);

}  // namespace music_testing
