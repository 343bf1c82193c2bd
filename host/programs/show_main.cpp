// The starter: the show's six programs in order on one PC.
#include "host/programs/show_catalog.h"
#include "host/session.h"

int main(int argc, char** argv) {
  return host::HostMain(host::Command::kShow, "show", argc, argv, host::ShowCatalog());
}
