// libFuzzer entry: every input is a machine set-up, an object record and engine operations.
#include <cstddef>
#include <cstdint>

#include "fuzz/engine_input.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  fuzz::RunEngineInput(data, size);
  return 0;
}
