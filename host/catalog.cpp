/*
 * Keeps the programs in a plain list searched by exact name, in show order.
 */
#include "host/catalog.h"

#include <utility>

namespace host {

void Catalog::Add(std::string name, int argument_count, ProgramFactory factory, vpc::Nanos length) {
  // A replaced entry keeps its place in the order; a new name may move the list, ending pointers
  // from Find.
  for (CatalogEntry& entry : entries_) {
    if (entry.name == name) {
      entry.argument_count = argument_count;
      entry.factory = std::move(factory);
      entry.length = length;
      return;
    }
  }
  entries_.push_back(CatalogEntry{std::move(name), argument_count, std::move(factory), length});
}

const CatalogEntry* Catalog::Find(std::string_view name) const {
  for (const CatalogEntry& entry : entries_) {
    if (entry.name == name) return &entry;
  }
  return nullptr;
}

}  // namespace host
