// One part program as a Linux executable: its DOS command line, a fresh PC of its own.
#include "host/programs/show_catalog.h"
#include "host/session.h"

int main(int argc, char** argv) {
  return host::HostMain(host::Command::kProgram, SHOW_PROGRAM_NAME, argc, argv,
                        host::ShowCatalog());
}
