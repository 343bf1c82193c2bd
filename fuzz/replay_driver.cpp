// Plays every file of the given folders (or the given files) as the player's fuzz target would.
#include "fuzz/replay_input.h"
#include "fuzz/replay_main.h"

int main(int argc, char** argv) {
  return fuzz::ReplayMain(argc, argv, "fuzz_replay", fuzz::ReplayInput, "row steps");
}
