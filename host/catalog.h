// The programs a starter can run: each name with the number of arguments its command line takes
// and a way to make one fresh run of it on a PC's CPU. A name whose program is not built has no
// factory; the starter names it and goes on.
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/cpu.h"
#include "platform/program.h"
#include "platform/time.h"

namespace host {

using ProgramFactory = std::function<std::unique_ptr<vpc::Program>(vpc::Cpu&)>;

struct CatalogEntry {
  std::string name;
  int argument_count = 2;
  ProgramFactory factory;  // empty when the program is not built
  // How long the program runs in the show (the longer way where it has two), rounded up; 0 when
  // not known. Bounds for runs that do not end are worked out from it.
  vpc::Nanos length = 0;
};

class Catalog {
 public:
  // Adds or replaces `name`; the order of first addition is the show order.
  void Add(std::string name, int argument_count, ProgramFactory factory, vpc::Nanos length = 0);
  const CatalogEntry* Find(std::string_view name) const;
  const std::vector<CatalogEntry>& entries() const { return entries_; }

 private:
  std::vector<CatalogEntry> entries_;
};

}  // namespace host
