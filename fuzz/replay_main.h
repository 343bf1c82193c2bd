// The body of a replay driver: runs every file of the given folders (or the given files) through
// one fuzz target's input function, so that a build without libFuzzer still runs the seed corpus
// and any crash input kept from a fuzz run.
#pragma once

#include <cstddef>
#include <cstdint>

namespace fuzz {

// `run` returns a count worth printing per input, named by `unit`. Returns main's exit code.
int ReplayMain(int argc, char** argv, const char* program,
               int (*run)(const std::uint8_t* data, std::size_t size), const char* unit);

}  // namespace fuzz
