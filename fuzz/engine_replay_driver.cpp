// Runs every file of the given folders (or the given files) as the engine's fuzz target would.
#include "fuzz/engine_input.h"
#include "fuzz/replay_main.h"

int main(int argc, char** argv) {
  return fuzz::ReplayMain(argc, argv, "engine_fuzz_replay", fuzz::RunEngineInput, "operations");
}
