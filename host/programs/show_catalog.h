// The show's six programs in show order, each with its factory when this build has it.
#pragma once

#include "host/catalog.h"

namespace host {

Catalog ShowCatalog();

}  // namespace host
