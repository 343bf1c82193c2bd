// One part program as a Linux executable: its DOS command line, on a PC that first runs the
// programs before it unseen (or a freshly booted one with --cold).
#include "host/programs/show_catalog.h"
#include "host/session.h"

int main(int argc, char** argv) {
  return host::HostMain(host::Command::kProgram, SHOW_PROGRAM_NAME, argc, argv,
                        host::ShowCatalog());
}
