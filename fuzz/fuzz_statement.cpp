// libFuzzer target: operands and statements on a workspace of random tables.
#include <cstddef>
#include <cstdint>

#include "fuzz/fuzz_entries.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  tovik::fuzz::StatementInput({data, size});
  return 0;
}
